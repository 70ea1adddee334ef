// Plays audio through a post-processor and reports what its content analysis saw, so that training
// and evaluation use the very filterbank, features and models of the product.
#pragma once

#include <functional>

#include "postproc/core/chain.h"
#include "tests/support/postproc_instance.h"

namespace train {

// Samples from one feature vector to the next.
inline constexpr size_t kWindowHop = 2048;

struct Window {
    double seconds;                                    // since the start of the clip
    const nuv::nuv_tvox_mi_feature_vectors& features;  // scaled as the models read them
    const nuv::nuv_tvox_mi_scores& scores;
    nuv_tvox_mi_metadata metadata;
};

class Listener {
public:
    // Both filterbanks are in use, so `index` alternates between them.
    Listener(uint32_t rate, size_t index);

    // One channel gets the main analysis, two the binaural one.
    void play(test::Channels clip, const std::function<void(const Window&)>& observe);

private:
    test::Instance instance_;
};

}  // namespace train

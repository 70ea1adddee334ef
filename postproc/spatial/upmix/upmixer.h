// The stage that gives a block more channels, through the surround decoder or the Lt/Rt 3D decoder.
#pragma once

#include "postproc/base/block.h"
#include "postproc/base/routing/sparse_matrix.h"
#include "postproc/base/stage.h"

namespace nuv {

struct nuv_tvox_ltrt3d_state;
struct nuv_tvox_sd_handle;
struct nuv_tvox_upmixer_descriptor;

class Upmixer : public Stage {
public:
    void lay_out(zep::Carver& memory, const InstanceConfig& config);
    static size_t scratch_size(const InstanceConfig& config);
    void init(const InstanceConfig& config);
    void reset(const InstanceConfig& config);

    // The LFE passes through, and with it any extracted bass.
    void process(Block& block);

private:
    void switch_to(const nuv_tvox_upmixer_descriptor* descriptor);
    void run_surround_decoder(Block& block);

    const nuv_tvox_upmixer_descriptor* current_ = nullptr;  // while null, both decoders are clear
    nuv_tvox_sd_handle* surround_ = nullptr;
    nuv_tvox_ltrt3d_state* ltrt3d_ = nullptr;
    nuv_tvox_sparse_matrix upper_matrix_;
};

}  // namespace nuv

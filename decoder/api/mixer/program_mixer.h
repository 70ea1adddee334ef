// Mixes whole time slices: headroom, the mixer core, a peak limiter and the sample conversion.
//
// The last block of a slice is held back and mixed in the next call, still under its own metadata.
// By then it is known whether the associated program goes on, or has to fade out in that block.
#pragma once

#include <cstdint>
#include <optional>

#include "decoder/api/mixer/mixer_core.h"
#include "decoder/api/output/limiter_stage.h"

namespace omc {

struct MixLayout {
    int main_mode = 0;  // output modes
    int assoc_mode = 0;
    bool lfe = false;
};

struct mixer_ctx {
    // From the parameters.
    bool use_mixdata = false;  // else the associated program is left out
    int balance = 0;
    bool selection_changed = false;
    int main_mode = 0;
    int assoc_mode = 0;

    uint32_t out_type = TQS_DATA_NATIVE;          // that the caller wants for the main output
    std::optional<BitstreamMixdata> new_mixdata;  // if this slice has brought any

    ms_mixer_ctx* ms_state = nullptr;
    qvlim_ctx* limiter = nullptr;
    bool last_mix_ok = false;
    ms_mixdata mixdata;  // between calls: of the tails
    MixLayout tail_layout;
    ChannelStore<kBlockBins> head;
    ChannelStore<kBlockBins> main_tail;
    ChannelStore<kBlockBins> assoc_tail;
};

struct MixSlice {
    bool mute_tail_assoc = false;
    bool downmix = false;  // the main output has fewer channels than its program
    bool lfe = false;
    int blocks = 0;
    int sample_rate = 0;
};

enum class MixerResult { ok = 0, limiter_refused = 1, core_failed = 2 };

// The memory may have any alignment.
size_t zep_omc_int_mixer_query_mem();
void zep_omc_int_mixer_open(mixer_ctx& mixer, void* memory);

// Both outputs are floats as the decoder hands them over; `assoc` is null when there is none. The
// main output receives the mix in the type `out_type`, whatever the result.
MixerResult zep_omc_int_mixer_run(mixer_ctx& mixer, const MixSlice& slice, tqs_buffer& main,
                                  const tqs_buffer* assoc);

// Converts `samples` floats of each channel, which lie without gaps. `to` may be `from`.
void zep_omc_int_tqs_buffer_data_type_convert(tqs_buffer& to, const tqs_buffer& from, int samples,
                                              uint32_t data_type);

}  // namespace omc

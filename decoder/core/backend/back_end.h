// The back end: turns the blocks that its front end last decoded into PCM for one output layout.
//
// For every run of the front end the caller sets `controls`, `acmod` and `delay_lines` as needed,
// then calls zep_omc_int_BED_initpcmptrs and zep_omc_int_BED_run. Several back ends may share a
// front end and their dynamic memory, as long as they run one after another.
#pragma once

#include <cstddef>

#include "decoder/core/backend/decorrelator/decorrelator.h"
#include "decoder/core/backend/downmix.h"
#include "decoder/core/backend/prenoise.h"
#include "decoder/core/backend/transform.h"
#include "decoder/core/backend/window.h"
#include "decoder/core/frontend/front_end.h"
#include "decoder/core/frontend/tools/drc.h"

namespace omc {

enum FadeRequest : int {
    kFadeNone,
    kFadeDone,     // what a run leaves in place of one of the next two
    kFadeOut,      // the last block of the run
    kFadeSilence,  // all of its blocks
};

inline constexpr int kConcealWithoutLimit = -1;

struct bed_ctrl {
    bool is_enabled = true;
    bed_outcfg output;
    DrcControls drc;
    bool uses_held_drc = false;  // the words of bed_ctx::held in place of the frame's
    int boost_code = 0;          // of the DRC mode; only the caller reads it
    bool conceals = true;
    int concealment_limit = kConcealWithoutLimit;  // blocks in a row before the output falls silent
    bool limits_band = false;                      // at 44.1 and 32 kHz
    int decorrelator_mode = 0;                     // 0 is off
    bool omits_drc_gain = false;  // it is still worked out, for the caller to apply
    FadeRequest fade = kFadeNone;
};

// The DRC words of another substream, by which this one has to go.
struct HeldDrc {
    PerFrameProgram<ProgramWords> program{};
    PerBlock<PerFrameProgram<DrcWord>> words{};  // by block of the frame; only dynrng is read
};

// Where the samples of an output channel go. Block k starts at sample 256 k.
struct bed_chout {
    float* samples = nullptr;  // null: the channel is absent, and its slot is not decoded either
    int stride = 1;
};

// The stream as of the last decoded block.
struct PlayedFormat {
    static constexpr int kNone = -1;

    int bsid = kNone;
    int acmod = kNone;
    bool lfeon = false;
    int output_acmod = kNone;

    std::span<const omc_chan_slot> slots() const
    {
        if (acmod == kNone) return {};
        return slots_of(acmod, zep_omc_int_gbl_chanary[acmod] + lfeon);
    }
};

// Open points it into itself, so it must not move or be copied afterwards.
struct bed_ctx {
    InstanceName name{};

    // Set by the caller.
    bed_ctrl controls;
    // The mode that the downmix takes the channels to have: the frame's, or what the hook makes it.
    int acmod = kAcmodDualMono;
    // kOverlapLength floats each, zero at first. A slot without one is not decoded.
    PerSlot<float*> delay_lines{};
    bool forces_attenuation = false;  // DRC acts as if the downmix could overload
    HeldDrc held;
    int previous_drc_mode = -1;  // only the caller reads it

    // The outcome of the last run.
    int blocks_out = 0;
    bed_ctrl active;  // the controls that it used
    dmxd_ctx downmix;
    // The first program's gains, by block record: from the front end's start block on. Records that
    // the run did not decode have a mantissa of 0.
    PerBlock<DrcWord> applied_drc{};
    bool is_configuration_new = true;  // until the first block is decoded

    // Null if opened without one. The caller enables it frame by frame.
    decorr_ctx* decorrelator = nullptr;

    const fed_ctx* fed = nullptr;
    bool is_running = true;
    PlayedFormat played;
    int concealed_blocks = 0;  // in a row
    xfmd_ctx transform{};
    PerSlot<bed_chout> pcm{};
    float* work = nullptr;  // the dynamic memory
    BinArray<float>* slot_storage = nullptr;
    PerSlot<float*> coefficients{};  // between runs: the last transform, which concealment repeats
    PerSlot<float*> output_blocks{};
    PerFullChannel<tpnd_chstate> prenoise_states{};
    PerFullChannel<tpnd_history> prenoise_histories{};
    PerSlot<BinArray<float>> output_storage{};
};

// Called after the inverse transform of each coded channel, with the frame's own acmod and the
// transform values of all slots. It may fill one more slot and return it to have it played too;
// otherwise it returns kNoSlot.
using ChannelHook = omc_chan_slot (*)(int channel, int acmod, const PerSlot<float*>& values);

// The size of the dynamic memory, which must be aligned to 32 bytes and holds nothing between runs.
inline constexpr size_t kBedDynamicBytes = (kBlockBins + kDecorrWorkFloats) * sizeof(float);

// The static memory may have any alignment.
size_t zep_omc_int_BED_query_static_mem(bool with_decorrelator);
void zep_omc_int_BED_open(bed_ctx& bed, fed_ctx& fed, const char* name, void* dynamic_memory,
                          void* static_memory, bool with_decorrelator);

inline void zep_omc_int_BED_initpcmptrs(bed_ctx& bed, const PerSlot<bed_chout>& channels)
{
    bed.pcm = channels;
}

// Decodes the front end's decoded blocks and conceals its missing ones, `blocks_out` in all. It
// cannot fail, and leaves the front end as it is.
void zep_omc_int_BED_run(bed_ctx& bed, ChannelHook hook = nullptr);

// Forgets the audio so far: the next block starts from silence.
void zep_omc_int_BED_flush(bed_ctx& bed);

// After the last frame of a stream: concealment then plays out what the overlap still holds of it,
// and silence after that, in place of repeating its last transform.
void zep_omc_int_BED_end_stream(bed_ctx& bed);

inline void zep_omc_int_BED_initdefaultctrls(bed_ctrl& controls)
{
    controls = {};
}

// Wires the coefficient buffers and output blocks, as open does.
void zep_omc_int_BED_initbufs(bed_ctx& bed);

// Multiplies a block by 2^-shift.
void zep_omc_int_gainranging(int shift, float* block);

// There is nothing to release, and no debug output to open or close.
inline void zep_omc_int_BED_close(bed_ctx&) {}
inline void zep_omc_int_BED_opendebug() {}
inline void zep_omc_int_BED_closedebug() {}

}  // namespace omc

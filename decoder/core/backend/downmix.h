// Maps the channels of a frame onto the layout of one output, in the PCM domain.
#pragma once

#include "decoder/core/backend/base/slots.h"
#include "decoder/core/frame/bsi.h"

namespace omc {

enum DualMonoMode : int { kDualMonoBoth, kDualMonoFirst, kDualMonoSecond, kDualMonoMixed };

// What the user asks of a stereo downmix, and what comes of it for a given frame.
enum StereoRequest : int { kStereoAutomatic, kStereoRequestLtRt, kStereoRequestLoRo };
enum StereoMode : int { kStereoLtRt, kStereoLoRo, kStereoMatrixSurround };

struct bed_outcfg {
    int acmod = kAcmod3_2;  // dual mono stands for 2/0 as Lt/Rt
    bool has_lfe = true;
    int channel_count = kSlotCount;  // with the LFE
    int dual_mono_mode = kDualMonoBoth;
    int stereo_request = kStereoAutomatic;
    StereoMode stereo_mode = kStereoLtRt;  // derived for each frame
    // A single surround feeds two at -3 dB, not just the left one.
    bool splits_mono_surround = true;
};

// Gains by output slot, then input slot. Those from the LFE into other slots are held at a quarter.
using MixMatrix = PerSlot<PerSlot<float>>;

struct dmxd_ctx {
    MixMatrix current{};
    MixMatrix previous{};    // of the last block; a block fades from this to the current one
    bool is_direct = false;  // 3/2 to 3/2: every channel is copied to its own slot
};

// Settles the stereo mode of a 2/0 output from the request and the stream's preference.
void resolve_stereo_mode(const bsi_info& bsi, bed_outcfg& output);

void zep_omc_int_dmxd_sysinit(dmxd_ctx& downmix);

// Builds the matrix for channels of mode `acmod`. Returns whether the mix could overload.
bool zep_omc_int_dmxd_setup(const bsi_info& bsi, int acmod, const bed_outcfg& output, int drc_mode,
                            dmxd_ctx& downmix);

// The output blocks while the channels of one audio block are mixed into them.
struct MixBus {
    PerSlot<float*> blocks{};  // null where the output has no such channel
    PerSlot<bool> is_written{};
};

// Adds a block of one input slot, which is at half of full scale.
void zep_omc_int_dmxd_process(omc_chan_slot input, const bed_outcfg& output, const float* samples,
                              const dmxd_ctx& downmix, MixBus& bus);

// Silences the output channels that no input has reached.
void zep_omc_int_dmxd_clear(const bed_outcfg& output, const MixBus& bus);

}  // namespace omc

// The decoder-converter instance: the modules in its static block, and what it keeps between
// slices.
#pragma once

#include <array>
#include <span>

#include "decoder/api/input/time_slice.h"
#include "decoder/api/mixer/program_mixer.h"
#include "decoder/api/objects/object_path.h"
#include "decoder/api/output/limiter_stage.h"
#include "decoder/api/state/params.h"
#include "decoder/api/state/shape.h"
#include "decoder/core/backend/back_end.h"
#include "decoder/core/encoder/re_encoder.h"
#include "decoder/metadata/extract/extractor.h"
#include "decoder/metadata/loudness/reader.h"
#include "zepdec/decoder.h"

namespace omc {

// One of the up to three substreams that are decoded side by side.
struct Substream {
    zepi_omc_extractor index = ZEPI_OMC_MAIN_EXTRACTOR;
    fed_ctx* fed = nullptr;         // null: the instance does not decode this one
    pymd_ctx* extractor = nullptr;  // may be null
    // Its frame in the slice being processed, or null. The header of a damaged one has been
    // replaced by the last good header, if one has come.
    omc_frame_desc* frame = nullptr;
    bool has_good_bsi = false;
    bsi_info last_good_bsi{};

    bsi_info& bsi() const { return frame->reader->bsi; }
};

struct Output {
    bed_ctx* bed = nullptr;
    omc_chan_desc pcm;  // for this slice; without data when nothing is decoded

    bool params_pending = true;
    bool layout_changed = false;  // the pending parameters wait for a slice that fades out
    // As applied.
    int mode = ZEPI_OMC_OUTMODE_LT_RT;
    bool lfe_on = false;
    int last_width = 0;  // the channels that the layout of the last slice reached

    // By slot. On output 0 each goes to whichever back end plays its slot.
    alignas(zep::kBufferAlignment)
        std::array<std::array<float, kOverlapLength>, kMaxOutputChannels> overlap{};
    LimiterStage limiter_stage;  // without a limiter for objects
};

// The channels that the dependent substream has added to output 0.
struct DependentChannels {
    int chanmap = 0;
    int extra_count = 0;  // in the slots from kFirstExtraSlot on
    int lfe2_slot = kNoSlot;
};

}  // namespace omc

struct omc_ctx {
    omc::InstanceShape shape;

    omc::omc_params params;
    bool reload = true;        // process parameters are waiting to be loaded
    bool has_started = false;  // from now on, a change of layout is faded
    int associated_index = omc::kNoProgram;
    omc::ProgramRow* associated_row = nullptr;

    omc::FramePools pools;
    std::array<omc::tsid_ctx, omc::kInputCount> inputs;

    omc::Substream main{.index = ZEPI_OMC_MAIN_EXTRACTOR};
    omc::Substream dependent{.index = ZEPI_OMC_SECOND_EXTRACTOR};
    omc::Substream associated{.index = ZEPI_OMC_ASSOCIATED_EXTRACTOR};
    int main_frame_param = 0;

    std::span<omc::Output> outputs;
    omc::bed_ctx* dependent_bed = nullptr;
    omc::DependentChannels last_dependent_channels;
    std::array<omc::intloud_ctx, 2> loudness;  // by zepi_omc_program

    // Each of these may be null.
    omc::bee_ctx* converter = nullptr;
    omc::mixer_ctx* mixer = nullptr;
    omc::ObjectPath* objects = nullptr;

    // By zepi_omc_extractor.
    std::array<omc::Substream*, 3> substreams() { return {&main, &dependent, &associated}; }
    std::array<const omc::Substream*, 3> substreams() const
    {
        return {&main, &dependent, &associated};
    }

    std::span<omc::Output> main_outputs() const { return outputs.first(shape.main_outputs); }
    std::span<omc::Output> associated_outputs() const
    {
        return outputs.subspan(shape.main_outputs);
    }
    int index_of(const omc::Output& output) const
    {
        return static_cast<int>(&output - outputs.data());
    }
};

// All signal state of an instance, and the entry points through which the control side runs it.
//
// A feature joins the chain as a `Stage`: a member of `Chain`, an entry in for_each_stage(), and a
// call of its per-block step in block_core.cpp, which runs the stages in the order listed here.
#pragma once

#include "postproc/core/input/analysis_stage.h"
#include "postproc/core/output/pcm_renderer.h"
#include "postproc/core/stages/bass_management.h"
#include "postproc/core/stages/channel_shaper.h"
#include "postproc/core/stages/output_matrix.h"
#include "postproc/core/stages/planner.h"
#include "postproc/leveling/content/content_analysis.h"
#include "postproc/leveling/dialogue/enhancer.h"
#include "postproc/leveling/equalizers/band_equalizers.h"
#include "postproc/leveling/equalizers/bass_drc.h"
#include "postproc/leveling/equalizers/complex_equalizer.h"
#include "postproc/leveling/leveling_stage.h"
#include "postproc/leveling/regulator/regulators.h"
#include "postproc/leveling/volume/late_volume.h"
#include "postproc/spatial/bass/virtual_bass.h"
#include "postproc/spatial/upmix/upmixer.h"
#include "postproc/spatial/virtualizer/virtualizers.h"

namespace nuv {

// The stages that work on the output channels. Only the full feature profile runs them.
struct nuv_tvox_tail_state {
    ComplexEqualizer complex_equalizer;
    LateVolume late_volume;
    ToneControls tone_controls;
    BassDrc bass_drc;
    Regulators regulators;
};

struct Chain {
    InstanceConfig config;
    ContentSteering steering;
    float leveler_weight_floor;
    Meters meters;

    // In the order of the signal.
    AnalysisStage analysis;
    Planner planner;
    ContentAnalysis content_analysis;
    BassExtraction bass_extraction;
    Upmixer upmixer;
    LevelingStage leveling;
    DialogueEnhancer dialogue_enhancer;
    VolumeBlock volume;
    Virtualizers virtualizers;
    ChannelShaper channel_shaper;
    OutputMatrix output_matrix;
    VirtualBass virtual_bass;
    nuv_tvox_tail_state tail;
    PcmRenderer renderer;

    template <class Visitor>
    void for_each_stage(Visitor visit)
    {
        visit(analysis);
        visit(planner);
        visit(content_analysis);
        visit(bass_extraction);
        visit(upmixer);
        visit(leveling);
        visit(dialogue_enhancer);
        visit(volume);
        visit(virtualizers);
        visit(channel_shaper);
        visit(output_matrix);
        visit(virtual_bass);
        visit(tail.complex_equalizer);
        visit(tail.late_volume);
        visit(tail.tone_controls);
        visit(tail.bass_drc);
        visit(tail.regulators);
        visit(renderer);
    }
};

// Null from a dry carver.
Chain* chain_lay_out(zep::Carver& memory, const InstanceConfig& config);
size_t chain_scratch_size(const InstanceConfig& config);

// A commit with every group marked must follow.
void chain_init(Chain& chain);
void chain_commit(Chain& chain, const ParamChange& change);
// Forgets all past audio.
void chain_reset(Chain& chain);
void chain_close(Chain& chain);

// Whether the last block went through the advanced speaker virtualizer, to two channels.
inline bool chain_renders_advanced_speaker(const Chain& chain)
{
    return chain.planner.ran_advanced_speaker();
}

// Runs every block of the call into `out`, which takes at most output_channels(params) channels.
// Returns the steering values of the last block.
nuv_tvox_mi_metadata chain_process(Chain& chain, const Params& params, const CallInput& call,
                                   const tqs_buffer& out, void* scratch);

}  // namespace nuv

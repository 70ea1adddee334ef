// Which modules an instance has. It is fixed when the instance is sized.
#pragma once

#include <cstdint>

#include "decoder/api/output/channels.h"
#include "zepdec/decoder/setup.h"

namespace omc {

// What only the init parameters can ask for.
struct ShapeOptions {
    bool assoc_decorr_off = false;
    bool assoc_mdat_off = false;
    int32_t object_config = 0;
};

struct InstanceShape {
    int outputs = 0;
    int main_outputs = 0;
    bool has_dependent_path = false;  // a second front end and back end for output 0
    bool has_converter = false;
    bool has_mixer = false;
    bool has_metadata_slot = false;
    bool has_associated_decorrelator = false;
    bool has_associated_extractor = false;
    int object_mode = ZEPI_OMC_OBJECTS_OFF;
    bool renders_objects = false;

    bool has_objects() const { return object_mode != ZEPI_OMC_OBJECTS_OFF; }
    bool has_associated() const { return outputs > main_outputs; }
    bool has_main_extractor() const { return outputs > 0 || has_metadata_slot; }

    int channels_of(int output) const
    {
        return output == 0 && has_dependent_path ? kMaxOutputChannels : kSlotCount;
    }

    // A frame for each front end, the first frame of the next slice for each input, and one for
    // the bytes that a damaged frame hands on to the frame found inside it. The dependent path
    // holds one more: where the dependent frame of the first sound slice fails, that slice waits
    // for the next one to show its layout, with both cores, the sound dependent frame and the
    // lost frames made from them held at once.
    int frame_slots() const
    {
        return 3 + 2 * has_dependent_path + 2 * has_associated() + has_metadata_slot;
    }

    // The process mode after open.
    int initial_process_mode() const;
    // OK, or why the instance cannot run in that process mode.
    int32_t check_process_mode(int mode) const;
    int32_t check_dual_input(int dual_input) const;
};

// OK, ERR_ARGUMENT or ERR_OBJECT_OUTPUTS.
int32_t derive_shape(const omc_query_params& params, const ShapeOptions& options,
                     InstanceShape& shape);

// In samples.
constexpr uint32_t decoder_latency(int object_mode)
{
    if (object_mode == ZEPI_OMC_OBJECTS_OFF) return 288;
    return object_mode == ZEPI_OMC_OBJECTS_AS_PCM ? 1473 : 1184;
}

}  // namespace omc

// Choosing the output mode and its mix matrix.
#include "postproc/control/pending_edit.h"
#include "zepdec/postproc.h"

using namespace nuv;

namespace {

constexpr int32_t kUnityQ14 = 1 << 14;

// Gives the plain mode that replaces a virtualized one: both headphone modes become stereo, and a
// virtual speaker layout becomes the real layout of the same name. Other modes pass through.
OutputMode without_virtualizer(OutputMode mode)
{
    switch (mode) {
        case NUV_TVOX_MODE_HEADPHONE:
        case NUV_TVOX_MODE_HEADPHONE_HEIGHT: return NUV_TVOX_MODE_STEREO;
        case NUV_TVOX_MODE_VIRTUAL_5_1: return NUV_TVOX_MODE_5_1;
        case NUV_TVOX_MODE_VIRTUAL_5_1_2: return NUV_TVOX_MODE_5_1_2;
        case NUV_TVOX_MODE_VIRTUAL_5_1_4: return NUV_TVOX_MODE_5_1_4;
        case NUV_TVOX_MODE_VIRTUAL_7_1_4: return NUV_TVOX_MODE_7_1_4;
        default: return mode;
    }
}

// With a matrix, only its columns have to fit the instance's output.
OutputMode feasible_mode(const InstanceConfig& config, uint32_t wanted, bool has_matrix)
{
    if (wanted >= kOutputModes) return NUV_TVOX_MODE_STEREO;
    const auto mode = static_cast<OutputMode>(wanted);
    // On an instance with 2 channels, 5.1 falls back to stereo, but with a matrix of 2 columns it
    // stays, since the matrix brings it down to 2.
    if (!has_matrix && output_mode_channels(mode) > config.max_channels) {
        return NUV_TVOX_MODE_STEREO;
    }
    return config.has_virtualizers() ? mode : without_virtualizer(mode);
}

}  // namespace

uint32_t nuv_tvox_get_process_channels(uint32_t mode)
{
    return mode < kOutputModes ? output_mode_channels(static_cast<OutputMode>(mode)) : 0;
}

int32_t nuv_tvox_output_mode_set(nuv_tvox_state* state, uint32_t mode, uint32_t columns,
                                 const int32_t* matrix)
{
    if (!all_given(state)) return 0;
    const bool has_matrix = matrix != nullptr;
    // A matrix that leaves no output channel, or more than the instance has, is ignored whole.
    if (has_matrix && (columns == 0 || columns > state->config.max_channels)) return 0;
    OutputParams& output = state->pending.output;

    PendingEdit edit(*state, ParamGroup::output);
    edit.set(output.mode, feasible_mode(state->config, mode, has_matrix));
    edit.set(output.mix_matrix_enable, has_matrix);
    // Without a matrix only the switch is cleared. The stored columns and gains stay but are no
    // longer enabled.
    if (!has_matrix) return 0;

    edit.set(output.mix_matrix_columns, columns);
    // Taken from the mode just stored, not from the one asked for, so the caller's matrix is read
    // with the rows of the mode that takes effect.
    const uint32_t rows = output_mode_channels(output.mode);
    for (uint32_t row = 0; row < rows; ++row) {
        for (uint32_t column = 0; column < columns; ++column) {
            // The caller's matrix runs row by row, the stored one column by column. With 6 rows
            // and 2 columns, row 1 of column 1 is read at 1 * 2 + 1 = 3 and stored at 1 + 1 * 6 =
            // 7. A gain of 8192 becomes 0.5, and negative gains become 0.
            const int32_t gain = std::clamp(matrix[row * columns + column], 0, kUnityQ14);
            edit.set(output.mix_matrix[row + column * rows], static_cast<float>(gain) / kUnityQ14);
        }
    }
    return 0;
}

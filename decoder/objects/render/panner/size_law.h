// An extended object is a cloud of virtual sources. These are the laws by which the sources are
// weighted and added. All sizes here are effective sizes: the cloud reaches four times as far.
#pragma once

#include "decoder/objects/render/base/position.h"
#include "decoder/objects/render/panner/region.h"

namespace omc {

inline constexpr float kLargestSize = 0.7f;
// Anything smaller is a point.
inline constexpr float kSmallestSize = 2.5e-5f;

// From the size of the metadata, 0..1.
float effective_size(float size);

// Sources add as the sum of gain^power: 6 keeps a small cloud sharp, 2 preserves a large one's
// energy.
struct AdditionLaw {
    float power;
    float inverse_power;

    constexpr AdditionLaw inverse() const { return {inverse_power, power}; }
};

AdditionLaw zep_omc_int_size_config_exp_virtual_source_addition_law(float size);
// value^power
float zep_omc_int_renderer_pow(const AdditionLaw& law, float value);

// 1 at the object, falling smoothly to nothing at the edge of the cloud. High sources count less.
float zep_omc_int_size_config_weight_along_axis(Axis axis, float source, float object, float size);

// The weight of the sources inside the room against those on its boundaries. It vanishes as the
// object reaches a boundary, and for a small object it may exceed 1 on the way there.
float zep_omc_int_size_panner_fade_out_sources_inside(const Position& position, PanningMode mode,
                                                      float size);

}  // namespace omc

// The codes of the OAMD payload syntax (ETSI TS 103 420) that parser and serializer share.
#pragma once

#include <array>
#include <cstdint>

#include "decoder/objects/oamd/record.h"

namespace omc::oamd {

// A field whose largest value announces a second field, which is added to it.
struct ExtendedField {
    uint32_t bits;
    uint32_t extension_bits;

    constexpr uint32_t escape() const { return (1u << bits) - 1; }
};

inline constexpr ExtendedField kVersionField{2, 3};
inline constexpr ExtendedField kObjectCountField{5, 7};  // the count less 1
inline constexpr ExtendedField kElementCountField{4, 5};
inline constexpr uint32_t kSupportedVersion = 0;

// An element's size in bytes, less 1, is a variable-length value.
inline constexpr uint32_t kElementSizeGroupBits = 4;
inline constexpr uint32_t kElementSizeMaxGroups = 4;

// Program assignment.

enum ContentFlag : uint32_t {
    kHasBeds = 1,
    kHasIsfBed = 2,
    kHasDynamicObjects = 4,
    kHasReservedData = 8
};

// The channels behind each bit of a standard channel assignment.
inline constexpr std::array<oamd_bed_mask, 10> kStandardBedGroups{
    kBedFronts,    kBedCentre,   kBedLfe,      kBedSurrounds, kBedRears,
    kBedTopFronts, kBedTopSides, kBedTopBacks, kBedWides,     kBedLfe2};

// Object element.

enum SampleOffsetCode : uint32_t { kOffsetZero, kOffsetFromTable, kOffsetExplicit };
inline constexpr std::array<uint16_t, 4> kSampleOffsets{8, 16, 18, 24};

// Ramp codes 0 to 2; the code after them announces a table index or the duration itself.
inline constexpr std::array<uint16_t, 3> kCommonRamps{0, 512, 1536};
inline constexpr uint32_t kOtherRamp = 3;

// How an info block gives its basic information and its render information.
enum InfoStatus : uint32_t { kInfoDefault, kInfoFull, kInfoRepeated, kInfoPartial };
enum BasicFlag : uint32_t { kHasGain = 1, kHasPriority = 2, kAllBasicInfo = 3 };
enum RenderFlag : uint32_t {
    kHasPosition = 1,
    kHasZone = 2,
    kHasSize = 4,
    kHasScreen = 8,
    kAllRenderInfo = 15
};

enum GainForm : uint32_t { kGainUnity, kGainMuted, kGainCoded, kGainOfPreviousObject };

// Gain codes count down from +15 dB and leave out 0 dB.
constexpr int gain_code_decibels(int code)
{
    return code < 15 ? 15 - code : 14 - code;
}

inline constexpr PositionCodes kDefaultPositionCodes{kXySteps / 2, kXySteps / 2, 0};
// Indexed by code.
inline constexpr std::array<int32_t, 8> kPositionDifferences{0, 1, 2, 3, -4, -3, -2, -1};

inline constexpr int32_t kScreenFactorStep = kQ15One / 8;

// How many of width, depth and height a size mode gives.
constexpr uint32_t dimension_count(SizeMode mode)
{
    return mode == SizeMode::per_axis ? 3 : mode == SizeMode::uniform ? 1 : 0;
}

// Divergence and extended precision.

enum DivergenceForm : uint32_t { kDivergenceFromTable, kDivergenceRepeated, kDivergenceCoded };
// Indexed by code.
inline constexpr std::array<int32_t, 4> kFineOffsets{1, 2, -1, -2};

// Calls visit(render information, divergence of the block before) for what this element covers:
// the active blocks of the dynamic objects.
template <class Visit>
void for_each_placed_block(const oamdi_ctx& record, uint32_t object_count, Visit visit)
{
    for (const oamdi_obj_md& object : record.objects.first(object_count)) {
        if (object.object_class != ObjectClass::dynamic) continue;
        int16_t previous_divergence = 0;
        for (oamdi_obj_info& info : object.blocks.first(record.timing.block_count)) {
            if (!info.not_active) visit(info.render, previous_divergence);
            previous_divergence = info.not_active ? int16_t{0} : info.render.divergence;
        }
    }
}

// Dimensional trim.

enum TrimFlag : uint32_t {
    kHasCentreTrim = 1,
    kHasSurroundTrim = 2,
    kHasHeightTrim = 4,
    kHasTopBottomBalance = 8,
    kHasListenerBalance = 16,
};

// Headphone element: the types below this one give all objects the render mode of their number.
inline constexpr uint32_t kHeadphonePerObject = 3;

// Object description; the indications are indexed by code.

enum DescriptionType : uint32_t { kOneBitIndications, kTwoBitIndications };
inline constexpr std::array<uint8_t, 2> kOneBitIndication{2, 1};
inline constexpr std::array<uint8_t, 4> kTwoBitIndication{2, 1, 3, 0};

// Bed render information: the mix codes behind three-bit fields.

inline constexpr std::array<uint8_t, 8> kStereoMixCodes{0, 1, 2, 3, 4, 5, 6, kMixMuted};
inline constexpr std::array<uint8_t, 8> kGroupMixCodes{2, 3, 4, 5, 6, 7, 8, kMixMuted};

}  // namespace omc::oamd

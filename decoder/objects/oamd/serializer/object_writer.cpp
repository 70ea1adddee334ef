// The object element: the timing of the updates, and every object's state in each of them.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "decoder/objects/oamd/serializer/element_writers.h"

namespace omc::oamd {
namespace {

// The lowest Q12 gain that takes each code, about half a decibel below the code's own.
constexpr std::array<int16_t, 63> kGainCodeBounds{
    21745, 19380, 17272, 15394, 13720, 12228, 10898, 9713, 8656, 7715, 6876, 6128, 5462,
    4868,  4338,  3446,  3071,  2737,  2439,  2174,  1938, 1727, 1539, 1372, 1222, 1089,
    971,   865,   771,   687,   612,   546,   486,   433,  386,  344,  307,  273,  244,
    217,   193,   172,   153,   137,   122,   109,   97,   86,   77,   68,   61,   54,
    48,    43,    38,    34,    30,    27,    24,    21,   19,   17,   15};
// Gains from 3866 to 4337 are sent as unity without a code. The range ends just under the 4338
// bound of code 14 (+1 dB). A gain of 3865 falls to code 15 (-1 dB), since the codes leave out 0
// dB.
constexpr int16_t kLowestUnityGain = 3866;
constexpr int16_t kHighestUnityGain = 4337;

// Offset 0 takes two bits. An offset of 16 is found at index 1 of the table and goes out as that
// index in two bits, while 20 is not in the table and goes out as itself in five. An offset of 32
// does not fit five bits and fails the writer.
void write_sample_offset(FieldWriter& out, uint16_t offset)
{
    if (offset == 0) return out.put(kOffsetZero, 2);
    const auto index = code_of(kSampleOffsets, offset);
    out.put(index ? kOffsetFromTable : kOffsetExplicit, 2);
    out.put(index.value_or(offset), index ? 2 : 5);
}

// A ramp of 512 is code 1 and ends there. Others send code 3, then a flag and either a four-bit
// table index or the duration in 11 bits, so a duration above 2047 can be written only if the
// table has it.
void write_ramp_duration(FieldWriter& out, uint16_t duration)
{
    const uint32_t code = code_of(kCommonRamps, duration).value_or(kOtherRamp);
    out.put(code, 2);
    if (code != kOtherRamp) return;
    const auto index = code_of(zep_omc_int_OAMDI_RAMP_DURATION_TABLE, duration);
    out.flag(index.has_value());
    out.put(index.value_or(duration), index ? 4 : 11);
}

void write_timing(FieldWriter& out, const oamdi_ctx& record)
{
    write_sample_offset(out, record.timing.sample_offset);
    write_block_count(out, record);
    for (uint32_t block = 0; block < record.timing.block_count; ++block) {
        out.put(record.timing.updates[block].offset_factor, 6);
        write_ramp_duration(out, record.timing.updates[block].ramp_duration);
    }
}

// Looks at no other block, so a default block can be coded as such even after an inactive one. The
// position is compared as codes, after rounding to steps.
bool is_default(const OamdRenderInfo& render, const PositionCodes& codes)
{
    return codes == kDefaultPositionCodes && render.zone == 0 && render.elevation &&
           render.size_mode == SizeMode::point && render.screen_factor == 0 && !render.snap;
}

// Empty for a point, one entry for a uniform size, three for per-axis. What the record holds in
// the unused entries therefore never counts as a difference.
std::span<const uint16_t> sizes_in_use(const OamdRenderInfo& render)
{
    return {render.size.data(), dimension_count(render.size_mode)};
}

// The groups of fields, the position aside, in which two blocks differ.
uint32_t differences(const OamdRenderInfo& a, const OamdRenderInfo& b)
{
    uint32_t flags = 0;
    if (a.zone != b.zone || a.elevation != b.elevation) flags |= kHasZone;
    if (!std::ranges::equal(sizes_in_use(a), sizes_in_use(b))) flags |= kHasSize;
    if (a.screen_reference != b.screen_reference || a.screen_factor != b.screen_factor ||
        a.depth_factor != b.depth_factor) {
        flags |= kHasScreen;
    }
    return flags;
}

// The info blocks of one object, each coded against the one before it.
class ObjectWriter {
public:
    ObjectWriter(FieldWriter& out, const oamdi_ctx& record, uint32_t object)
        : out_(out),
          object_(record.objects[object]),
          previous_object_(object > 0 ? &record.objects[object - 1] : nullptr)
    {
    }

    void write_block(uint32_t block)
    {
        const oamdi_obj_info& info = object_.blocks[block];
        if (out_.flag(info.not_active)) {
            // An inactive block carries no position, so the next active one takes its differences
            // from the default position.
            last_codes_ = kDefaultPositionCodes;
        } else {
            write_basic_info(info, block);
            if (object_.object_class == ObjectClass::dynamic) write_render_info(info.render, block);
        }
        out_.flag(false);  // no additional data
    }

private:
    void write_basic_info(const oamdi_obj_info& info, uint32_t block)
    {
        // Block 0 has nothing before it to repeat, so it sends both fields and no status.
        const uint32_t flags =
            block == 0 ? kAllBasicInfo : write_basic_status(info, object_.blocks[block - 1]);
        if (flags & kHasGain) write_gain(info.gain, block);
        if (flags & kHasPriority) write_priority(info.priority);
    }

    // Returns the fields that must follow.
    uint32_t write_basic_status(const oamdi_obj_info& info, const oamdi_obj_info& before)
    {
        if (info.gain == 0 && info.priority == 0) {
            out_.put(kInfoDefault, 2);
            return 0;
        }
        uint32_t flags = 0;
        if (before.not_active || info.gain != before.gain) flags |= kHasGain;
        if (before.not_active || info.priority != before.priority) flags |= kHasPriority;
        const InfoStatus status = flags == 0               ? kInfoRepeated
                                  : flags == kAllBasicInfo ? kInfoFull
                                                           : kInfoPartial;
        out_.put(status, 2);
        if (status == kInfoPartial) out_.put(flags, 2);
        return flags;
    }

    // Compares the same block of the object before. Between two ISF channels the answer is yes
    // whatever their gains are, so the gain written for the first one stands for the bed.
    bool shares_gain_with_previous_object(int16_t gain, uint32_t block) const
    {
        if (previous_object_ == nullptr) return false;
        const oamdi_obj_info& other = previous_object_->blocks[block];
        // An ISF bed has one gain for all its channels.
        return (!other.not_active && other.gain == gain) ||
               (previous_object_->object_class == ObjectClass::isf_channel &&
                object_.object_class == ObjectClass::isf_channel);
    }

    // The forms are tried in order, and the first that fits wins; only kGainCoded is followed by a
    // code.
    void write_gain(int16_t gain, uint32_t block)
    {
        if (shares_gain_with_previous_object(gain, block)) {
            return out_.put(kGainOfPreviousObject, 2);
        }
        if (gain >= kLowestUnityGain && gain <= kHighestUnityGain) return out_.put(kGainUnity, 2);
        if (gain == 0) return out_.put(kGainMuted, 2);
        out_.put(kGainCoded, 2);
        // The code is the number of bounds above the gain. For 8192 nine bounds are higher, giving
        // code 9, or +6 dB; for 2048 there are 20, giving -6 dB. Below 15 all 63 are higher, and
        // 63 still fits six bits. The bounds must stay in descending order.
        out_.put(
            std::ranges::count_if(kGainCodeBounds, [=](int32_t bound) { return gain < bound; }), 6);
    }

    // The highest priority costs one bit; others add a five-bit step after it.
    void write_priority(uint16_t priority)
    {
        if (out_.flag(priority == kQ15Max)) return;
        out_.put(zep_omc_int_oamdi_truncate_from_Q15(priority, kPrioritySteps), 5);
    }

    void write_render_info(const OamdRenderInfo& render, uint32_t block)
    {
        PositionCodes codes;
        zep_omc_int_oamdi_get_signed_pos_codes(render.position, codes);
        // These defaults serve block 0, which writes every group and no status. They also serve
        // kInfoFull after an inactive block, where choose_render_status leaves the flags as they
        // are.
        uint32_t flags = kAllRenderInfo;
        InfoStatus status = kInfoFull;
        if (block > 0) {
            status = choose_render_status(render, codes, object_.blocks[block - 1], flags);
            out_.put(status, 2);
        }
        if (status == kInfoPartial) out_.put(flags, 4);
        if (status == kInfoFull || status == kInfoPartial) {
            if (flags & kHasPosition) write_position(codes, block);
            if (flags & kHasZone) write_zone(render);
            if (flags & kHasSize) write_size(render);
            if (flags & kHasScreen) write_screen(render);
            out_.flag(render.snap);
        }
        // Kept even when no position was written, so that the next block's differences start from
        // this one. It must follow write_position, which still needs the old codes.
        last_codes_ = codes;
    }

    // Narrows `flags` down to the groups that changed, where the block before can be built on.
    InfoStatus choose_render_status(const OamdRenderInfo& render, const PositionCodes& codes,
                                    const oamdi_obj_info& before, uint32_t& flags) const
    {
        if (is_default(render, codes)) return kInfoDefault;
        if (before.not_active) return kInfoFull;
        flags = differences(render, before.render);
        if (codes != last_codes_) flags |= kHasPosition;
        const bool same_snap = render.snap == before.render.snap;
        // When snap alone changed, the result is kInfoPartial with flags 0, and snap is the one
        // field that follows.
        if (flags == 0 && same_snap) return kInfoRepeated;
        return flags == kAllRenderInfo && !same_snap ? kInfoFull : kInfoPartial;
    }

    // Differences are used only if every axis moved by -4 to 3 steps. From 20 to 23 is step 3,
    // code 3; from 20 to 16 is step -4, code 4; from 20 to 24 is too far, and then all three axes
    // go out as absolute codes. Block 0 is absolute and has no flag to say so.
    void write_position(const PositionCodes& codes, uint32_t block)
    {
        PositionCodes steps;
        std::ranges::transform(codes, last_codes_, steps.begin(), std::minus{});
        const auto is_small = [](int32_t step) {
            return code_of(kPositionDifferences, step).has_value();
        };
        if (block > 0 && out_.flag(std::ranges::all_of(steps, is_small))) {
            for (const int32_t step : steps) out_.put_code(kPositionDifferences, step, 3);
        } else {
            out_.put(codes[kAxisX], 6);
            out_.put(codes[kAxisY], 6);
            // Height goes out as a sign bit, 1 for zero or above, and a four-bit magnitude.
            out_.flag(codes[kAxisZ] >= 0);
            out_.put(std::abs(codes[kAxisZ]), 4);
        }
        out_.flag(false);  // no distance
    }

    void write_zone(const OamdRenderInfo& render)
    {
        out_.put(render.zone, 3);
        out_.flag(render.elevation);
    }

    void write_size(const OamdRenderInfo& render)
    {
        const std::span<const uint16_t> sizes = sizes_in_use(render);
        // A size whose dimensions are all zero is sent as a point, which saves its size fields. A
        // point has no dimensions to test and ends up here too.
        const bool has_extent = std::ranges::any_of(sizes, [](uint16_t size) { return size != 0; });
        out_.put(static_cast<uint8_t>(has_extent ? render.size_mode : SizeMode::point), 2);
        if (!has_extent) return;
        for (const uint16_t size : sizes) {
            out_.put(zep_omc_int_oamdi_truncate_from_Q15(size, kSizeSteps), 5);
        }
    }

    void write_screen(const OamdRenderInfo& render)
    {
        if (!out_.flag(render.screen_reference)) return;
        // Full scale in Q15 is one short of 1.0. Without this, the division would give 7 and code
        // 6 in place of 8 and code 7.
        const int32_t factor = render.screen_factor == kQ15Max ? kQ15One : render.screen_factor;
        const int32_t code = factor / kScreenFactorStep - 1;
        // A factor below one step gives -1, which is sent as code 0.
        out_.put(code >= 0 && code <= 7 ? code : 0, 3);
        out_.put(render.depth_factor, 2);
    }

    FieldWriter& out_;
    const oamdi_obj_md& object_;
    // Null for the first object, which has no neighbour to share a gain with.
    const oamdi_obj_md* previous_object_;
    // The position codes of the block before, or the default position after an inactive block.
    PositionCodes last_codes_{};
};

}  // namespace

// Timing comes first, then object by object, with all blocks of one object together. A new
// ObjectWriter for each object keeps positions from carrying over to the next.
void write_object_element(FieldWriter& out, const oamdi_ctx& record)
{
    write_timing(out, record);
    if (!out.flag(record.reserved_value == kNoReservedValue)) out.put(record.reserved_value, 5);

    for (uint32_t object = 0; object < record.object_count; ++object) {
        ObjectWriter writer(out, record, object);
        for (uint32_t block = 0; block < record.timing.block_count; ++block) {
            writer.write_block(block);
        }
    }
}

}  // namespace omc::oamd

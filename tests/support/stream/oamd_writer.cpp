/*
 * Serialises a scene as a header followed by a run of elements. Each element is built in a bit
 * string of its own, since its size goes in front of its body. The object count, the programme
 * description and the object element must agree on the number and order of objects, bed channels
 * first, because a reader finds its way by those counts alone. The presence of many fields hangs
 * on earlier flags, so the order of the writes is the format.
 */
#include "tests/support/stream/oamd_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace test {
namespace {

constexpr int kObjectElementId = 1;
constexpr int kTrimElementId = 2;
constexpr int kBedElementId = 6;

// Channel groups of a bed mask.
constexpr uint32_t kLfes = 0x10008;
constexpr uint32_t kRears = 0xC0;
constexpr uint32_t kTopFronts = 0x300;
constexpr uint32_t kTopSides = 0xC00;
constexpr uint32_t kTopBacks = 0x3000;
constexpr uint32_t kWides = 0xC000;

void put_object_count(BitString& bits, size_t count)
{
    // Counts of 1 to 31 are written less one. From 32 on, 31 serves as an escape: 40 becomes 31
    // and then 8. The count must not be 0.
    if (count < 32) {
        bits.put(count - 1, 5);
    } else {
        bits.put(31, 5).put(count - 32, 7);
    }
}

void put_variable(BitString& bits, size_t value, bool continues)
{
    // The higher digits go first, each marked as continued. Taking 1 off at each step leaves no
    // value with two spellings: 15 is one digit, 16 is 0 and 0, and 20 is 0 and 4.
    if (value >= 16) put_variable(bits, value / 16 - 1, true);
    bits.put(value % 16, 4).flag(continues);
}

void put_program(BitString& bits, const OamdScene& scene, size_t dynamic_count)
{
    const uint32_t bed = scene.bed;
    // The short form covers dynamic objects with no bed or with the LFE alone; a single flag then
    // tells the two apart.
    if (bits.flag(scene.isf == 0 && (bed == 0 || bed == kOamdLfeBed))) {
        bits.flag(bed == kOamdLfeBed);
        return;
    }
    const bool has_bed = bed != 0;
    const bool has_objects = dynamic_count > 0;
    // Bit 0 stands for a bed, bit 1 for an ISF bed and bit 2 for dynamic objects, so a bed with
    // dynamic objects gives 5. The parts follow in that order.
    bits.put(int{has_bed} | int{scene.isf > 0} << 1 | int{has_objects} << 2, 4);
    if (has_bed) {
        bits.put(int{scene.distributed}, 1).put(0, 1);                    // one bed
        // The LFE alone gets here only together with an ISF bed.
        if (!bits.flag(bed == kOamdLfeBed)) bits.put(0, 1).put(bed, 17);  // a full mask
    }
    if (scene.isf > 0) bits.put(scene.isf - 1, 3);
    if (has_objects) put_object_count(bits, dynamic_count);
}

void put_timing(BitString& bits, const OamdScene& scene)
{
    bits.put(2, 2).put(scene.sample_offset, 5).put(scene.updates.size() - 1, 3);
    for (const OamdUpdate& update : scene.updates) {
        // Starts are kept in units of 32 samples, 64 becoming 2, and a remainder would be lost.
        bits.put(update.start / 32, 6).put(0b110, 3).put(update.ramp, 11);
    }
}

// Every block after the first says that it is given in full.
void put_basic_info(BitString& bits, int gain_db, bool is_first)
{
    if (!is_first) bits.put(1, 2);
    if (gain_db == 0) {
        bits.put(0, 2);
    } else {
        // 0 dB has its own code above, so the 6 bits skip it: 15 dB is 0, 1 dB is 14, -1 dB is 15
        // and -49 dB is 63.
        bits.put(2, 2).put(gain_db > 0 ? 15 - gain_db : 14 - gain_db, 6);
    }
    bits.flag(true);  // default priority
}

void put_render_info(BitString& bits, const OamdObject& object, bool is_first)
{
    if (!is_first) bits.put(1, 2).flag(false);  // and the position is absolute
    bits.put(std::lround(object.x * 62), 6).put(std::lround(object.y * 62), 6);
    // The sign goes apart from the height, with 0 counted as positive: -0.2 gives a sign bit of 0
    // and a height of 3.
    bits.put(object.z >= 0, 1).put(std::lround(std::abs(object.z) * 15), 4);
    bits.flag(false);           // no distance
    bits.put(0, 3).flag(true);  // the whole room, with elevation
    if (object.size > 0) {
        bits.put(1, 2).put(std::lround(std::min(object.size, 1.0) * 31), 5);
    } else {
        bits.put(0, 2);
    }
    bits.put(0, 2);  // no screen reference, no snap
}

// The channels of the beds come first.
BitString object_element(const OamdScene& scene, size_t channel_count, size_t dynamic_count)
{
    BitString bits;
    bits.flag(false);
    put_timing(bits, scene);
    bits.flag(true);  // no reserved value
    for (size_t index = 0; index < channel_count + dynamic_count; ++index) {
        const bool is_dynamic = index >= channel_count;
        // All the updates of one object come before the next object. The loop must take
        // references, since the first update is recognised by its address.
        for (const OamdUpdate& update : scene.updates) {
            const bool is_first = &update == &scene.updates.front();
            // Bed channels use the defaults, active at 0 dB. An update with fewer objects than the
            // first one throws here.
            const OamdObject object =
                is_dynamic ? update.objects.at(index - channel_count) : OamdObject{};
            // An inactive object has no info blocks, but the flag for additional data still
            // follows.
            if (!bits.flag(!object.active)) {
                put_basic_info(bits, object.gain_db, is_first);
                if (is_dynamic) put_render_info(bits, object, is_first);
            }
            bits.flag(false);  // no additional data
        }
    }
    return oamd_element(kObjectElementId, bits);
}

BitString trim_element(int warp_mode, size_t object_count)
{
    BitString bits;
    bits.put(0, 1).put(warp_mode, 2).put(0, 4);                  // automatic trims
    for (size_t i = 0; i <= object_count; ++i) bits.flag(true);  // bypass flags, all set
    return oamd_element(kTrimElementId, bits);
}

// Without levels for the downmix to two channels.
BitString bed_element(uint32_t bed, int level)
{
    BitString bits;
    bits.put(0, 1).put(0b100, 3);  // active; no front or surround levels of either mix
    if ((bed & kLfes) != 0) bits.flag(false);
    bits.flag(true);  // the groups' levels follow
    // A group that the bed lacks leaves no trace, so a reader has to work from the same mask. All
    // the levels share one code.
    const auto put_group = [&](uint32_t group) {
        if ((bed & group) != 0) bits.put(1, 1).put(level, 3);
    };
    put_group(kWides);
    put_group(kRears);
    for (const uint32_t row : {kTopSides, kTopBacks, kTopFronts}) {
        if ((bed & row) == 0) continue;
        bits.put(0b100, 3).put(level, 3);  // with rears: to the rear surrounds
        bits.put(0b11, 2).put(level, 3);   // without: to the fronts
    }
    put_group(kTopFronts | kTopBacks);
    return oamd_element(kBedElementId, bits);
}

}  // namespace

int isf_channel_count(int isf)
{
    // The index must be 0 to 6; 0 stands for no ISF bed and adds no channels.
    constexpr int kChannels[] = {0, 4, 8, 10, 14, 15, 30};
    return kChannels[isf];
}

Bytes write_oamd(const OamdScene& scene)
{
    const size_t channel_count = std::popcount(scene.bed) + isf_channel_count(scene.isf);
    // The first update sets the number of dynamic objects; a scene without updates throws.
    const size_t dynamic_count = scene.updates.at(0).objects.size();
    const size_t object_count = channel_count + dynamic_count;
    BitString bits;
    bits.put(0, 2);  // version
    put_object_count(bits, object_count);
    put_program(bits, scene, dynamic_count);
    bits.flag(false);  // no alternate object data
    // The number of elements, which has to match the appends below: the object element and one for
    // each option given.
    bits.put(1 + int{scene.untrimmed_warp_mode.has_value()} + int{scene.bed_level.has_value()}, 4);
    bits.append(object_element(scene, channel_count, dynamic_count));
    if (scene.untrimmed_warp_mode) {
        bits.append(trim_element(*scene.untrimmed_warp_mode, object_count));
    }
    if (scene.bed_level) bits.append(bed_element(scene.bed, *scene.bed_level));
    return bits.bytes();
}

BitString oamd_element(int id, BitString body)
{
    // Padding comes before measuring, as the size is in whole bytes less one: a body of 20 bits is
    // padded to 24 and announced as 2. The body must not be empty.
    body.pad_to_byte();
    BitString bits;
    bits.put(id, 4);
    put_variable(bits, body.size() / 8 - 1, false);
    return bits.append(body);
}

}  // namespace test

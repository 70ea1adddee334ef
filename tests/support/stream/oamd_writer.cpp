#include "tests/support/stream/oamd_writer.h"

#include <bit>
#include <cmath>

namespace test {
namespace {

constexpr int kObjectElementId = 1;
constexpr int kTrimElementId = 2;

void put_object_count(BitString& bits, size_t count)
{
    if (count < 32) {
        bits.put(count - 1, 5);
    } else {
        bits.put(31, 5).put(count - 32, 7);
    }
}

void put_variable(BitString& bits, size_t value, bool continues)
{
    if (value >= 16) put_variable(bits, value / 16 - 1, true);
    bits.put(value % 16, 4).flag(continues);
}

void put_program(BitString& bits, uint32_t bed, size_t dynamic_count)
{
    if (bits.flag(bed == 0 || bed == kOamdLfeBed)) {
        bits.flag(bed == kOamdLfeBed);
        return;
    }
    bits.put(dynamic_count > 0 ? 0b0101 : 0b0001, 4);
    bits.put(0, 4).put(bed, 17);  // not distributed, one bed, not the LFE alone, a full mask
    if (dynamic_count > 0) put_object_count(bits, dynamic_count);
}

void put_timing(BitString& bits, const OamdScene& scene)
{
    bits.put(2, 2).put(scene.sample_offset, 5).put(scene.updates.size() - 1, 3);
    for (const OamdUpdate& update : scene.updates) {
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
        bits.put(2, 2).put(gain_db > 0 ? 15 - gain_db : 14 - gain_db, 6);
    }
    bits.flag(true);  // default priority
}

void put_render_info(BitString& bits, const OamdObject& object, bool is_first)
{
    if (!is_first) bits.put(1, 2).flag(false);  // and the position is absolute
    bits.put(std::lround(object.x * 62), 6).put(std::lround(object.y * 62), 6);
    bits.put(object.z >= 0, 1).put(std::lround(std::abs(object.z) * 15), 4);
    bits.flag(false);           // no distance
    bits.put(0, 3).flag(true);  // the whole room, with elevation
    bits.put(0, 2).put(0, 2);   // a point; no screen reference, no snap
}

BitString object_element(const OamdScene& scene, size_t bed_count, size_t dynamic_count)
{
    BitString bits;
    bits.flag(false);
    put_timing(bits, scene);
    bits.flag(true);  // no reserved value
    for (size_t index = 0; index < bed_count + dynamic_count; ++index) {
        const bool is_dynamic = index >= bed_count;
        for (const OamdUpdate& update : scene.updates) {
            const bool is_first = &update == &scene.updates.front();
            const OamdObject object =
                is_dynamic ? update.objects.at(index - bed_count) : OamdObject{};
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

}  // namespace

Bytes write_oamd(const OamdScene& scene)
{
    const size_t bed_count = std::popcount(scene.bed);
    const size_t dynamic_count = scene.updates.at(0).objects.size();
    BitString bits;
    bits.put(0, 2);  // version
    put_object_count(bits, bed_count + dynamic_count);
    put_program(bits, scene.bed, dynamic_count);
    bits.flag(false);  // no alternate object data
    bits.put(scene.untrimmed_warp_mode ? 2 : 1, 4);
    bits.append(object_element(scene, bed_count, dynamic_count));
    if (scene.untrimmed_warp_mode) {
        bits.append(trim_element(*scene.untrimmed_warp_mode, bed_count + dynamic_count));
    }
    return bits.bytes();
}

BitString oamd_element(int id, BitString body)
{
    body.pad_to_byte();
    BitString bits;
    bits.put(id, 4);
    put_variable(bits, body.size() / 8 - 1, false);
    return bits.append(body);
}

}  // namespace test

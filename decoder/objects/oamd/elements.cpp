#include "decoder/objects/oamd/elements.h"

#include <algorithm>
#include <functional>

#include "decoder/objects/oamd/code_tables.h"

namespace omc {
namespace {

constexpr uint32_t kFirstAttenuatingTrim = 4;

// One field of an array with `width` bits for each of the eight blocks of each object.
struct PackedField {
    PackedField(uint32_t object, uint32_t block, uint32_t width)
        : byte((object * kMaxInfoBlocks + block) * width / 8),
          shift(block * width % 8),
          mask(((1u << width) - 1) << shift)
    {
    }

    uint32_t get(std::span<const uint8_t> bytes) const { return (bytes[byte] & mask) >> shift; }

    void set(std::span<uint8_t> bytes, uint32_t value) const
    {
        bytes[byte] = static_cast<uint8_t>((bytes[byte] & ~mask) | (value << shift & mask));
    }

    uint32_t byte;
    uint32_t shift;
    uint32_t mask;
};

}  // namespace

TrimMode trim_mode_of(const oamdi_oa_element_dimensional_trim& trim)
{
    if (std::ranges::all_of(trim.automatic, std::identity{})) return TrimMode::automatic;
    const bool all_disabled =
        std::ranges::none_of(trim.automatic, std::identity{}) &&
        std::ranges::all_of(trim.configs, zep_omc_int_oamdi_dimensional_trim_config_is_disabled);
    return all_disabled ? TrimMode::none : TrimMode::manual;
}

oamdi_trim_config& zep_omc_int_oamdi_get_trim_config(oamdi_oa_element_dimensional_trim& trim,
                                                     uint32_t config)
{
    return trim.configs[config];
}

const oamdi_trim_config& zep_omc_int_oamdi_get_trim_config_read_only(
    const oamdi_oa_element_dimensional_trim& trim, uint32_t config)
{
    return trim.configs[config];
}

void zep_omc_int_oamdi_set_trim_config(oamdi_oa_element_dimensional_trim& trim, uint32_t config,
                                       const oamdi_trim_config& value)
{
    trim.configs[config] = value;
}

void zep_omc_int_oamdi_dimensional_trim_config_disable(oamdi_trim_config& config)
{
    config = {};
}

bool zep_omc_int_oamdi_dimensional_trim_config_is_disabled(const oamdi_trim_config& config)
{
    return config == oamdi_trim_config{};
}

void zep_omc_int_oamdi_dimensional_trim_config_set_auto(TrimAutoFlags& flags, uint32_t config,
                                                        bool automatic)
{
    flags[std::min(config, kTrimConfigCount - 1)] = automatic;
}

bool zep_omc_int_oamdi_dimensional_trim_is_auto(const TrimAutoFlags& flags, uint32_t config)
{
    return flags[std::min(config, kTrimConfigCount - 1)];
}

void zep_omc_int_oamdi_dimensional_trim_set_trim_bypass(std::span<bool> flags, uint32_t object,
                                                        bool bypass)
{
    flags[object] = bypass;
}

bool zep_omc_int_oamdi_dimensional_trim_get_trim_bypass(std::span<const bool> flags,
                                                        uint32_t object)
{
    return flags[object];
}

bool zep_omc_int_oamdi_dimensional_trim_less_than_equal_to_zero(uint32_t code)
{
    return code >= kFirstAttenuatingTrim && code <= kNoTrim;
}

int32_t zep_omc_int_oamdi_md_trim_to_linear_gain(uint32_t index)
{
    return zep_omc_int_OAMDI_TRIM_TO_LINEAR_GAIN[index];
}

HeadphoneSetting oamdi_oa_element_headphone::get(uint32_t object, uint32_t block) const
{
    return {zep_omc_int_oamdi_get_hp_render_mode(render_modes, object, block),
            zep_omc_int_oamdi_get_hp_head_track_disable(head_track_disable, object, block)};
}

void oamdi_oa_element_headphone::set(uint32_t object, uint32_t block, HeadphoneSetting setting)
{
    zep_omc_int_oamdi_set_hp_render_mode(render_modes, object, block, setting.render_mode);
    zep_omc_int_oamdi_set_hp_head_track_disable(head_track_disable, object, block,
                                                setting.head_track_disable);
}

uint32_t zep_omc_int_oamdi_get_hp_render_mode(std::span<const uint8_t> modes, uint32_t object,
                                              uint32_t block)
{
    return PackedField(object, block, kHeadphoneModeBits).get(modes);
}

void zep_omc_int_oamdi_set_hp_render_mode(std::span<uint8_t> modes, uint32_t object, uint32_t block,
                                          uint32_t mode)
{
    PackedField(object, block, kHeadphoneModeBits).set(modes, mode);
}

bool zep_omc_int_oamdi_get_hp_head_track_disable(std::span<const uint8_t> flags, uint32_t object,
                                                 uint32_t block)
{
    return PackedField(object, block, 1).get(flags) != 0;
}

void zep_omc_int_oamdi_set_hp_head_track_disable(std::span<uint8_t> flags, uint32_t object,
                                                 uint32_t block, bool disable)
{
    PackedField(object, block, 1).set(flags, disable);
}

uint8_t zep_omc_int_oamdi_get_object_dialog_indication(std::span<const uint8_t> indications,
                                                       uint32_t object, uint32_t block)
{
    return indications[object * kMaxInfoBlocks + block];
}

void zep_omc_int_oamdi_set_object_dialog_indication(std::span<uint8_t> indications, uint32_t object,
                                                    uint32_t block, uint8_t indication)
{
    indications[object * kMaxInfoBlocks + block] = indication;
}

}  // namespace omc

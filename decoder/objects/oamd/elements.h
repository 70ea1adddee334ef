// The optional elements of an OAMD record: trims, headphone settings, dialogue marks and bed mixes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace omc {

inline constexpr uint32_t kMaxInfoBlocks = 8;

// Dimensional trim: level changes for objects in directions where a layout has few speakers.

// One configuration per class of layout: 2.0, 5.x and 7.x with no, two and more heights.
inline constexpr uint32_t kTrimConfigCount = 9;
inline constexpr uint8_t kNoTrim = 16;
inline constexpr uint8_t kDefaultWarpMode = 1;

// The default value is the disabled configuration.
struct oamdi_trim_config {
    uint8_t centre = kNoTrim;  // trim codes 0..15
    uint8_t surround = kNoTrim;
    uint8_t height = kNoTrim;
    int8_t top_bottom_balance = 0;  // -16 (to the front) .. 16 (to the back)
    int8_t listener_balance = 0;

    bool operator==(const oamdi_trim_config&) const = default;
};

using TrimAutoFlags = std::array<bool, kTrimConfigCount>;

struct oamdi_oa_element_dimensional_trim {
    uint8_t warp_mode = 0;
    TrimAutoFlags automatic{};
    std::array<oamdi_trim_config, kTrimConfigCount> configs{};
    std::span<bool> bypass;  // per object
};

// The values are those of the payload.
enum class TrimMode : uint32_t { automatic, none, manual };

// `automatic` or `none` when all configurations are so, else `manual`.
TrimMode trim_mode_of(const oamdi_oa_element_dimensional_trim& trim);

oamdi_trim_config& zep_omc_int_oamdi_get_trim_config(oamdi_oa_element_dimensional_trim& trim,
                                                     uint32_t config);
const oamdi_trim_config& zep_omc_int_oamdi_get_trim_config_read_only(
    const oamdi_oa_element_dimensional_trim& trim, uint32_t config);
void zep_omc_int_oamdi_set_trim_config(oamdi_oa_element_dimensional_trim& trim, uint32_t config,
                                       const oamdi_trim_config& value);
void zep_omc_int_oamdi_dimensional_trim_config_disable(oamdi_trim_config& config);
bool zep_omc_int_oamdi_dimensional_trim_config_is_disabled(const oamdi_trim_config& config);
// These two take any configuration beyond the last for the last.
void zep_omc_int_oamdi_dimensional_trim_config_set_auto(TrimAutoFlags& flags, uint32_t config,
                                                        bool automatic);
bool zep_omc_int_oamdi_dimensional_trim_is_auto(const TrimAutoFlags& flags, uint32_t config);
void zep_omc_int_oamdi_dimensional_trim_set_trim_bypass(std::span<bool> flags, uint32_t object,
                                                        bool bypass);
bool zep_omc_int_oamdi_dimensional_trim_get_trim_bypass(std::span<const bool> flags,
                                                        uint32_t object);
// Whether a trim code stands for 0 dB or less.
bool zep_omc_int_oamdi_dimensional_trim_less_than_equal_to_zero(uint32_t code);
// Q12, from a trim index.
int32_t zep_omc_int_oamdi_md_trim_to_linear_gain(uint32_t index);

// Headphone rendering, per object and info block.

inline constexpr uint32_t kHeadphoneModeBits = 2;
inline constexpr uint32_t kMaxHeadphoneMode = 2;

struct HeadphoneSetting {
    uint32_t render_mode = 0;
    bool head_track_disable = false;

    bool operator==(const HeadphoneSetting&) const = default;
};

struct oamdi_oa_element_headphone {
    std::span<uint8_t> render_modes;        // two bytes per object, block 0 in the lowest bits
    std::span<uint8_t> head_track_disable;  // one byte per object, likewise

    HeadphoneSetting get(uint32_t object, uint32_t block) const;
    void set(uint32_t object, uint32_t block, HeadphoneSetting setting);
};

uint32_t zep_omc_int_oamdi_get_hp_render_mode(std::span<const uint8_t> modes, uint32_t object,
                                              uint32_t block);
void zep_omc_int_oamdi_set_hp_render_mode(std::span<uint8_t> modes, uint32_t object, uint32_t block,
                                          uint32_t mode);
bool zep_omc_int_oamdi_get_hp_head_track_disable(std::span<const uint8_t> flags, uint32_t object,
                                                 uint32_t block);
void zep_omc_int_oamdi_set_hp_head_track_disable(std::span<uint8_t> flags, uint32_t object,
                                                 uint32_t block, bool disable);

// Object description: a dialogue indication 0..3 per object and info block, 0 when none is given.

struct oamdi_oa_element_object_description {
    std::span<uint8_t> dialog_indications;  // eight per object
};

uint8_t zep_omc_int_oamdi_get_object_dialog_indication(std::span<const uint8_t> indications,
                                                       uint32_t object, uint32_t block);
void zep_omc_int_oamdi_set_object_dialog_indication(std::span<uint8_t> indications, uint32_t object,
                                                    uint32_t block, uint8_t indication);

// Bed render information: the levels at which bed channels are mixed into the speakers of a layout
// that lacks their own. The record holds them as codes, the renderer as gains.

// Where a height channel goes on a layout without ceiling speakers.
template <class Level>
struct HeightMix {
    struct WithRears {
        Level front, side, rear;
        bool operator==(const WithRears&) const = default;
    } with_rears;
    struct WithoutRears {
        Level front, side;
        bool operator==(const WithoutRears&) const = default;
    } without_rears;

    bool operator==(const HeightMix&) const = default;
};

template <class Level>
struct BedMix {
    Level centre;    // into L and R
    Level surround;  // into L or R
    Level lfe;       // into L and R
    Level wide;      // into L or R
    Level rear;      // rear and side surrounds into the side surrounds
    HeightMix<Level> top_side;
    HeightMix<Level> top_back;
    HeightMix<Level> top_front;
    Level top_to_top_side;  // top front and top back into the top side speakers

    bool operator==(const BedMix&) const = default;
};

// Mix codes 0..8 run from +3 dB to -12 dB. The LFE has its own, in 1 dB steps down from +5.5 dB.
inline constexpr uint8_t kMixUnity = 2;
inline constexpr uint8_t kMixMinus3Db = 4;
inline constexpr uint8_t kMixMuted = 9;
inline constexpr uint8_t kLfeMixAbsent = 32;

inline constexpr HeightMix<uint8_t> kDefaultHeightMix{{kMixMuted, kMixMinus3Db, kMixMuted},
                                                      {kMixMuted, kMixMinus3Db}};

struct oamdi_oa_element_bed_object {
    bool active = false;  // the levels are in force
    BedMix<uint8_t> mix{.centre = kMixMinus3Db,
                        .surround = kMixMinus3Db,
                        .lfe = kLfeMixAbsent,
                        .wide = kMixUnity,
                        .rear = kMixMinus3Db,
                        .top_side = kDefaultHeightMix,
                        .top_back = kDefaultHeightMix,
                        .top_front = kDefaultHeightMix,
                        .top_to_top_side = kMixMinus3Db};
    // Carried for other kinds of stereo mix; the renderer does not use them.
    uint8_t second_centre = kMixMinus3Db;
    uint8_t second_surround = kMixMinus3Db;
    uint8_t stereo_mix_code = 0;  // 0..3

    bool operator==(const oamdi_oa_element_bed_object&) const = default;
};

}  // namespace omc

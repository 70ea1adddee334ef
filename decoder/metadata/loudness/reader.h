// Picks the loudness payload out of a frame's metadata and publishes its values.
#pragma once

#include <array>
#include <cstdint>

#include "decoder/metadata/container/md_set.h"
#include "decoder/metadata/loudness/values.h"

namespace omc {

enum class IntloudResult : uint32_t {
    ok = 0,
    bad_argument = 1,
    query_failed = 2,
    open_failed = 3,
    close_failed = 6,
};

enum class LoudnessStatus : uint32_t {
    none = 0,
    not_applicable = 1,
    valid = 2,
    invalid = 3,  // the published values stay as they were
};

enum class LoudnessSource : int32_t {
    none = -1,
    main_set = 0,
    associated_set = 1,
    main_set_on_associated_path = 2,
};

// Which of the values the last call brought.
struct LoudnessPresence {
    bool option_code = false;
    bool type_code = false;
    bool type_flags = false;
    std::array<bool, kLoudnessFields.size()> loudness{};  // in the order of dil_md
};

struct intloud_ctx {
    static constexpr uint32_t kNoPriority = 32;  // ranks behind every priority that can be sent

    bool has_priority = false;
    uint32_t priority = kNoPriority;
    bool not_applicable = false;
    bool updated = false;  // the last call changed the values
    bool seen = false;     // a valid payload came since the values last ceased to apply
    bool found = false;
    bool valid = false;
    LoudnessSource source = LoudnessSource::none;
    void* codec_memory = nullptr;
    LoudnessPresence present{};
    dil_md values{};  // each stays until a payload brings it again
    int32_t sample_offset = 0;
};

struct LoudnessInput {
    // The output is a downmix or karaoke, which the values do not describe. The loudness payloads
    // are then removed from the sets.
    bool not_applicable = false;
    bool main_valid = false;
    bool associated_valid = false;
    bool associated_path = false;  // the call is for the associated program's decoder
    pym_md_set* main = nullptr;
    pym_md_set* associated = nullptr;  // its payloads hide those of the main set
};

// The size of the codec memory.
IntloudResult zep_omc_int_intloud_query_mem(uint64_t& size);
IntloudResult zep_omc_int_intloud_open(intloud_ctx& reader, void* codec_memory);
IntloudResult zep_omc_int_intloud_close(void* codec_memory);

IntloudResult zep_omc_int_intloud_dec_process(const LoudnessInput& input, intloud_ctx& reader,
                                              LoudnessStatus& status);

}  // namespace omc

// Which substreams this time slice and the last one have had. It tells when the order of a stream
// breaks, and where a frame with an unreadable header belongs.
#pragma once

#include <array>
#include <cstdint>

namespace omc {

inline constexpr int kSubstreamIds = 8;

// Bit k stands for substream id k.
struct SubstreamMasks {
    uint8_t independent = 0;
    std::array<uint8_t, kSubstreamIds> dependent{};  // by program

    bool operator==(const SubstreamMasks&) const = default;
};

struct tsh_history {
    SubstreamMasks previous;
    SubstreamMasks current;
};

enum class HistoryResult {
    ok = 0,
    repeat = 8961,
    out_of_order = 8962,
    no_independent_substream = 8963,
    unknown_place = 8964,
    bad_id = 8965,
};

HistoryResult zep_omc_int_tsh_recordframe(tsh_history& history, int strmtyp, int substreamid);

// Whether this time slice has had the substream already, so that recording it would be a repeat.
bool zep_omc_int_tsh_hasframe(const tsh_history& history, int strmtyp, int substreamid);

// The substream that comes next if this time slice goes like the last one.
HistoryResult zep_omc_int_tsh_estimatestreamtypeid(const tsh_history& history, int& strmtyp,
                                                   int& substreamid);

inline void zep_omc_int_tsh_getcurrentiframemask(const tsh_history& history, uint8_t& mask)
{
    mask = history.current.independent;
}

HistoryResult zep_omc_int_tsh_getcurrentdframemask(const tsh_history& history, int program,
                                                   uint8_t& mask);

inline void zep_omc_int_tsh_clearframehistory(tsh_history& history)
{
    history.previous = {};
}

inline void zep_omc_int_tsh_clearhistory(tsh_history& history)
{
    history = {};
}

inline void zep_omc_int_tsh_advancehistory(tsh_history& history)
{
    history = {history.current, {}};
}

}  // namespace omc

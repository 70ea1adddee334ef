// The stream-information payload, which tells the receiver of the PCM what it was decoded from.
#pragma once

#include <array>
#include <cstdint>

#include "decoder/core/frame/bsi.h"
#include "decoder/metadata/container/md_set.h"

namespace omc {

using StreamInfoBytes = std::array<uint8_t, 8>;

// The payload's bytes go into `storage`.
pym_payload stream_info_payload(const bsi_info& bsi, bool is_associated, uint64_t latency,
                                StreamInfoBytes& storage);

}  // namespace omc

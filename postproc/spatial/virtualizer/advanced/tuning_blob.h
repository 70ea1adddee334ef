// Checks a tuning blob and unpacks it into the advanced virtualizer's records.
//
// A blob is a run of 32-bit words that each hold a signed 16-bit value: a magic word, a checksum,
// three switches for the sections (room), the model (head) and the extension, the counts of those
// that are present, and then their data.
#pragma once

#include "postproc/spatial/virtualizer/advanced/tuning_reader.h"

namespace nuv {

enum class BlobVerdict { accepted, damaged, too_large };

struct ParsedBlob {
    BlobVerdict verdict = BlobVerdict::damaged;
    // The rest holds for an accepted blob.
    BlobHeader header{};
    const int32_t* data = nullptr;
    uint32_t sample_rate = 48000;  // also without a model
};

// For a blob whose length its caller does not know: it is what the header says.
inline constexpr size_t kLengthFromHeader = SIZE_MAX;

// Reads no further than the header says, beyond the header only if that is within the budgets, and
// nothing beyond `words`: a blob whose header counts more is damaged.
ParsedBlob NUV_TVOX_PVT_advvirt_tuning_parse(const int32_t* blob, size_t words);

inline constexpr size_t kTuningTableBytes = 70823;

// Room for the records of one blob.
struct TuningStorage {
    TuningRecords records;
    std::array<std::byte, kTuningTableBytes> tables;
};

// `blob` was accepted. The result points into `storage` and no longer at the blob.
nuv_tvox_advvirt_tuning unpack_tuning(const ParsedBlob& blob, TuningStorage& storage);

}  // namespace nuv

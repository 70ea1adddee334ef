// Converts the data of a tuning blob, field by field.
#pragma once

#include "common/carver.h"
#include "postproc/spatial/virtualizer/advanced/tuning.h"

namespace nuv {

struct BlobHeader {
    bool has_sections = false;
    bool has_model = false;
    bool has_extension = false;

    uint32_t bands = kHybridBands;
    uint32_t sections = 0;
    uint32_t section_responses = 0;
    std::array<uint32_t, 2> processing_sizes{};

    uint32_t selectors = 0;
    uint32_t selected_values = 0;
    uint32_t ear_responses = 0;

    uint32_t extension_entries = 0;
};

struct TuningRecords {
    nuv_tvox_advvirt_sections sections;
    nuv_tvox_advvirt_model model;
    nuv_tvox_advvirt_extension extension;
};

// `data` has all the words that the header counts. The tables go into `memory`; with a dry carver
// they are skipped. Returns whether the contents are sound.
bool read_tuning(const BlobHeader& header, const int32_t* data, zep::Carver memory,
                 TuningRecords& records);

}  // namespace nuv

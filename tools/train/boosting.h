// Logistic boosting of soft decision stumps, which is the form that a class model has.
#pragma once

#include <vector>

#include "postproc/leveling/content/models/class_model.h"

namespace train {

struct Example {
    std::vector<float> features;
    unsigned kind;  // below 32
};

// Examples by feature, with each feature's values sorted into bins of equal population.
struct Dataset {
    struct Column {
        uint16_t feature = 0;
        std::vector<float> values;
        std::vector<uint8_t> bins;
        std::vector<float> edges;  // bin i runs from edge i to edge i + 1
        std::vector<float> bin_means;
    };

    Dataset(const std::vector<Example>& examples, const std::vector<uint16_t>& features);

    std::vector<Column> columns;
    std::vector<unsigned> kinds;
};

// The significant digits to which the terms are rounded as they are found.
inline constexpr int kTermDigits = 4;

// The model that tells the kinds with a bit in `positive_kinds` from all others.
nuv::nuv_tvox_mi_class_model boost(const Dataset& data, unsigned positive_kinds, float slope,
                                   float bias, uint64_t seed);

}  // namespace train

// Measures the models that the library was built with.
#pragma once

#include <ostream>

#include "tools/train/corpus.h"

namespace train {

// As a Markdown table, with a column for each rate and level.
void write_evaluation(const Corpus& corpus, std::ostream& out);

}  // namespace train

// Trains all class models and writes them as the product's table file.
#pragma once

#include <ostream>

#include "tools/train/corpus.h"

namespace train {

void write_trained_tables(const Corpus& corpus, std::ostream& out);

}  // namespace train

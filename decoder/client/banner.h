// Logs which decoder has been opened.
#pragma once

#include "zepdec/decoder/setup.h"

namespace omc {

void displaybanner(const omc_version& version);

}  // namespace omc

// Where the debug dumps go. Thread-safe.
#pragma once

#include <string>

namespace platform {

// Ends in a slash. On the device it is "/data/misc/audioserver/".
std::string dump_folder();

// Only in the stand-in: lets a test or a run on the host choose a folder of its own.
void set_dump_folder(std::string folder);

}  // namespace platform

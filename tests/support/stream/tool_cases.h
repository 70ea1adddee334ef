// Stream configurations that together use every channel mode and coding tool.
#pragma once

#include <ostream>
#include <vector>

#include "tests/support/stream/stream_config.h"

namespace test {

struct ToolCase {
    const char* name;
    StreamConfig config;
};

inline void PrintTo(const ToolCase& row, std::ostream* out)
{
    *out << row.name;
}

std::vector<ToolCase> tool_cases();

// With an LFE where there are more than two channels.
StreamConfig ac3_config(int acmod, int kbps, CodingTools tools = {});
StreamConfig eac3_config(int acmod, int kbps, CodingTools tools = {}, int blocks = kMaxBlocks);

// Everything optional that a header and a frame can carry without changing the audio.
StreamConfig with_metadata(StreamConfig config, StreamType type = StreamType::independent);

}  // namespace test

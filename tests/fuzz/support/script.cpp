#include "tests/fuzz/support/script.h"

#include <algorithm>

namespace fuzz {
namespace {

constexpr size_t kStepHeaderBytes = 3;

}  // namespace

Script parse_script(std::span<const uint8_t> input, int kind_count)
{
    Script script;
    while (input.size() >= kStepHeaderBytes && script.size() < kMaxSteps) {
        const auto rest = input.subspan(kStepHeaderBytes);
        const auto bytes = rest.first(std::min<size_t>(input[1] << 8 | input[2], rest.size()));
        script.push_back(
            {static_cast<uint8_t>(input[0] % kind_count), {bytes.begin(), bytes.end()}});
        input = rest.subspan(bytes.size());
    }
    return script;
}

Bytes script_bytes(const Script& script, size_t room)
{
    Bytes bytes;
    for (const Step& step : script) {
        if (bytes.size() + kStepHeaderBytes + step.bytes.size() > room) continue;
        bytes.push_back(step.kind);
        bytes = with_words(std::move(bytes), {static_cast<int>(step.bytes.size())});
        bytes.insert(bytes.end(), step.bytes.begin(), step.bytes.end());
    }
    return bytes;
}

uint8_t Arguments::byte()
{
    if (rest_.empty()) return 0;
    const uint8_t first = rest_.front();
    rest_ = rest_.subspan(1);
    return first;
}

int16_t Arguments::word()
{
    const int high = byte();
    return static_cast<int16_t>(high << 8 | byte());
}

int32_t Arguments::value()
{
    const int16_t read = word();
    return read == INT16_MAX ? INT32_MAX : read == INT16_MIN ? INT32_MIN : read;
}

Bytes with_words(Bytes bytes, const std::vector<int>& words)
{
    for (const int word : words) {
        bytes.push_back(static_cast<uint8_t>(word >> 8));
        bytes.push_back(static_cast<uint8_t>(word));
    }
    return bytes;
}

}  // namespace fuzz

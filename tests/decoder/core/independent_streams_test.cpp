// Streams from other encoders, which cannot share a mistake with our own writer. The folder that
// ZEPDEC_STREAMS names holds each as NAME.ac3 or NAME.eac3 beside its source NAME.wav.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "decoder/core/frame/result_codes.h"
#include "tests/support/measure.h"
#include "tests/support/stream/core_decoder.h"

namespace test {
namespace {

namespace fs = std::filesystem;

Bytes read_file(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// 16-bit PCM only; empty otherwise.
Channels read_wave(const fs::path& path)
{
    const Bytes file = read_file(path);
    const auto number = [&](size_t at, int size) {
        size_t value = 0;
        while (size-- > 0) value = value << 8 | file.at(at + size);
        return value;
    };
    Channels channels;
    for (size_t chunk = 12; chunk + 8 <= file.size();) {
        const size_t body = chunk + 8;
        const size_t size = std::min(number(chunk + 4, 4), file.size() - body);
        if (std::memcmp(&file[chunk], "fmt ", 4) == 0 && number(body + 14, 2) == 16) {
            channels.resize(number(body + 2, 2));
        } else if (std::memcmp(&file[chunk], "data", 4) == 0 && !channels.empty()) {
            for (size_t i = 0; i < size / 2; ++i) {
                const auto sample = static_cast<int16_t>(number(body + 2 * i, 2));
                channels[i % channels.size()].push_back(sample / 32768.0f);
            }
        }
        chunk = body + size + size % 2;
    }
    return channels;
}

// The slots that a stream has, in the channel order of a wave file.
std::vector<omc::omc_chan_slot> wave_order(const omc::bsi_info& bsi)
{
    using namespace omc;
    std::vector order{kSlotL, kSlotR, kSlotC, kSlotLfe, kSlotLs, kSlotRs};
    std::erase_if(order, [&](omc_chan_slot slot) {
        return std::ranges::count(slots_of(bsi.acmod, bsi.nchans), slot) == 0;
    });
    return order;
}

void check_stream(const fs::path& path, const Channels& source)
{
    constexpr size_t kFrameLength = 1536;
    CoreFrontEnd front;
    CoreOutput output(front);
    output.controls().output.splits_mono_surround = false;
    for (const Bytes& frame : split_into_frames(read_file(path))) {
        front.run(frame);
        ASSERT_EQ(front.fed->missing_blocks, 0) << "after sample " << output.pcm[0].size();
        ASSERT_EQ(front.fed->decode_result, omc::kOk);
        output.run();
    }

    const auto slots = wave_order(front.frame.bsi);
    ASSERT_EQ(slots.size(), source.size());
    const size_t frames = output.pcm[0].size() / kFrameLength;
    ASSERT_GT(frames, 2u);
    for (size_t channel = 0; channel < slots.size(); ++channel) {
        if (slots[channel] == omc::kSlotLfe) continue;
        for (size_t frame = 1; frame + 1 < frames; ++frame) {
            const size_t start = frame * kFrameLength;
            const Samples decoded = after(output.pcm[slots[channel]], start).first(kFrameLength);
            EXPECT_GE(correlation(decoded, after(source[channel], start - kBlockLength)), 0.6)
                << "channel " << channel << ", frame " << frame;
        }
    }
}

TEST(IndependentStreams, DecodeToTheirSources)
{
    const char* folder = std::getenv("ZEPDEC_STREAMS");
    if (folder == nullptr) GTEST_SKIP() << "ZEPDEC_STREAMS is not set";
    int checked = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::path& path = entry.path();
        const fs::path source = fs::path(path).replace_extension(".wav");
        if ((path.extension() != ".ac3" && path.extension() != ".eac3") || !exists(source))
            continue;
        SCOPED_TRACE(path.string());
        check_stream(path, read_wave(source));
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace test

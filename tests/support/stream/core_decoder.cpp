/*
 * Cuts a stream into frames and runs the decoding core on them, from bytes to PCM. The front end
 * turns each frame's bytes into words, opens and checks them and decodes into `fed`. An output is
 * tied to one front end, shares its dynamic memory and renders whatever it decoded last, so the
 * front end has to run before each output.
 */
#include "tests/support/stream/core_decoder.h"

#include <algorithm>
#include <stdexcept>

namespace test {
namespace {

constexpr size_t kSizingBytes = 6;

// The result points into `words`, which must outlive it. Its length is in bytes, twice the word
// count.
omc::fmi_frame_data data_of(const std::vector<uint16_t>& words)
{
    return {words.data(), static_cast<int>(2 * words.size())};
}

}  // namespace

// High byte first, so the bytes 12 34 become 0x1234. An odd last byte is dropped.
std::vector<uint16_t> to_words(std::span<const uint8_t> bytes)
{
    std::vector<uint16_t> words(bytes.size() / 2);
    for (size_t i = 0; i < words.size(); ++i) {
        words[i] = static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    }
    return words;
}

std::vector<Bytes> split_into_frames(const Bytes& stream)
{
    std::vector<Bytes> frames;
    // A tail too short to hold a header ends the loop and is left out.
    for (std::span rest(stream); rest.size() >= kSizingBytes;) {
        const std::vector<uint16_t> header = to_words(rest.first(kSizingBytes));
        omc::fmi_frame frame;
        int words = 0;
        if (zep_omc_int_zepi_fmi_openframe(frame, data_of(header), words) != omc::kFmiOk) {
            throw std::invalid_argument("the stream has a bad header");
        }
        // A last frame that is cut short is kept with the bytes it has.
        const auto bytes = rest.first(std::min<size_t>(2 * words, rest.size()));
        frames.emplace_back(bytes.begin(), bytes.end());
        rest = rest.subspan(bytes.size());
    }
    return frames;
}

CoreFrontEnd::CoreFrontEnd()
    : dynamic_memory(std::max(omc::kFedDynamicBytes, omc::kBedDynamicBytes))
{
    zep_omc_int_FED_open(*fed, "fed0", dynamic_memory.data());
}

void CoreFrontEnd::run(std::span<const uint8_t> bytes)
{
    run_on_words(words_ = to_words(bytes));
}

void CoreFrontEnd::run_on_words(const std::vector<uint16_t>& words)
{
    int frame_words = 0;
    omc::CheckStatus status{};
    // The order matters: the header is opened only if enough bytes are there, and the check needs
    // an opened frame.
    const bool is_usable =
        2 * words.size() >= kSizingBytes &&
        zep_omc_int_zepi_fmi_openframe(frame, data_of(words), frame_words) == omc::kFmiOk &&
        zep_omc_int_zepi_fmi_checkframe(frame, data_of(words), status) <= omc::kFmiOk;
    // The front end still runs on the closed frame, which is how a loss reaches it.
    if (!is_usable) zep_omc_int_zepi_fmi_closeframe(frame);
    zep_omc_int_FED_run(*fed, frame);
}

CoreOutput::CoreOutput(CoreFrontEnd& front, int acmod, bool has_lfe)
    : front_(front), static_memory_(omc::zep_omc_int_BED_query_static_mem(true), 0xFF, 1)
{
    zep_omc_int_BED_open(*bed, *front.fed, "main_bed0", front.dynamic_memory.data(),
                         static_memory_.data(), true);
    controls().output = {acmod, has_lfe, omc::zep_omc_int_gbl_chanary[acmod] + has_lfe};
    omc::PerSlot<omc::bed_chout> channels;
    for (int slot = 0; slot < omc::kSlotCount; ++slot) {
        bed->delay_lines[slot] = delay_lines_[slot].data();
        channels[slot] = {frame_pcm_[slot].data()};
    }
    zep_omc_int_BED_initpcmptrs(*bed, channels);
}

void CoreOutput::run(omc::ChannelHook hook)
{
    if (hook == nullptr) bed->acmod = front_.frame.bsi.acmod;
    zep_omc_int_BED_run(*bed, hook);
    // Only the blocks put out for this frame are appended, since `frame_pcm_` has room for the
    // longest frame and is reused by the next run.
    for (int slot = 0; slot < omc::kSlotCount; ++slot) {
        const auto samples = frame_pcm_[slot].begin();
        pcm[slot].insert(pcm[slot].end(), samples, samples + bed->blocks_out * kBlockLength);
    }
}

const Channels& CoreOutput::play(const Frames& frames, omc::ChannelHook hook)
{
    for (const Frame& frame : frames) {
        front_.run(frame.bytes);
        run(hook);
    }
    return pcm;
}

}  // namespace test

// The decoding core on its own, with the memory and wiring that the decoder library gives it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "decoder/core/backend/back_end.h"
#include "tests/support/guarded_memory.h"
#include "tests/support/stream/stream_writer.h"

namespace test {

// The form in which the core reads a frame.
std::vector<uint16_t> to_words(std::span<const uint8_t> bytes);

// Cuts a clean stream into frames by their headers.
std::vector<Bytes> split_into_frames(const Bytes& stream);

class CoreFrontEnd {
public:
    CoreFrontEnd();

    // Checks and decodes a frame from a buffer of exactly its size. One that fails, or is empty,
    // counts as lost.
    void run(std::span<const uint8_t> bytes);
    // The same without a copy: `words` must outlive the use of `fed`.
    void run_on_words(const std::vector<uint16_t>& words);

    GuardedMemory dynamic_memory;
    std::unique_ptr<omc::fed_ctx> fed = std::make_unique<omc::fed_ctx>();
    omc::fmi_frame frame;

private:
    std::vector<uint16_t> words_;
};

class CoreOutput {
public:
    explicit CoreOutput(CoreFrontEnd& front, int acmod = omc::kAcmod3_2, bool has_lfe = true);

    // Renders the front end's last frame and appends it to `pcm`. With a hook, the caller sets
    // bed->acmod.
    void run(omc::ChannelHook hook = nullptr);
    // Runs the front end and this output over frames.
    const Channels& play(const Frames& frames, omc::ChannelHook hook = nullptr);
    omc::bed_ctrl& controls() { return bed->controls; }

    std::unique_ptr<omc::bed_ctx> bed = std::make_unique<omc::bed_ctx>();
    Channels pcm{omc::kSlotCount};  // by slot

private:
    CoreFrontEnd& front_;
    GuardedMemory static_memory_;
    Channels delay_lines_{omc::kSlotCount, Signal(omc::kOverlapLength)};
    Channels frame_pcm_{omc::kSlotCount, Signal(kMaxBlocks* kBlockLength)};
};

}  // namespace test

// Drives the decoder client as the component does, and collects what it puts out.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "common/carver.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/stream/tone_streams.h"
#include "zepdec/client.h"
#include "zepdec/dsp/types.h"

namespace test {

// Handed to the client as maxOutputChans too, so a limit of 0 channels cannot be asked for in
// channel mode.
inline constexpr int kObjectMode = 0;

// A status of ZEPDEC_OK stands for one slice, which has to be collected before the next call,
// since samples_ is the one output buffer for them all.
class Client {
public:
    // In channel mode, unless `max_channels` is kObjectMode.
    explicit Client(int max_channels)
    {
        config.jocMode = max_channels == kObjectMode;
        config.maxOutputChans = max_channels;
        config.reconfigure = 1;
        config.outputBuffer = samples_.data();
        context = zepdec_open(&config);
        EXPECT_NE(context, nullptr);
    }
    // A copy would close the same context a second time, and its config.outputBuffer would still
    // point into the samples_ of the first object.
    Client(const Client&) = delete;
    ~Client() { zepdec_close(&config, context); }

    int32_t step(std::span<const uint8_t>& bytes)
    {
        config.inputBuffer = bytes.data();
        config.inputBufferLength = static_cast<int32_t>(bytes.size());
        config.inputBufferUsedLength = 0;
        const int32_t status = zepdec_process(&config, context);
        bytes = bytes.subspan(config.inputBufferUsedLength);
        return status;
    }

    void play(std::span<const uint8_t> bytes)
    {
        // Ends only because step() cuts the consumed bytes off the front. A status other than
        // ZEPDEC_OK adds no slice but does not stop the play.
        while (!bytes.empty()) {
            if (step(bytes) == ZEPDEC_OK) collect();
        }
    }

    // One slice of what is left after the end of the stream.
    int32_t end_stream()
    {
        const int32_t status = zepdec_end_stream(&config, context);
        if (status == ZEPDEC_OK) collect();
        return status;
    }

    LogCapture log;
    ZepdecConfig config{};
    ZepdecContext* context = nullptr;
    std::vector<ZepdecConfig> slices;
    Channels channels;  // PCM with a full scale of 1, or the floats of QMF slots

private:
    void collect()
    {
        // The snapshot keeps the scalar fields of this slice. Its buffer pointers are shared with
        // later slices.
        slices.push_back(config);
        channels.resize(config.nrChans);
        for (int ch = 0; ch < config.nrChans; ++ch) {
            config.jocMode != 0 ? collect_qmf(ch) : collect_pcm(ch);
        }
    }

    void collect_pcm(int ch)
    {
        for (int i = 0; i < config.frameLengthSamplesPerChannel; ++i) {
            // Samples are interleaved: with 6 channels, sample 2 of channel 1 is at 2 * 6 + 1 =
            // 13. The factor maps -32768 to -1 and 16384 to 0.5.
            channels[ch].push_back(samples_[i * config.nrChans + ch] * 0x1p-15f);
        }
    }

    void collect_qmf(int ch)
    {
        const auto* table = static_cast<tqs_cplx***>(tqs_align32(config.outputMem));
        // The frame length counts PCM samples, and a slot covers 64 of them: 1536 samples are 24
        // slots, or 3072 floats.
        for (int slot = 0; slot < config.frameLengthSamplesPerChannel / 64; ++slot) {
            for (const tqs_cplx& band : std::span(table[ch][slot], 64)) {
                channels[ch].insert(channels[ch].end(), {band.re, band.im});
            }
        }
    }

    std::vector<int16_t> samples_ = std::vector<int16_t>(8 * kSliceLength);
};

}  // namespace test

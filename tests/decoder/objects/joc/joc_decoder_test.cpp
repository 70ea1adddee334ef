/*
 * Runs the JOC decoder on frames built by write_joc, mostly with noise as the bed. Decoder queries
 * the sizes, opens on its own memory and closes at the end; decode() feeds one payload and calls
 * the decoder until it no longer asks for another call, leaving the output in pcm and qmf. State
 * carries over from frame to frame, so the order of decode() calls and the sequence counters are
 * part of each scenario.
 */
#include "decoder/objects/joc/joc_decoder.h"

#include <gtest/gtest.h>

#include "decoder/objects/joc/render_link.h"
#include "tests/decoder/objects/joc/slots.h"
#include "tests/support/guarded_memory.h"
#include "tests/support/measure.h"
#include "tests/support/stream/joc_writer.h"

namespace omc {
namespace {

using test::Channels;
using test::joc_copy_of;
using test::JocFrame;

JocMemorySizes sizes_for(const jocdec_config& config)
{
    JocMemorySizes sizes;
    EXPECT_EQ(zep_omc_int_jocdec_query_mem(sizes, config), kJocOk);
    return sizes;
}

// Presents Channels as a tqs_buffer without owning the samples, so the channels must outlive it
// and keep their storage. The buffer points into pointers_, which is why it is filled only once
// that list has stopped growing.
class Planar {
public:
    explicit Planar(Channels& channels)
    {
        for (test::Signal& channel : channels) pointers_.push_back(channel.data());
        buffer = {static_cast<uint32_t>(channels.size()), 1, TQS_DATA_NATIVE, pointers_.data()};
    }
    tqs_buffer buffer{};

private:
    std::vector<void*> pointers_;
};

class Decoder {
public:
    explicit Decoder(const jocdec_config& config = {})
        : slots_per_call_(config.slots_per_call),
          static_(sizes_for(config).static_size, 0xFF, 1),
          scratch_(sizes_for(config).scratch_size, 0xFF, 1)
    {
        EXPECT_EQ(zep_omc_int_jocdec_open(handle, static_.data(), scratch_.data(), config), kJocOk);
    }
    // Runs before the members are destroyed, so the memory still exists while the decoder closes.
    ~Decoder() { EXPECT_EQ(zep_omc_int_jocdec_close(handle), kJocOk); }

    // The payload is fed once. Each further call writes the next slots_per_call_ slots of qmf,
    // while the PCM buffer stays the same for the whole frame. bed is a copy because Planar needs
    // writable samples.
    uint32_t decode(const JocFrame& frame, Channels bed)
    {
        test::Bytes payload = test::write_joc(frame);
        void* bytes = payload.data();
        zep_omc_int_jocdec_feed_data(*handle, {1, 1, TQS_DATA_BYTES, &bytes},
                                     static_cast<uint32_t>(payload.size()));
        const Planar in(bed), out(pcm);
        uint32_t result = kJocCallAgain;
        for (uint32_t slot = 0; result == kJocCallAgain; slot += slots_per_call_) {
            result = zep_omc_int_jocdec_decode(*handle, {}, in.buffer, &out.buffer,
                                               qmf.from(slot).data(), false);
        }
        return result;
    }

    jocdec_ctx* handle = nullptr;
    Channels pcm{16, test::Signal(kJocFrameSamples)};
    test::SlotBlock qmf{16, kFrameSlots};

private:
    uint32_t slots_per_call_;
    test::GuardedMemory static_;
    test::GuardedMemory scratch_;
};

// The seed goes up before each channel, so channels differ: eight channels from seed 10 use 11 to
// 18. Beds with the same seed agree in the channels they share.
Channels noise_bed(size_t channels, uint64_t seed = 0)
{
    Channels bed;
    while (bed.size() < channels) bed.push_back(test::noise(kJocFrameSamples, 0.2, ++seed));
    return bed;
}

// Object i copies downmix channel i. The comparison with 7 yields configuration 1 for seven
// channels and 0 for five.
JocFrame copies(int downmix_channels, int counter)
{
    JocFrame frame{.sequence_counter = counter, .downmix_config = downmix_channels == 7};
    for (int i = 0; i < downmix_channels; ++i)
        frame.objects.push_back(joc_copy_of(i, downmix_channels));
    return frame;
}

TEST(JocDecoder, BothOutputsAreTheSameForEveryCallSize)
{
    const auto run = [](uint32_t slots_per_call) {
        Decoder decoder({.slots_per_call = slots_per_call});
        Channels all;
        for (int counter = 1; counter <= 2; ++counter) {
            JocFrame frame = copies(7, counter);
            frame.downmix_config = 4;
            // 0x80 in the first frame and 0x90 in the second, so the gain word changes between
            // them.
            frame.gain_word = 0x70 + 16 * counter;
            EXPECT_EQ(decoder.decode(frame, noise_bed(8, 10 * counter)), kJocOk);
            for (size_t channel = 0; channel < 16; ++channel) {
                all.push_back(decoder.pcm[channel]);
                all.push_back(decoder.qmf.values(channel));
            }
        }
        return all;
    };
    const Channels slot_by_slot = run(1);
    // Each channel adds its PCM and then its QMF values, so 14 and 15 belong to channel 7 of the
    // first frame. They must carry sound, or the comparison below would prove little.
    EXPECT_GT(test::rms(slot_by_slot[2 * 7]), 0.01);
    EXPECT_GT(test::rms(slot_by_slot[2 * 7 + 1]), 0.0001);
    for (const uint32_t slots : {4, 12, 24}) EXPECT_TRUE(run(slots) == slot_by_slot) << slots;
}

TEST(JocDecoder, FollowsTheChannelMap)
{
    Channels bed = noise_bed(8);
    Decoder plain;
    plain.decode(copies(7, 1), bed);
    std::ranges::reverse(bed);
    // Bed and map are both reversed, which cancels out, so the objects must match exactly.
    Decoder reversed({.channel_map = {7, 6, 5, 4, 3, 2, 1, 0}});
    EXPECT_EQ(reversed.decode(copies(7, 1), bed), kJocOk);
    EXPECT_TRUE(reversed.pcm == plain.pcm);

    // L and R lie beyond a bed of six channels, and a map without Ls has it nowhere.
    EXPECT_EQ(reversed.decode(copies(5, 2), noise_bed(6)), kJocRefused);
    Decoder lacking({.channel_map = {0, 1, 2, 3, 9, 5, 6, 7}});
    EXPECT_EQ(lacking.decode(copies(7, 1), bed), kJocRefused);
    EXPECT_EQ(zep_omc_int_jocdec_pcm2qmf_input(*lacking.handle, Planar(bed).buffer,
                                               lacking.qmf.from(0).data()),
              kJocRefused);
}

TEST(JocDecoder, RefusesABedThatIsNotTheDownmix)
{
    for (const int extension : {0, 1}) {
        Decoder decoder;
        JocFrame frame = copies(5, 1);
        frame.extension_config = extension;
        // A five-channel downmix goes with a bed of six, neither eight nor five. The refusals
        // leave the decoder able to take the next frame without a reset.
        EXPECT_EQ(decoder.decode(frame, noise_bed(8)), kJocRefused);
        ++frame.sequence_counter;
        EXPECT_EQ(decoder.decode(frame, noise_bed(5)), kJocRefused);
        ++frame.sequence_counter;
        EXPECT_EQ(decoder.decode(frame, noise_bed(6)), kJocOk);
    }
}

TEST(JocDecoder, MutedObjectsRingOutWhateverTheBed)
{
    const auto last_frame = [](size_t bed_channels) {
        Decoder decoder;
        decoder.decode(copies(7, 1), noise_bed(8));
        const uint32_t on = 1;
        zep_omc_int_jocdec_set_param(*decoder.handle, kJocParamNoData, &on, sizeof on);
        // With no-data set, a bed of six is not refused, though it does not fit a seven-channel
        // downmix. The objects ring on from the frame before, so the start of the output still has
        // sound.
        EXPECT_EQ(decoder.decode(copies(7, 2), noise_bed(bed_channels, 10)), kJocMuted);
        return decoder.pcm;
    };
    const Channels objects = last_frame(6);
    EXPECT_TRUE(objects == last_frame(8));
    EXPECT_GT(test::rms(test::Samples(objects[7]).first(1024)), 0.01);
}

TEST(JocDecoder, RearChannelsComeBackFromSilence)
{
    Decoder decoder({.slots_per_call = 4, .pcm_output = false});
    const Channels silence(8, test::Signal(kJocFrameSamples));
    EXPECT_EQ(decoder.decode(copies(7, 1), noise_bed(8)), kJocOk);
    EXPECT_EQ(decoder.decode(copies(5, 2), noise_bed(6)), kJocRestarted);
    // The bed is silent now, but channels 0 to 5 still ring with the noise of the second frame.
    // Channels 6 and 7 were absent there and must not bring back noise from the first.
    EXPECT_EQ(decoder.decode(copies(7, 3), silence), kJocRestarted);

    test::SlotBlock bed(8, kFrameSlots);
    const auto fetch = [&](uint32_t channels, int32_t lfe) {
        return zep_omc_int_jocdec_fetch_converted_input(*decoder.handle, channels, 24,
                                                        bed.from(0).data(), lfe);
    };
    ASSERT_EQ(fetch(8, 3), kJocOk);
    for (size_t channel = 0; channel < 8; ++channel) {
        EXPECT_EQ(test::peak(bed.values(channel)) == 0, channel >= 6) << channel;
    }
    EXPECT_EQ(fetch(7, 3), kJocRefused);
    // Six channels have indices 0 to 5, so 6 cannot be the LFE.
    EXPECT_EQ(fetch(6, 6), kJocRefused);
}

TEST(JocDecoder, ChecksConfigurationAndParameters)
{
    const jocdec_config unsupported[] = {{.slots_per_call = 0},
                                         {.slots_per_call = 5},
                                         {.slots_per_frame = 48},
                                         {.sample_rate = 44100},
                                         {.qmf_output = false, .pcm_output = false}};
    for (const jocdec_config& config : unsupported) {
        JocMemorySizes sizes;
        jocdec_ctx* handle = nullptr;
        EXPECT_EQ(zep_omc_int_jocdec_query_mem(sizes, config), kJocUnsupported);
        // With null memory blocks, the configuration has to be refused before they are needed.
        EXPECT_EQ(zep_omc_int_jocdec_open(handle, nullptr, nullptr, config), kJocUnsupported);
    }

    Decoder decoder;
    const struct {
        uint32_t id, value;
        int32_t size;
        uint32_t result, afterwards;
    } settings[] = {
        {kJocParamNoData, 2, 4, kJocRefused, 0},
        {kJocParamNoData, 1, 4, kJocOk, 1},
        {kJocParamInvalidInput, 1, 2, kJocRefused, 0},
        {kJocParamConcealmentLimit, 11, 4, kJocRefused, 5},
        {kJocParamConcealmentLimit, 10, 4, kJocOk, 10},
        {kJocParamSequenceState, 7, 0, kJocOk, 7},
        {kJocParamPresentFlags, 1, 60, kJocUnsupported, 99},
        {5, 1, 4, kJocOk, 99},
    };
    for (const auto& row : settings) {
        EXPECT_EQ(zep_omc_int_jocdec_set_param(*decoder.handle, row.id, &row.value, row.size),
                  row.result);
        // 99 survives where the get writes nothing, as in the last two rows.
        uint32_t value = 99;
        zep_omc_int_jocdec_get_param(*decoder.handle, row.id, &value, 4);
        EXPECT_EQ(value, row.afterwards) << row.id;
    }

    const uint32_t off = 0;
    zep_omc_int_jocdec_set_param(*decoder.handle, kJocParamNoData, &off, 4);
    // The rows left the sequence state at 7. With no-data switched off the frame is still refused,
    // and the same frame passes once a reset has cleared what was set.
    EXPECT_EQ(decoder.decode(copies(5, 1), noise_bed(6)), kJocRefused);
    zep_omc_int_jocdec_reset(*decoder.handle);
    EXPECT_EQ(decoder.decode(copies(5, 1), noise_bed(6)), kJocOk);
}

}  // namespace
}  // namespace omc

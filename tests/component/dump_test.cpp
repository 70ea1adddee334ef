/*
 * Checks when the audio dump writes its files and how many bytes they get. The first test plays
 * through the whole component while the property and the channel count change; the second drives
 * an AudioDump by itself with a padded buffer and a path that cannot be opened.
 */
#include <filesystem>

#include "component/audio_dump.h"
#include "tests/component/component_rig.h"

namespace test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDumpProperty = "vendor.korva.debug.omc_audio_dump";

class ComponentDump : public ComponentTest {
protected:
    // Throws when the file is missing, which fails the test too.
    size_t sizeOf(const char* name) const { return fs::file_size(folder.path() / name); }

    ScopedDumpFolder folder;
    ScopedProperty enabled{kDumpProperty, "0"};
};

TEST_F(ComponentDump, FollowsThePropertyAndTheChannelCount)
{
    const Frames frames = programme_frames({.acmod = 7, .lfe = true, .kbps = 384}, 3);
    connectHdmi(6);
    host::Codec codec = started();
    play(codec, frames);
    EXPECT_TRUE(fs::is_empty(folder.path()));

    for (int round = 0; round < 2; ++round) {  // the second starts its files afresh
        enabled.set("1");
        play(codec, frames);
        connectHdmi(2);
        play(codec, frames);
        enabled.set("0");
        play(codec, frames);
        EXPECT_EQ(sizeOf("OmcQmfOutput_6ch.qmf"), 6 * (6 * 24 * 64 * 8));
        EXPECT_EQ(sizeOf("AProcessorPcmOutput_6ch.pcm"), 3 * (6 * kSliceLength * 2));
        // HDMI stays at 2 channels after the first round, so both dumped runs of the second go to
        // this file: 18432 bytes, then 36864. The 6-channel files keep their size from the first
        // round.
        EXPECT_EQ(sizeOf("AProcessorPcmOutput_2ch.pcm"), (round + 1) * 3 * (2 * kSliceLength * 2));
    }
}

TEST_F(ComponentDump, DropsPaddingAndStaysOffAfterAFailureUntilSwitchedOff)
{
    Pcm samples(10 * 8);
    korva::OmcAudioBufferProvider padded;
    // Two channels in frames 8 samples wide: of the 160 bytes held, only 40 are to reach the file.
    padded.configure(AUDIO_FORMAT_PCM_16_BIT, 2, 8);
    padded.set(samples.data(), 10);
    korva::AudioDump dump("in.pcm", nullptr, kDumpProperty, "tag");

    enabled.set("1");
    EXPECT_EQ(dump.dumpInput(&padded), 0);
    EXPECT_EQ(dump.dumpOutput(&padded), 0);
    EXPECT_EQ(dump.reOpenDumpIn("missing/in.pcm"), -19);
    EXPECT_EQ(sizeOf("in.pcm"), 10u * 2 * 2);

    // From here the path could be opened, so a file still absent shows that the failure is
    // remembered while the property stays on.
    fs::create_directory(folder.path() / "missing");
    dump.dumpInput(&padded);
    EXPECT_FALSE(fs::exists(folder.path() / "missing/in.pcm"));
    for (const char* value : {"0", "1"}) {
        enabled.set(value);
        dump.dumpInput(&padded);
    }
    EXPECT_TRUE(fs::exists(folder.path() / "missing/in.pcm"));
}

}  // namespace
}  // namespace test

// zepdec-soak: plays hours of audio through two components side by side, as a device would. One of
// them gets damaged frames; both get the same flushes, seeks and changes of parameters and device.
// A second after each damage the two outputs' levels are compared, and memory is read as it runs.
#include <deccfg/device_properties.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log_level.h"
#include "tests/support/signals.h"
#include "tests/support/stream/stock_streams.h"
#include "tools/host/client/codec.h"
#include "tools/soak/memory.h"
#include "tools/soak/slice_log.h"
#include "tools/soak/tune_in.h"

namespace soak {
namespace {

constexpr const char* kUsage = R"(usage: zepdec-soak [options]

Plays stock streams through two components, damages 1 % of the frames of one of them, and compares
the two a second after each damage. Now and then both start afresh, as a new playback does, and the
damaged one gets every second frame damaged from its first or second frame on, or a bad start: a
false header before it, a tune-in part-way through its first frame, or bits flipped in that frame's
header and audio. And now and then a few frames in a row are cut short. Prints a summary, by kind of damage and by stream; exits with 1
when a work failed, the output did not come back, or the heap grew.

  --minutes M          audio to play, 120 by default
  --seed N             of the damage, flushes and changes, 1 by default
  --segment-minutes M  how long one kind of stream plays before the next, 10 by default
  --source-seconds S   how much of each stream is written and then looped, 60 by default
  --show-db D          print every check that is more than D dB off, 1 by default
  --tune-ins N         instead of all that, start N new components at random byte offsets of
                       each stock stream, and check that each plays the stream's own format
  --help               this text
)";

constexpr int64_t kSliceUs = 32'000;  // 1536 samples at 48 kHz
// Comes out even: 1875 slices. The memory readings and the length of a segment are counted in it.
constexpr int64_t kSlicesPerMinute = 60'000'000 / kSliceUs;
constexpr double kDamageRate = 0.01;
constexpr double kFlushRate = 1.0 / 1000;       // per slice: one every 32 s or so
constexpr double kChangeRate = 1.0 / 300;       // one every 10 s or so
constexpr double kFreshStartRate = 1.0 / 2000;  // one every minute or so
constexpr double kCutShortRate = 1.0 / 1000;
constexpr int kMostDamagedFirstFrames = 10;
constexpr int kMostCutFrames = 4;
constexpr int64_t kCheckDelayUs = 1'000'000;
constexpr int64_t kCheckLengthUs = 256'000;
// Damage reaches the output this much before its input timestamp, for the delay is allowed for.
constexpr int64_t kReachUs = 100'000;
// Long enough for the leveler to have forgotten earlier damage.
constexpr int64_t kSettleUs = 8'000'000;
// Recovered: within this of the undamaged twin.
constexpr double kToleranceDb = 1.0;
// Allocator bins and the output blocks of the works in flight may move a little.
constexpr size_t kHeapSlack = 256 << 10;

struct Options {
    double minutes = 120;
    uint64_t seed = 1;
    double segmentMinutes = 10;
    double sourceSeconds = 60;
    double showDb = 1;
    int tuneIns = 0;
    bool help = false;
};

// Parsing must reach the end of the text, so "5x" is refused. The test is written as !(number > 0)
// because NaN fails every comparison and is caught that way too.
double toNumber(const std::string& text)
{
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(number > 0))
        throw std::invalid_argument("'" + text + "' is not a positive number");
    return number;
}

Options parseOptions(std::span<char* const> arguments)
{
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string argument = arguments[i];
        // Moves `i` on to the value, so that the loop does not take it for an option. `argument`
        // is a copy and still names the option in the message.
        const auto value = [&] {
            if (++i == arguments.size()) throw std::invalid_argument(argument + " needs a value");
            return toNumber(arguments[i]);
        };
        if (argument == "--help") {
            options.help = true;
        } else if (argument == "--minutes") {
            options.minutes = value();
        } else if (argument == "--seed") {
            // A fraction is cut off here, as it is for --tune-ins.
            options.seed = static_cast<uint64_t>(value());
        } else if (argument == "--segment-minutes") {
            options.segmentMinutes = value();
        } else if (argument == "--source-seconds") {
            options.sourceSeconds = value();
        } else if (argument == "--show-db") {
            options.showDb = value();
        } else if (argument == "--tune-ins") {
            options.tuneIns = static_cast<int>(value());
        } else {
            throw std::invalid_argument("unknown option " + argument);
        }
    }
    return options;
}

// A stock stream cut into its frames, which the writer fills to the same size.
struct Source {
    // Only a view. The names come from string literals, so checks and the map by stream can keep
    // it for the whole run.
    std::string_view kind;
    test::Bytes bytes;
    size_t frameBytes = 0;
    size_t frames = 0;

    // Borrows from `bytes`, so the source must outlive the span. The index must be below `frames`.
    std::span<const uint8_t> frame(size_t index) const
    {
        return std::span(bytes).subspan(index * frameBytes, frameBytes);
    }
};

Source makeSource(std::string_view kind, double seconds)
{
    Source source{.kind = kind, .bytes = test::stock_stream(kind, seconds)};
    // 60 seconds make 1875 frames. The frame size then follows by division, which holds only if
    // the writer put out exactly one frame of equal size for each slice.
    source.frames = static_cast<size_t>(seconds * 1e6 / kSliceUs);
    source.frameBytes = source.bytes.size() / source.frames;
    // Looks for the sync word at each computed start. If sizes varied, the starts would drift off
    // the real frames and the damage would hit the wrong bytes.
    for (size_t i = 0; i < source.frames; ++i) {
        const auto frame = source.frame(i);
        if (frame[0] != 0x0B || frame[1] != 0x77)
            throw std::runtime_error(std::string(kind) + " has frames of unequal size");
    }
    return source;
}

// Counts what the components log, and keeps it off the terminal.
class LogCounter {
public:
    // The sink keeps `this`, so the object has to stay where it is until the destructor takes the
    // sink away.
    LogCounter()
    {
        property_set(platform::kLogLevelProperty, "0");
        platform::set_log_sink([this](int priority, std::string_view tag, std::string_view) {
            // Anything below a warning is dropped without being counted. The rest is counted by
            // severity and tag, not by text.
            if (priority < ANDROID_LOG_WARN) return;
            const std::lock_guard lock(mMutex);
            ++mCounts[std::string(priority == ANDROID_LOG_ERROR ? "error " : "warning ") +
                      std::string(tag)];
        });
    }
    ~LogCounter() { platform::set_log_sink({}); }

    // Gives out a copy made under the lock, so the caller can walk through it while the sink goes
    // on counting.
    std::map<std::string, size_t> counts()
    {
        const std::lock_guard lock(mMutex);
        return mCounts;
    }

private:
    std::mutex mMutex;
    std::map<std::string, size_t> mCounts;
};

// One component with the record of what came out of it. It keeps a reference to the library for
// restarts, so the library must outlive it.
struct Player {
    explicit Player(const host::CodecLibrary& codecs) : library(codecs), codec(codecs) { start(); }

    // A new component, as a new playback gets; what was counted and logged stays.
    void restart()
    {
        codec = host::Codec(library);
        start();
    }

    void start()
    {
        if (codec.component().start() != C2_OK) throw std::runtime_error("cannot start");
    }

    void play(std::span<const uint8_t> bytes, int64_t timestampUs)
    {
        // One input goes in and one finished work is taken out. The output is logged under the
        // work's own timestamp, not under the one just queued.
        codec.queue(bytes, timestampUs);
        const host::FinishedWork work = codec.collect();
        if (work.result != C2_OK) ++failedWorks;
        // Samples at either end of the 16-bit range hint at clipping. They are printed for both
        // players but do not decide the result.
        for (const int16_t sample : work.pcm())
            fullScale += sample == INT16_MAX || sample == INT16_MIN ? 1 : 0;
        log.add(work.timestampUs, work.pcm(), work.format.channelCount, work.format.sampleRate);
    }

    void flush()
    {
        // A flush that fails counts as a failed work, and one of those is enough to fail the soak.
        C2WorkList flushed;
        if (codec.component().flush_sm(C2Component::FLUSH_COMPONENT, &flushed) != C2_OK)
            ++failedWorks;
    }

    const host::CodecLibrary& library;
    host::Codec codec;
    SliceLog log;
    size_t failedWorks = 0;
    size_t fullScale = 0;
};

// The last three come in runs, and each run has one check.
enum class Damage { flippedBits, truncated, dropped, fromFirstFrame, cutShort, badStart };
// Indexed by the value of Damage, like the arrays in Figures, so names and enumerators must keep
// the same order.
constexpr const char* kDamageNames[] = {"flipped bits",         "truncated", "dropped",
                                        "from the first frame", "cut short", "bad start"};
constexpr size_t kDamageKinds = std::size(kDamageNames);

// A run of damage in progress.
struct Run {
    // Lives in Soak::mRun from its planning to its last damaged frame. While it is there, no
    // random flush, fresh start or other damage begins.
    Damage damage{};
    int damagedLeft = 0;
    int skipped = 0;  // good frames still to come before the next damaged one
    bool isStarted = false;
};

// Describes one comparison to be made later. Most of it is fixed before the damaged frame is
// played; `overlapped` and `changes` are still updated while the check waits.
struct Check {
    int64_t slice = 0;
    std::string_view kind;
    Damage damage{};
    double beforeDb = 0;   // damaged against twin just before the damage
    int64_t damageUs = 0;  // of the first damaged frame
    int64_t fromUs = 0;
    int64_t toUs = 0;
    bool overlapped = false;  // by other damage or a flush, so unfair
    int changes = 0;          // between the damage and the end of the window
    int64_t sinceFlushUs = 0;
    int64_t sinceChangeUs = 0;
    int64_t sinceDamageUs = 0;
    std::string lastChange;
    std::string settings;
};

// The fair checks of one kind of damage or one stream.
struct Tally {
    size_t checks = 0;
    size_t withinTolerance = 0;
    size_t louder = 0;
    size_t quieter = 0;
    size_t unmatched = 0;   // windows without a slice that both have
    size_t lostSlices = 0;  // of the twin's, from the damage to the end of the window
    double worstLouderDb = 0;
    double worstQuieterDb = 0;

    void add(double db)
    {
        // Exactly 1 dB off still counts as within. +1.4 dB is louder and becomes the worst on that
        // side, while -0.3 dB is within and yet can become the worst quieter value.
        ++checks;
        worstLouderDb = std::max(worstLouderDb, db);
        worstQuieterDb = std::min(worstQuieterDb, db);
        if (db > kToleranceDb) {
            ++louder;
        } else if (db < -kToleranceDb) {
            ++quieter;
        } else {
            ++withinTolerance;
        }
    }
};

// What summarise prints and judges. A check that is overlapped, unmatched or already apart adds
// nothing to the level results.
struct Figures {
    int64_t slices = 0;
    size_t damages[kDamageKinds] = {};
    size_t flushes = 0;
    size_t switches = 0;
    size_t freshStarts = 0;
    size_t changes = 0;
    size_t overlapped = 0;
    size_t alreadyApart = 0;  // the twins differed before the damage, after earlier damage
    Tally all;
    Tally byDamage[kDamageKinds];
    std::map<std::string_view, Tally> byStream;
    size_t channelsDiffer = 0;
    size_t isolated = 0;  // checks without other damage in the time to settle before
    size_t isolatedOff = 0;
    double worstIsolatedDb = 0;
    double worstLouderDb = 0;
    double worstQuieterDb = 0;
    MemoryUse startMemory;
    MemoryUse endMemory;
    size_t peakHeap = 0;
    size_t failedWorks = 0;
};

// What is set at a time, by name.
using Settings = std::map<std::string, std::string>;

// The map is sorted by key, so equal settings always give the same text, whatever order they were
// changed in.
std::string described(const Settings& settings)
{
    std::string text;
    for (const auto& [key, value] : settings) {
        if (!text.empty()) text += ' ';
        text.append(key).append("=").append(value);
    }
    return text.empty() ? "defaults" : text;
}

// The changes that a device makes while it plays. Properties reach both components at their next
// work, since they are read at the start of each. Returns the change.
std::string changeBoth(Player& damaged, Player& twin, Settings& settings, test::Random& random)
{
    // Both must take or refuse a value alike, for otherwise their outputs would differ without any
    // damage. A refused value is not recorded, so startAfresh repeats only what was accepted.
    const auto set = [&](const char* key, int64_t value) {
        const bool taken = damaged.codec.set(key, value);
        if (twin.codec.set(key, value) != taken) throw std::runtime_error("the twins disagree");
        if (taken) settings[key] = std::to_string(value);
        return std::string(key) + "=" + std::to_string(value) + (taken ? "" : " (refused)");
    };
    // A property belongs to the process, so one call serves both players. It is recorded for the
    // printed settings only and needs no repeating after a restart.
    const auto setProperty = [&](const char* key, const std::string& value) {
        property_set(key, value.c_str());
        settings[key] = value;
        return std::string(key) + "=" + value;
    };
    // Seven equally treated kinds of change: five through the components' parameters and two
    // through properties.
    switch (random.between(0, 6)) {
        case 0: return set("korva.jov-state", random.between(0, 1));
        case 1: return set("korva.profile-index", random.between(0, 4));
        case 2: return set("korva.output-level", random.between(-23, -11));
        case 3: return set("korva.dialog-enhancement-gain", random.between(0, 9));
        case 4:
            return set("korva.active-device", std::array{0x2, 0x8, 0x400}[random.between(0, 2)]);
        case 5:
            return setProperty(platform::kHdmiChannelsProperty,
                               std::to_string(std::array{2, 6, 8}[random.between(0, 2)]));
        default:
            return setProperty(platform::kDeviceProperty,
                               std::array{"speaker", "headphone", "hdmi"}[random.between(0, 2)]);
    }
}

// What no frame of the stream vouches for.
test::Bytes badStart(test::Bytes bytes, test::Random& random)
{
    constexpr size_t kRateByte = 4;
    switch (random.between(0, 2)) {
        // The real frame follows whole after the false header, so a decoder that gives up at the
        // header would lose good audio.
        case 0: {
            // E-AC-3 at a reduced sample rate, which the decoder refuses.
            test::Bytes start{0x0B, 0x77, 0x00, 0xFF, 0xCF, 0x80, 0x00, 0x00};
            start.insert(start.end(), bytes.begin(), bytes.end());
            return start;
        }
        case 1:
            // Removes at least the first byte and leaves at least the last, so the frame's own
            // sync word is broken and its tail remains.
            bytes.erase(bytes.begin(),
                        bytes.begin() + random.between(1, static_cast<int>(bytes.size()) - 1));
            return bytes;
        default:
            // The two top bits of this byte are the sample rate code. The mask is 1, 2 or 3
            // shifted into place and never 0, so this step always alters the code: 0 with a mask
            // of 2 becomes 2.
            bytes[kRateByte] ^= static_cast<uint8_t>(random.between(1, 3) << 6);
            return test::with_flipped_bits(bytes, 3, random);
    }
}

test::Bytes damaged(std::span<const uint8_t> frame, Damage damage, test::Random& random)
{
    constexpr int kMostFlippedBits = 8;
    // Works on a copy. The source is looped and the twin plays the same frame, so the original
    // must stay whole.
    test::Bytes bytes(frame.begin(), frame.end());
    const int size = static_cast<int>(bytes.size());
    switch (damage) {
        case Damage::flippedBits: return test::with_flipped_bits(bytes, kMostFlippedBits, random);
        case Damage::truncated:
            // Keeps at least one byte and loses at least one, so the result is neither empty nor
            // intact.
            bytes.resize(static_cast<size_t>(random.between(1, size - 1)));
            break;
        // Fails its CRC with its header intact.
        case Damage::fromFirstFrame: bytes.back() ^= 0xFF; break;
        case Damage::cutShort:
            // Keeps between a quarter and three quarters: 448 to 1344 bytes of a frame of 1792.
            bytes.resize(static_cast<size_t>(random.between(size / 4, 3 * size / 4)));
            break;
        // Here for completeness of the switch; playDamaged sends nothing for a dropped frame and
        // does not come this way.
        case Damage::dropped: bytes.clear(); break;
        case Damage::badStart: return badStart(bytes, random);
    }
    return bytes;
}

void report(const Check& check, const Comparison& comparison, const Options& options)
{
    const double db = comparison.differenceDb();
    // The limit for printing is separate from the tolerance that decides the result, so --show-db
    // changes only how much is listed.
    if (std::abs(db) <= options.showDb) return;
    std::printf(
        "  %+.2f dB (%+.2f dB before) at %.2f s (slice %lld), %.*s, %s; %d changes in the window, "
        "last change %.2f s before (%s), flush %.2f s before, damage %.2f s before;\n    %s\n",
        db, check.beforeDb, static_cast<double>(check.slice) * kSliceUs / 1e6,
        static_cast<long long>(check.slice), static_cast<int>(check.kind.size()), check.kind.data(),
        kDamageNames[static_cast<int>(check.damage)], check.changes,
        static_cast<double>(check.sinceChangeUs) / 1e6, check.lastChange.c_str(),
        static_cast<double>(check.sinceFlushUs) / 1e6,
        static_cast<double>(check.sinceDamageUs) / 1e6, check.settings.c_str());
}

void evaluate(const Check& check, const Player& damaged, const Player& twin, Figures& figures,
              const Options& options)
{
    // Such a check is only counted. Its output may suffer from something other than the damage it
    // was made for.
    if (check.overlapped) {
        ++figures.overlapped;
        return;
    }
    const Comparison comparison = compare(damaged.log, twin.log, check.fromUs, check.toUs);
    // Lost slices are counted over a longer stretch than the levels. For damage at 10 s the levels
    // are compared from 11 to 11.256 s, the losses from 9.9 to 11.256 s.
    const size_t lost =
        compare(damaged.log, twin.log, check.damageUs - kReachUs, check.toUs).lostSlices;
    // The map makes the tally for a stream when its first check arrives, so the summary lists only
    // streams that had one.
    Tally* const tallies[] = {&figures.all, &figures.byDamage[static_cast<int>(check.damage)],
                              &figures.byStream[check.kind]};
    for (Tally* tally : tallies) tally->lostSlices += lost;
    // With no slice that both have there is no level to compare, and this alone makes the soak
    // fail.
    if (comparison.slices == 0) {
        for (Tally* tally : tallies) ++tally->unmatched;
        return;
    }
    // Comes before the test for twins that were already apart, so those are printed too, with
    // their earlier difference beside the new one.
    report(check, comparison, options);
    // What earlier damage left is no measure of recovery from this one.
    if (std::abs(check.beforeDb) > kToleranceDb) {
        ++figures.alreadyApart;
        return;
    }
    figures.channelsDiffer += comparison.channelsDiffer ? 1 : 0;
    const double db = comparison.differenceDb();
    for (Tally* tally : tallies) tally->add(db);
    // The strictest reading of recovery: no other damage had occurred for 8 s when this one
    // struck, so what is off now stems from it.
    if (check.sinceDamageUs >= kSettleUs) {
        ++figures.isolated;
        figures.isolatedOff += std::abs(db) > kToleranceDb ? 1 : 0;
        // Compared by size but stored with its sign, so the summary shows which way it was off.
        if (std::abs(db) > std::abs(figures.worstIsolatedDb)) figures.worstIsolatedDb = db;
    }
}

// Two components side by side, and what happens to them slice by slice.
class Soak {
public:
    Soak(const Options& options, const host::CodecLibrary& library)
        : mOptions(options),
          mDamaged(library),
          mTwin(library),
          mRandom(options.seed),
          mSegmentSlices(
              std::max<int64_t>(1, static_cast<int64_t>(options.segmentMinutes * kSlicesPerMinute)))
    {
        for (const std::string_view kind : {"eac3-5.1", "ac3-5.1", "objects"})
            mSources.push_back(makeSource(kind, options.sourceSeconds));
    }

    Figures run()
    {
        // The default of 120 minutes makes 225,000 slices.
        const auto slices = static_cast<int64_t>(mOptions.minutes * kSlicesPerMinute);
        for (int64_t slice = 0; slice < slices; ++slice) {
            const int64_t timestampUs = slice * kSliceUs;
            // Slice 0 is left out, since the first stream is already in place and nothing has been
            // played that a flush could drop.
            const bool startsSegment = slice != 0 && slice % mSegmentSlices == 0;
            if (startsSegment) nextSource();
            // A change of stream flushes even during a run, which flushAndSeek then marks. Chance
            // flushes wait until the run is over.
            if (startsSegment || (!mRun && mRandom.uniform(0, 1) < kFlushRate))
                flushAndSeek(timestampUs);
            // Comes before the change and the frame of this slice, so that both already meet the
            // new components.
            if (!mRun && mRandom.uniform(0, 1) < kFreshStartRate) startAfresh(timestampUs);
            if (mRandom.uniform(0, 1) < kChangeRate) change(timestampUs);
            play(slice, timestampUs);
            evaluateDueChecks();
            // Slice 0 is read as well, but counts only towards the peak.
            if (slice % kSlicesPerMinute == 0) readMemory(slice);
            mFigures.slices = slice + 1;
        }
        mFigures.endMemory = memory_use();
        // A run of a minute or less never reaches the reading that serves as the start. Taking the
        // end for both makes its heap count as flat.
        if (mFigures.startMemory.heapBytes == 0) mFigures.startMemory = mFigures.endMemory;
        // Checks still waiting for output at the end are counted with the skipped ones.
        mFigures.overlapped += mPending.size();
        mFigures.failedWorks = mDamaged.failedWorks + mTwin.failedWorks;
        return mFigures;
    }

    const Player& damagedPlayer() const { return mDamaged; }
    const Player& twin() const { return mTwin; }

private:
    // Pending checks whose window the new damage or flush reaches are no longer fair.
    void interrupt(int64_t timestampUs)
    {
        // The new event reaches back 100 ms. For a window that ends at 11.256 s, damage at 11.3 s
        // spoils it, while damage at 11.36 s comes too late to matter. The flag is only ever set,
        // never cleared.
        for (Check& check : mPending) check.overlapped |= timestampUs - kReachUs < check.toUs;
    }

    void nextSource()
    {
        mSourceIndex = (mSourceIndex + 1) % mSources.size();
        ++mFigures.switches;
    }

    // As a device flushes when the user seeks or picks another stream.
    void flushAndSeek(int64_t timestampUs)
    {
        // The check of a run is not yet among the pending ones, so interrupt does not reach it. If
        // the run has not struck yet, playRun makes a new check later and this mark is lost with
        // the old one.
        if (mRun) mRunCheck.overlapped = true;
        mDamaged.flush();
        mTwin.flush();
        // One position serves both players, so they stay on the same frame after the seek.
        mPosition = static_cast<size_t>(
            mRandom.between(0, static_cast<int>(mSources[mSourceIndex].frames) - 1));
        ++mFigures.flushes;
        mLastFlushUs = timestampUs;
        interrupt(timestampUs);
    }

    // A new playback on new components, of which the damaged one gets damage from the start.
    void startAfresh(int64_t timestampUs)
    {
        for (Player* player : {&mDamaged, &mTwin}) {
            player->restart();
            // A new component knows nothing of earlier changes. Its own parameters are set again
            // here; the properties still hold. The values were stored by to_string, so they parse
            // back.
            for (const auto& [key, value] : mSettings) {
                if (key.starts_with("korva.")) player->codec.set(key, std::stoll(value));
            }
        }
        // Without regard to their windows, unlike interrupt: what the replaced components still
        // held cannot be compared any more.
        for (Check& check : mPending) check.overlapped = true;
        mPosition = static_cast<size_t>(
            mRandom.between(0, static_cast<int>(mSources[mSourceIndex].frames) - 1));
        ++mFigures.freshStarts;
        mLastFlushUs = timestampUs;
        // Either one bad first frame, or 1 to 10 damaged frames with a good one between each two,
        // beginning with the first or the second. The run is set before play is called in this
        // slice, so it applies to the very first frame.
        mRun = mRandom.between(0, 1) == 0
                   ? Run{.damage = Damage::badStart, .damagedLeft = 1}
                   : Run{.damage = Damage::fromFirstFrame,
                         .damagedLeft = mRandom.between(1, kMostDamagedFirstFrames),
                         .skipped = mRandom.between(0, 1)};
    }

    void change(int64_t timestampUs)
    {
        mLastChange = changeBoth(mDamaged, mTwin, mSettings, mRandom);
        ++mFigures.changes;
        mLastChangeUs = timestampUs;
        // A change does not make a check unfair, since both players get it. It is counted to help
        // explain a difference in the report.
        for (Check& check : mPending) check.changes += timestampUs < check.toUs ? 1 : 0;
        if (mRun) ++mRunCheck.changes;
    }

    void play(int64_t slice, int64_t timestampUs)
    {
        const Source& source = mSources[mSourceIndex];
        const auto frame = source.frame(mPosition);
        // Moves on before the frame is played, whether or not it gets damaged, and starts over at
        // the end, which loops the source.
        mPosition = (mPosition + 1) % source.frames;
        // The twin always gets the frame as it is, and for the same timestamp as the damaged
        // player.
        mTwin.play(frame, timestampUs);
        // A run that begins here strikes in this same slice, through the branch below.
        if (!mRun && mRandom.uniform(0, 1) < kCutShortRate) {
            mRun =
                Run{.damage = Damage::cutShort, .damagedLeft = mRandom.between(1, kMostCutFrames)};
        }
        if (mRun) {
            playRun(slice, timestampUs, frame);
            return;
        }
        if (mRandom.uniform(0, 1) >= kDamageRate) {
            mDamaged.play(frame, timestampUs);
            return;
        }
        // Draws from the first three enumerators, the kinds that hit a single frame, so these must
        // stay at the front of Damage.
        const auto damage = static_cast<Damage>(mRandom.between(0, 2));
        // The order matters. The check is made first, while mLastDamageUs still tells of the
        // earlier damage, and is queued last, so that the interrupt inside playDamaged does not
        // mark it as overlapped by its own damage.
        const Check check = checkFor(slice, timestampUs, source.kind, damage);
        playDamaged(frame, damage, timestampUs);
        mPending.push_back(check);
    }

    void playDamaged(std::span<const uint8_t> frame, Damage damage, int64_t timestampUs)
    {
        ++mFigures.damages[static_cast<int>(damage)];
        interrupt(timestampUs);
        mLastDamageUs = timestampUs;
        // For a dropped frame the damaged player gets no input at all in this slice, so it falls
        // one work behind the twin's count.
        if (damage != Damage::dropped) mDamaged.play(damaged(frame, damage, mRandom), timestampUs);
    }

    // One check for the whole run, a second after its last damaged frame.
    void playRun(int64_t slice, int64_t timestampUs, std::span<const uint8_t> frame)
    {
        Run& run = *mRun;
        // Good frames inside a run go to the damaged player unchanged.
        if (run.skipped > 0) {
            --run.skipped;
            mDamaged.play(frame, timestampUs);
            return;
        }
        // Made at the first damaged frame, so that the level before it and `damageUs` refer to the
        // start of the run and not to its end.
        if (!run.isStarted) {
            mRunCheck = checkFor(slice, timestampUs, mSources[mSourceIndex].kind, run.damage);
            run.isStarted = true;
        }
        playDamaged(frame, run.damage, timestampUs);
        // With three damaged frames from the first frame on, the order is bad, good, bad, good,
        // bad. The other runs damage frame after frame.
        run.skipped = run.damage == Damage::fromFirstFrame ? 1 : 0;
        if (--run.damagedLeft > 0) return;
        // The window counts from the last damaged frame. Those three frames strike at 0, 64 and
        // 128 ms, so it runs from 1.128 to 1.384 s, while losses are still counted from the first.
        mRunCheck.fromUs = timestampUs + kCheckDelayUs;
        mRunCheck.toUs = mRunCheck.fromUs + kCheckLengthUs;
        mPending.push_back(mRunCheck);
        // Only now may chance flushes, fresh starts and new damage occur again.
        mRun.reset();
    }

    Check checkFor(int64_t slice, int64_t timestampUs, std::string_view kind, Damage damage) const
    {
        // The window before ends 100 ms early, so that it holds nothing the damage can have
        // touched. For damage at 10 s it runs from 9.644 to 9.9 s.
        const int64_t reachedUs = timestampUs - kReachUs;
        const Comparison before =
            compare(mDamaged.log, mTwin.log, reachedUs - kCheckLengthUs, reachedUs);
        return {.slice = slice,
                .kind = kind,
                .damage = damage,
                .beforeDb = before.differenceDb(),
                .damageUs = timestampUs,
                .fromUs = timestampUs + kCheckDelayUs,
                .toUs = timestampUs + kCheckDelayUs + kCheckLengthUs,
                .sinceFlushUs = timestampUs - mLastFlushUs,
                .sinceChangeUs = timestampUs - mLastChangeUs,
                .sinceDamageUs = timestampUs - mLastDamageUs,
                .lastChange = mLastChange,
                .settings = described(mSettings)};
    }

    void evaluateDueChecks()
    {
        // A check is due when the slower of the two logs has passed its end. Checks are queued in
        // the order in which their windows end, so looking at the front is enough.
        const int64_t outputUs = std::min(mDamaged.log.latestUs(), mTwin.log.latestUs());
        for (; !mPending.empty() && outputUs >= mPending.front().toUs; mPending.pop_front())
            evaluate(mPending.front(), mDamaged, mTwin, mFigures, mOptions);
    }

    // From the first minute on, once everything has been laid out.
    void readMemory(int64_t slice)
    {
        const MemoryUse use = memory_use();
        // Slice 1875, the first of the second minute. Growth is measured from here, so what is
        // allocated while starting up does not count as growth.
        if (slice == kSlicesPerMinute) mFigures.startMemory = use;
        mFigures.peakHeap = std::max(mFigures.peakHeap, use.heapBytes);
    }

    // Held by reference, so the options must outlive this object.
    const Options& mOptions;
    Player mDamaged;
    Player mTwin;
    test::Random mRandom;
    const int64_t mSegmentSlices;
    std::vector<Source> mSources;
    size_t mSourceIndex = 0;
    size_t mPosition = 0;
    int64_t mLastFlushUs = 0;
    int64_t mLastChangeUs = 0;
    int64_t mLastDamageUs = 0;
    std::string mLastChange = "none";
    Settings mSettings;
    std::deque<Check> mPending;
    std::optional<Run> mRun;
    // Has meaning only while mRun is set and has started.
    Check mRunCheck;
    Figures mFigures;
};

Figures run(const Options& options)
{
    // Both properties get a known value before any component exists, so that a run does not depend
    // on what was set earlier.
    property_set(platform::kDeviceProperty, "speaker");
    property_set(platform::kHdmiChannelsProperty, "2");
    // Declared before the library and the players, and therefore destroyed after them, so that
    // their last messages still find the sink.
    LogCounter logCounter;
    const host::CodecLibrary library;
    Soak soak(options, library);
    Figures figures = soak.run();

    std::printf("failed works: %zu damaged, %zu twin; full-scale samples: %zu damaged, %zu twin\n",
                soak.damagedPlayer().failedWorks, soak.twin().failedWorks,
                soak.damagedPlayer().fullScale, soak.twin().fullScale);
    for (const auto& [what, count] : logCounter.counts())
        std::printf("logged: %zu x %s\n", count, what.c_str());
    return figures;
}

bool tuneInQuietly(const Options& options)
{
    // Not read, but needed: while it lives, the messages of the many components stay off the
    // terminal.
    const LogCounter logCounter;
    return tuneIn(options.tuneIns, options.seed);
}

void printTally(const char* label, const Tally& tally)
{
    std::printf(
        "  %-22s %5zu checks: %5zu within %.0f dB, %3zu louder, %3zu quieter, %3zu without output; "
        "worst %+.2f dB and %+.2f dB; %zu slices lost\n",
        label, tally.checks, tally.withinTolerance, kToleranceDb, tally.louder, tally.quieter,
        tally.unmatched, tally.worstLouderDb, tally.worstQuieterDb, tally.lostSlices);
}

// Prints the figures and returns the verdict that main turns into the exit status.
bool summarise(const Figures& figures)
{
    const auto mib = [](size_t bytes) { return static_cast<double>(bytes) / (1 << 20); };
    std::string damages;
    size_t damagedFrames = 0;
    for (size_t kind = 0; kind < kDamageKinds; ++kind) {
        damages += (kind == 0 ? "" : ", ") + std::to_string(figures.damages[kind]) + " " +
                   kDamageNames[kind];
        damagedFrames += figures.damages[kind];
    }
    std::printf(
        "%.2f hours of audio; %zu damaged frames (%s); %zu flushes (%zu at a change of stream), "
        "%zu fresh starts, %zu changes\n",
        static_cast<double>(figures.slices) * kSliceUs / 3.6e9, damagedFrames, damages.c_str(),
        figures.flushes, figures.switches, figures.freshStarts, figures.changes);
    std::printf(
        "%zu fair checks a second after damage (%zu skipped for other damage or a flush within, "
        "%zu for twins that differed before), %zu with other channels:\n",
        figures.all.checks, figures.overlapped, figures.alreadyApart, figures.channelsDiffer);
    printTally("all", figures.all);
    for (size_t kind = 0; kind < kDamageKinds; ++kind)
        printTally(kDamageNames[kind], figures.byDamage[kind]);
    // The view promises no terminating zero, so a string is made from it; the temporary lasts
    // until printTally returns.
    for (const auto& [kind, tally] : figures.byStream) printTally(std::string(kind).c_str(), tally);
    std::printf("%zu of them after %.0f s without damage: %zu off, worst %+.2f dB\n",
                figures.isolated, static_cast<double>(kSettleUs) / 1e6, figures.isolatedOff,
                figures.worstIsolatedDb);
    // Compares the end with the reading after a minute, not with the peak. Starting from 10 MiB,
    // up to 10.25 MiB still passes.
    const bool heapGrew = figures.endMemory.heapBytes > figures.startMemory.heapBytes + kHeapSlack;
    std::printf(
        "heap %.2f MiB after a minute, %.2f MiB at the end, %.2f MiB at most; resident "
        "%.1f MiB and %.1f MiB: %s\n",
        mib(figures.startMemory.heapBytes), mib(figures.endMemory.heapBytes), mib(figures.peakHeap),
        mib(figures.startMemory.residentBytes), mib(figures.endMemory.residentBytes),
        heapGrew ? "GROWS" : "flat");
    const Tally& all = figures.all;
    // A run without a single fair check fails too, since it has shown nothing about recovery.
    // Checks that were skipped or already apart do not count against it.
    return figures.failedWorks == 0 && all.checks != 0 && all.louder + all.quieter == 0 &&
           all.unmatched == 0 && !heapGrew;
}

}  // namespace
}  // namespace soak

int main(int argc, char** argv)
{
    try {
        const soak::Options options = soak::parseOptions({argv + 1, argv + argc});
        if (options.help) {
            std::fputs(soak::kUsage, stdout);
            return 0;
        }
        // A positive count replaces the soak altogether, so the options for its length and sources
        // then have no effect.
        if (options.tuneIns > 0) return soak::tuneInQuietly(options) ? 0 : 1;
        return soak::summarise(soak::run(options)) ? 0 : 1;
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "zepdec-soak: %s; see --help\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zepdec-soak: %s\n", error.what());
        return 1;
    }
}

// zepdec-host: plays the media codec service, with a file for a source and a WAV file for a sink.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "platform/dump_folder.h"
#include "platform/log_level.h"
#include "tools/host/client/codec.h"
#include "tools/host/client/stream_span.h"
#include "tools/host/client/time_slice_reader.h"
#include "tools/host/options.h"
#include "tools/host/wav_writer.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

// Enough that neither thread has to wait for the other after every work.
constexpr int kWorksInFlight = 16;
// With the works in flight, the reader sleeps until this many are done, so that on one core the
// two threads take turns once a batch and not once a work.
constexpr int kWorksCollectedAtOnce = kWorksInFlight / 2;

// The decoder's errors are about damaged input, which it gets over.
constexpr std::array<std::string_view, 2> kTagsOfHarmlessErrors{"zepdec_client_joc", "pym_parser"};

// Unless a log level is asked for, keeps the log off the terminal and remembers the first error
// that can explain a failure.
class QuietLog {
public:
    QuietLog()
    {
        if (property_get_int32(platform::kLogLevelProperty, -1) >= 0) return;
        property_set(platform::kLogLevelProperty, "0");
        platform::set_log_sink([this](int priority, std::string_view tag, std::string_view text) {
            if (priority != ANDROID_LOG_ERROR) return;
            if (std::ranges::count(kTagsOfHarmlessErrors, tag) != 0) return;
            const std::lock_guard lock(mMutex);
            if (mCause.empty()) mCause = text;
        });
    }
    ~QuietLog() { platform::set_log_sink({}); }

    std::runtime_error failure(const std::string& what, c2_status_t status)
    {
        const std::lock_guard lock(mMutex);
        return std::runtime_error(what + " (status " + std::to_string(status) + ")" +
                                  (mCause.empty() ? "" : ": " + mCause));
    }

private:
    std::mutex mMutex;
    std::string mCause;
};

// Shown only on a terminal, and wiped when done.
class Progress {
public:
    ~Progress()
    {
        if (mIsTerminal) std::fputs("\r\033[K", stderr);
    }

    void show(double seconds)
    {
        if (!mIsTerminal || Clock::now() < mNext) return;
        mNext = Clock::now() + std::chrono::milliseconds(100);
        std::fprintf(stderr, "\r%.0f s decoded", seconds);
    }

private:
    bool mIsTerminal = isatty(STDERR_FILENO) != 0;
    Clock::time_point mNext;
};

auto openInput(const std::string& name)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        name == "-" ? stdin : std::fopen(name.c_str(), "rb"), std::fclose);
    if (!file) throw std::system_error(errno, std::generic_category(), "cannot open " + name);
    return file;
}

void protectInput(const Options& options)
{
    std::error_code noSuchFile;
    if (std::filesystem::equivalent(options.input, options.output, noSuchFile)) {
        throw std::runtime_error("the output would replace the input " + options.input);
    }
}

void setProperties(const Options& options)
{
    platform::set_dump_folder("./");
    for (const auto& [key, value] : options.properties) {
        if (property_set(key.c_str(), value.c_str()) != 0)
            throw std::runtime_error("the value of " + key + " is too long");
    }
}

// The component reads only its own parameters. It declares the Codec2 ones beside them or
// publishes them, and setting those would change nothing.
constexpr std::string_view kSettingPrefix = "korva.";

std::string settingNames(const Codec& codec)
{
    std::string names;
    for (const C2ParamDescriptor& parameter : codec.component().intf()->querySupportedParams_nb()) {
        if (!parameter.name.starts_with(kSettingPrefix)) continue;
        names += (names.empty() ? "" : ", ") + parameter.name;
    }
    return names;
}

void setParameters(Codec& codec, const Options& options)
{
    for (const auto& [key, value] : options.parameters) {
        if (!key.starts_with(kSettingPrefix)) {
            throw std::invalid_argument(key + " is no setting of the component; --set takes " +
                                        settingNames(codec));
        }
        if (!codec.set(key, value))
            throw std::runtime_error("the component refuses " + key + "=" + std::to_string(value));
    }
}

void pump(TimeSliceReader& reader, Codec& codec, WavWriter& wav, QuietLog& log)
{
    Progress progress;
    StreamSpan span;
    bool inputEnded = false;
    int64_t timestampUs = StreamSpan::kFirstInputUs;
    size_t worksInFlight = 0;
    const auto queueNext = [&] {
        if (inputEnded) return;
        const auto slice = reader.next();
        inputEnded = !slice;
        if (slice) timestampUs = StreamSpan::kFirstInputUs + slice->timestampUs;
        if (inputEnded) span.end(StreamSpan::kFirstInputUs + reader.elapsedUs());
        codec.queue(slice ? slice->bytes : std::span<const uint8_t>(), timestampUs, inputEnded);
        ++worksInFlight;
    };

    for (int i = 0; i < kWorksInFlight; ++i) queueNext();
    for (;; queueNext()) {
        const FinishedWork work =
            codec.collect(std::min<size_t>(kWorksCollectedAtOnce, worksInFlight));
        --worksInFlight;
        if (work.result != C2_OK) throw log.failure("decoding failed", work.result);
        if (!span.hasBegun() && !work.pcm().empty()) span.begin(work);
        if (const auto pcm = span.within(work); !pcm.empty()) wav.write(work.format, pcm);
        if (work.endOfStream) return;
        progress.show(wav.seconds());
    }
}

void decode(const Options& options)
{
    const Clock::time_point begin = Clock::now();
    setProperties(options);
    QuietLog log;
    const auto input = openInput(options.input);
    protectInput(options);

    const CodecLibrary library;
    Codec codec(library);
    setParameters(codec, options);
    if (const c2_status_t status = codec.component().start(); status != C2_OK)
        throw log.failure("the component does not start", status);

    TimeSliceReader reader(input.get(), codec.get(C2_PARAMKEY_INPUT_MAX_BUFFER_SIZE));
    WavWriter wav(options.output);
    pump(reader, codec, wav, log);
    if (wav.seconds() == 0) throw std::runtime_error("no decodable audio in " + options.input);
    wav.finish();

    const std::chrono::duration<double> elapsed = Clock::now() - begin;
    std::fprintf(stderr, "%u Hz, %u channels (%s), %.2f s, %.0f times real time\n",
                 wav.format().sampleRate, wav.format().channelCount,
                 layoutName(wav.format().channelCount).c_str(), wav.seconds(),
                 wav.seconds() / elapsed.count());
}

}  // namespace
}  // namespace host

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);  // a closed pipe is a failed write like any other
    try {
        const host::Options options = host::parseOptions({argv + 1, argv + argc});
        if (options.help) {
            std::fputs(host::kUsage, stdout);
        } else {
            host::decode(options);
        }
        return 0;
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "zepdec-host: %s; see --help\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zepdec-host: %s\n", error.what());
        return 1;
    }
}

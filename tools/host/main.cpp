// zepdec-host: plays the media codec service, with a file for a source and a WAV file for a sink.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "platform/dump_folder.h"
#include "platform/log_level.h"
#include "tools/host/client/codec.h"
#include "tools/host/client/stream_span.h"
#include "tools/host/client/time_slice_reader.h"
#include "tools/host/options.h"
#include "tools/host/settings.h"
#include "tools/host/wav_writer.h"
#include "tools/support/progress.h"
#include "zepdec/version.h"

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

auto openInput(const std::string& name)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        name == "-" ? stdin : std::fopen(name.c_str(), "rb"), std::fclose);
    if (!file) throw std::system_error(errno, std::generic_category(), "cannot open " + name);
    return file;
}

// By whatever name, link or descriptor the input is reached: "-", /dev/stdin, a symbolic or a
// hard link, or standard output redirected onto it.
void protectInput(std::FILE* input, const Options& options)
{
    struct stat in {};
    struct stat out {};
    if (fstat(fileno(input), &in) != 0 || !S_ISREG(in.st_mode)) return;
    const int found =
        options.output == "-" ? fstat(STDOUT_FILENO, &out) : stat(options.output.c_str(), &out);
    if (found == 0 && out.st_dev == in.st_dev && out.st_ino == in.st_ino) {
        throw std::runtime_error("the output would replace the input" +
                                 (options.input == "-" ? "" : " " + options.input));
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

void printNotes(const Options& options)
{
    for (const std::string& note : settingNotes(options))
        std::fprintf(stderr, "zepdec-host: note: %s\n", note.c_str());
}

void pump(TimeSliceReader& reader, Codec& codec, WavWriter& wav, QuietLog& log)
{
    tools::Progress progress("decoded");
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
    protectInput(input.get(), options);

    const CodecLibrary library;
    Codec codec(library);
    applySettings(codec, options);
    printNotes(options);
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

// The usage, and then the settings as the component gives them, which takes its library.
void printHelp()
{
    std::fputs(kUsage, stdout);
    std::fflush(stdout);
    const CodecLibrary library;
    const Codec codec(library);
    std::printf("\n%s", describeSettings(codec).c_str());
}

void printVersion()
{
    std::printf("zepdec-host %s\ncomponent library %s\n", ZEPDEC_VERSION,
                CodecLibrary().version().c_str());
}

}  // namespace
}  // namespace host

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);  // a closed pipe is a failed write like any other
    try {
        const host::Options options = host::parseOptions({argv + 1, argv + argc});
        if (options.help) {
            host::printHelp();
        } else if (options.version) {
            host::printVersion();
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

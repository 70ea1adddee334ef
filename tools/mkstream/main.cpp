// Writes a stream to try the decoder with.
#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "tests/support/stream/stock_streams.h"
#include "tools/support/output_file.h"
#include "tools/support/progress.h"
#include "zepdec/version.h"

namespace {

constexpr double kLongestSeconds = 3600;
constexpr int kExitUsage = 2;

void print_usage(std::ostream& out)
{
    out << "usage: zepdec-mkstream KIND SECONDS OUT\nkinds:";
    for (const std::string_view kind : test::stock_stream_kinds()) out << ' ' << kind;
    out << "\nSECONDS: above 0, at most " << kLongestSeconds
        << "; a frame of 32 ms is the least that comes out\nOUT: a file, or - for standard "
           "output\n-h, --help: this text; --version: the version\n";
}

int fail(std::string_view problem, int status = 1)
{
    std::cerr << "zepdec-mkstream: " << problem << '\n';
    return status;
}

bool is_kind(std::string_view name)
{
    return std::ranges::count(test::stock_stream_kinds(), name) != 0;
}

// A plain number: nothing around it, and neither NaN nor infinity pass the range.
bool read_seconds(std::string_view text, double& seconds)
{
    // "12s" parses as 12 but stops at the s, so `stop` differs from `end` and the text is refused,
    // although `seconds` has been written by then. The value counts only when the result is true.
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seconds);
    return !text.empty() && stop == end && error == std::errc{} && seconds > 0 &&
           seconds <= kLongestSeconds;
}

// The audio that a frame adds to the stream. A time slice begins with an independent frame of
// substream 0: six blocks of 256 samples in AC-3, and as many as the header says in E-AC-3. Our
// streams are at 48 kHz.
double seconds_of(const test::Bytes& frame)
{
    constexpr double kBlockSeconds = 256 / 48000.0;
    constexpr int kLastAc3Bsid = 10;
    constexpr int kDependent = 1;
    // The fields below reach up to byte 5, so a shorter piece adds no time.
    if (frame.size() < 6) return 0;
    // The top five bits: 0x80 gives 16, which is above 10 and so E-AC-3.
    const int bsid = frame[5] >> 3;
    if (bsid <= kLastAc3Bsid) return 6 * kBlockSeconds;
    const int strmtyp = frame[2] >> 6;
    const int substreamid = (frame[2] >> 3) & 7;
    // Such a frame belongs to the time slice that an independent frame of substream 0 has opened,
    // and counting it would make the stream seem longer than it is.
    if (strmtyp == kDependent || substreamid != 0) return 0;
    const int fscod = frame[4] >> 6;
    // With fscod 3 these two bits hold no block count, and six blocks are implied. For 0x34 in
    // byte 4, fscod is 0 and the code is 3, so the frame lasts 6 * 256 / 48000 = 0.032 s.
    const int numblkscod = fscod == 3 ? 3 : (frame[4] >> 4) & 3;
    return std::array{1, 2, 3, 6}[numblkscod] * kBlockSeconds;
}

}  // namespace

// The try covers the whole body: an exception while writing ends as a message and status 1,
// whereas bad arguments return 2.
int main(int argc, char** argv)
try {
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
        print_usage(std::cout);
        return 0;
    }
    if (argc == 2 && first == "--version") {
        std::cout << "zepdec-mkstream " << ZEPDEC_VERSION << '\n';
        return 0;
    }
    if (argc != 4) {
        print_usage(std::cerr);
        return kExitUsage;
    }
    if (!is_kind(argv[1])) {
        std::string kinds;
        for (const std::string_view kind : test::stock_stream_kinds()) (kinds += ' ') += kind;
        return fail("unknown kind '" + std::string(argv[1]) + "'; the kinds are" + kinds,
                    kExitUsage);
    }
    double seconds = 0;
    if (!read_seconds(argv[2], seconds)) {
        return fail("SECONDS is a number above 0 and at most " +
                        std::to_string(static_cast<int>(kLongestSeconds)) + ", not '" + argv[2] +
                        "'",
                    kExitUsage);
    }

    // Opened only after the arguments have passed, so a usage error leaves the output alone.
    tools::OutputFile file(argv[3]);
    tools::Progress progress("written", seconds);
    double written = 0;
    test::write_stock_stream(argv[1], seconds, [&](const test::Bytes& frame) {
        file.write(frame.data(), frame.size());
        progress.show(written += seconds_of(frame));
    });
    // No frame that opens a time slice came out. Returning here skips the commit.
    if (written == 0) return fail(std::string(argv[2]) + " s is too short for one frame");
    file.commit();
    return 0;
} catch (const std::exception& error) {
    return fail(error.what());
}

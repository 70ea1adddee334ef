// Writes a stream to try the decoder with.
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <utility>

#include "tests/support/stream/stock_streams.h"

namespace {

constexpr double kLongestSeconds = 3600;

int print_usage()
{
    std::cerr << "usage: zepdec-mkstream KIND SECONDS OUT\nkinds:";
    for (const std::string_view kind : test::stock_stream_kinds()) std::cerr << ' ' << kind;
    std::cerr << "\nSECONDS: above 0, at most " << kLongestSeconds
              << "; a frame of 32 ms is the least that comes out\nOUT: a file, or - for standard "
                 "output\n";
    return 2;
}

int fail(std::string_view problem)
{
    std::cerr << "zepdec-mkstream: " << problem << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv)
try {
    if (argc != 4) return print_usage();
    char* rest = nullptr;
    const double seconds = std::strtod(argv[2], &rest);
    if (*rest != '\0' || !(seconds > 0 && seconds <= kLongestSeconds)) return print_usage();

    // The file is made with the first frame, so that a refused length leaves none behind.
    const std::string name = argv[3];
    std::ofstream file;
    std::ostream& out = name == "-" ? std::cout : file;
    bool has_frames = false;
    test::write_stock_stream(argv[1], seconds, [&](const test::Bytes& frame) {
        if (!std::exchange(has_frames, true) && name != "-") file.open(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(frame.data()), std::ssize(frame));
    });
    if (!has_frames) return fail(std::string(argv[2]) + " s is too short for one frame");
    out.flush();
    return out ? 0 : fail("cannot write " + name);
} catch (const std::exception& error) {
    return fail(error.what());
}

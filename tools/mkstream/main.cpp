// Writes a stream to try the decoder with.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string_view>

#include "tests/support/stream/stock_streams.h"
#include "tools/support/output_file.h"

namespace {

constexpr double kLongestSeconds = 3600;

void print_usage(std::ostream& out)
{
    out << "usage: zepdec-mkstream KIND SECONDS OUT\nkinds:";
    for (const std::string_view kind : test::stock_stream_kinds()) out << ' ' << kind;
    out << "\nSECONDS: above 0, at most " << kLongestSeconds
        << "; a frame of 32 ms is the least that comes out\nOUT: a file, or - for standard "
           "output\n";
}

int refuse_usage()
{
    print_usage(std::cerr);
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
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        print_usage(std::cout);
        return 0;
    }
    if (argc != 4) return refuse_usage();
    char* rest = nullptr;
    const double seconds = std::strtod(argv[2], &rest);
    if (*rest != '\0' || !(seconds > 0 && seconds <= kLongestSeconds)) return refuse_usage();

    tools::OutputFile file(argv[3]);
    bool has_frames = false;
    test::write_stock_stream(argv[1], seconds, [&](const test::Bytes& frame) {
        has_frames = true;
        file.write(frame.data(), frame.size());
    });
    if (!has_frames) return fail(std::string(argv[2]) + " s is too short for one frame");
    file.commit();
    return 0;
} catch (const std::exception& error) {
    return fail(error.what());
}

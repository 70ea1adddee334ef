// Writes a stream to try the decoder with.
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>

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

    const test::Bytes stream = test::stock_stream(argv[1], seconds);
    if (stream.empty()) return fail(std::string(argv[2]) + " s is too short for one frame");
    const std::string name = argv[3];
    std::ofstream file;
    if (name != "-") file.open(name, std::ios::binary);
    std::ostream& out = name == "-" ? std::cout : file;
    out.write(reinterpret_cast<const char*>(stream.data()), std::ssize(stream));
    out.flush();
    return out ? 0 : fail("cannot write " + name);
} catch (const std::exception& error) {
    return fail(error.what());
}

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
    std::cerr << "\nSECONDS: above 0, at most " << kLongestSeconds << '\n';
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
    std::ofstream file(argv[3], std::ios::binary);
    file.write(reinterpret_cast<const char*>(stream.data()), std::ssize(stream));
    file.close();
    return file ? 0 : fail(std::string("cannot write ") + argv[3]);
} catch (const std::exception& error) {
    return fail(error.what());
}

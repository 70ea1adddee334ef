// A file that the tools write, which is there under its name only when it is complete.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace tools {

// A regular file, or one that does not exist yet, is written under a temporary name beside it and
// takes its own name only in `commit`. Until then a failure removes it, and so does any signal
// from outside that ends the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1 and the like), so
// that no partial file is left and an existing one stays as it was. A file written over keeps its
// permissions. "-" is standard output; other files, such as devices and pipes, are written in
// place. One such file at a time. Failures are thrown as std::system_error that name the file and
// give the system's reason.
class OutputFile {
public:
    explicit OutputFile(const std::string& name);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // A temporary file can go back to its start; the others are written once, in order.
    bool isRewindable() const { return !mTemporary.empty(); }

    void write(const void* data, size_t size);
    void rewind();
    // Writes out what is buffered, closes the file and gives it its name.
    void commit();

private:
    void check(bool succeeded) const;

    std::string mName;
    std::filesystem::path mTarget;
    std::filesystem::path mTemporary;  // empty when writing in place
    std::FILE* mFile = nullptr;
};

}  // namespace tools

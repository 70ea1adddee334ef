#include "tools/support/output_file.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace tools {
namespace {

namespace fs = std::filesystem;

// The signals that end a program from a terminal or a service manager.
constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

// What a signal handler may touch: the temporary file's name, in memory that is never freed, and
// whether it is to be removed.
std::array<char, 4096> gTemporaryName;
std::atomic<bool> gHasTemporary = false;
static_assert(std::atomic<bool>::is_always_lock_free);

void removeTemporaryAndEnd(int signal)
{
    if (gHasTemporary.load()) unlink(gTemporaryName.data());
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Once per program. A signal that was ignored when the program began, as in a background job of
// a shell without job control, stays ignored.
void catchEndingSignals()
{
    static const bool caught = [] {
        for (const int signal : kEndingSignals) {
            struct sigaction action {};
            if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
            action.sa_handler = removeTemporaryAndEnd;
            sigemptyset(&action.sa_mask);
            action.sa_flags = 0;
            sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)caught;
}

void registerTemporary(const fs::path& temporary, const std::string& name)
{
    const std::string& text = temporary.native();
    if (gHasTemporary.load()) throw std::logic_error("a second output file at a time");
    if (text.size() >= gTemporaryName.size())
        throw std::system_error(ENAMETOOLONG, std::generic_category(), "cannot write " + name);
    std::memcpy(gTemporaryName.data(), text.c_str(), text.size() + 1);
    catchEndingSignals();
    gHasTemporary.store(true);
}

}  // namespace

OutputFile::OutputFile(const std::string& name) : mName(name)
{
    if (name == "-") {
        mFile = stdout;
    } else if (fs::exists(name) && !fs::is_regular_file(name)) {
        mFile = std::fopen(name.c_str(), "wb");
    } else {
        mTarget = fs::weakly_canonical(name);
        mTemporary = mTarget.string() + "." + std::to_string(getpid()) + ".part";
        registerTemporary(mTemporary, name);
        mFile = std::fopen(mTemporary.c_str(), "wbx");
        if (mFile == nullptr) {
            const int reason = errno;
            gHasTemporary.store(false);
            mTemporary.clear();
            errno = reason;
        }
    }
    check(mFile != nullptr);
}

OutputFile::~OutputFile()
{
    if (mFile != nullptr) std::fclose(mFile);
    if (!mTemporary.empty()) {
        std::remove(mTemporary.c_str());
        gHasTemporary.store(false);
    }
}

void OutputFile::write(const void* data, size_t size)
{
    check(std::fwrite(data, 1, size, mFile) == size);
}

void OutputFile::rewind()
{
    check(std::fseek(mFile, 0, SEEK_SET) == 0);
}

void OutputFile::commit()
{
    check(std::fclose(std::exchange(mFile, nullptr)) == 0);
    if (mTemporary.empty()) return;
    check(std::rename(mTemporary.c_str(), mTarget.c_str()) == 0);
    mTemporary.clear();
    gHasTemporary.store(false);
}

void OutputFile::check(bool succeeded) const
{
    if (!succeeded)
        throw std::system_error(errno, std::generic_category(), "cannot write " + mName);
}

}  // namespace tools

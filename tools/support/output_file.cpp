#include "tools/support/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace tools {
namespace {

namespace fs = std::filesystem;

// Every signal whose default action ends the program and that comes from outside it: from a
// terminal, a service manager, a timer, a resource limit or another program. Faults of the program
// itself, such as SIGSEGV and SIGABRT, are left to a debugger or a sanitizer.
constexpr std::array kEndingSignals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1,
                                       SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                       SIGXFSZ, SIGPIPE, SIGIO,     SIGPWR,  SIGSTKFLT};

// What a signal handler may touch: the temporary file's name, in memory that is never freed, and
// whether it is to be removed.
std::array<char, PATH_MAX> gTemporaryName;
std::atomic<bool> gHasTemporary = false;
static_assert(std::atomic<bool>::is_always_lock_free);

void removeTemporaryAndEnd(int signal)
{
    if (gHasTemporary.load()) unlink(gTemporaryName.data());
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void catchSignal(int signal)
{
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) return;
    action.sa_handler = removeTemporaryAndEnd;
    // A second signal waits until the first has removed the file and ended the program.
    sigfillset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(signal, &action, nullptr);
}

// Once per program. A signal that was ignored when the program began, as SIGINT is in a background
// job of a shell without job control, stays ignored.
void catchEndingSignals()
{
    static const bool caught = [] {
        for (const int signal : kEndingSignals) catchSignal(signal);
        for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) catchSignal(signal);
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

// Beside the target, so that the rename stays within one file system. A name that leaves no room
// for the suffix gives up its end to it, so that every legal name can be written.
fs::path temporaryFor(const fs::path& target)
{
    std::string suffix = ".";
    suffix += std::to_string(getpid());
    suffix += ".part";
    const std::string name = target.filename().string();
    return target.parent_path() / (name.substr(0, NAME_MAX - suffix.size()) + suffix);
}

// Written over, a file keeps its permissions, so that a private one stays private; until then the
// temporary file is private too. A new file gets those that the umask leaves.
std::FILE* createTemporary(const fs::path& temporary, const fs::path& target)
{
    struct stat existing {};
    const bool isNew = stat(target.c_str(), &existing) != 0;
    constexpr mode_t kPermissions = 0777;
    const int descriptor =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, isNew ? 0666 : 0600);
    if (descriptor < 0) return nullptr;
    if (isNew || fchmod(descriptor, existing.st_mode & kPermissions) == 0) {
        if (std::FILE* file = fdopen(descriptor, "wb")) return file;
    }
    const int reason = errno;
    close(descriptor);
    unlink(temporary.c_str());
    errno = reason;
    return nullptr;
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
        mTemporary = temporaryFor(mTarget);
        registerTemporary(mTemporary, name);
        mFile = createTemporary(mTemporary, mTarget);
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

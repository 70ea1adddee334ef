/*
 * Keeps one status line on standard error current by returning to its start and writing over it,
 * and stays silent unless standard error is a terminal.
 */
#include "tools/support/progress.h"

#include <unistd.h>

#include <cstdio>

namespace tools {

Progress::Progress(const char* done, double totalSeconds)
    : mDone(done), mTotalSeconds(totalSeconds), mIsTerminal(isatty(STDERR_FILENO) != 0)
{
}

Progress::~Progress()
{
    if (mIsTerminal) std::fputs("\r\033[K", stderr);
}

void Progress::show(double seconds)
{
    if (!mIsTerminal || Clock::now() < mNext) return;
    // Calls before this time return without printing.
    mNext = Clock::now() + std::chrono::milliseconds(100);
    if (mTotalSeconds > 0) {
        std::fprintf(stderr, "\r%.0f of %.0f s %s", seconds, mTotalSeconds, mDone);
    } else {
        std::fprintf(stderr, "\r%.0f s %s", seconds, mDone);
    }
}

}  // namespace tools

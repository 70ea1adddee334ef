// How far a long job of a tool has come, for the person who waits at a terminal.
#pragma once

#include <chrono>

namespace tools {

// One line on standard error, at most ten times a second, wiped when the job ends. Nothing when
// standard error is no terminal, as in a log or a pipe, where the tool's last line says it all.
class Progress {
public:
    // "decoded" gives "12 s decoded"; with a total, "12 of 60 s decoded".
    explicit Progress(const char* done, double totalSeconds = 0);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress();

    void show(double seconds);

private:
    using Clock = std::chrono::steady_clock;

    const char* mDone;
    double mTotalSeconds;
    bool mIsTerminal;
    Clock::time_point mNext;
};

}  // namespace tools

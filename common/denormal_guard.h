// Keeps decaying filter states from slowing the processor down.
#pragma once

#include <cstdint>

namespace zep {

// While one lives, this thread's floating-point unit treats denormal numbers as zero. The
// libraries' processing entry points hold one; the caller's mode is restored on return.
class DenormalGuard {
public:
    DenormalGuard() : saved_(mode()) { set_mode(saved_ | kFlushToZero); }
    ~DenormalGuard() { set_mode(saved_); }
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
#if defined(__aarch64__)
    using Mode = uint64_t;
    static constexpr Mode kFlushToZero = 1 << 24;  // FPCR.FZ
    static Mode mode()
    {
        Mode value;
        asm volatile("mrs %0, fpcr" : "=r"(value));
        return value;
    }
    static void set_mode(Mode value)
    {
        asm volatile("msr fpcr, %0" : : "r"(value) : "memory");
    }
#elif defined(__x86_64__)
    using Mode = uint32_t;
    static constexpr Mode kFlushToZero = 1 << 15 | 1 << 6;  // MXCSR.FTZ and MXCSR.DAZ
    static Mode mode()
    {
        return __builtin_ia32_stmxcsr();
    }
    static void set_mode(Mode value)
    {
        asm volatile("ldmxcsr %0" : : "m"(value) : "memory");
    }
#else
#error "The targets are AArch64 and x86-64"
#endif

    Mode saved_;
};

}  // namespace zep

// Thin wrappers over a POSIX mutex in caller memory, and a scoped lock on one.
#pragma once

#include <pthread.h>

#include <cstdint>

namespace nuv {

// Any other kind takes the platform's default attributes.
inline constexpr uint32_t kMutexNormal = 0;
inline constexpr uint32_t kMutexRecursive = 2;

inline constexpr uint32_t kMutexOk = 0;
inline constexpr uint32_t kMutexFailed = 1;
inline constexpr uint32_t kMutexBusy = 2;

uint32_t NUV_TVOX_PVT_cmtx_init(pthread_mutex_t& mutex, uint32_t kind);
uint32_t NUV_TVOX_PVT_cmtx_lock(pthread_mutex_t& mutex);
uint32_t NUV_TVOX_PVT_cmtx_trylock(pthread_mutex_t& mutex);
uint32_t NUV_TVOX_PVT_cmtx_unlock(pthread_mutex_t& mutex);
// Returns the platform's own result.
uint32_t NUV_TVOX_PVT_cmtx_destroy(pthread_mutex_t& mutex);

class ScopedLock {
public:
    explicit ScopedLock(pthread_mutex_t& mutex) : mutex_(mutex) { NUV_TVOX_PVT_cmtx_lock(mutex_); }
    ~ScopedLock() { NUV_TVOX_PVT_cmtx_unlock(mutex_); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    pthread_mutex_t& mutex_;
};

}  // namespace nuv

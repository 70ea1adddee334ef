/*
 * Turns the error numbers of the POSIX mutex calls into the module's own result codes, except for
 * destroy, which passes the platform's number on.
 */
#include "postproc/control/mutex.h"

#include <cerrno>

namespace nuv {
namespace {

uint32_t to_result(int error)
{
    return error == 0 ? kMutexOk : kMutexFailed;
}

}  // namespace

uint32_t NUV_TVOX_PVT_cmtx_init(pthread_mutex_t& mutex, uint32_t kind)
{
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0) return kMutexFailed;
    if (kind == kMutexNormal) pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_NORMAL);
    if (kind == kMutexRecursive) pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    const int error = pthread_mutex_init(&mutex, &attributes);
    // POSIX lets the attributes go once the mutex is initialised. They are destroyed whether or
    // not that succeeded, so neither path leaks them.
    pthread_mutexattr_destroy(&attributes);
    return to_result(error);
}

uint32_t NUV_TVOX_PVT_cmtx_lock(pthread_mutex_t& mutex)
{
    return to_result(pthread_mutex_lock(&mutex));
}

uint32_t NUV_TVOX_PVT_cmtx_trylock(pthread_mutex_t& mutex)
{
    const int error = pthread_mutex_trylock(&mutex);
    // A mutex that is already held is an expected outcome here, so it gets its own code and is not
    // reported as a failure.
    return error == EBUSY ? kMutexBusy : to_result(error);
}

uint32_t NUV_TVOX_PVT_cmtx_unlock(pthread_mutex_t& mutex)
{
    return to_result(pthread_mutex_unlock(&mutex));
}

uint32_t NUV_TVOX_PVT_cmtx_destroy(pthread_mutex_t& mutex)
{
    return pthread_mutex_destroy(&mutex);
}

}  // namespace nuv

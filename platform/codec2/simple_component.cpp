/*
 * Puts works and drain requests in one queue, which a single worker thread empties in order of
 * arrival. Starting and flushing launch a worker; flushing, stopping, resetting and releasing
 * first end the current one by changing mState and joining it, so the worker thread itself must
 * not call them. The life-cycle mutex is held across the join and the derived class's hooks, but
 * the queue mutex is free while a job runs, so clients can go on queueing.
 */
#include "codec2/simple_component.h"

#include <algorithm>

namespace android {

SimpleC2Component::SimpleC2Component(std::shared_ptr<C2ComponentInterface> intf)
    : mInterface(std::move(intf))
{
}

SimpleC2Component::~SimpleC2Component()
{
    endWorker(State::released);
}

c2_status_t SimpleC2Component::setListener_vb(const std::shared_ptr<Listener>& listener,
                                              c2_blocking_t)
{
    const std::lock_guard lock(mQueueMutex);
    // While running, the listener can be removed but not set or replaced.
    if (mState == State::released || (mState == State::running && listener)) return C2_BAD_STATE;
    mListener = listener;
    return C2_OK;
}

c2_status_t SimpleC2Component::queue_nb(C2WorkList* works)
{
    const auto hasWorklet = [](const auto& work) { return work && !work->worklets.empty(); };
    {
        const std::lock_guard lock(mQueueMutex);
        if (mState != State::running) return C2_BAD_STATE;
        // The whole list is checked before a work is moved, so a rejected list stays intact with
        // the caller.
        if (!std::all_of(works->begin(), works->end(), hasWorklet)) return C2_BAD_VALUE;
        for (auto& work : *works) mJobs.emplace_back(std::move(work));
    }
    works->clear();
    mQueueChanged.notify_one();
    return C2_OK;
}

c2_status_t SimpleC2Component::announce_nb(const std::vector<C2WorkOrdinalStruct>&)
{
    return C2_OMITTED;
}

c2_status_t SimpleC2Component::flush_sm(flush_mode_t, C2WorkList* flushedWorks)
{
    const std::lock_guard lock(mLifeCycleMutex);
    if (mState != State::running) return C2_BAD_STATE;
    // Waiting drain requests are dropped; only works go back to the caller. Until startWorker
    // runs, queue_nb and drain_nb return C2_BAD_STATE.
    flushedWorks->splice(flushedWorks->end(), endWorker(State::stopped));
    const c2_status_t status = onFlush_sm();
    // The worker starts again even when onFlush_sm failed, so the component stays running.
    startWorker();
    return status;
}

c2_status_t SimpleC2Component::drain_nb(drain_mode_t mode)
{
    const std::lock_guard lock(mQueueMutex);
    if (mState != State::running) return C2_BAD_STATE;
    mJobs.emplace_back(mode);
    mQueueChanged.notify_one();
    return C2_OK;
}

c2_status_t SimpleC2Component::start()
{
    const std::lock_guard lock(mLifeCycleMutex);
    if (mState != State::stopped) return C2_BAD_STATE;
    // If this fails, the state is still stopped and start can be tried again.
    const c2_status_t status = onInit();
    if (status == C2_OK) startWorker();
    return status;
}

c2_status_t SimpleC2Component::stop()
{
    const std::lock_guard lock(mLifeCycleMutex);
    if (mState != State::running) return C2_BAD_STATE;
    // The returned list is ignored, so works still waiting are destroyed without reaching the
    // listener.
    endWorker(State::stopped);
    return onStop();
}

c2_status_t SimpleC2Component::reset()
{
    const std::lock_guard lock(mLifeCycleMutex);
    if (mState == State::released) return C2_BAD_STATE;
    endWorker(State::stopped);
    return onReset();
}

c2_status_t SimpleC2Component::release()
{
    const std::lock_guard lock(mLifeCycleMutex);
    // No state is refused, so a repeated release calls onRelease again.
    endWorker(State::released);
    onRelease();
    return C2_OK;
}

std::shared_ptr<C2Buffer> SimpleC2Component::createLinearBuffer(
    const std::shared_ptr<C2LinearBlock>& block, size_t offset, size_t size)
{
    return C2Buffer::CreateLinearBuffer(block->share(offset, size));
}

void SimpleC2Component::startWorker()
{
    const std::lock_guard lock(mQueueMutex);
    // Must be set before the new thread gets the lock, or runWorker would return at once.
    mState = State::running;
    mWorker = std::thread(&SimpleC2Component::runWorker, this);
}

// Lets the job in hand finish and returns the works that were still waiting.
C2WorkList SimpleC2Component::endWorker(State next)
{
    C2WorkList waiting;
    {
        const std::lock_guard lock(mQueueMutex);
        mState = next;
        for (Job& job : mJobs) {
            if (auto* work = std::get_if<std::unique_ptr<C2Work>>(&job))
                waiting.push_back(std::move(*work));
        }
        mJobs.clear();
    }
    mQueueChanged.notify_one();
    // Joined with mQueueMutex unlocked, because the worker needs that mutex to see the new state
    // and return. A component that was never started has no thread to join.
    if (mWorker.joinable()) mWorker.join();
    return waiting;
}

void SimpleC2Component::runWorker()
{
    std::unique_lock lock(mQueueMutex);
    for (;;) {
        mQueueChanged.wait(lock, [this] { return mState != State::running || !mJobs.empty(); });
        if (mState != State::running) return;
        Job job = std::move(mJobs.front());
        mJobs.pop_front();
        // The copy, made under the lock, keeps the listener alive for this job even if
        // setListener_vb removes it meanwhile.
        const std::shared_ptr<Listener> listener = mListener;
        lock.unlock();
        run(std::move(job), listener.get());
        lock.lock();
    }
}

void SimpleC2Component::run(Job job, Listener* listener)
{
    const std::shared_ptr<C2BlockPool> pool = platform::HeapBlockPool::shared();
    if (const auto* mode = std::get_if<drain_mode_t>(&job)) {
        const c2_status_t status = drain(*mode, pool);
        // The listener hears of a drain only when it fails.
        if (status != C2_OK && listener != nullptr) listener->onError_nb(weak_from_this(), status);
        return;
    }
    C2WorkList done;
    done.push_back(std::get<std::unique_ptr<C2Work>>(std::move(job)));
    // Gets the pointer by const reference, so the work stays in `done` and goes back to the
    // listener whatever the outcome.
    process(done.front(), pool);
    // Lets go of the work's input buffers before the listener sees it.
    done.front()->input.buffers.clear();
    if (listener != nullptr) listener->onWorkDone_nb(weak_from_this(), std::move(done));
}

}  // namespace android

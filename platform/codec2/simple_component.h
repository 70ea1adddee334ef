// The base of a software component: life-cycle states, the work queue and the thread that empties
// it.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>

#include "codec2/component.h"

namespace android {

// The callbacks of the derived class never overlap: the worker thread, which runs `process` and
// `drain`, exists only while the component is running and is ended before any other callback.
// A running component must be stopped, reset or released before it is destroyed.
class SimpleC2Component : public C2Component,
                          public std::enable_shared_from_this<SimpleC2Component> {
public:
    static constexpr uint32_t NO_DRAIN = ~0u;

    explicit SimpleC2Component(std::shared_ptr<C2ComponentInterface> intf);
    ~SimpleC2Component() override;

    c2_status_t setListener_vb(const std::shared_ptr<Listener>& listener,
                               c2_blocking_t blocking) override;
    c2_status_t queue_nb(C2WorkList* works) override;
    c2_status_t announce_nb(const std::vector<C2WorkOrdinalStruct>& works) override;
    c2_status_t flush_sm(flush_mode_t mode, C2WorkList* flushedWorks) override;
    c2_status_t drain_nb(drain_mode_t mode) override;
    c2_status_t start() override;
    c2_status_t stop() override;
    c2_status_t reset() override;
    c2_status_t release() override;
    std::shared_ptr<C2ComponentInterface> intf() override { return mInterface; }

protected:
    virtual c2_status_t onInit() = 0;
    virtual c2_status_t onStop() = 0;
    virtual c2_status_t onReset() = 0;
    virtual void onRelease() = 0;
    virtual c2_status_t onFlush_sm() = 0;
    virtual void process(const std::unique_ptr<C2Work>& work,
                         const std::shared_ptr<C2BlockPool>& pool) = 0;
    virtual c2_status_t drain(uint32_t drainMode, const std::shared_ptr<C2BlockPool>& pool) = 0;

    static std::shared_ptr<C2Buffer> createLinearBuffer(const std::shared_ptr<C2LinearBlock>& block,
                                                        size_t offset, size_t size);

private:
    enum class State { stopped, running, released };
    using Job = std::variant<std::unique_ptr<C2Work>, drain_mode_t>;

    void startWorker();
    C2WorkList endWorker(State next);
    void runWorker();
    void run(Job job, Listener* listener);

    std::shared_ptr<C2ComponentInterface> mInterface;

    // Makes the life-cycle calls take turns. Taken before mQueueMutex.
    std::mutex mLifeCycleMutex;
    std::thread mWorker;

    std::mutex mQueueMutex;
    std::condition_variable mQueueChanged;
    State mState = State::stopped;  // written under both mutexes
    std::deque<Job> mJobs;
    std::shared_ptr<Listener> mListener;
};

}  // namespace android

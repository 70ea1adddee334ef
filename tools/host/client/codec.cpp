/*
 * Loads the codec library at run time and drives a component through it: input is queued as works,
 * and finished works are handed back in order of arrival. A `CodecLibrary` holds the shared object
 * and its factory, from which a `Codec` makes its component. The component's callbacks fill the
 * `Inbox` under a mutex; `collect` sleeps on it and turns one work into a `FinishedWork`. The
 * mutex covers the inbox alone: the frame count and the format that `queue` and `collect` change
 * have no lock.
 */
#include "tools/host/client/codec.h"

#include <dlfcn.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "zepdec/component.h"
#include "zepdec/version.h"

namespace host {
namespace {

// Wraps a `dlopen` or `dlsym` call directly, because `dlerror` describes the latest failure and
// another call in between could replace its text.
void* loaded(void* result)
{
    if (result == nullptr) throw std::runtime_error(dlerror());
    return result;
}

// The library of the build tree or installed tree that the program belongs to: in lib/ beside it,
// else where its run path leads.
void* openLibrary()
{
    // The link names the program's real file, so the search depends neither on the working
    // directory nor on a symbolic link used to start it.
    const auto program = std::filesystem::read_symlink("/proc/self/exe");
    const auto beside = program.parent_path() / "../lib" / ZEPDEC_LIBRARY;
    // A failure here is not reported: the second `dlopen` gets its turn, and if that fails too,
    // the error is about that one. `RTLD_NOW` brings unresolved functions to light at loading and
    // not at a later call.
    void* library = dlopen(beside.c_str(), RTLD_NOW);
    return library != nullptr ? library : loaded(dlopen(ZEPDEC_LIBRARY, RTLD_NOW));
}

// The type is taken from the header's declaration and the address from the name alone; nothing
// checks that the two agree.
template <class Function>
Function* lookUp(void* library, const char* name)
{
    return reinterpret_cast<Function*>(loaded(dlsym(library, name)));
}

void require(c2_status_t status, const std::string& action)
{
    if (status != C2_OK)
        throw std::runtime_error("cannot " + action + " (status " + std::to_string(status) + ")");
}

}  // namespace

// Members are built in the order of their declaration, so the handle is open before the factory is
// looked up. They go in reverse: the factory is destroyed by the library's own function before
// `dlclose` unmaps that code.
CodecLibrary::CodecLibrary()
    : mHandle(openLibrary(), dlclose),
      mFactory(lookUp<decltype(CreateCodec2Factory)>(mHandle.get(), "CreateCodec2Factory")(),
               lookUp<decltype(DestroyCodec2Factory)>(mHandle.get(), "DestroyCodec2Factory"))
{
}

std::string CodecLibrary::version() const
{
    auto* const libraryVersion = lookUp<decltype(zepdec_version)>(mHandle.get(), "zepdec_version");
    // The file is found from the address of a function inside it, which tells which of the two
    // places the library came from. If that fails, the version stands alone.
    Dl_info where{};
    const bool found = dladdr(reinterpret_cast<void*>(libraryVersion), &where) != 0;
    return std::string(libraryVersion()) + (found ? std::string(" in ") + where.dli_fname : "");
}

// Carries finished works from the component's thread to ours. Ours sleeps until a batch of them
// is in, so that on a single core the two threads take turns once a batch, not once a work.
class Codec::Inbox : public C2Component::Listener {
public:
    void onWorkDone_nb(std::weak_ptr<C2Component>, C2WorkList works) override
    {
        bool complete = false;
        {
            const std::lock_guard lock(mMutex);
            mWorks.splice(mWorks.end(), works);
            complete = isComplete();
        }
        // Notified after the lock is released, so that the woken thread does not run straight into
        // a held mutex.
        if (complete) mArrived.notify_one();
    }

    // An error outside any work is collected as a failed work without output, at once.
    void onError_nb(std::weak_ptr<C2Component> component, uint32_t errorCode) override
    {
        C2WorkList failed;
        failed.emplace_back(std::make_unique<C2Work>())->result =
            static_cast<c2_status_t>(errorCode);
        {
            // This lock must end before `onWorkDone_nb`, which takes the same mutex. The flag is
            // set first, so that the failed work alone completes the batch. It is never cleared:
            // from then on a single work ends a wait.
            const std::lock_guard lock(mMutex);
            mFailed = true;
        }
        onWorkDone_nb(std::move(component), std::move(failed));
    }

    // Waits, unless a work is in, for `batch` of them (at least one) or an error.
    std::unique_ptr<C2Work> take(size_t batch)
    {
        std::unique_lock lock(mMutex);
        if (mWorks.empty()) {
            // The batch counts just for a wait that starts with an empty inbox. At 0, `isComplete`
            // would hold with no work in, and `front` would read an empty list.
            mBatch = std::max<size_t>(batch, 1);
            mArrived.wait(lock, [this] { return isComplete(); });
        }
        std::unique_ptr<C2Work> work = std::move(mWorks.front());
        mWorks.pop_front();
        return work;
    }

private:
    // Call with `mMutex` held. With a batch of 8, seven works do not wake the reader unless an
    // error has come in.
    bool isComplete() const { return mWorks.size() >= mBatch || (mFailed && !mWorks.empty()); }

    std::mutex mMutex;
    std::condition_variable mArrived;
    C2WorkList mWorks;
    size_t mBatch = 1;
    bool mFailed = false;
};

Codec::Codec(const CodecLibrary& library) : mInbox(std::make_shared<Inbox>())
{
    require(library.factory().createComponent(0, &mComponent, std::default_delete<C2Component>()),
            "create the component");
    // Registered before anything can be queued, so that no finished work is missed.
    require(mComponent->setListener_vb(mInbox, C2_MAY_BLOCK), "listen to the component");
}

int64_t Codec::get(const std::string& key) const
{
    C2ValueParam<int64_t> param(indexOf(key), 0);
    require(mComponent->intf()->query_vb({&param}), "query " + key);
    return param.value;
}

bool Codec::set(const std::string& key, int64_t value)
{
    // An unknown key throws from `indexOf`; false means that the component did not accept the
    // value.
    C2ValueParam<int64_t> param(indexOf(key), value);
    return mComponent->intf()->config_vb({&param}, C2_MAY_BLOCK, nullptr) == C2_OK;
}

void Codec::queue(std::span<const uint8_t> bytes, int64_t timestampUs, bool endOfStream)
{
    C2WorkList works;
    C2Work& work = *works.emplace_back(std::make_unique<C2Work>());
    work.worklets.push_back(std::make_unique<C2Worklet>());
    work.input.ordinal = {timestampUs, mFrameIndex++};
    if (endOfStream) work.input.flags = C2FrameData::FLAG_END_OF_STREAM;
    // The bytes are copied into a block of the work's own, so the caller may reuse its buffer on
    // return. Empty input, such as the mark of the end, goes without a buffer.
    if (!bytes.empty()) {
        const C2LinearBlock block(bytes.size());
        std::copy(bytes.begin(), bytes.end(), block.map().get().data());
        work.input.buffers.push_back(C2Buffer::CreateLinearBuffer(block.share(0, bytes.size())));
    }
    require(mComponent->queue_nb(&works), "queue a work");
}

FinishedWork Codec::collect(size_t batch)
{
    const std::unique_ptr<C2Work> work = mInbox->take(batch);
    FinishedWork finished;
    finished.result = work->result;
    // A work made by `onError_nb` has no worklet, just its result.
    if (work->worklets.empty()) return finished;

    const C2FrameData& output = work->worklets.front()->output;
    // Updates are kept in `mFormat`, so a work without any still reports the format last
    // published.
    for (const auto& update : output.configUpdate) {
        const auto value = static_cast<uint32_t>(update->number());
        if (update->index() == C2StreamSampleRateInfo::output::PARAM_TYPE)
            mFormat.sampleRate = value;
        if (update->index() == C2StreamChannelCountInfo::output::PARAM_TYPE)
            mFormat.channelCount = value;
    }
    finished.endOfStream = (output.flags & C2FrameData::FLAG_END_OF_STREAM) != 0;
    finished.timestampUs = output.ordinal.timestamp.peekll();
    finished.formatUpdates = output.configUpdate.size();
    finished.format = mFormat;
    if (!output.buffers.empty())
        finished.output = output.buffers.front()->data().linearBlocks().front().map().get();
    return finished;
}

uint32_t Codec::indexOf(const std::string& key) const
{
    // Searched by name at each `get` and `set`.
    for (const C2ParamDescriptor& descriptor : mComponent->intf()->querySupportedParams_nb()) {
        if (descriptor.name == key) return descriptor.index;
    }
    throw std::runtime_error("the component has no parameter " + key);
}

}  // namespace host

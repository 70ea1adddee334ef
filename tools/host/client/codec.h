// The media codec service's side of the Codec2 interface: load the library, make a component,
// queue works and collect them. Failures are thrown as std::runtime_error.
#pragma once

#include <codec2/component.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace host {

// The shared object in ../lib beside this program, and its factory. It must outlive its codecs.
class CodecLibrary {
public:
    CodecLibrary();

    C2ComponentFactory& factory() const { return *mFactory; }
    // The version that the library gives, and the file that it was loaded from.
    std::string version() const;

private:
    std::unique_ptr<void, int (*)(void*)> mHandle;
    std::unique_ptr<C2ComponentFactory, void (*)(C2ComponentFactory*)> mFactory;
};

struct AudioFormat {
    uint32_t sampleRate = 0;
    uint32_t channelCount = 0;

    bool operator==(const AudioFormat&) const = default;
};

struct FinishedWork {
    c2_status_t result = C2_OK;
    bool endOfStream = false;
    int64_t timestampUs = 0;
    size_t formatUpdates = 0;
    AudioFormat format;  // as last published
    C2ReadView output;

    std::span<const int16_t> pcm() const
    {
        return {reinterpret_cast<const int16_t*>(output.data()),
                output.capacity() / sizeof(int16_t)};
    }
};

class Codec {
public:
    explicit Codec(const CodecLibrary& library);

    C2Component& component() const { return *mComponent; }

    int64_t get(const std::string& key) const;
    // False when the value is refused.
    bool set(const std::string& key, int64_t value);

    void queue(std::span<const uint8_t> bytes, int64_t timestampUs, bool endOfStream = false);
    // Waits for the oldest work that was queued. With none finished, it waits until `batch` are
    // (or an error), so that a caller who knows that many are coming sleeps once for all of them.
    FinishedWork collect(size_t batch = 1);

private:
    class Inbox;

    uint32_t indexOf(const std::string& key) const;

    std::shared_ptr<Inbox> mInbox;
    std::shared_ptr<C2Component> mComponent;
    int64_t mFrameIndex = 0;
    AudioFormat mFormat;
};

}  // namespace host

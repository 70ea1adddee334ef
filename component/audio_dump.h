// Writes the signals on both sides of the post-processor to raw files while a property asks for it.
#pragma once

#include <array>
#include <cstdio>

#include "postproc/wrapper/buffer_provider.h"
#include "zepdec/dsp/types.h"

namespace korva {

// Operations return 0, -ENODEV when a file cannot be opened or -ENOMEM when a write fails.
class AudioDump {
public:
    // One file in the dump folder.
    class TqsBufferDump {
    public:
        TqsBufferDump(const char* name, const char* tag);
        TqsBufferDump(const TqsBufferDump&) = delete;
        ~TqsBufferDump();

        void setDumpFile(const char* name);
        int open(bool truncate);
        void close();
        // Interleaved frames, without any padding that they have.
        int dump(const BufferProvider* buffer);
        // Channel by channel and slot by slot.
        int dumpQmf(const clvec_buffer* buffer);

        bool enabled() const { return mEnabled; }
        const char* logTag() const { return mLogTag; }

    private:
        int write(const void* data, size_t size, const char* caller);

        std::array<char, 255> mPath{};
        std::FILE* mFile = nullptr;
        const char* mLogTag;
        bool mEnabled;
    };

    // A null or empty name disables that file. The key and the tag must outlive the dump.
    AudioDump(const char* inName, const char* outName, const char* propertyKey, const char* tag);
    ~AudioDump();

    int dumpInput(const BufferProvider* buffer);
    int dumpQmfInput(const clvec_buffer* buffer);
    int dumpOutput(const BufferProvider* buffer);
    // A running dump goes on at the end of the file of the new name.
    int reOpenDumpIn(const char* name);
    int reOpenDumpOut(const char* name);

    bool getUserEnable() const;
    const char* logTag() const { return mLogTag; }

private:
    // After a failure the dump stays off until the property has been 0.
    enum class State { idle, dumping, failed };

    template <class Buffer>
    int dump(const Buffer* buffer, TqsBufferDump& file, int (TqsBufferDump::*write)(const Buffer*));
    int followProperty();
    int reOpen(TqsBufferDump& file, const char* name);
    void closeFiles();

    State mState = State::idle;
    TqsBufferDump mInput;
    TqsBufferDump mOutput;
    const char* mPropertyKey;
    const char* mLogTag;
};

}  // namespace korva

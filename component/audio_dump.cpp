// Both classes log under the tag that they were given.
#define ZEP_LOG_TAG logTag()
#include "component/audio_dump.h"

#include <cerrno>
#include <cstdlib>

#include "platform/dump_folder.h"
#include "platform/log_level.h"

namespace korva {

AudioDump::TqsBufferDump::TqsBufferDump(const char* name, const char* tag)
    : mLogTag(tag), mEnabled(name != nullptr && *name != '\0')
{
    // Whether this file takes part is settled here for good: a later rename changes the path but
    // not mEnabled.
    if (mEnabled) setDumpFile(name);
}

AudioDump::TqsBufferDump::~TqsBufferDump()
{
    close();
}

void AudioDump::TqsBufferDump::setDumpFile(const char* name)
{
    // Nothing is put between folder and name, so the folder must bring its own separator.
    std::snprintf(mPath.data(), mPath.size(), "%s%s", platform::dump_folder().c_str(), name);
}

int AudioDump::TqsBufferDump::open(bool truncate)
{
    ZEP_LOGVV("%s()", __func__);
    // open() also serves to reopen, and a handle still held here would leak. close() does nothing
    // when no file is open.
    close();
    mFile = std::fopen(mPath.data(), truncate ? "wb" : "ab");
    if (mFile != nullptr) return 0;
    ZEP_LOGE("%s() Error opening file %s. Have you done 'adb remount'?", __func__, mPath.data());
    return -ENODEV;
}

void AudioDump::TqsBufferDump::close()
{
    ZEP_LOGVV("%s()", __func__);
    if (mFile != nullptr) std::fclose(mFile);
    mFile = nullptr;
}

int AudioDump::TqsBufferDump::dump(const BufferProvider* buffer)
{
    ZEP_LOGVV("%s()", __func__);
    const auto* first = static_cast<const char*>(buffer->data());
    // The bytes of real samples in a frame, while frameBytes() is the stride. Two channels of 2
    // bytes in a frame of 16 give 4 bytes to write and 12 to skip; where both are equal, one write
    // takes the whole buffer.
    const size_t sampleBytes = size_t{buffer->buffer().channel_count} * buffer->bytesPerSample();
    if (sampleBytes == buffer->frameBytes())
        return write(first, buffer->frames() * sampleBytes, __func__);
    for (size_t frame = 0; frame < buffer->frames(); ++frame) {
        if (const int status = write(first + frame * buffer->frameBytes(), sampleBytes, __func__))
            return status;
    }
    return 0;
}

int AudioDump::TqsBufferDump::dumpQmf(const clvec_buffer* buffer)
{
    ZEP_LOGVV("%s()", __func__);
    const size_t slotBytes = buffer->band_count * sizeof(tqs_cplx);
    for (uint32_t channel = 0; channel < buffer->channel_count; ++channel) {
        for (uint32_t slot = 0; slot < buffer->slot_count; ++slot) {
            if (const int status = write(buffer->data[channel][slot], slotBytes, __func__))
                return status;
        }
    }
    return 0;
}

int AudioDump::TqsBufferDump::write(const void* data, size_t size, const char* caller)
{
    // The block is one item to fwrite, so a result of 1 means that all of it was taken and a
    // partial write counts as a failure. So does an empty block or a file that is not open.
    if (mFile != nullptr && size != 0 && std::fwrite(data, size, 1, mFile) == 1) return 0;
    ZEP_LOGE("%s() Error writing to file %s. Check if there is enough free space.", caller,
             mPath.data());
    close();
    return -ENOMEM;
}

AudioDump::AudioDump(const char* inName, const char* outName, const char* propertyKey,
                     const char* tag)
    : mInput(inName, tag), mOutput(outName, tag), mPropertyKey(propertyKey), mLogTag(tag)
{
}

AudioDump::~AudioDump()
{
    ZEP_LOGV("%s()", __func__);
}

// Both kinds of buffer pass the same gate, and the member pointer picks the writer. PCM and QMF
// input share mInput.
template <class Buffer>
int AudioDump::dump(const Buffer* buffer, TqsBufferDump& file,
                    int (TqsBufferDump::*write)(const Buffer*))
{
    // Returning before the property is read means that a call for a disabled file neither starts
    // nor stops the dump of the other one.
    if (!file.enabled()) return 0;
    ZEP_LOGVV("%s()", __func__);
    if (const int status = followProperty(); mState != State::dumping) return status;
    const int status = (file.*write)(buffer);
    // The state is shared, so one failed write stops both files. The error is returned once; later
    // calls return 0 while the dump is off.
    if (status != 0) mState = State::failed;
    return status;
}

int AudioDump::dumpInput(const BufferProvider* buffer)
{
    ZEP_LOGVV("%s()", __func__);
    return dump(buffer, mInput, &TqsBufferDump::dump);
}

int AudioDump::dumpQmfInput(const clvec_buffer* buffer)
{
    ZEP_LOGVV("%s()", __func__);
    return dump(buffer, mInput, &TqsBufferDump::dumpQmf);
}

int AudioDump::dumpOutput(const BufferProvider* buffer)
{
    ZEP_LOGVV("%s()", __func__);
    return dump(buffer, mOutput, &TqsBufferDump::dump);
}

int AudioDump::reOpenDumpIn(const char* name)
{
    ZEP_LOGV("%s()", __func__);
    return reOpen(mInput, name);
}

int AudioDump::reOpenDumpOut(const char* name)
{
    ZEP_LOGV("%s()", __func__);
    return reOpen(mOutput, name);
}

bool AudioDump::getUserEnable() const
{
    ZEP_LOGVV("%s()", __func__);
    char value[PROPERTY_VALUE_MAX];
    // A property that is missing or does not start with a number reads as 0, which is off.
    property_get(mPropertyKey, value, "0");
    return std::strtol(value, nullptr, 10) != 0;
}

int AudioDump::followProperty()
{
    if (!getUserEnable()) {
        if (mState == State::dumping) ZEP_LOGI("Stopped Audio dump");
        // Needed after a failure too: the failed write closed only its own file, and the other may
        // still be open.
        if (mState != State::idle) closeFiles();
        mState = State::idle;
    } else if (mState == State::idle) {
        // The first call for either side opens both files, emptied, so that they cover the same
        // run. The list holds pointers because the files cannot be copied.
        for (TqsBufferDump* file : {&mInput, &mOutput}) {
            if (const int status = file->enabled() ? file->open(true) : 0) return status;
        }
        ZEP_LOGI("Started Audio dump");
        mState = State::dumping;
    }
    return 0;
}

int AudioDump::reOpen(TqsBufferDump& file, const char* name)
{
    if (!file.enabled()) return 0;
    file.close();
    file.setDumpFile(name);
    // Outside a running dump only the path changes, and the next start opens it. Appending keeps
    // what a name already holds when a run returns to it.
    const int status = mState == State::dumping ? file.open(false) : 0;
    if (status != 0) mState = State::failed;
    return status;
}

void AudioDump::closeFiles()
{
    for (TqsBufferDump* file : {&mInput, &mOutput}) {
        if (file->enabled()) file->close();
    }
}

}  // namespace korva

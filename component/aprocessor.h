// The driver between decoder and post-processor: keeps layout and tuning in step with the stream
// and the device, and hides the seam after a flush.
#pragma once

#include <deccfg/dec_config.h>

#include <cstdint>
#include <optional>
#include <string>

#include "component/audio_dump.h"
#include "component/output_level.h"
#include "postproc/wrapper/buffer_provider.h"
#include "postproc/wrapper/nuv2_process.h"

namespace korva {

class AProcessor {
public:
    // The object-output mode in which eight input channels are 5.1.2 and not 7.1.
    static constexpr int kRenderedObjects = 2;

    // The configuration must outlive the driver.
    explicit AProcessor(IDecConfig* config);
    ~AProcessor();

    // The most channels of an output layout that the post-processor renders (stereo, 5.1 or
    // 5.1.2) that `channels` can carry; stereo for fewer than six.
    static int servedOutputChannels(int channels);

    // In 1/16 dB; both are applied after every tuning.
    void setPregain(int gain);
    void setSystemGain(int gain);
    // Has the tuning applied again before the next time slice.
    void configChanged() { mConfigChanged = true; }
    // Objects are worth decoding only where they can be virtualized.
    bool getJocForceDownmixMode();

    // One time slice, from the decoder's table of QMF channels to interleaved 16-bit PCM.
    // Returns 0 or a negative code.
    int process(int inChannels, int outChannels, int sampleRate, void* qmfInput, int16_t* pcmOutput,
                int samples, int mode, int drcProfile);

    // Mutes the next `samples` per channel and fades in after them.
    void flush(int samples);

private:
    int checkAndUpdateConfig(int sampleRate, int outChannels, int inChannels, int mode);
    int updateNuvConfig(int inChannels, int sampleRate);
    NuvParamCache* currentTuning(int inChannels);
    bool isStereoSpeaker();
    void prepareDump(int inChannels, int outChannels);
    void muteAfterFlush(int16_t* pcm, int channels, int samples);

    Nuv2Process mNuvProcess;
    IDecConfig* mDecConfig;
    int mPregain = 0;
    int mSystemGain = 0;
    bool mConfigChanged = false;
    clvec_buffer mQmfInput{};
    OmcAudioBufferProvider mOutput;
    int mDumpOutChannels = 2;
    std::optional<AudioDump> mAudioDump;
    int mMuteSamples = 0;
    bool mFadeIn = false;
    std::string mParamDumpPath;
    OutputLevel mOutputLevel{mNuvProcess};
};

}  // namespace korva

// Configuring the wrapper and running it.
#include <cmath>
#include <new>

#include "tests/postproc/wrapper/wrapper.h"
#include "tests/support/measure.h"
#include "tests/support/signals.h"

namespace {

// When not negative, how many of the wrapper's allocations succeed before one fails.
int g_allocations_left = -1;

}  // namespace

// Replaces the non-throwing array form for the whole program, which lets a test make a chosen
// allocation fail. The other forms of new are untouched.
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    // The counter is tested for a negative value first, so -1 turns the failures off. With 1 left,
    // the first call succeeds and leaves 0; the second fails and leaves -1. The hook therefore
    // disarms itself after one failure.
    if (g_allocations_left >= 0 && g_allocations_left-- == 0) return nullptr;
    return operator new[](size);
}

namespace {

using namespace korva;
using test::Values;
using test::Wrapper;

struct Pcm : TqsBufferProvider {
    // Not explicit, so that the tests can write a buffer as {1024, 0x3}.
    Pcm(int frames, output_channel_mask mask, audio_format_t format = AUDIO_FORMAT_PCM_16_BIT)
    {
        configure(frames, format, mask);
    }
};

// Silence, until its bands are filled.
class QmfInput {
public:
    static constexpr uint32_t kBands = 64;

    // Builds the three levels of the buffer over one flat array: channels point to slots and slots
    // point to bands. With 2 channels of 24 slots, slot 0 of channel 1 is entry 24 of the slots
    // and starts at band 24 * 64 = 1536.
    QmfInput(uint32_t channels, uint32_t slots)
        : bands_(channels * slots * kBands),
          slots_(channels * slots),
          channels_(channels),
          buffer_{channels, slots, kBands, channels_.data(), channels, slots, kBands}
    {
        for (size_t slot = 0; slot < slots_.size(); ++slot) slots_[slot] = &bands_[slot * kBands];
        for (size_t channel = 0; channel < channels; ++channel)
            channels_[channel] = &slots_[channel * slots];
    }
    // The pointer leads into this object, so it is valid only while the object lives. A temporary
    // passed to a call lasts until the call has returned.
    operator clvec_buffer*() { return &buffer_; }
    // Every band of every slot and channel.
    std::vector<tqs_cplx>& bands() { return bands_; }

private:
    std::vector<tqs_cplx> bands_;
    std::vector<tqs_cplx*> slots_;
    // Must stay declared before `buffer_`, whose initialiser takes this vector's data pointer.
    std::vector<tqs_cplx**> channels_;
    clvec_buffer buffer_;
};

TEST(Configure, ChoosesTheOutputMode)
{
    struct Case {
        bool qmf;
        unsigned in, out;
        Values dom;
        int hvm;
        uint32_t mode;
        bool matrix;
    };
    // The rows are chosen to separate the causes. With QMF, a stereo output and a "dom" of {1, 1},
    // "hvm" 1 gives mode 8 and "hvm" 2 gives mode 9, while an input mask of 0x3F gives 9 even with
    // "hvm" 1. With more output channels the mask decides: 0x3F leads to mode 3 despite the same
    // "dom".
    const Case cases[] = {
        {false, 0x3, 0x3F, {1, 1}, 1, 3, false},  {false, 0x3, 0x63F, {0}, 1, 5, false},
        {false, 0x3, 0xC003F, {0}, 1, 6, false},  {false, 0x3, 0xC063F, {0}, 1, 7, false},
        {false, 0x3, 0x2D03F, {0}, 1, 12, false}, {false, 0x3, 0x2D63F, {0}, 1, 13, false},
        {true, 0x3, 0x3, {0, 1, 1}, 1, 1, false}, {true, 0x3, 0x3, {1, 1}, 1, 8, false},
        {true, 0x3, 0x3, {1, 1}, 2, 9, false},    {true, 0x3F, 0x3, {1, 1}, 1, 9, false},
        {true, 0x3, 0x3, {1}, 1, 10, true},       {true, 0x3F, 0x3, {1, 0, 1}, 1, 11, true},
        {false, 0x3, 0x3, {0, 0, 0}, 1, 0, true}, {true, 0x3, 0x3, {1, 0, 0}, 1, 1, false},
    };
    for (const Case& c : cases) {
        Wrapper wrapper(c.qmf);
        wrapper.set("dom", c.dom);
        wrapper.set("hvm", {c.hvm});
        // A new rate makes a new instance, which must be told the mode again.
        for (const int rate : {48000, 44100}) {
            EXPECT_EQ(wrapper.configure(rate, c.in, c.out), rate == 48000 ? kOk : kReinitialised);
            EXPECT_EQ(wrapper.params().output.mode, c.mode);
            EXPECT_EQ(wrapper.params().output.mix_matrix_enable, c.matrix) << c.mode;
        }
    }
}

TEST(Configure, UsesOnlyCompleteMatrices)
{
    // Seven leading values, of which the sixth is the output mode, 10, and the seventh is the
    // coefficient count, 12. Twelve coefficients follow, and 4096 is read as 4096 / 16384 = 0.25.
    const Values whole{1, 0, 1, 3, 0, 10, 12, 4096, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Values too_short(whole.begin(), whole.end() - 1);
    // Copied before the count is changed: `cut_off` still claims 12 coefficients but has 11, while
    // `too_short` is consistent with its 11. Both fall back to the default matrix, whose first
    // value is 1, but only the inconsistent one is reported as incorrect.
    const Values cut_off = too_short;
    too_short[6] = 11;
    for (const Values& dom : {whole, too_short, cut_off}) {
        Wrapper wrapper;
        EXPECT_EQ(wrapper.set("dom", dom), kOk);
        EXPECT_EQ(wrapper.params().output.mix_matrix[0], dom == whole ? 0.25f : 1.0f);
        EXPECT_EQ(wrapper.log.contains("no mix matrix for output mode 10, use the default one"),
                  dom != whole);
        EXPECT_EQ(wrapper.log.contains("Mix matrix is not correct"), dom == cut_off);
        EXPECT_NE(wrapper.getMixMatrix(3), nullptr);
    }
}

TEST(Configure, RefusesWhatIsUnsupportedAndSteersOnlyStereo)
{
    Wrapper wrapper;
    wrapper.set("mave", {1});
    EXPECT_EQ(wrapper.configure(48000, 0x7, kMaskStereo), kBadValue);
    EXPECT_EQ(wrapper.configure(22050, kMaskStereo, kMaskStereo), kBadValue);
    EXPECT_TRUE(wrapper.params().steering.adaptive_virtualizer);
    // The output mask is refused after the input mask has been stored, so even this failed call
    // turns the steering off. The request itself is remembered, and stereo input brings it back.
    EXPECT_EQ(wrapper.configure(48000, kMask5_1, 0x1), kBadValue);
    EXPECT_FALSE(wrapper.params().steering.adaptive_virtualizer) << "the input mask was taken";
    EXPECT_EQ(wrapper.configure(48000, kMaskStereo, kMaskStereo), kOk);
    EXPECT_TRUE(wrapper.params().steering.adaptive_virtualizer);
}

TEST(Configure, AFailedAllocationLeavesNoInstance)
{
    // With 0 the persistent memory fails, and with 1 the scratch memory that is allocated after
    // it.
    for (const int succeeding : {0, 1}) {
        Wrapper wrapper;
        Pcm pcm(256, kMaskStereo);
        g_allocations_left = succeeding;
        // The rate differs from the wrapper's initial 48000, which forces a new instance and
        // thereby the allocations.
        EXPECT_EQ(wrapper.configure(44100, kMaskStereo, kMaskStereo), kBadValue);
        EXPECT_TRUE(
            wrapper.log.contains(succeeding == 0 ? "allocate persistent" : "allocate scratch"));
        // Asking for the same configuration again does not retry the allocation. The wrapper stays
        // unusable until the reset below, which succeeds because the hook has disarmed itself.
        EXPECT_EQ(wrapper.configure(44100, kMaskStereo, kMaskStereo), kInvalidOperation);
        EXPECT_EQ(wrapper.set("vol", {0}), kInvalidOperation);
        EXPECT_EQ(wrapper.process(&pcm, &pcm), kInvalidOperation);
        EXPECT_EQ(wrapper.processQmf(QmfInput(2, 4), &pcm, -1), kInvalidOperation);
        EXPECT_EQ(wrapper.reset(2), kOk);
        EXPECT_EQ(wrapper.process(&pcm, &pcm), kOk);
    }
}

template <class Sample>
void expect_round_trip(audio_format_t format, double full_scale)
{
    constexpr int kFrames = 2048;
    Wrapper wrapper;
    wrapper.set("aron", {0});
    Pcm in(kFrames, kMaskStereo, format);
    Pcm out(kFrames, kMaskStereo, format);
    const test::Signal noise = test::noise(2 * kFrames, 0.25);
    for (size_t i = 0; i < noise.size(); ++i) {
        // Scaling by 0.25 of full scale leaves headroom in the integer formats, where the cast
        // drops the fraction.
        static_cast<Sample*>(in.data())[i] = static_cast<Sample>(noise[i] * full_scale);
    }
    ASSERT_EQ(wrapper.process(&in, &out), kOk);

    test::Signal result(noise.size());
    for (size_t i = 0; i < result.size(); ++i) {
        result[i] = static_cast<float>(static_cast<Sample*>(out.data())[i] / full_scale);
    }
    // 2 * 512 counts interleaved samples, which is 512 frames of two channels.
    const test::Match fit = test::match(result, noise, 2 * 512);
    EXPECT_NEAR(fit.gain, 1.0005, 0.001) << format;
    EXPECT_LT(fit.residual_db, -60) << format;
}

TEST(Process, PassesEverySampleFormat)
{
    // The full scales are powers of two, 32768 and 2147483648, so dividing by them adds no error
    // in double precision.
    expect_round_trip<int16_t>(AUDIO_FORMAT_PCM_16_BIT, 0x1p15);
    expect_round_trip<int32_t>(AUDIO_FORMAT_PCM_32_BIT, 0x1p31);
    expect_round_trip<float>(AUDIO_FORMAT_PCM_FLOAT, 1);
}

TEST(Process, RefusesBuffersThatDoNotFit)
{
    Wrapper wrapper;
    wrapper.configure(96000, kMaskStereo, kMaskStereo);
    const auto pcm = [&](Pcm&& in, Pcm&& out) { return wrapper.process(&in, &out); };
    EXPECT_EQ(pcm({1024, 0x3}, {1024, 0x3}), kOk);
    // 768 is one and a half blocks of 512, whereas the 1024 accepted above are two. The cases
    // after it have whole blocks and fail for other reasons.
    EXPECT_EQ(pcm({768, 0x3}, {768, 0x3}), kInvalidOperation);
    EXPECT_TRUE(wrapper.log.contains("process() Number of samples 768 is not multiple of 512"));
    EXPECT_EQ(pcm({1024, 0x3}, {512, 0x3}), kInvalidOperation);
    EXPECT_EQ(pcm({512, 0x3}, {512, 0x3F}), kInvalidOperation);
    EXPECT_EQ(pcm({512, 0x3}, {512, 0x3, AUDIO_FORMAT_PCM_8_BIT}), kInvalidOperation);
    EXPECT_EQ(pcm({9 * 512, 0x3}, {9 * 512, 0}), kInvalidOperation);

    const auto qmf = [&](QmfInput&& in, Pcm&& out) { return wrapper.processQmf(in, &out, -1); };
    EXPECT_EQ(qmf({2, 24}, {1536, 0x3}), kBadValue);
    wrapper.configure(48000, kMaskStereo, kMaskStereo);
    // 24 slots of 64 bands make exactly 1536 frames. The next two calls offer 1280, which is 20
    // slots, and 1600, which is 25, so too little and too much room are both refused.
    EXPECT_EQ(qmf({2, 24}, {1536, 0x3}), kOk);
    EXPECT_EQ(qmf({2, 24}, {1280, 0x3}), kInvalidOperation);
    EXPECT_EQ(qmf({2, 24}, {1600, 0x3}), kInvalidOperation);
    EXPECT_EQ(qmf({2, 24}, {1536, 0x3F}), kBadValue);
    EXPECT_EQ(qmf({6, 24}, {1536, 0}), kBadValue);
}

// Where, into the call after the one before which it was set, a new out target comes out: the
// frames that the gain before would take to give the call's output its power. Noise in every band.
double out_target_arrival(int rate, uint64_t seed)
{
    constexpr uint32_t kSlots = 24;
    constexpr int kFrames = kSlots * QmfInput::kBands;
    Wrapper wrapper(true);
    wrapper.configure(rate, kMaskStereo, kMaskStereo);
    wrapper.set("qvle", {1});
    QmfInput qmf(2, kSlots);
    test::Random random(seed);
    // Of each call's output, per frame: settled under the target before, the call after it is
    // moved by 13.6 dB, and settled under the new one.
    std::vector<double> powers;
    // The first 30 calls only let the level settle. Calls 30, 31 and 32 are measured, and the
    // target changes just before call 31.
    for (int call = 0; call < 33; ++call) {
        if (call == 31) wrapper.setLevelerOutTarget(-538);
        for (tqs_cplx& band : qmf.bands()) {
            band = {static_cast<float>(random.uniform(-0.01, 0.01)),
                    static_cast<float>(random.uniform(-0.01, 0.01))};
        }
        Pcm out(kFrames, kMaskStereo);
        EXPECT_EQ(wrapper.processQmf(qmf, &out, -1), kOk);
        const auto* pcm = static_cast<const int16_t*>(out.data());
        double energy = 0;
        for (int sample = 0; sample < 2 * kFrames; ++sample) energy += pcm[sample] * pcm[sample];
        if (call >= 30) powers.push_back(energy / kFrames);
    }
    // If the old gain holds for a share a of the call, its power is a * old + (1 - a) * new, and
    // this solves for a. Powers of 10, 4 and 2 would give (4 - 2) / (10 - 2) = 0.25, or frame 384
    // of 1536.
    return kFrames * (powers[1] - powers[2]) / (powers[0] - powers[2]);
}

TEST(Process, BringsANewOutTargetOutWithinTheNextCall)
{
    for (const int rate : {48000, 32000})
        for (const uint64_t seed : {3, 4}) {
            // The random input makes the measured powers vary a little, hence a tolerance of 24
            // frames and more than one seed. The expected arrival is in frames and is the same at
            // both rates.
            EXPECT_NEAR(out_target_arrival(rate, seed), Nuv2Process::kOutTargetArrival, 24)
                << rate << " Hz, seed " << seed;
        }
}

TEST(Process, HandsOverTheCompressionCurveAndTheDownmix)
{
    Wrapper wrapper;
    Pcm pcm(256, kMaskStereo);
    // A reference into the wrapper's state, so each check below sees what the latest process call
    // has handed over.
    const nuv::CallInput& call = wrapper.state().call;
    wrapper.set("drcm", Values(17, -20));
    wrapper.set("dmc", {0, 0, 0, 8192});
    wrapper.process(&pcm, &pcm);
    EXPECT_EQ(call.drc_profile.value().time_constants_ms[3], -20);
    // 8192 / 32768 = 0.25, a different scale from that of the mix matrix coefficients.
    EXPECT_EQ(call.downmix.lfe, 0.25f);

    // The profile number given with a QMF call takes the place of the curve set by "drcm". For -1
    // and 6 there is no profile at all, not even that earlier curve.
    wrapper.processQmf(QmfInput(2, 4), &pcm, 3);
    EXPECT_EQ(call.drc_profile.value().time_constants_ms[1], 10000);
    for (const int none : {-1, 6}) {
        wrapper.processQmf(QmfInput(2, 4), &pcm, none);
        EXPECT_FALSE(call.drc_profile);
    }

    const test::ScopedProperty mi_log("vendor.korva.mi.metadata.log", "1");
    // One value fewer than the 17 of a whole curve: the call is accepted, but the next block runs
    // without a profile.
    EXPECT_EQ(wrapper.set("drcm", Values(16)), kOk);
    wrapper.process(&pcm, &pcm);
    EXPECT_FALSE(call.drc_profile);
    EXPECT_TRUE(
        wrapper.log.contains("process(): MI Metadata - volume_leveler_weight = 1.000000, "));
}

}  // namespace

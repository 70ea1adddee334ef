// The post-processor's wrapper: parameter codes, tuning blobs and formats, followed by processing.
#include <algorithm>
#include <cmath>

#include "postproc/wrapper/nuv2_process.h"
#include "postproc/wrapper/param_table.h"
#include "tests/fuzz/support/engine.h"
#include "tests/support/measure.h"
#include "tests/support/postproc_rig.h"
#include "tests/support/tuning_blob.h"

namespace fuzz {
namespace {

using namespace korva;

// Scripts store the kind as a number, so a new kind goes right before kKindCount, which must stay
// last to equal the number of kinds.
enum Kind : uint8_t {
    kSetup,  // counts only as the first step
    kFormat,
    kList,        // a code and its values as they come
    kFittedList,  // the same, repeated up to a length that the code accepts
    kScalars,     // pairs of a code and a value
    kLibrarySwitch,
    kBlob,
    kProcess,
    kClear,
    kKindCount
};

// Checked between steps only, so the last call may overshoot: at 15 blocks another four still run,
// which makes 19.
constexpr int kMaxBlocks = 16;
constexpr int kMaxBlocksPerCall = 4;
constexpr unsigned kMaxQmfOutputChannels = 8;
constexpr size_t kLongestList = 2000;

// What the library can do beyond the wrapper's codes.
template <auto Setter>
void with_value(nuv_tvox_state* state, int32_t value)
{
    Setter(state, value);
}

// Scripts pick an entry by its index, and two seeds rely on entries 0 and 2, so new entries belong
// at the end.
constexpr void (*kLibrarySwitches[])(nuv_tvox_state*, int32_t) = {
    nuv_tvox_ltrt3d_decoder_enable_set,
    nuv_tvox_surround_decoder_center_spreading_enable_set,
    nuv_tvox_woofer_regulator_enable,
    with_value<nuv_tvox_ltrt3d_decoder_mode_set>,
    with_value<nuv_tvox_rear_height_filter_mode_set>,
    with_value<nuv_tvox_custom_woofer_channel_index_set>,
    with_value<nuv_tvox_virtualizer_rear_surround_speaker_angle_set>,
    with_value<nuv_tvox_virtualizer_rear_height_speaker_angle_set>,
};

// A sound blob of any shape, then single words replaced.
test::Words tuning_blob(Arguments arguments)
{
    // A changed word this early can alter the sizes that the blob declares, so the blob is then
    // padded with zeros to 65536 words.
    constexpr size_t kLongestHeader = 14;
    constexpr size_t kLongestBlob = 1 << 16;
    test::TuningBlob shape;
    shape.has_model = !arguments.flag();
    shape.has_sections = !arguments.flag();
    shape.bands = arguments.below(80);
    shape.section_counts.resize(arguments.below(8), arguments.below(8));
    shape.section_responses = arguments.below(5);
    shape.ear_responses = 1 + arguments.below(4);
    shape.extension.resize(arguments.below(4));
    for (auto& entry : shape.extension) entry = {arguments.below(8), arguments.below(16)};

    test::Words blob = shape.words();
    const size_t length = blob.size();
    // Takes pairs of a place and a new word. Places refer to the original length, even after the
    // blob has grown: for -9 the sum is 65536 * length - 9 and the remainder length - 9, the ninth
    // word from the end.
    while (!arguments.empty()) {
        // Negative places count from the end.
        const size_t place = (kLongestBlob * length + arguments.word()) % length;
        blob[place] = arguments.word();
        // A blob is as long as its header says.
        if (place < kLongestHeader) blob.resize(kLongestBlob);
    }
    test::TuningBlob::seal(blob);
    return blob;
}

// Built at the first call and then shared by all scripts. A channel holds four blocks of 1024
// samples, so frame_length must not exceed 1024 for process_pcm to stay within it.
const test::Channels& source()
{
    static const test::Channels noises =
        test::noise_channels(NUV_TVOX_MAX_CHANNELS, 1024 * kMaxBlocksPerCall, 1);
    return noises;
}

// One sample that is no audio, which must leave no trace in the output.
struct BadSample {
    bool is_present;
    unsigned channel;
    size_t position;  // in samples, or in slots and bands
    float value;
};

// Draws all four values even when no bad sample is wanted, so the bytes of a step keep their
// meaning. The cast prevents a negative remainder: -1 becomes 65535, and 65535 % 2048 is 2047.
BadSample bad_sample(Arguments& arguments, int frames)
{
    constexpr float kValues[] = {NAN, INFINITY, -INFINITY, 1e25f, -3e38f, 3e38f};
    const bool is_present = arguments.flag();
    const auto channel = static_cast<unsigned>(arguments.below(NUV_TVOX_MAX_CHANNELS));
    const auto position = static_cast<size_t>(static_cast<uint16_t>(arguments.word()) % frames);
    return {is_present, channel, position, arguments.one_of(kValues)};
}

// Plays steps on one wrapper instance. The masks of the last format step set the channel counts of
// the buffers in later process steps.
class Player : public Nuv2Process {
public:
    // The base class takes the same flags in another order: virtual bass first, then QMF.
    Player(bool takes_qmf, bool has_virtual_bass, bool is_full)
        : Nuv2Process(has_virtual_bass, takes_qmf, is_full, "Fuzzer"), takes_qmf_(takes_qmf)
    {
        FUZZ_REQUIRE(init() == kOk);
    }

    // A kSetup step ends in the default branch, so the one at the head of a script, whose flags
    // the constructor already has, passes through without effect.
    void run(const Step& step)
    {
        Arguments arguments(step);
        switch (step.kind) {
            case kFormat: change_format(arguments); break;
            case kList:
            case kFittedList: set_list(arguments, step.kind == kFittedList); break;
            case kScalars: set_scalars(arguments); break;
            case kLibrarySwitch: {
                const auto set = arguments.one_of(kLibrarySwitches);
                set(instance(), arguments.value());
                break;
            }
            case kBlob: {
                const test::Words blob = arguments.empty() ? test::Words{} : tuning_blob(arguments);
                nuv_tvox_advanced_headphone_virtualizer_tuning_blob_set(
                    instance(), blob.empty() ? nullptr : blob.data(),
                    static_cast<uint32_t>(blob.size()));
                break;
            }
            case kProcess: process_noise(arguments); break;
            case kClear: nuv_tvox_clear(instance()); break;
            default: break;
        }
    }

    bool is_spent() const { return blocks_ >= kMaxBlocks; }

private:
    static const ParamSpec& any_code(Arguments& arguments)
    {
        return paramSpecs()[arguments.below(paramSpecs().size())];
    }

    void change_format(Arguments& arguments)
    {
        // QMF input draws from the first three rates only, so 48000, 44100 and 32000 must stay in
        // front.
        constexpr int kRates[] = {48000, 44100, 32000, 96000, 88200, 192000, 176400};
        in_mask_ = kSupportedMasks[arguments.below(kSupportedMasks.size())].mask;
        out_mask_ = kSupportedMasks[arguments.below(kSupportedMasks.size())].mask;
        const int rate = kRates[arguments.below(takes_qmf_ ? 3 : std::size(kRates))];
        const int result = configure(0, rate, AUDIO_FORMAT_PCM_FLOAT, in_mask_, out_mask_);
        FUZZ_REQUIRE(result == kOk || result == kReinitialised);
        if (arguments.flag()) FUZZ_REQUIRE(reset(arguments.below(3)) == kOk);
        ++blocks_;
    }

    void set_list(Arguments& arguments, bool is_fitted)
    {
        const ParamSpec& spec = any_code(arguments);
        std::vector<int> values;
        do values.push_back(arguments.value());
        while (!arguments.empty());
        // Reads from the growing list, which repeats the original in a cycle: 1, 2, 3 becomes 1,
        // 2, 3, 1, 2, 3, 1. The check before each addition stops at the first length that fits; a
        // list that still doesn't fit after 2000 additions must be refused.
        for (size_t i = 0; is_fitted && !spec.shape.fits(values) && i < kLongestList; ++i) {
            values.push_back(values[i]);
        }
        // Drops spare capacity, so that the address sanitizer can notice a read beyond the last
        // value.
        values.shrink_to_fit();
        const int result = setParam(spec.code, values.data(), static_cast<int>(values.size()));
        // The shape check alone decides the result: a list it accepts must give kOk however
        // extreme its values, any other kBadValue.
        FUZZ_REQUIRE(result == (spec.shape.fits(values) ? kOk : kBadValue));
    }

    // Results are ignored here, since a code whose shape doesn't fit a single value answers
    // kBadValue.
    void set_scalars(Arguments& arguments)
    {
        while (!arguments.empty()) {
            const int code = any_code(arguments).code;
            const int value = arguments.value();
            setParam(code, &value, 1);
        }
    }

    void process_noise(Arguments& arguments)
    {
        constexpr float kGains[] = {0.25f, 0, 1, 1e-3f, 1e-7f, 16};
        const int blocks = 1 + arguments.below(kMaxBlocksPerCall);
        const float gain = arguments.one_of(kGains);
        const int frames = blocks * static_cast<int>(instance()->config.rate->frame_length);
        blocks_ += blocks;
        TqsBufferProvider out;
        out.configure(frames, AUDIO_FORMAT_PCM_FLOAT, out_mask_);
        const std::span samples(static_cast<float*>(out.data()), frames * channelCount(out_mask_));
        // A sample that processing leaves unwritten stays NaN and fails the all_finite check
        // below.
        std::fill(samples.begin(), samples.end(), NAN);

        // Drawn for PCM as well, where it goes unused, so the bytes after it mean the same in both
        // modes.
        const int drc_preset = arguments.below(8);
        const BadSample bad = bad_sample(arguments, frames);
        const int result = takes_qmf_ ? process_qmf(frames, gain, drc_preset, bad, out)
                                      : process_pcm(frames, gain, bad, out);
        // With QMF input, more than eight output channels must be refused, and the output then
        // goes unchecked.
        if (takes_qmf_ && channelCount(out_mask_) > kMaxQmfOutputChannels)
            return FUZZ_REQUIRE(result == kBadValue);
        FUZZ_REQUIRE(result == kOk);
        FUZZ_REQUIRE(test::all_finite(samples));

        std::vector<int> meters(1 + 3 * NUV_TVOX_MAX_BANDS);
        auto count = static_cast<int>(meters.size());
        FUZZ_REQUIRE(getParam(nuvParamCode("vnbs"), meters.data(), &count) == kOk);
    }

    int process_pcm(int frames, float gain, const BadSample& bad, BufferProvider& out)
    {
        TqsBufferProvider in;
        in.configure(frames, AUDIO_FORMAT_PCM_FLOAT, in_mask_);
        const size_t channels = channelCount(in_mask_);
        const auto samples = static_cast<float*>(in.data());
        for (size_t i = 0; i < frames * channels; ++i) {
            samples[i] = gain * source()[i % channels][i / channels];
        }
        // Written after the gain, so even a gain of zero leaves the bad value in place.
        if (bad.is_present) samples[bad.position * channels + bad.channel % channels] = bad.value;
        return process(&in, &out);
    }

    int process_qmf(int frames, float gain, int drc_preset, const BadSample& bad,
                    BufferProvider& out)
    {
        // Both signals are built at the first QMF call and kept. The gain only selects between
        // them: zero takes the silent one, anything else the loud one, unscaled.
        static test::QmfAudio loud(source());
        static test::QmfAudio silent(
            test::Channels(source().size(), test::Signal(source()[0].size())));
        // The buffer header is copied, so the changes to channel_count and data below don't reach
        // the shared audio.
        clvec_buffer in = *(gain == 0 ? silent : loud).window(0, frames / test::QmfAudio::kBands);
        in.channel_count = channelCount(in_mask_);

        // The shared slots stay as they are: the bad value goes into a copy of its slot.
        std::vector<tqs_cplx**> channels(in.data, in.data + in.channel_count);
        const unsigned channel = bad.channel % in.channel_count;
        // Together with channels and values this copies one path, from channel to slot to bands;
        // the other pointers still lead to the shared audio. The three vectors must outlive the
        // processQmf call, as the buffer may point into them.
        std::vector<tqs_cplx*> slots(channels[channel], channels[channel] + in.slot_count);
        const size_t slot = bad.position / test::QmfAudio::kBands;
        std::vector<tqs_cplx> values(slots[slot], slots[slot] + test::QmfAudio::kBands);
        if (bad.is_present) {
            values[bad.position % test::QmfAudio::kBands].re = bad.value;
            slots[slot] = values.data();
            channels[channel] = slots.data();
            in.data = channels.data();
        }
        return processQmf(&in, &out, drc_preset);
    }

    const bool takes_qmf_;
    output_channel_mask in_mask_ = kMaskStereo;
    output_channel_mask out_mask_ = kMaskStereo;
    int blocks_ = 0;
};

void run(const Script& script)
{
    const Step setup = !script.empty() && script[0].kind == kSetup ? script[0] : Step{};
    Arguments arguments(setup);
    // The braces matter: they evaluate the three reads from left to right, whereas the order of
    // arguments in parentheses is unspecified, and the setup bytes could trade places.
    Player player{arguments.flag(), arguments.flag(), !arguments.flag()};
    for (const Step& step : script) {
        if (!player.is_spent()) player.run(step);
    }
}

// The inverse of any_code: scripts hold a place in the table, not the code itself. The code must
// exist there, at an index that fits in a byte.
uint8_t index_of(const char* code)
{
    return static_cast<uint8_t>(findParamSpec(nuvParamCode(code)) - paramSpecs().data());
}

// The values need not be complete: as a kFittedList, {-9} is repeated until its code accepts the
// length.
Step list(const char* code, const std::vector<int>& values)
{
    return {kFittedList, with_words({index_of(code)}, values)};
}

Step scalars(std::initializer_list<const char*> codes, int value)
{
    Step step{kScalars};
    for (const char* code : codes) {
        step.bytes.push_back(index_of(code));
        step.bytes = with_words(step.bytes, {value});
    }
    return step;
}

std::vector<Script> seeds()
{
    const Step headphones = list("dom", {1, 1, 1});
    const Step speakers = list(
        "dom", {1, 0, 1, 10, 12, 16384, 0, 0, 16384, 11583, 11583, 8192, 8192, 16384, 0, 0, 16384});
    const Step basic = scalars({"hvm", "svm"}, 1);
    const Step advanced = scalars({"hvm", "svm"}, 2);
    const Script features[] = {
        {headphones, basic, scalars({"dsb", "dhfm"}, 2)},
        {speakers, basic, scalars({"dfsa", "dsa", "dhsa", "svsb"}, 5)},
        {headphones, advanced, list("hvrc", {50, 9000, 9000, 9000, 1, 0, 1, 2}),
         scalars({"vssd"}, 9)},
        {speakers, advanced, list("svrc", {50, 9000, 9000, 9000, 1, 0, 1, 1}),
         scalars({"avsb"}, 9)},
        {headphones,
         advanced,
         {kBlob, with_words({0, 0, 20, 3, 2, 2, 1, 1, 1, 1}, {40, 1, -9, 100})}},
        {speakers, advanced, {kBlob, with_words({0, 0, 0, 3, 2, 1, 1, 0}, {-30, 5})}},
        {{kLibrarySwitch, {0, 0, 1}}, headphones, list("dmc", {20000})},
        {scalars({"qvle", "qvlc", "qvme", "ieon"}, 1), list("iebs", {2, 100, 1000, 50, -50}),
         scalars({"qvla", "iea", "qvmc", "qvli", "qvlo", "vmb", "plb", "preg", "pstg", "vol"}, 5),
         list("drcm", {-31, 1, -12, 6, 0, 0, 0, 5, 2, 15, -5, 35, -24, 100, 3000, 10, 1000})},
        {scalars({"deon", "rvse", "qvle", "mdee", "mdle", "miee", "msce", "mvbe", "mave"}, 1),
         scalars({"dea", "ded", "rvsa", "dsb"}, 8), headphones},
        {scalars({"geon", "aoon", "poon", "ceon"}, 1), list("gebs", {2, 100, 1000, 5, 99}),
         list("aobs", {1, 2, 1000, 5, 6}), list("pobs", {1, 1000, 9}),
         list("ceqt", {2, 155, 1, 9000})},
        {scalars({"beon", "bexe", "bmde"}, 1), scalars({"beb", "becf", "bew", "bexf"}, 60),
         list("bmdt", {1, -100, 20, -200, 30, 40, 9, 9, 9, 0})},
        {scalars({"vbm"}, 3), list("vbct", {1, 20, -99}), list("vbhb", {-9}), list("vbhg", {-9}),
         list("vbhm", {-9}), list("vbmf", {90, 400}), list("vbmx", {90, 400}),
         list("vbsf", {35, 160}), scalars({"vbbg", "vbog", "vbrg", "vbsg"}, -2)},
        {scalars({"arde", "rsse", "hpon", "hptw", "dplp"}, 1),
         scalars({"ards", "arod", "artp", "hpat", "hpaa", "hpar"}, 9),
         list("arbs", {1, 1000, -400, -300, 1}),
         list("arsa", {2, 50, 90}),
         list("rssa", {2, 6, -40}),
         {kLibrarySwitch, {2, 0, 1}}},
    };
    // Indices of the input mask, the output mask and the rate; then a variant of virtual bass.
    const Bytes formats[] = {{0, 0, 0, 1, 1}, {3, 0, 0}, {6, 0, 1, 1, 2}, {0, 6, 3}};

    // Gives 13 * 4 = 52 scripts, with QMF input for the second format only. Formats of more than
    // three bytes turn on virtual bass and end in a reset flag and its argument: {6, 0, 1, 1, 2}
    // is 44100 Hz followed by reset(2).
    std::vector<Script> scripts;
    for (const Script& steps : features) {
        for (const Bytes& format : formats) {
            const bool takes_qmf = &format == &formats[1];
            Script script{{kSetup, {takes_qmf, format.size() > 3}}, {kFormat, format}};
            script.insert(script.end(), steps.begin(), steps.end());
            script.insert(script.end(), {{kProcess, {1}}, {kProcess, {2, 2}}});
            // A NaN, then a huge value, in the first channel.
            script.insert(script.end(), {{kProcess, {1, 0, 0, 1, 0, 0, 200, 0}},
                                         {kProcess, {2, 0, 0, 1, 0, 1, 44, 3}},
                                         {kProcess, {3}}});
            // With one block for the format, the five calls make 1 + 2 + 3 + 2 + 3 + 4 = 15
            // blocks. One more call would still start, but a step after that would be skipped.
            scripts.push_back(script);
        }
    }
    return scripts;
}

}  // namespace

const Target kTarget{kKindCount, run, seeds, nullptr};

}  // namespace fuzz

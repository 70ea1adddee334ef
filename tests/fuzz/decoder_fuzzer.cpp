// The decoder-converter in every process mode: both inputs, mixing, conversion to AC-3, the
// metadata queries and parameter changes.
#include <cmath>
#include <optional>

#include "tests/fuzz/support/engine.h"
#include "tests/fuzz/support/frames.h"
#include "tests/fuzz/support/stream_seeds.h"
#include "tests/support/guarded_memory.h"
#include "tests/support/stream/tone_streams.h"
#include "zepdec/decoder.h"

namespace fuzz {
namespace {

// repair() treats kFrame to kSwappedFrame as one range, so the kinds that carry a frame have to
// stay together.
enum Kind : uint8_t {
    kSetup,  // counts only as the first step
    kFrame,
    kSecondInputFrame,
    kSwappedFrame,
    kRawBytes,
    kOutputParameter,
    kProcessParameter,
    kSampleFormat,
    kEndOfStream,
    kQueries,
    kRecovery,
    kKindCount
};

constexpr int kMaxSlices = 16;
constexpr int kQmfSlotsPerBlock = 4;
constexpr int kQmfBands = 64;
constexpr uint32_t kSampleTypes[] = {TQS_DATA_FLOAT, TQS_DATA_INT16, TQS_DATA_INT32, 3};

// The settings are read in a fixed order that setup() and with_watch_slot in seeds() mirror.
// Reading one in another place shifts the meaning of the bytes after it.
omc_init_params configuration(Arguments arguments)
{
    constexpr int32_t kChannelCounts[] = {6, 8, 2, 7, 1, 5};
    omc_init_params init{};
    init.process_mode = arguments.below(ZEPI_OMC_MODE_RENDERED_QMF + 1);
    // Byte 0 gives one main output, 1 gives two and 2 gives none. With up to two more, the total
    // stays within the four entries of max_channels.
    init.num_main_outputs = (1 + arguments.byte()) % 3;
    init.num_outputs = init.num_main_outputs + arguments.below(3);
    init.mixer = arguments.flag();
    init.dual_input = arguments.flag();
    // Four entries are read whatever the number of outputs, which keeps the flags after them at a
    // fixed position: the tenth byte of with_watch_slot is mdat_slot.
    for (int output = 0; output < 4; ++output)
        init.max_channels[output] = arguments.one_of(kChannelCounts);
    init.mdat_slot = arguments.flag();
    init.assoc_decorr_off = arguments.flag();
    init.assoc_mdat_off = arguments.flag();
    if (init.process_mode == ZEPI_OMC_MODE_RENDERED_QMF)
        init.object_config = ZEPI_OMC_OBJECT_CONFIG_5_1_2;
    return init;
}

// count is the number of samples, not of floats spanned: with a stride of 2, 256 samples reach up
// to index 510.
bool all_finite(const float* samples, size_t count, size_t stride = 1)
{
    for (size_t i = 0; i < count; ++i) {
        if (!std::isfinite(samples[i * stride])) return false;
    }
    return true;
}

// An instance in exactly the queried memory.
class Player {
public:
    Player(const omc_init_params& init, const omc_mem_sizes& sizes) : init_(init), sizes_(sizes) {}

    bool open()
    {
        if (zepi_omc_init(&init_, instance(), dynamic_memory_.data()) != ZEPI_OMC_OK) return false;
        for (int output = 0; output < init_.num_outputs; ++output) {
            // Tables get six, eight or sixteen entries: a max_channels of 5 gives 6, 7 gives 8,
            // and an object mode gives 16 whatever was configured.
            const int channels = has_objects() ? 16 : init_.max_channels[output] > 6 ? 8 : 6;
            tables_[output].assign(channels, output_memory_.data());
            // The descriptor points into tables_, which therefore has to keep its size from here
            // on.
            descriptors_[output] = {0, 1, TQS_DATA_FLOAT, tables_[output].data()};
            // set_output() ignores the result, so an output that refuses one of these modes still
            // gets the request for the next.
            for (const int mode :
                 {ZEPI_OMC_OUTMODE_3_2, ZEPI_OMC_OUTMODE_3_2_REAR, ZEPI_OMC_OUTMODE_AS_CODED}) {
                set_output(output, ZEPI_OMC_OUTCTL_OUTMODE_ID, mode);
            }
            set_output(output, ZEPI_OMC_OUTCTL_OUTLFEON_ID, 1);
        }
        // In the QMF modes there are no PCM descriptors; check_qmf_output() reads the result from
        // obj_buffer instead, which shares output_memory_ with the PCM channels.
        out_.outputs = has_qmf_output() ? nullptr : descriptors_;
        out_.obj_buffer = output_memory_.data();
        out_.ac3_buffer = &ac3_descriptor_;
        out_.mixdata = &mixdata_;
        out_.frame_mdat = &downmix_;
        out_.loudness[0] = &loudness_[0];
        out_.loudness[1] = &loudness_[1];
        return true;
    }

    void run(const Step& step)
    {
        Arguments arguments(step);
        switch (step.kind) {
            case kFrame:
            case kRawBytes: feed(step.bytes, 0); break;
            case kSecondInputFrame: feed(step.bytes, 1); break;
            case kSwappedFrame: feed(test::byte_swapped(step.bytes), 0); break;
            case kOutputParameter: change_output_parameter(arguments); break;
            case kProcessParameter: change_process_parameter(arguments); break;
            case kSampleFormat: change_format(arguments); break;
            case kEndOfStream: end_stream(); break;
            case kQueries: query(); break;
            case kRecovery: recover(); break;
            default: break;
        }
    }

    bool is_spent() const { return slices_ >= kMaxSlices; }
    void close() { FUZZ_REQUIRE(zepi_omc_close(instance()) == ZEPI_OMC_OK); }

private:
    omc_ctx* instance() const { return static_memory_.data<omc_ctx>(); }
    // These comparisons rely on the order of the mode constants: the object modes come last, and
    // among them those with QMF output.
    bool has_objects() const { return init_.process_mode >= ZEPI_OMC_MODE_OBJECTS_PCM; }
    bool has_qmf_output() const { return init_.process_mode >= ZEPI_OMC_MODE_OBJECTS_QMF; }

    void set_output(int output, int id, int32_t value)
    {
        zepi_omc_setoutparam(instance(), output, id, &value, sizeof value);
    }

    void change_output_parameter(Arguments& arguments)
    {
        // output may lie beyond num_outputs and id one past DECORRMODE, so refusals are part of
        // the run; the results of both calls are ignored.
        const int output = arguments.below(4);
        const int id = arguments.below(ZEPI_OMC_OUTCTL_DECORRMODE_ID + 2);
        int32_t value = static_cast<int8_t>(arguments.byte());
        int32_t size = 0;
        set_output(output, id, value);
        zepi_omc_getoutparam(instance(), output, id, &value, &size);
    }

    void change_process_parameter(Arguments& arguments)
    {
        // id reaches one past FORCEDOWNMIX. A value set here can change what feed() and recover()
        // depend on, which is why they ask the instance instead of init_.
        const int id = arguments.below(ZEPI_OMC_CTL_FORCEDOWNMIX_ID + 2);
        int32_t value = static_cast<int8_t>(arguments.byte());
        int32_t size = 0;
        zepi_omc_setprocessparam(instance(), id, &value, sizeof value);
        zepi_omc_getprocessparam(instance(), id, &value, &size);
    }

    int32_t process_parameter(int id) const
    {
        int32_t value = 0;
        int32_t size = 0;
        zepi_omc_getprocessparam(instance(), id, &value, &size);
        return value;
    }

    void change_format(Arguments& arguments)
    {
        const uint32_t stride = arguments.flag() ? 2 : 1;
        // One stride holds for all outputs, while each output gets a sample type of its own. Types
        // other than float are processed but skipped by check_pcm_outputs().
        for (tqs_buffer& descriptor : descriptors_) {
            descriptor.stride = stride;
            descriptor.data_type = arguments.one_of(kSampleTypes);
        }
    }

    // With two inputs, a slice is processed when the main one is complete.
    void feed(std::span<const uint8_t> bytes, int input)
    {
        if (input == 1 && process_parameter(ZEPI_OMC_CTL_DUALINPUT_ID) == 0) return;
        // A call that takes no byte completes a slice from bytes or frames that the input holds
        // already: those behind a sync word inside a damaged frame, and the lost frames that a
        // sound one vouched for. Those run out.
        constexpr int kMostCallsWithoutInput = 1024;
        int calls_without_input = 0;
        // process() may use up the budget inside this loop, and then the rest of the bytes is left
        // unread.
        while (!bytes.empty() && !is_spent()) {
            int32_t consumed = 0;
            int32_t complete = 0;
            zepi_omc_addbytes(instance(), bytes.data(), static_cast<int32_t>(bytes.size()), input,
                              &consumed, &complete);
            FUZZ_REQUIRE(consumed >= 0 && consumed <= std::ssize(bytes));
            // A call that neither takes bytes nor completes a slice would repeat forever.
            FUZZ_REQUIRE(consumed > 0 || complete != 0);
            calls_without_input = consumed > 0 ? 0 : calls_without_input + 1;
            FUZZ_REQUIRE(calls_without_input <= kMostCallsWithoutInput);
            bytes = bytes.subspan(consumed);
            if (complete != 0 && input == 0) process();
        }
    }

    void end_stream()
    {
        // Declares both inputs complete whatever has arrived, so that a partly filled slice is
        // processed too.
        zepi_omc_timeslicecomplete(instance(), 0);
        zepi_omc_timeslicecomplete(instance(), 1);
        process();
        // What the decoder holds back plays out in slices of silence after the last one.
        for (int i = 0; i < 2 && zepi_omc_ringout(instance(), 0) == ZEPI_OMC_OK; ++i) process();
    }

    void process()
    {
        // Counted before the call, so failed slices use up the budget as well.
        ++slices_;
        // Nothing in the dynamic memory may be needed from one slice to the next. Four bytes of
        // 0xFF are a NaN as a float, so a stale value read from here tends to show up in the
        // finite checks.
        dynamic_memory_.fill(0xFF);
        result_ = zepi_omc_processtimeslice(instance(), &out_);
        // Mixing is tried even after a failed slice, and before the checks, which therefore see
        // the output as mixing left it.
        if (init_.mixer != 0) zepi_omc_do_mixing(instance(), &out_);
        if (result_ != ZEPI_OMC_OK) return;
        // Comes before the output checks, which use blocks as the length of what they read.
        FUZZ_REQUIRE(out_.blocks <= test::kMaxBlocks);
        FUZZ_REQUIRE(out_.ac3_written == 0 || out_.ac3_bytes <= ac3_memory_.size());
        has_qmf_output() ? check_qmf_output() : check_pcm_outputs();
    }

    void check_pcm_outputs() const
    {
        for (int output = 0; output < init_.num_outputs; ++output) {
            const tqs_buffer& pcm = descriptors_[output];
            // Integer samples cannot be infinite or NaN, so only float outputs are read.
            if (out_.written[output] == 0 || pcm.data_type != TQS_DATA_FLOAT) continue;
            for (const void* channel : std::span(pcm.data, pcm.channel_count)) {
                FUZZ_REQUIRE(all_finite(static_cast<const float*>(channel),
                                        out_.blocks * test::kBlockLength, pcm.stride));
            }
        }
    }

    void check_qmf_output() const
    {
        if (out_.written[0] == 0) return;
        for (int channel = 0; channel < out_.obj_active_channels; ++channel) {
            // The output memory begins with a table of channels, each a table of slots, each slot
            // 64 complex values. For six blocks, 24 slots of 128 floats are read per channel.
            tqs_cplx** const slots = output_memory_.data<tqs_cplx**>()[channel];
            for (const tqs_cplx* slot : std::span(slots, kQmfSlotsPerBlock * out_.blocks)) {
                FUZZ_REQUIRE(all_finite(&slot->re, 2 * kQmfBands));
            }
        }
    }

    void query()
    {
        omc_pymora_mdat container;
        zepi_omc_pymoraquickaccess(instance(), &out_);
        for (int extractor = 0; extractor <= ZEPI_OMC_ASSOCIATED_EXTRACTOR; ++extractor) {
            zepi_omc_get_pymora_mdat(instance(), extractor, &container);
        }
        for (const int input : {0, 1}) {
            omc_timeslice_mdat slice;
            if (zepi_omc_gettimeslice_mdat(instance(), input, &slice) != ZEPI_OMC_OK) continue;
            for (const omc_frame_mdat* frame : slice.frames) {
                if (frame != nullptr) query_frame(frame->frm_id);
            }
        }
    }

    void query_frame(uint32_t id) const
    {
        omc_bsi_mdat header;
        // One entry per possible block, as this query is given an array while the other two get a
        // single structure.
        omc_audblk_mdat blocks[test::kMaxBlocks];
        omc_auxdata_mdat auxiliary;
        zepi_omc_getframe_mdat(instance(), id, ZEPI_OMC_MDAT_BSI, &header);
        zepi_omc_getframe_mdat(instance(), id, ZEPI_OMC_MDAT_AUDBLK, blocks);
        zepi_omc_getframe_mdat(instance(), id, ZEPI_OMC_MDAT_AUXDATA, &auxiliary);
    }

    // Ends the script.
    void recover()
    {
        // Gives the recovery stream the full budget, whatever the script has used.
        slices_ = 0;
        // An error to begin with, so that a recovery stream that completes no slice fails the
        // requirement below.
        result_ = ZEPI_OMC_ERR_UNAVAILABLE;
        feed(recovery_stream(), 0);
        slices_ = kMaxSlices;
        // Objects refuse some output settings.
        if (has_objects() && result_ == ZEPI_OMC_ERR_UNSUPPORTED) return;
        FUZZ_REQUIRE(result_ == ZEPI_OMC_OK);
        // Without a main output, or when the instance only converts, no PCM is expected. The mode
        // is read back, since a parameter step may have changed it.
        if (init_.num_main_outputs == 0 ||
            process_parameter(ZEPI_OMC_CTL_PROCESSMODE_ID) == ZEPI_OMC_MODE_CONVERT)
            return;
        FUZZ_REQUIRE(out_.written[0] == 1 && out_.blocks == test::kMaxBlocks);
        FUZZ_REQUIRE(out_.frame_status[ZEPI_OMC_MAIN_PROGRAM] == ZEPI_OMC_FRAME_GOOD);
    }

    // The order of these members matters: the memories take their sizes from sizes_, and
    // ac3_pointer_ and ac3_descriptor_ are built from the ones above them. Descriptors and out_
    // point into the player, so it must stay where it was built.
    const omc_init_params init_;
    const omc_mem_sizes sizes_;
    test::GuardedMemory static_memory_{sizes_.omcStatic};
    test::GuardedMemory dynamic_memory_{sizes_.omcDynamic};
    test::GuardedMemory output_memory_{sizes_.outputBuffers};
    test::GuardedMemory ac3_memory_{sizes_.zeOutputBuffers};
    std::vector<void*> tables_[ZEPI_OMC_MAX_OUTPUTS];
    tqs_buffer descriptors_[ZEPI_OMC_MAX_OUTPUTS]{};
    void* ac3_pointer_ = ac3_memory_.data();
    tqs_buffer ac3_descriptor_{1, 1, 0, &ac3_pointer_};
    omc_mixdata mixdata_{};
    omc_downmix_mdat downmix_{};
    omc_loudness_mdat loudness_[2]{};
    omc_out_params out_{};
    int32_t result_ = ZEPI_OMC_OK;  // of the last slice
    int slices_ = 0;
};

void run(const Script& script)
{
    const bool has_setup = !script.empty() && script[0].kind == kSetup;
    const Step setup = has_setup ? script[0] : Step{};
    const omc_init_params init = configuration(Arguments(setup));
    omc_mem_sizes sizes{};
    // A configuration that is refused here or by open() ends the script without an error.
    if (zepi_omc_query_init_mem(&init, &sizes) != ZEPI_OMC_OK) return;
    Player player(init, sizes);
    if (!player.open()) return;
    for (const Step& step : script) {
        if (!player.is_spent()) player.run(step);
    }
    player.close();
}

void repair(Step& step)
{
    if (step.kind >= kFrame && step.kind <= kSwappedFrame) repair_frame(step.bytes);
}

// In the order in which configuration() reads it. Output 0 has six channels, or eight when wide.
Step setup(zepi_omc_process_mode mode, bool is_wide, bool mixes = false,
           bool has_two_inputs = false)
{
    // mixes appears twice: it adds an output beside the main one and then switches the mixer on.
    // The zero before it gives one main output.
    return {kSetup, {static_cast<uint8_t>(mode), 0, mixes, mixes, has_two_inputs, is_wide}};
}

std::vector<Script> seeds()
{
    std::vector<Script> scripts;
    const auto add = [&](const Script& head, const std::vector<SeedStream>& streams,
                         bool has_two_inputs = false) {
        for (const SeedStream& frames : streams) {
            Script script = head;
            // i ^ 1 swaps neighbours, so frames 0, 1, 2, 3 go out as 1, 0, 3, 2. With two inputs
            // the number of frames has to be even, or the last index runs past the end.
            for (size_t i = 0; i < frames.size(); ++i) {
                // The associated input goes first, since the main one sets the pace.
                script.push_back(has_two_inputs
                                     ? Step{i % 2 == 0 ? kSecondInputFrame : kFrame, frames[i ^ 1]}
                                     : Step{kFrame, frames[i]});
            }
            script.insert(script.end(), {{kEndOfStream}, {kQueries}});
            if (scripts.size() % 8 == 0) script.push_back({kRecovery});
            scripts.push_back(script);
        }
    };
    const Step mixing{kProcessParameter, {ZEPI_OMC_CTL_MIXASSOCIATED_ID, 1}};
    const Step stereo{kOutputParameter, {0, ZEPI_OMC_OUTCTL_OUTMODE_ID, ZEPI_OMC_OUTMODE_LT_RT}};
    const Step limited{kOutputParameter, {0, ZEPI_OMC_OUTCTL_DRCMODE_ID, 4}};
    const Step watching{kProcessParameter, {ZEPI_OMC_CTL_WATCH_ID, 1}};
    const Step with_watch_slot{kSetup, {ZEPI_OMC_MODE_DECODE, 0, 0, 0, 0, 1, 0, 0, 0, 1}};

    const std::vector<SeedStream> tools = coding_tool_streams();
    add({setup(ZEPI_OMC_MODE_DECODE, false), stereo, limited}, tools);
    add({setup(ZEPI_OMC_MODE_DECODE_AND_CONVERT, false)}, tools);
    add({setup(ZEPI_OMC_MODE_CONVERT, false)}, {tools.back(), tools[tools.size() / 2]});
    add({with_watch_slot, watching, {kSampleFormat, {1, 1}}}, wide_streams());
    add({setup(ZEPI_OMC_MODE_DECODE, true, true), mixing}, two_program_streams(1));
    add({setup(ZEPI_OMC_MODE_DECODE, false, true, true), mixing}, two_program_streams(0), true);
    for (const auto mode :
         {ZEPI_OMC_MODE_OBJECTS_PCM, ZEPI_OMC_MODE_OBJECTS_QMF, ZEPI_OMC_MODE_RENDERED_QMF}) {
        add({setup(mode, true)}, object_streams());
        add({setup(mode, true)}, {wide_streams().front()});
    }
    for (const SeedStream& stream : {tools.front(), tools.back(), wide_streams().front()}) {
        // Sent as kRawBytes, since repair() would change the damaged bytes if they came as a
        // frame.
        for (const Bytes& start : damaged_starts(stream)) {
            scripts.push_back({setup(ZEPI_OMC_MODE_DECODE, true),
                               {kRawBytes, start},
                               {kEndOfStream},
                               {kQueries}});
        }
    }
    return scripts;
}

}  // namespace

const Target kTarget{kKindCount, run, seeds, repair};

}  // namespace fuzz

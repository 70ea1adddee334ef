// EMDF containers and their payloads, each straight into its reader; JOC and OAMD go on through the
// object decoder and the renderer. The first byte of a step selects the reader. An accepted
// container is also signed again and merged with itself, the payloads of the latest container are
// moved onto the frames of another rate, and the objects of the latest OAMD payload are panned on
// layouts other than the decoder's, with their extent.
#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

#include "decoder/client/program_info.h"
#include "decoder/metadata/framework/combine.h"
#include "decoder/metadata/framework/frame_container.h"
#include "decoder/metadata/framework/output_form.h"
#include "decoder/metadata/loudness/reader.h"
#include "decoder/metadata/transcode/retime.h"
#include "decoder/objects/render/gain_generator.h"
#include "decoder/objects/render/translator.h"
#include "tests/decoder/objects/oamd/records.h"
#include "tests/fuzz/support/engine.h"
#include "tests/fuzz/support/frames.h"
#include "tests/support/measure.h"
#include "tests/support/object_rig.h"
#include "tests/support/stream/object_stream.h"
#include "tests/support/stream/stock_streams.h"

namespace fuzz {
namespace {

using namespace omc;
using test::GuardedMemory;

enum Kind : uint8_t {
    kContainer,
    kLoudness,
    kProgramInfo,
    kJoc,   // kept for the frames that follow
    kOamd,  // the same
    kObjectFrame,
    kPanning,   // of the latest OAMD payload
    kRetiming,  // of the latest container
    kKindCount
};

// Bounds the object frames of a script; further ones are ignored.
constexpr int kMaxFrames = 4;
constexpr size_t kArenaBytes = 8192;

// One opened instance of the metadata framework, for writing or for parsing. Mostly built as a
// temporary, which lives until the end of the call that uses it, so whatever a caller reads
// afterwards has to lie in memory of its own.
class Framework {
public:
    // handle is declared before the memories because their sizes come from the query that fills
    // it; only then are the blocks attached and the instance initialised.
    explicit Framework(PymMode mode)
        : handle(sized(mode)), instance_(handle.instance_size), work_(handle.work_size)
    {
        handle.instance_block = instance_.data();
        handle.work_block = work_.data();
        FUZZ_REQUIRE(!failed(zep_omc_int_pym_init(handle, mode, 0, nullptr, library_key_table())));
    }

    pym_handle handle;

private:
    static pym_handle sized(PymMode mode)
    {
        pym_handle sizes;
        zep_omc_int_pym_query_mem(mode, 0, nullptr,
                                  static_cast<uint32_t>(library_key_table().size()), sizes);
        return sizes;
    }

    GuardedMemory instance_;
    GuardedMemory work_;
};

// Packs a set into a buffer of its own and cuts it to the size reported. read_container() compares
// two such results byte for byte.
Bytes output_form(const pym_md_set& set)
{
    Bytes form(kArenaBytes);
    uint64_t size = 0;
    FUZZ_REQUIRE(
        !failed(zep_omc_int_pym_pack_md_set(Framework(PymMode::write).handle, set, form, size)));
    form.resize(size);
    return form;
}

// A set's payloads in an order of their own: a container sends the most important first.
auto sorted_payloads(const pym_md_set& set)
{
    std::vector<std::tuple<uint64_t, uint32_t, uint8_t, uint8_t, bool, uint64_t, bool, uint64_t,
                           bool, uint64_t, bool, uint8_t, Bytes>>
        sorted;
    for (const pym_payload* payload : set.entries()) {
        // Names the members in the order of their declaration, so a member added to pym_payload
        // stops this from compiling until it is named here.
        const auto& [id, flags, priority, proc_allowed, smploffste, duratione, groupide, codecdatae,
                     codecdata, smploffst, duration, groupid, size, bytes] = *payload;
        // The bytes are copied, so that sets are compared by content and not by address. Optional
        // values are compared even where their flag is unset.
        sorted.emplace_back(id, flags, priority, proc_allowed, smploffste, smploffst, duratione,
                            duration, groupide, groupid, codecdatae, codecdata,
                            Bytes(bytes, bytes + size));
    }
    std::ranges::sort(sorted);
    return sorted;
}

// Signed for a frame of its own, an accepted set is read back with the same payloads, when it is
// sent whole.
void resend(const pym_md_set& set)
{
    // The frame's content is arbitrary, but writer and reader must be given the same one, since
    // the signature has to be verified against it.
    static const Bytes frame(100, 0x5A);
    const BitBudget budget{.capacity = 8 * kArenaBytes,
                           .primary_length = set.config.primary_length,
                           .secondary_length = set.config.secondary_length};
    Bytes sent(kArenaBytes);
    uint64_t size = 0;
    // Anything but ok ends the check, also a result that failed() would let pass, as the set may
    // then have been sent in part.
    if (zep_omc_int_pym_get_bitstream(Framework(PymMode::write).handle, budget, set, {frame}, sent,
                                      size) != PymResult::ok) {
        return;
    }
    sent.resize(size);
    const GuardedMemory arena(kArenaBytes);
    pym_md_mem memory{.size = arena.size(), .start = arena.data()};
    ProtectionStatus status{};
    FUZZ_REQUIRE(zep_omc_int_pym_get_md(Framework(PymMode::parse).handle, {frame}, sent, status,
                                        memory) == PymResult::ok);
    FUZZ_REQUIRE(status == ProtectionStatus::verified);
    // The set lies at the start of the arena, where the parser places it.
    const pym_md_set& received = *arena.data<pym_md_set>();
    FUZZ_REQUIRE(received.config.key_id == set.config.key_id);
    FUZZ_REQUIRE(sorted_payloads(received) == sorted_payloads(set));
}

// Merged with itself, a set holds each of its payloads twice.
void merge_twice(const pym_md_set& set)
{
    const pym_md_set* sets[]{&set, &set};
    // Larger than the arena of one set, as the merged set holds its payloads twice.
    const GuardedMemory arena(3 * kArenaBytes);
    pym_md_mem memory{.size = arena.size(), .start = arena.data()};
    std::span<pym_md_set*> merged;
    if (zep_omc_int_pym_combine_md_sets(Framework(PymMode::write).handle, sets, merged, memory) !=
        PymResult::ok) {
        return;
    }
    FUZZ_REQUIRE(merged.size() == 1);
    const auto once = sorted_payloads(set);
    // Payloads A, B become A, A, B, B once sorted, which is what the one merged set has to hold.
    auto twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    std::ranges::sort(twice);
    FUZZ_REQUIRE(sorted_payloads(*merged[0]) == twice);
}

// A container stays as it was, and what is accepted of it survives the output form.
void read_container(const Bytes& received)
{
    ProgramInfoBytes program_info;
    uint32_t size = 0;
    pym_parser_get_pi_pd(program_info, size, received);

    // The parser gets a copy that it may write to, and the comparison below requires the bytes to
    // be as they were, also after a failure.
    Bytes container = received;
    const GuardedMemory arena(kArenaBytes);
    pym_md_mem memory{.size = arena.size(), .start = arena.data()};
    ProtectionStatus status{};
    const PymResult result =
        zep_omc_int_pym_get_md(Framework(PymMode::parse).handle, {}, container, status, memory);
    FUZZ_REQUIRE(container == received);
    if (!failed(result)) {
        // The form, the resending and the merge need the set in the arena, so they come before the
        // unpacking, which reuses that memory. Packing the unpacked set must give the same form
        // again.
        const Bytes form = output_form(*arena.data<pym_md_set>());
        resend(*arena.data<pym_md_set>());
        merge_twice(*arena.data<pym_md_set>());
        FUZZ_REQUIRE(!failed(zep_omc_int_pym_unpack_md_set(form, memory)));
        FUZZ_REQUIRE(output_form(*arena.data<pym_md_set>()) == form);
    }
    // Last, since it writes over the arena: received bytes taken for an output form, with any
    // result accepted.
    zep_omc_int_pym_unpack_md_set(received, memory);
}

// What is kept of a container's payloads lies in the output frame.
void retime(const Bytes& received, Arguments arguments)
{
    constexpr uint64_t kRates[] = {48000, 44100, 32000, 24000, 96000, 1};
    constexpr uint64_t kLengths[] = {1536, 1024, 768, 256, 2048, 1};
    // The braces fix the order in which the arguments are read. The first seed's bytes 1, 1, 0, 0,
    // 1 give input frames of 1024 samples at 44100, an output frame of 1536 at 48000, and two
    // input frames. Its output start of 1600 at 48000 is sample 1470 at 44100, which lies in the
    // second frame.
    const FrameTiming input{arguments.one_of(kRates), arguments.one_of(kLengths)};
    const FrameTiming output{arguments.one_of(kRates), arguments.one_of(kLengths)};
    const std::vector<FrameTiming> frames(1 + arguments.below(4), input);
    const pym_transcode_desc description{.processing = arguments.byte(),
                                         .output = output,
                                         .input_frames = frames,
                                         .output_start = {arguments.value(), output.rate},
                                         .input_start = {arguments.value(), input.rate}};

    Bytes container = received;
    const GuardedMemory arena(kArenaBytes);
    pym_md_mem memory{.size = arena.size(), .start = arena.data()};
    ProtectionStatus status{};
    const Framework reader(PymMode::parse);
    if (failed(zep_omc_int_pym_get_md(reader.handle, {}, container, status, memory))) return;
    std::vector<InputSet> inputs;
    // The one set that was read stands for each input frame, so the same payloads arrive up to
    // four times.
    for (uint32_t frame = 0; frame < frames.size(); ++frame) {
        inputs.push_back({frame, arena.data<pym_md_set>()});
    }

    const GuardedMemory output_arena(frames.size() * kArenaBytes);
    pym_md_mem output_memory{.size = output_arena.size(), .start = output_arena.data()};
    std::span<pym_md_set*> outputs;
    if (failed(zep_omc_int_pym_get_transcoded_md(Framework(PymMode::write).handle, description,
                                                 inputs, outputs, output_memory))) {
        return;
    }
    FUZZ_REQUIRE(outputs.size() <= inputs.size());
    for (const pym_md_set* set : outputs) {
        for (const pym_payload* payload : set->entries()) {
            // The offset counts only when its flag is set. It must be below the output length, so
            // for a frame of one sample only offset 0 passes.
            FUZZ_REQUIRE(!payload->smploffste || payload->smploffst < output.length);
        }
    }
}

// Lives for a whole script, so state from one payload is there when the next is read.
class LoudnessReader {
public:
    LoudnessReader()
    {
        FUZZ_REQUIRE(zep_omc_int_intloud_open(reader_, memory_.data()) == IntloudResult::ok);
    }

    void read(Bytes bytes)
    {
        pym_payload payload{.id = kPayloadIdLoudness, .size = bytes.size(), .bytes = bytes.data()};
        pym_payload* slot = &payload;
        pym_md_set set{.payload_count = 1, .payloads = &slot};
        LoudnessStatus status{};
        zep_omc_int_intloud_dec_process({.main_valid = true, .main = &set}, reader_, status);
        FUZZ_REQUIRE(status == LoudnessStatus::valid || !reader_.updated);
    }

private:
    static uint64_t memory_size()
    {
        uint64_t size = 0;
        zep_omc_int_intloud_query_mem(size);
        return size;
    }

    GuardedMemory memory_{memory_size()};
    intloud_ctx reader_;
};

// What can be written again can also be read again.
void read_oamd(const Bytes& payload)
{
    Record record({32, 8});
    if (!record.parse(payload)) return;
    // An empty result means that the record cannot be written and is accepted; otherwise the bytes
    // must parse.
    const Bytes again = serialize(*record);
    FUZZ_REQUIRE(again.empty() || record.parse(again));
}

class ObjectPlayer {
public:
    // The first frame chooses the path.
    void play(Arguments arguments)
    {
        using enum test::ObjectPath;
        constexpr test::ObjectPath kPaths[] = {rendered, rendered, qmf, pcm};
        constexpr uint32_t kBlockCounts[] = {6, 6, 6, 6, 6, 3, 2, 1};
        static const test::Channels bed =
            test::programme_channels(kMaxBedChannels, kJocFrameSamples);
        // Counts first: frames 1 to 4 are played and the fifth returns here.
        if (++frames_ > kMaxFrames) return;
        const test::ObjectPath path = arguments.one_of(kPaths);
        // The path argument is read for each frame, though only the first one uses it, so that the
        // later arguments keep their positions.
        if (!rig_) rig_.emplace(path);

        // The changes are made to a copy, so that what this frame leaves out is back for the next
        // one, and the stored payloads stay until run() replaces them.
        test::ObjectInput frame = input;
        frame.bed_channels = arguments.flag() ? 8 : 6;
        frame.blocks = arguments.one_of(kBlockCounts);
        if (arguments.flag()) frame.oamd.reset();
        if (arguments.flag()) frame.oamd_offset = arguments.value();
        if (arguments.flag()) frame.status = ObjectStatus::unsuitable;
        // Has to come before process(): nothing that a frame left in scratch memory may matter to
        // the next.
        rig_->spoil_scratch();
        rig_->process(bed, 0, frame);
        check_output(frame.blocks);
    }

    test::ObjectInput input;

private:
    void check_output(uint32_t blocks) const
    {
        const jocd_state& state = rig_->state();
        FUZZ_REQUIRE(state.channel_count <= rig_->channel_count());
        for (uint32_t channel = 0; channel < state.channel_count; ++channel) {
            // PCM is checked as 256 samples per block, the other modes as 4 slots of 64 complex
            // values, which is 512 floats per block.
            if (rig_->ctx.object_mode == kObjectModePcm) {
                const auto* samples = static_cast<const float*>(rig_->pcm_channels[channel]);
                FUZZ_REQUIRE(test::all_finite({samples, 256 * blocks}));
                continue;
            }
            for (const tqs_cplx* slot : std::span(state.qmf_output[channel], 4 * blocks)) {
                FUZZ_REQUIRE(test::all_finite({&slot->re, 2 * 64}));
            }
        }
    }

    std::optional<test::ObjectRig> rig_;
    int frames_ = 0;
};

// The decoder renders to 5.1.2 only and leaves extents off; these layouts have the speakers that
// it lacks, or lack those that it has.
class Panner {
public:
    void pan(const Bytes& payload, Arguments arguments)
    {
        const int layout = arguments.below(std::size(kLayouts));
        const bool height_snap = arguments.flag();
        // A negative value becomes a large position: -1 turns into 4294967295.
        const auto position = static_cast<uint32_t>(arguments.value());
        Record record(kLimits);
        if (!record.parse(payload)) return;
        std::array<oari_obj_input, kLimits.max_objects> objects{};
        oari_prog_input program{};
        uint32_t remaining_ramp = 0;
        uint32_t ramp_duration = 0;
        const uint32_t count = zep_omc_int_oamd_trans_read_oamdi(*record, position, remaining_ramp,
                                                                 ramp_duration, program, objects);

        // Generators are made on first use and kept for later scripts, one for each pair of layout
        // and snap: at most 9 * 2 = 18.
        Generator& generator = generators_[layout][height_snap];
        if (!generator) generator.emplace(kLayouts[layout], height_snap);
        for (const oari_obj_input& object : std::span(objects).first(count)) {
            // The address comparison is true for the first object alone.
            generator->pan(object, program, &object == objects.data());
        }
    }

private:
    // Room for the largest ISF bed, which the decoder has no room for.
    static constexpr oamdi_init_info kLimits{32, 8};
    static constexpr fboar_output_mask kLayouts[] = {kOutput512, 0x1,   0xF,    0x1F,   0x10F,
                                                     0x111F,     0xA0F, 0x120F, 0x7FFFF};

    // Setting one up builds the extent's tables, which takes long.
    class ExtentGenerator {
    public:
        // The generator is set up inside memory_, and the number of gains is asked of it, so the
        // members have to stay in this order.
        ExtentGenerator(fboar_output_mask mask, bool height_snap)
            : memory_(zep_omc_int_omg_query_memory(mask, true)),
              scratch_(zep_omc_int_omg_query_scratch(true)),
              generator_(*zep_omc_int_omg_init(mask, true, height_snap, memory_.data())),
              gains_(zep_omc_int_omg_speaker_count_get(generator_))
        {
        }

        void pan(const oari_obj_input& object, const oari_prog_input& program, bool is_first)
        {
            zep_omc_int_omg_process(generator_, object, program, is_first, gains_, scratch_.data());
            FUZZ_REQUIRE(test::all_finite(gains_));
            // Writes to the same gains, which is why those from the step before are checked first.
            zep_omc_int_omg_width_gains_get(generator_, object, nullptr, false, gains_,
                                            scratch_.data());
            FUZZ_REQUIRE(test::all_finite(gains_));
        }

    private:
        GuardedMemory memory_;
        GuardedMemory scratch_;
        omg_ctx& generator_;
        std::vector<float> gains_;
    };
    using Generator = std::optional<ExtentGenerator>;

    static inline Generator generators_[std::size(kLayouts)][2];
};

void run(const Script& script)
{
    LoudnessReader loudness;
    ObjectPlayer objects;
    Panner panner;
    // The latest payloads, for the steps that work on them later. They are kept even if a reader
    // refused them, and are empty before the first.
    Bytes container;
    Bytes oamd;
    for (const Step& step : script) {
        switch (step.kind) {
            case kContainer:
                read_container(step.bytes);
                container = step.bytes;
                break;
            case kLoudness: loudness.read(step.bytes); break;
            case kProgramInfo: FUZZ_REQUIRE(pym_parser_get_dyn_rng_prof(step.bytes) < 8); break;
            case kJoc: objects.input.joc = step.bytes; break;
            case kOamd:
                read_oamd(step.bytes);
                objects.input.oamd = oamd = step.bytes;
                break;
            case kPanning: panner.pan(oamd, Arguments(step)); break;
            case kRetiming: retime(container, Arguments(step)); break;
            default: objects.play(Arguments(step));
        }
    }
}

void repair(Step& step)
{
    // A changed container no longer matches its signature. It is signed over no frame, to agree
    // with the empty frame list that read_container() and retime() pass.
    if (step.kind == kContainer) sign_container(step.bytes, {});
}

test::JocObject random_joc_object(int channels, test::Random& random)
{
    constexpr int kBandCounts[] = {1, 3, 5, 7, 9, 12, 15, 23};
    const int bands = kBandCounts[random.between(0, 7)];
    const bool is_sparse = random.between(0, 1) == 0;
    const bool is_steep = random.between(0, 1) == 0;
    const auto row = [&](int highest) {
        std::vector<int> values(bands);
        for (int& value : values) value = random.between(0, highest);
        return values;
    };
    test::JocObject object{.fine = random.between(0, 1) == 0};
    object.points.resize(random.between(0, 2));
    for (test::JocMatrix& point : object.points) {
        // row(95) is drawn once, so in a dense matrix each channel gets the same values. A sparse
        // one has a single row and names a channel from 0 to channels - 1 for each band.
        point.values.assign(is_sparse ? 1 : channels, row(95));
        if (is_sparse) point.positions = row(channels - 1);
        // One slot per point, so the number of steep slots matches the points.
        if (is_steep) object.steep_slots.push_back(random.between(1, 23));
    }
    return object;
}

// Random object metadata, with as many objects in the JOC payload as it needs.
Script object_seed(uint8_t turn, test::Random& random)
{
    Record record({16, turn % 2 == 0 ? 2u : 8u});
    randomise(*record, random);
    const int config = turn % 5;
    const bool is_wide = config != 0 && config != 3;
    test::JocFrame joc{.sequence_counter = 0, .downmix_config = config};
    // turn % 3 / 2 is 1 when the remainder is 2, otherwise 0: for 10 objects, turns 3 and 4 ask
    // for 10 and turn 5 for 9. At least one is made.
    const size_t count = std::max<size_t>(record->object_count - turn % 3 / 2, 1);
    while (joc.objects.size() < count)
        joc.objects.push_back(random_joc_object(is_wide ? 7 : 5, random));

    // The bytes follow play(): path, then bed width. Each eighth turn starts with 3, the PCM
    // entry, and wide downmixes ask for a bed of eight channels.
    const Step frame{kObjectFrame, {static_cast<uint8_t>(turn % 8 == 7 ? 3 : 0), is_wide}};
    Script script{{kOamd, serialize(*record)}, {kJoc, test::write_joc(joc)}, frame};
    // The second payload differs only in its counter, so that it follows on from the first.
    ++joc.sequence_counter;
    script.insert(script.end(), {{kJoc, test::write_joc(joc)}, frame});
    // At the first update, and after the last one has ended.
    for (const int position : {0, 32000}) {
        // The turn selects the layout and turn / 8 the height snap, followed by the position.
        script.push_back(
            {kPanning, with_words({turn, static_cast<uint8_t>(turn / 8)}, {position})});
    }
    return script;
}

std::vector<Script> seeds()
{
    const test::EmdfContainer container{
        .payloads = {test::loudness_payload(),
                     test::program_info_payload(3),
                     {.id = 40,
                      .bytes = {1, 2},
                      .smploffst = 2048,
                      .duration = 9,
                      .groupid = 20,
                      .codecdata = 5},
                     {.id = 11, .frame_aligned = true, .create_duplicate = true}}};
    const test::ObjectScene scene{.objects = {test::fixed_object({}, {.x = 0.2, .z = 1})}};
    // Two input frames at 44.1 kHz onto an output frame at 48 kHz that starts in the second; then
    // other rates, lengths and starts.
    std::vector<Script> scripts{{{kContainer, test::emdf_body(container, {})},
                                 {kRetiming, with_words({1, 1, 0, 0, 1, 0}, {1600, 0})},
                                 {kRetiming, with_words({0, 2, 3, 4, 3, 0}, {-300, 100})}},
                                {{kLoudness, test::loudness_payload().bytes}},
                                {{kProgramInfo, test::program_info_payload(3).bytes}},
                                {{kOamd, test::scene_oamd(scene, 0)}},
                                {{kOamd, test::scene_oamd(scene, 0)},
                                 {kJoc, test::scene_joc(scene, 0)},
                                 {kObjectFrame},
                                 {kJoc, test::scene_joc(scene, 1)},
                                 {kObjectFrame}}};
    const Bytes largest_isf_bed = test::write_oamd({.updates = {{}}, .isf = 6});
    for (const uint8_t layout : {uint8_t{0}, uint8_t{5}, uint8_t{8}}) {
        scripts.push_back({{kOamd, largest_isf_bed}, {kPanning, {layout}}});
    }
    test::Random random(1);
    // 90 turns go three times through the 30 combinations of turn % 2, turn % 3 and turn % 5.
    for (uint8_t turn = 0; turn < 90; ++turn) scripts.push_back(object_seed(turn, random));
    return scripts;
}

}  // namespace

const Target kTarget{kKindCount, run, seeds, repair};

}  // namespace fuzz

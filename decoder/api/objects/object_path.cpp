/*
 * Takes a slice's bed and metadata through the object decoder and reports the outcome in the
 * caller's record. The caller's block has to be attached first, as PCM or QMF. Each call then
 * queues the bed's DRC gains, judges whether the frame can carry objects, runs the decoder and
 * counts the active channels. Last it moves the gain rows on and keeps the channel count and map,
 * which the next call needs when the output switches between bed and objects.
 */
#include "decoder/api/objects/object_path.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "decoder/api/output/channel_map.h"
#include "decoder/api/output/hand_over.h"
#include "decoder/objects/joc/qmf_channel.h"

namespace omc {
namespace {

// The output is 1217 samples behind the bed as PCM and 928 as QMF slots, which is where the gain of
// a frame's first block has to stand in each row.
constexpr int kPcmGainPosition = 5;
// In blocks of 256 samples the two delays come to 4.75 and 3.63, rounded up to 5 and 4.
constexpr int kQmfGainPosition = 4;

void queue_gains(ObjectPath& path, const bed_ctx& source, int blocks)
{
    jocd_state& state = *path.decoder.state;
    for (int block = 0; block < blocks; ++block) {
        // Blocks that were not decoded repeat the last gain: of 6 blocks with 4 decoded, blocks 4
        // and 5 take that of block 3.
        if (block < source.fed->decoded_blocks) {
            const DrcWord& word = source.applied_drc[source.fed->start_block + block];
            path.last_gain = {.exponent = static_cast<int16_t>(word.gain_exponent),
                              .factor = word.gain_mantissa};
        }
        // The first frame has no earlier gains, so its first one fills both rows, including the
        // places before the queue position. This has to follow the choice of `last_gain` above.
        if (std::exchange(state.first_frame, false)) {
            state.pcm_gains.fill(path.last_gain);
            state.qmf_gains.fill(path.last_gain);
        }
        state.pcm_gains[kPcmGainPosition + block] = path.last_gain;
        state.qmf_gains[kQmfGainPosition + block] = path.last_gain;
    }
}

// After 6 blocks, the PCM gain at 10 moves to 4, right before position 5, where the next slice
// starts to write.
void advance_gains(jocd_state& state, int blocks)
{
    for (BlockGainRow* row : {&state.pcm_gains, &state.qmf_gains}) {
        std::shift_left(row->begin(), row->end(), blocks);
    }
}

struct Verdict {
    ObjectStatus status;
    const pym_payload* joc = nullptr;
    const pym_payload* oamd = nullptr;
};

bool can_carry_objects(const ObjectFrame& frame)
{
    // The 0 stands for a bed without a dependent substream. LFEs are masked out first, so they
    // have no say in the match.
    constexpr std::array kBedMaps{0, kMapTopPair, kMapRearPair, kMapHeightPair};
    const int map = frame.dependent != nullptr ? without_lfes(frame.dependent->chanmap) : 0;
    return std::cmp_equal(frame.bsi.sample_rate(), kJocSampleRate) &&
           frame.bsi.acmod == kAcmod3_2 && std::ranges::count(kBedMaps, map) != 0;
}

Verdict judge(const ObjectFrame& frame, bool forces_downmix)
{
    // A forced downmix is settled before a failed frame. No payload has been looked up yet, so
    // `joc` stays null on these three exits.
    if (forces_downmix) return {ObjectStatus::no_payload};
    if (frame.has_failed) return {ObjectStatus::unsuitable};
    if (frame.metadata == nullptr) return {ObjectStatus::no_payload};
    Verdict verdict{ObjectStatus::no_payload, find_payload(*frame.metadata, kPayloadIdJoc),
                    find_payload(*frame.metadata, kPayloadIdOamd)};
    if (verdict.joc != nullptr) {
        // An unsuitable bed keeps its payload pointer, so the frame still counts as one that
        // brought a JOC payload.
        verdict.status = can_carry_objects(frame) ? ObjectStatus::ok : ObjectStatus::unsuitable;
    }
    return verdict;
}

int32_t reported_status(ObjectStatus status)
{
    switch (status) {
        case ObjectStatus::ok: return ZEPI_OMC_OBJ_DECODED;
        case ObjectStatus::no_payload: return ZEPI_OMC_OBJ_NO_PAYLOAD;
        case ObjectStatus::failed: return ZEPI_OMC_OBJ_FAILED;
        default: return ZEPI_OMC_OBJ_UNSUITABLE;
    }
}

int32_t reported_oamd_status(int32_t result)
{
    if (result == kOamdUnreadable) return ZEPI_OMC_OAMD_UNREADABLE;
    return result == kOamdWrongObjectCount ? ZEPI_OMC_OAMD_WRONG_OBJECT_COUNT : ZEPI_OMC_OAMD_OK;
}

// Bit k stands for channel k of the output.
uint32_t channels_of_bed(uint32_t chanmap)
{
    // A single bit beyond 5.1 claims both extra channels, 6 and 7. The other slots go through the
    // table: centre is slot 1 but channel 2.
    uint32_t channels = (chanmap & ZEPI_OMC_CH_BEYOND_5_1) != 0 ? 3u << kFirstExtraSlot : 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const uint32_t bit = slot == kSlotLfe ? ZEPI_OMC_CH_LFE : bit_of_slot(slot);
        if ((chanmap & bit) != 0) channels |= 1u << zep_omc_int_tqs_ch2bc_chmap[slot];
    }
    return channels;
}

uint32_t first_channels(uint32_t count)
{
    return (1u << count) - 1;
}

// A synthesis filterbank behind the decoder has to go on with the channels of the last slice too
// when the output switches between bed and objects.
int count_unrendered_qmf_channels(const ObjectPath& path, ObjectOutput kind, uint32_t chanmap)
{
    const jocd_state& state = *path.decoder.state;
    if (kind == ObjectOutput::objects) {
        // The union counts a shared channel once: 4 objects after a 5.1 bed give channels 0 to 3
        // and 0 to 5, so 6 in all.
        const bool counts_bed = state.switched && state.channel_count < kMaxBedChannels;
        return std::popcount(first_channels(state.channel_count) |
                             (counts_bed ? channels_of_bed(path.previous_chanmap) : 0));
    }
    if (!state.switched) return std::popcount(chanmap);
    return std::popcount(channels_of_bed(chanmap | path.previous_chanmap) |
                         first_channels(state.previous_channel_count));
}

int count_active_channels(const ObjectPath& path, ObjectOutput kind, uint32_t chanmap)
{
    if (path.decoder.object_mode == kObjectModeQmf && !path.renders) {
        return count_unrendered_qmf_channels(path, kind, chanmap);
    }
    if (kind == ObjectOutput::channel_bed) return count_channels(static_cast<int>(chanmap));
    const bool is_rendered = kind == ObjectOutput::rendered;
    return static_cast<int>(is_rendered ? path.output_channels()
                                        : path.decoder.state->channel_count);
}

}  // namespace

void attach_pcm_output(ObjectPath& path, float* block, bool is_planar)
{
    std::fill_n(block, size_t{path.output_channels()} * kMaxSliceLength, 0.0f);
    tqs_buffer& output = path.decoder.state->pcm_output;
    output.data[0] = block;
    output.stride = is_planar ? 1 : path.output_channels();
}

void attach_qmf_output(ObjectPath& path, void* block)
{
    zep::Carver memory(block);
    tqs_cplx*** channels = lay_out_qmf_output(memory, path.output_channels());
    for (uint32_t ch = 0; ch < path.output_channels(); ++ch) {
        // The slots of a channel follow one another.
        std::memset(channels[ch][0], 0, sizeof(tqs_cplx) * kQmfBands * kFrameSlots);
    }
    path.decoder.state->qmf_output = channels;
}

bool zep_omc_int_joc_dec_process(ObjectPath& path, const ObjectFrame& frame, omc_out_params& out)
{
    jocd_ctx& decoder = path.decoder;
    jocd_state& state = *decoder.state;
    const auto blocks = static_cast<int>(out.blocks);
    queue_gains(path, frame.gain_source, blocks);
    describe_channels(state.bed, frame.bed);

    const Verdict verdict = judge(frame, decoder.bypass);
    tqs_buffer bed = state.bed;
    ObjectOutput kind = ObjectOutput::channel_bed;
    int32_t oamd_result = kOamdAccepted;
    const ObjectStatus status = zep_omc_int_jocd_process_one_frame(
        decoder, verdict.joc, verdict.oamd, bed, out.outputs, kind, out.blocks, verdict.status,
        frame.dependent != nullptr ? kMaxOutputChannels : kSlotCount, oamd_result);

    out.obj_out_mode = static_cast<int32_t>(kind);
    out.obj_status = decoder.bypass ? ZEPI_OMC_OBJ_FORCED_DOWNMIX : reported_status(status);
    out.obj_oamd_status =
        verdict.oamd != nullptr ? reported_oamd_status(oamd_result) : ZEPI_OMC_OAMD_ABSENT;
    // The count may read the channel count and map of the last slice, so it has to run before both
    // are replaced below.
    out.obj_active_channels = count_active_channels(path, kind, out.chanmap[0]);

    // A full slice's bed becomes the history without a copy, and the next one is decoded over the
    // old history. The address in `bed_area` must therefore be read anew for each slice.
    if (blocks == kMaxBlocks) std::swap(path.bed_area, decoder.bed_history);
    advance_gains(state, blocks);
    state.previous_channel_count = state.channel_count;
    path.previous_chanmap = out.chanmap[0];
    return verdict.joc != nullptr;
}

}  // namespace omc

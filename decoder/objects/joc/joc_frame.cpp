// The JOC decoder's work on a frame.
#include <algorithm>

#include "decoder/objects/joc/joc_context.h"
#include "decoder/objects/joc/qmf_channel.h"
#include "decoder/objects/joc/render_link.h"

namespace omc {
namespace {

constexpr DataPoints kJumpAtStart{.steep = true, .count = 1};
constexpr std::array<tqs_cplx, kQmfBands> kSilentSlot{};

void update_sequence(jocdec_ctx& decoder, FrameEvent event)
{
    zep_omc_int_jocdec_update_sequence(decoder.sequence, event, decoder.info.sequence_counter,
                                       decoder.concealment_limit);
}

// ---- Feeding ----

FrameEvent read_side_information(jocdec_ctx& decoder, const tqs_buffer& payload, uint32_t bytes)
{
    // Without a parser call `info` keeps what it held before. no_data wins when both flags are
    // set.
    if (decoder.no_data) return FrameEvent::no_data;
    if (decoder.invalid_input) return FrameEvent::invalid_input;
    return zep_omc_int_parser_parse(*decoder.parser, payload, bytes, decoder.info);
}

// Replaces the timing where the sequence state rules it out, so it must run after update_sequence.
// In other states `info` stays as it is.
void override_data_points(jocdec_ctx& decoder)
{
    joc_frame_info& info = decoder.info;
    const SequenceState state = decoder.sequence.state;
    if (state == SequenceState::concealing || state == SequenceState::muted) {
        // A jump that never comes holds the stored matrices.
        info.present = decoder.present;
        // Calls cover slots 0 to slots_per_frame - 1, so in a frame of 24 a jump at slot 24 is out
        // of reach.
        info.data_points.fill({.steep = true, .slots = {decoder.slots_per_frame}});
    } else if (state == SequenceState::restart) {
        info.present.fill(true);
        info.data_points.fill(kJumpAtStart);
    }
}

// An object that has gone stays present with a zero matrix, so that its synthesis rings out.
void silence_vanished_objects(jocdec_ctx& decoder)
{
    joc_frame_info& info = decoder.info;
    for (uint32_t object = 0; object < kMaxJocObjects; ++object) {
        if (!decoder.previous_present[object] || info.present[object]) continue;
        info.present[object] = true;
        info.data_points[object] = kJumpAtStart;
        (*info.matrices)[object][0] = {};
    }
}

// ---- Decoding ----

bool is_bed_size(uint32_t channels)
{
    return channels == kMinDownmixChannels + 1 || channels == kMaxDownmixChannels + 1;
}

// Whether the bed has the channels that the map names, and the frame has room for another call.
bool can_convert(const jocdec_ctx& decoder, const tqs_buffer& bed)
{
    if (!is_bed_size(bed.channel_count)) return false;
    // The size check comes first because it limits `positions` to 5 or 7, which keeps the search
    // within position_channels. For a 6-channel bed the entries of Lrs and Rrs are not looked at,
    // so they may name channels 6 and 7.
    const uint32_t positions = bed.channel_count - 1;
    const auto in_bed = [&](uint32_t channel) { return channel < bed.channel_count; };
    return bed.data_type == TQS_DATA_NATIVE && in_bed(decoder.setup.lfe_channel) &&
           std::all_of(decoder.setup.position_channels.begin(),
                       decoder.setup.position_channels.begin() + positions, in_bed) &&
           decoder.slot_position < decoder.slots_per_frame;
}

bool can_decode(const jocdec_ctx& decoder, const jocd_render& render, const tqs_buffer& bed)
{
    // The renderer reads its work channels, and decode_slots fills those only with QMF output, so
    // rendering without it is refused.
    const SequenceState state = decoder.sequence.state;
    return state != SequenceState::idle && state <= SequenceState::restart &&
           can_convert(decoder, bed) && (decoder.has_qmf_output() || !render.enabled);
}

// While frames are missing the side information says nothing about the downmix, so the bed decides.
bool match_downmix(jocdec_ctx& decoder, const tqs_buffer& bed)
{
    const SequenceState state = decoder.sequence.state;
    if (state == SequenceState::concealing || (state == SequenceState::muted && !decoder.no_data)) {
        // Taking over the bed's count makes the comparison below succeed. When muted for lack of
        // data the old count stands, and SilentBed is built from it.
        decoder.info.downmix_channels = bed.channel_count - 1;
    }
    return decoder.info.downmix_channels == bed.channel_count - 1;
}

// A bed whose every sample is the same zero.
class SilentBed {
public:
    tqs_buffer with_channels(uint32_t count)
    {
        // The descriptor points into this object, which must therefore outlive each use of it.
        channels_.fill(&zero_);
        return {count, 0, TQS_DATA_NATIVE, channels_.data()};
    }

private:
    float zero_ = 0;
    std::array<void*, kMaxBedChannels> channels_;
};

// The places of the LFE and the 15 objects among channels that follow the metadata's order.
QmfChannels in_coded_order(const QmfChannel* channels, uint32_t lfe_channel)
{
    // Only the pointers move, not the samples. With the LFE at 3 the channels 0, 1, 2, 3, 4 become
    // 3, 0, 1, 2, 4, so that object k is at k + 1. `lfe_channel` must be below 16.
    QmfChannels objects = from_slot(channels, kMaxObjectChannels, 0);
    const auto lfe = objects.begin() + lfe_channel;
    std::rotate(objects.begin(), lfe, lfe + 1);
    return objects;
}

void analyse(jocdec_ctx& decoder, const tqs_buffer& bed)
{
    // The bed is gathered over the whole frame, so each call writes at its own slots, and
    // zep_omc_int_jocdec_fetch_converted_input can read them all afterwards.
    const QmfChannels positions =
        from_slot(decoder.stored_positions.data(), kMaxDownmixChannels, decoder.slot_position);
    zep_omc_int_converter_convert_input(
        *decoder.converter, bed, static_cast<uint16_t>(decoder.info.gain_word),
        decoder.info.has_turned_surrounds(), decoder.slot_position, positions.data());
}

void upmix(jocdec_ctx& decoder, bool restarts, const QmfChannels& objects)
{
    const uint32_t first = decoder.slot_position;
    const uint32_t slots = decoder.setup.slots_per_call;
    std::array<DownmixSlot, kFrameSlots> in;
    std::array<ObjectSlot, kFrameSlots> out;
    // The stored bed is indexed from the start of the frame, the objects from the start of the
    // call. With 4 slots per call the third call reads slots 8 to 11 and writes 0 to 3. In a
    // restart every position shares one zero slot, although the real bed has been analysed and
    // stored.
    for (uint32_t i = 0; i < slots; ++i) {
        for (uint32_t position = 0; position < kMaxDownmixChannels; ++position) {
            in[i][position] =
                restarts ? kSilentSlot.data() : decoder.stored_positions[position][first + i];
        }
        for (uint32_t object = 0; object < kMaxJocObjects; ++object) {
            out[i][object] = objects[object + 1][i];
        }
    }
    // Together with the silent input this keeps state from before the restart out of the new
    // output.
    if (restarts) zep_omc_int_processor_reset(*decoder.processor);
    zep_omc_int_processor_apply(*decoder.processor, decoder.info, decoder.previous_present, first,
                                slots, in.data(), out.data());
}

void complete_qmf_objects(jocdec_ctx& decoder, bool drops_lfe, const QmfChannels& objects)
{
    const uint32_t slots = decoder.setup.slots_per_call;
    for (uint32_t object = 0; object < kMaxJocObjects; ++object) {
        if (!decoder.info.present[object]) silence_slots(objects[object + 1], slots);
    }
    // Stored before it may be silenced, so that the fetched bed has its LFE even when the objects'
    // output drops it.
    copy_slots(objects[0], slots, decoder.stored_lfe + decoder.slot_position);
    if (drops_lfe) silence_slots(objects[0], slots);
}

// Without `speakers` the renderer only keeps time.
void render_objects(const jocdec_ctx& decoder, const jocd_render& render,
                    const QmfChannel* speakers)
{
    fboar_gain_matrix gains = render.gains;
    for (uint32_t i = 0; i < decoder.setup.slots_per_call; ++i) {
        // The metadata is handed over in its own slot only. With 4 slots per call and
        // metadata_slot 10, that is i = 2 of the call at slot 8. The gains are processed in every
        // slot, even without speakers.
        const bool is_origin = decoder.slot_position + i == render.metadata_slot;
        zep_omc_int_fboar_process(*render.renderer, is_origin ? render.metadata : nullptr, 1,
                                  is_origin ? render.metadata_remainder : 0, gains,
                                  render.renderer_scratch);
        if (speakers != nullptr) {
            zep_omc_int_fboar_rendering(render.work_channels.data(), gains, speakers, i, kQmfBands);
        }
    }
}

void decode_slots(jocdec_ctx& decoder, const jocd_render& render, const tqs_buffer& bed,
                  const tqs_buffer* pcm_out, const QmfChannel* qmf_out)
{
    const bool restarts = decoder.sequence.state == SequenceState::restart;
    // With a renderer the objects stop in its work channels and render_objects takes them to
    // qmf_out later; otherwise they are written to qmf_out directly. own_objects needs no
    // reordering, since its index 0 is already the LFE.
    const QmfChannel* destination = render.enabled ? render.work_channels.data() : qmf_out;
    const QmfChannels objects = decoder.has_qmf_output()
                                    ? in_coded_order(destination, render.lfe_channel())
                                    : decoder.own_objects;
    analyse(decoder, bed);
    upmix(decoder, restarts, objects);
    if (decoder.setup.pcm_output && !render.enabled) {
        zep_omc_int_converter_convert_output_pcm(*decoder.converter, objects.data(),
                                                 decoder.info.present, decoder.slot_position,
                                                 *pcm_out);
    }
    // Must precede complete_qmf_objects, which copies the LFE that this call puts into objects[0].
    zep_omc_int_converter_process_lfe(*decoder.converter, bed, restarts, decoder.slot_position,
                                      pcm_out, objects.data());
    if (decoder.has_qmf_output()) {
        complete_qmf_objects(decoder, restarts || render.lfe_position == kLfeAbsent, objects);
    }
}

uint32_t frame_result(SequenceState state)
{
    switch (state) {
        case SequenceState::concealing: return kJocConcealed;
        case SequenceState::muted: return kJocMuted;
        case SequenceState::restart: return kJocRestarted;
        default: return kJocOk;
    }
}

}  // namespace

uint32_t zep_omc_int_jocdec_feed_data(jocdec_ctx& decoder, const tqs_buffer& payload,
                                      uint32_t bytes)
{
    decoder.slot_position = 0;
    // Saved before `present` changes below, since silence_vanished_objects compares against it and
    // the upmix receives it.
    decoder.previous_present = decoder.present;
    const FrameEvent event = read_side_information(decoder, payload, bytes);
    update_sequence(decoder, event);
    override_data_points(decoder);
    // After a bad frame `present` stays that of the last good one, and further concealed frames
    // start from it.
    if (is_good(event)) {
        silence_vanished_objects(decoder);
        zep_omc_int_parser_get_object_present_flag(decoder.info, decoder.present);
    }
    return kJocOk;
}

uint32_t zep_omc_int_jocdec_decode(jocdec_ctx& decoder, const jocd_render& render,
                                   const tqs_buffer& bed, const tqs_buffer* pcm_out,
                                   const QmfChannel* qmf_out, bool input_converted)
{
    if (!can_decode(decoder, render, bed)) {
        if (decoder.setup.pcm_output) zep_omc_int_converter_clear_lfe_history(*decoder.converter);
        return kJocRefused;
    }

    // Muting the input rather than the output lets the synthesis ring out, whatever the bed has
    // become in the meantime.
    SilentBed silence;
    const bool mutes = decoder.sequence.state == SequenceState::muted && decoder.setup.pcm_output;
    const tqs_buffer input = mutes ? silence.with_channels(decoder.info.downmix_channels + 1) : bed;
    // The bed passed this check in can_decode, but the silent input has not. A downmix count of 0
    // gives it one channel, which is no bed size and is refused.
    if (!can_convert(decoder, input) || !match_downmix(decoder, input)) return kJocRefused;

    decode_slots(decoder, render, input, pcm_out, qmf_out);
    if (render.enabled) render_objects(decoder, render, input_converted ? nullptr : qmf_out);

    // With 6 slots per call a frame of 24 takes four calls: three return kJocCallAgain and the
    // fourth the frame's result. A fifth finds no room and is refused until the position is set
    // back.
    decoder.slot_position += decoder.setup.slots_per_call;
    if (decoder.slot_position < decoder.slots_per_frame) return kJocCallAgain;
    return frame_result(decoder.sequence.state);
}

uint32_t zep_omc_int_jocdec_fetch_converted_input(const jocdec_ctx& decoder, uint32_t channels,
                                                  int32_t slots, const QmfChannel* out,
                                                  int32_t lfe_index)
{
    // A negative index becomes a huge one and is refused by the range check.
    const auto lfe = static_cast<uint32_t>(lfe_index);
    if (!is_bed_size(channels) || lfe >= channels) return kJocRefused;
    const auto count = static_cast<uint32_t>(std::clamp<int32_t>(slots, 0, kFrameSlots));
    // The positions close up around the LFE: with `lfe` at 3, positions 0 to 2 keep their index
    // and 3 to 6 go to 4 to 7.
    for (uint32_t position = 0; position < channels - 1; ++position) {
        copy_slots(decoder.stored_positions[position], count,
                   out[position < lfe ? position : position + 1]);
    }
    copy_slots(decoder.stored_lfe, count, out[lfe]);
    return kJocOk;
}

uint32_t zep_omc_int_jocdec_prepare_pcm2qmf_input(jocdec_ctx& decoder)
{
    decoder.slot_position = 0;
    if (decoder.no_data) update_sequence(decoder, FrameEvent::no_data);
    return kJocOk;
}

uint32_t zep_omc_int_jocdec_pcm2qmf_input(jocdec_ctx& decoder, const tqs_buffer& pcm,
                                          const QmfChannel* out)
{
    // The conversion needs lfe_to_qmf, which is what has_qmf_output tests. Once the frame's slots
    // are used up, calls are refused until the position is 0 again.
    if (!decoder.has_qmf_output() || !can_convert(decoder, pcm)) return kJocRefused;
    zep_omc_int_converter_simple_convert_input(*decoder.converter, pcm, decoder.slot_position, out);
    decoder.slot_position += decoder.setup.slots_per_call;
    return kJocOk;
}

}  // namespace omc

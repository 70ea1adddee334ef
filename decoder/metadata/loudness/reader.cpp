/*
 * Picks one loudness payload per frame, decodes it through the codec memory and merges what it
 * carries into the published values. Each process call first resets the per-frame fields, then
 * chooses a set, then reads or withdraws. Values outlive the frame, so a payload that lacks one
 * leaves the earlier one standing. Open has to come first, because it stores the codec memory that
 * reading uses.
 */
#include "decoder/metadata/loudness/reader.h"

#include "decoder/metadata/loudness/codec.h"

namespace omc {
namespace {

uint32_t rank(const pym_payload& payload)
{
    // A smaller rank wins, so a payload without a priority competes with 32 and loses to one with
    // priority 31.
    return payload.carries_priority() ? payload.priority : intloud_ctx::kNoPriority;
}

// Of equals, the first.
const pym_payload* most_important_loudness(const pym_md_set* set)
{
    if (!set) return nullptr;
    const pym_payload* best = nullptr;
    for (const pym_payload* payload : set->entries()) {
        if (payload->id != kPayloadIdLoudness) continue;
        if (!best || rank(*payload) < rank(*best)) best = payload;
    }
    return best;
}

void begin_frame(intloud_ctx& reader, bool not_applicable)
{
    // The new state is built in full before it is assigned, so the old members can still be read
    // here. Members not named, such as found, valid, updated and present, fall back to their
    // defaults.
    reader = {.not_applicable = not_applicable,
              .seen = reader.seen,
              .codec_memory = reader.codec_memory,
              .values = reader.values,
              .sample_offset = reader.sample_offset};
}

void publish(intloud_ctx& reader, const dil_md& received)
{
    const auto take = [&](bool is_present, int32_t dil_md::*value) {
        // A value that is present sets updated even when it equals the one already published.
        if (is_present) {
            reader.values.*value = received.*value;
            reader.updated = true;
        }
        return is_present;
    };
    LoudnessPresence& present = reader.present;
    present.option_code = take(received.option_code != kOptionAbsent, &dil_md::option_code);
    // Type code 0 counts as not brought: the earlier type and its flags stay published.
    present.type_code = take(received.type_code > 0, &dil_md::type_code);
    present.type_flags = present.type_code;
    take(present.type_flags, &dil_md::type_flag_1);
    take(present.type_flags, &dil_md::type_flag_2);
    for (size_t i = 0; i < kLoudnessFields.size(); ++i) {
        const auto value = kLoudnessFields[i].value;
        present.loudness[i] = take(received.*value != kLoudnessAbsent, value);
    }
}

LoudnessStatus read_payload(intloud_ctx& reader, const pym_payload& payload, LoudnessSource source)
{
    reader.found = true;
    dil_md received;
    // On failure found is already true while valid stays false, and seen keeps its state, so
    // earlier values can still be withdrawn later.
    if (zep_omc_int_dil_read(reader.codec_memory, payload, received) != DilResult::ok ||
        check_loudness_consistency(received) != DilResult::ok) {
        return LoudnessStatus::invalid;
    }
    reader.valid = reader.seen = true;
    reader.source = source;
    reader.has_priority = payload.carries_priority();
    reader.priority = rank(payload);
    // The offset survives frames without a payload, but a valid payload without one sets it back
    // to 0.
    reader.sample_offset = payload.smploffste ? static_cast<int32_t>(payload.smploffst) : 0;
    publish(reader, received);
    return LoudnessStatus::valid;
}

void withdraw_values(intloud_ctx& reader)
{
    // Clearing seen makes this happen once: in a run of frames where the values do not apply, only
    // the first reports an update.
    if (!reader.seen) return;
    zep_omc_int_dil_clear_unpacked_md(reader.values);
    reader.updated = true;
    reader.seen = false;
}

}  // namespace

IntloudResult zep_omc_int_intloud_query_mem(uint64_t& size)
{
    size = 0;
    DilVersion version;
    const DilResult result = zep_omc_int_dil_query_mem_size(&size, nullptr, &version);
    return result == DilResult::ok ? IntloudResult::ok : IntloudResult::query_failed;
}

IntloudResult zep_omc_int_intloud_open(intloud_ctx& reader, void* codec_memory)
{
    if (!codec_memory) return IntloudResult::bad_argument;
    reader = {.codec_memory = codec_memory};
    const DilResult result = zep_omc_int_dil_open(codec_memory);
    return result == DilResult::ok ? IntloudResult::ok : IntloudResult::open_failed;
}

IntloudResult zep_omc_int_intloud_close(void* codec_memory)
{
    if (!codec_memory) return IntloudResult::bad_argument;
    const DilResult result = zep_omc_int_dil_close(codec_memory);
    return result == DilResult::ok ? IntloudResult::ok : IntloudResult::close_failed;
}

IntloudResult zep_omc_int_intloud_dec_process(const LoudnessInput& input, intloud_ctx& reader,
                                              LoudnessStatus& status)
{
    if (!input.main) return IntloudResult::bad_argument;
    begin_frame(reader, input.not_applicable);
    pym_md_set* main = input.main_valid ? input.main : nullptr;
    // On the associated path this set is neither read nor stripped, and the main set supplies the
    // payload.
    pym_md_set* associated =
        input.associated_valid && !input.associated_path ? input.associated : nullptr;

    if (input.not_applicable) {
        for (pym_md_set* set : {main, associated}) {
            if (set) zep_omc_int_pymd_remove_md_from_pym_frame_by_id(*set, kPayloadIdLoudness);
        }
        withdraw_values(reader);
        status = LoudnessStatus::not_applicable;
    } else if (const pym_payload* preferred = most_important_loudness(associated)) {
        // An associated payload that proves invalid still hides the main set; there is no second
        // try.
        status = read_payload(reader, *preferred, LoudnessSource::associated_set);
    } else if (const pym_payload* payload = most_important_loudness(main)) {
        status = read_payload(reader, *payload,
                              input.associated_path ? LoudnessSource::main_set_on_associated_path
                                                    : LoudnessSource::main_set);
    } else {
        status = LoudnessStatus::none;
    }
    // An invalid payload is reported through status alone, so callers have to look at both
    // results.
    return IntloudResult::ok;
}

}  // namespace omc

/*
 * Decodes one JOC payload into a frame description and the upmix matrices that go with it. The
 * codings and data points of the objects come first in the bitstream and the matrix values after
 * them, so the codings wait in scratch memory until the second pass. Each stage returns a
 * FrameEvent, and the first that is not `parsed` ends the parse. The matrices live in the parser
 * and are overwritten in place, while the last frame's downmix lives in the caller's info, which
 * must therefore be passed again from frame to frame.
 */
#include "decoder/objects/joc/parser.h"

#include <algorithm>
#include <utility>

#include "common/carver.h"
#include "decoder/objects/bits/bit_buffer.h"
#include "decoder/objects/joc/huffman.h"
#include "decoder/objects/joc/syntax.h"

namespace omc {
namespace {

// How one object's matrices are coded.
struct ObjectCoding {
    uint32_t band_count;
    uint32_t steps;
    CodebookChoice codebook;
};

// Scratch for one parse. An entry of `objects` is set only if its object is present; read_data
// skips the same objects as read_info, so it never reads an unset entry.
struct WorkArea {
    tqs_bitbuf bits;
    std::array<ObjectCoding, kMaxJocObjects> objects;
};

// One value for each band that was sent.
using BandValues = std::array<uint32_t, kParameterBands>;

}  // namespace

struct joc_parser {
    alignas(zep::kBufferAlignment) CoefficientStore store;
    WorkArea* work;
    bool has_parsed;
};

namespace {

bool read_flag(tqs_bitbuf& bits)
{
    return zep_omc_int_tqs_bitbuf_read(bits, 1) != 0;
}

// Runs before any bit is read, so that a parse that fails early shows no object as present. The
// object count and the downmix configuration keep their old values until read_header sets them.
void start_frame(joc_parser& parser, joc_frame_info& info)
{
    info.matrices = &parser.store;
    info.gain_word = kUnityGainWord;
    info.sequence_counter = 0;
    info.present = {};
    // The old slots may stay, because they matter only for steep points, and read_data_points
    // writes them anew for those.
    for (DataPoints& points : info.data_points) points = {.slots = points.slots};
    if (!parser.has_parsed) info.previous_downmix_channels = kNoDownmixYet;
    // Set even if this parse fails later; previous_downmix_channels then stays at kNoDownmixYet
    // until a frame gets through finish_frame.
    parser.has_parsed = true;
}

FrameEvent read_header(tqs_bitbuf& bits, joc_frame_info& info)
{
    const uint32_t config = zep_omc_int_tqs_bitbuf_read(bits, kJocDownmixConfigBits);
    const uint32_t object_count = zep_omc_int_tqs_bitbuf_read(bits, kJocObjectCountBits) + 1;
    info.extension_config = zep_omc_int_tqs_bitbuf_read(bits, kJocExtensionConfigBits);
    if (config >= zep_omc_int_jocdec_num_dmx_channels_tab.size()) {
        return FrameEvent::bad_downmix_config;
    }
    info.downmix_config = config;
    info.downmix_channels = zep_omc_int_jocdec_num_dmx_channels_tab[config];
    // Clamped although the event reports the excess, because the count bounds loops and copies
    // over arrays of kMaxJocObjects entries.
    info.object_count = std::min(object_count, kMaxJocObjects);
    return object_count > kMaxJocObjects ? FrameEvent::too_many_objects : FrameEvent::parsed;
}

ObjectCoding read_coding(tqs_bitbuf& bits)
{
    const uint32_t band_index = zep_omc_int_tqs_bitbuf_read(bits, kJocBandIndexBits);
    const bool sparse = read_flag(bits);
    const bool quantisation = read_flag(bits);
    // The same quantisation flag picks the step count and the codebook, so the modulus in read_run
    // changes together with the Huffman tree.
    return {zep_omc_int_jocdec_num_freq_bands_tab[band_index],
            zep_omc_int_jocdec_num_quant_steps_tab[quantisation],
            zep_omc_int_jocdec_codebook_select_tab[sparse][quantisation]};
}

// Accepts one or two data points. Steep ones carry slots, which must lie in the frame and strictly
// ascend: 5 then 12 passes, 5 then 5 fails. The processor relies on that order when it compares a
// slot with both.
bool read_data_points(tqs_bitbuf& bits, DataPoints& points)
{
    points.steep = read_flag(bits);
    points.count = zep_omc_int_tqs_bitbuf_read(bits, 1) + 1;
    for (uint32_t i = 0; points.steep && i < points.count; ++i) {
        points.slots[i] = zep_omc_int_tqs_bitbuf_read(bits, kJocSlotBits);
        if (points.slots[i] >= kFrameSlots) return false;
        if (i > 0 && points.slots[i] <= points.slots[i - 1]) return false;
    }
    return true;
}

FrameEvent read_info(WorkArea& work, joc_frame_info& info)
{
    info.gain_word = zep_omc_int_tqs_bitbuf_read(work.bits, kJocGainWordBits);
    info.sequence_counter = zep_omc_int_tqs_bitbuf_read(work.bits, kJocSequenceCounterBits);
    for (uint32_t object = 0; object < info.object_count; ++object) {
        info.present[object] = read_flag(work.bits);
        // An absent object has nothing but its flag here, so reading on would consume bits of the
        // next object.
        if (!info.present[object]) continue;
        work.objects[object] = read_coding(work.bits);
        if (!read_data_points(work.bits, info.data_points[object])) return FrameEvent::bad_position;
    }
    return FrameEvent::parsed;
}

// Values that are each coded as the difference from the one before, modulo `modulus`.
bool read_run(tqs_bitbuf& bits, HuffmanTree tree, uint32_t previous, uint32_t modulus,
              std::span<uint32_t> values)
{
    if (!zep_omc_int_huff_read_all(bits, tree, values)) return false;
    // One subtraction is enough while the start and each difference are below the modulus. With
    // modulus 5 and start 3, the differences 4 and 2 give 7 - 5 = 2 and then 4.
    for (uint32_t& value : values) {
        previous += value;
        if (previous >= modulus) previous -= modulus;
        value = previous;
    }
    return true;
}

// The first band is coded against a start value taken from the codebook, not against another
// channel or data point, so each run decodes by itself. Entries from band_count on stay unset.
bool read_values(tqs_bitbuf& bits, const ObjectCoding& coding, BandValues& values)
{
    const auto [kind, fine] = coding.codebook;
    return read_run(bits, zep_omc_int_get_huff_tree(kind, 0, fine),
                    zep_omc_int_jocdec_absoffset[static_cast<size_t>(kind)][fine], coding.steps,
                    std::span(values).first(coding.band_count));
}

// For each of the 23 parameter bands, the band that was sent for it.
const auto& sent_bands(const ObjectCoding& coding)
{
    // The position of band_count in this table selects the row of the conversion table, so each
    // count that read_coding can yield must be listed here.
    const auto& counts = zep_omc_int_n_par_band_table;
    return zep_omc_int_par_band_conv_table[std::ranges::find(counts, coding.band_count) -
                                           counts.begin()];
}

// Every channel has a weight in every band.
FrameEvent read_generic_matrix(tqs_bitbuf& bits, const ObjectCoding& coding, uint32_t channels,
                               UpmixMatrix& matrix)
{
    // Rows from `channels` on are not touched and keep what an earlier frame left, so readers must
    // stop at the downmix channel count.
    const auto& sent = sent_bands(coding);
    for (uint32_t channel = 0; channel < channels; ++channel) {
        BandValues values;
        if (!read_values(bits, coding, values)) return FrameEvent::cut_short;
        for (uint32_t band = 0; band < kParameterBands; ++band) {
            matrix[channel][band] = joc_coefficient(values[sent[band]], coding.codebook.fine);
        }
    }
    return FrameEvent::parsed;
}

// Each band takes from a single channel.
FrameEvent read_sparse_matrix(tqs_bitbuf& bits, const ObjectCoding& coding, uint32_t channels,
                              UpmixMatrix& matrix)
{
    BandValues positions;
    BandValues values;
    // This plain field can exceed the channel count and needs the check. The later positions are
    // reduced modulo `channels` in read_run, starting from a value in range.
    positions[0] = zep_omc_int_tqs_bitbuf_read(bits, kJocFirstPositionBits);
    if (positions[0] >= channels) return FrameEvent::bad_position;
    const HuffmanTree tree = zep_omc_int_get_huff_tree(CodebookKind::position, channels, false);
    // Empty if just one band was sent, since its position is already known.
    const auto further_positions = std::span(positions).subspan(1, coding.band_count - 1);
    if (!read_run(bits, tree, positions[0], channels, further_positions) ||
        !read_values(bits, coding, values)) {
        return FrameEvent::cut_short;
    }

    // The loop below writes one channel per band, so weights of an earlier frame would survive in
    // the others without this. It comes after the reads, so a run cut short leaves the matrix as
    // it was.
    matrix = {};
    const auto& sent = sent_bands(coding);
    for (uint32_t band = 0; band < kParameterBands; ++band) {
        matrix[positions[sent[band]]][band] =
            joc_coefficient(values[sent[band]], coding.codebook.fine);
    }
    return FrameEvent::parsed;
}

// Must visit objects and points in the order of read_info, as nothing in the stream marks where a
// matrix starts. A failure midway leaves new matrices for the earlier objects and old ones for the
// rest.
FrameEvent read_data(WorkArea& work, const joc_frame_info& info)
{
    for (uint32_t object = 0; object < info.object_count; ++object) {
        if (!info.present[object]) continue;
        const ObjectCoding& coding = work.objects[object];
        const auto read_matrix =
            coding.codebook.kind == CodebookKind::sparse ? read_sparse_matrix : read_generic_matrix;
        for (uint32_t point = 0; point < info.data_points[object].count; ++point) {
            const FrameEvent event = read_matrix(work.bits, coding, info.downmix_channels,
                                                 (*info.matrices)[object][point]);
            if (event != FrameEvent::parsed) return event;
        }
    }
    return FrameEvent::parsed;
}

FrameEvent finish_frame(tqs_bitbuf& bits, joc_frame_info& info)
{
    // Alignment padding is not surplus data, so it is skipped before the remaining bits are
    // counted.
    zep_omc_int_skip_bits_forward(bits, zep_omc_int_tqs_bitbuf_get_alignment_bits(bits));
    // An extension is skipped unread, so its presence leaves the length unchecked.
    if (info.extension_config == 0 && zep_omc_int_tqs_bitbuf_get_bits_left(bits) != 0) {
        return FrameEvent::wrong_length;
    }
    // A frame that failed earlier does not get here, so it cannot hide a change: 5 channels, a
    // failed frame, then 7 still gives downmix_changed.
    const uint32_t before = std::exchange(info.previous_downmix_channels, info.downmix_channels);
    const bool changed = before != kNoDownmixYet && before != info.downmix_channels;
    return changed ? FrameEvent::downmix_changed : FrameEvent::parsed;
}

}  // namespace

// The sizes must cover what zep_omc_int_parser_open takes from each block: one joc_parser and one
// WorkArea.
void zep_omc_int_parser_query_mem(size_t& static_size, size_t& scratch_size)
{
    static_size = sizeof(joc_parser) + zep::kBufferSlack;
    scratch_size = sizeof(WorkArea) + zep::kBufferSlack;
}

void zep_omc_int_parser_open(joc_parser*& handle, void* static_mem, void* scratch)
{
    handle = zep::Carver(static_mem).take<joc_parser>();
    handle->work = zep::Carver(scratch).reserve<WorkArea>(1);
}

// Leaves the matrices as they are. The cleared flag makes start_frame forget the previous downmix,
// so the next frame cannot report a change.
void zep_omc_int_parser_reset(joc_parser& parser)
{
    parser.has_parsed = false;
}

void zep_omc_int_parser_close(joc_parser*& handle)
{
    handle = nullptr;
}

CoefficientStore& coefficient_store(joc_parser& parser)
{
    return parser.store;
}

FrameEvent zep_omc_int_parser_parse(joc_parser& parser, const tqs_buffer& payload, uint32_t bytes,
                                    joc_frame_info& info)
{
    WorkArea& work = *new (parser.work) WorkArea;
    // Widened before the multiplication, since 0x20000000 bytes times 8 would wrap to 0 in 32
    // bits.
    zep_omc_int_tqs_bitbuf_init(work.bits, static_cast<const uint8_t*>(payload.data[0]),
                                uint64_t{bytes} * 8);
    start_frame(parser, info);

    FrameEvent event = read_header(work.bits, info);
    if (event == FrameEvent::parsed) event = read_info(work, info);
    if (event == FrameEvent::parsed) event = read_data(work, info);
    if (event == FrameEvent::parsed) event = finish_frame(work.bits, info);
    return event;
}

void zep_omc_int_parser_get_object_present_flag(const joc_frame_info& info, ObjectFlags& flags)
{
    // The copy covers object_count entries only, so flags beyond them would otherwise keep the
    // caller's old values.
    flags = {};
    std::copy_n(info.present.begin(), info.object_count, flags.begin());
}

}  // namespace omc

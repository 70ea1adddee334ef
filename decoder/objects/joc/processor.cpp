/*
 * Turns the matrices of a parsed frame into mixed object slots. For each slot a chooser picks one
 * matrix, or two and a weight, and the mixing call applies them to the downmix. The last matrix of
 * each present object is kept at the end of the frame, as the starting point for the next one. A
 * frame may be split over several calls, but the one with its last slot must come last.
 */
#include "decoder/objects/joc/processor.h"

#include <algorithm>
#include <span>

#include "common/carver.h"
#include "decoder/objects/joc/upmix.h"

namespace omc {

struct joc_processor {
    InterpolationSpans spans;
    std::span<UpmixMatrix> stored;  // each object's last data point
};

namespace {

// With 24 slots per frame, one data point gives last slot 23 and step 1/24, and two give 11 and
// 1/12 for each half.
InterpolationSpan span_of(uint32_t slots)
{
    return {slots - 1, static_cast<float>(1.0 / slots)};
}

// Serves both for measuring and for opening, so the size and the layout cannot drift apart. A
// Carver that is not live has no memory to write to, hence the early return.
joc_processor* lay_out(zep::Carver& memory, const ProcessorConfig& config)
{
    auto* processor = memory.take<joc_processor>();
    auto* stored = memory.buffer<UpmixMatrix>(config.objects);
    if (!memory.live()) return nullptr;
    processor->spans = {span_of(config.slots_per_frame), span_of(config.slots_per_frame / 2)};
    processor->stored = {stored, config.objects};
    return processor;
}

// A matrix, or a point `weight` of the way to it from another.
struct MatrixChoice {
    const UpmixMatrix* to;
    const UpmixMatrix* from = nullptr;
    float weight = 1;
};

// With points at slots 5 and 12, slots 0 to 4 use the stored matrix, 5 to 11 the first and later
// ones the second. A new object has no stored matrix and uses the first from slot 0.
MatrixChoice choose_steep(const MatrixPair& matrices, const UpmixMatrix* stored,
                          const DataPoints& points, uint32_t slot)
{
    if (stored != nullptr && slot < points.slots[0]) return {stored};
    return {&matrices[points.count == kMaxDataPoints && slot >= points.slots[1] ? 1 : 0]};
}

// With two points in 24 slots, slots 0 to 10 move from the stored matrix with weights 1/12 to
// 11/12, slot 11 is exactly the first matrix, 12 to 22 move on to the second and 23 reaches it. If
// `stored` is null, `from` is null too and the first matrix applies at once, whatever the weight.
MatrixChoice choose_smooth(const MatrixPair& matrices, const UpmixMatrix* stored,
                           const InterpolationSpan& span, uint32_t slot)
{
    const auto after = [&](uint32_t steps) { return span.step * static_cast<float>(steps); };
    if (slot < span.last_slot) return {&matrices[0], stored, after(slot + 1)};
    if (slot == span.last_slot) return {&matrices[0]};
    if (slot > 2 * span.last_slot) return {&matrices[1]};
    return {&matrices[1], &matrices[0], after(slot - span.last_slot)};
}

}  // namespace

void zep_omc_int_processor_query_mem(size_t& static_size, size_t& scratch_size,
                                     const ProcessorConfig& config)
{
    static_size = zep::carved_size([&](zep::Carver& memory) { lay_out(memory, config); });
    scratch_size = 0;
}

void zep_omc_int_processor_open(joc_processor*& handle, void* static_mem,
                                const ProcessorConfig& config)
{
    zep::Carver memory(static_mem);
    handle = lay_out(memory, config);
}

void zep_omc_int_processor_reset(joc_processor& processor)
{
    std::ranges::fill(processor.stored, UpmixMatrix{});
}

void zep_omc_int_processor_mix_slot(const MatrixPair& matrices, const UpmixMatrix* stored,
                                    const DataPoints& points, const InterpolationSpans& spans,
                                    uint32_t channels, uint32_t slot, const tqs_cplx* const* in,
                                    tqs_cplx* out)
{
    const MatrixChoice choice =
        points.steep ? choose_steep(matrices, stored, points, slot)
                     : choose_smooth(matrices, stored, spans[points.count == kMaxDataPoints], slot);
    if (choice.from == nullptr) {
        zep_omc_int_mult_UM(channels, *choice.to, in, out);
    } else {
        zep_omc_int_interpol_mult_UM(channels, *choice.from, *choice.to, in, out, choice.weight);
    }
}

void zep_omc_int_processor_apply(joc_processor& processor, const joc_frame_info& info,
                                 const ObjectFlags& stored_valid, uint32_t first_slot,
                                 uint32_t count, const DownmixSlot* in, const ObjectSlot* out)
{
    const bool ends_frame = first_slot + count > processor.spans[0].last_slot;
    for (size_t object = 0; object < processor.stored.size(); ++object) {
        // Neither the output nor the stored matrix of an absent object is touched. That matrix may
        // then be out of date, which is why `stored_valid` decides on its use.
        if (!info.present[object]) continue;
        const MatrixPair& matrices = (*info.matrices)[object];
        const DataPoints& points = info.data_points[object];
        UpmixMatrix& stored = processor.stored[object];
        for (uint32_t i = 0; i < count; ++i) {
            zep_omc_int_processor_mix_slot(matrices, stored_valid[object] ? &stored : nullptr,
                                           points, processor.spans, info.downmix_channels,
                                           first_slot + i, in[i].data(), out[i][object]);
        }
        // Done after the slots are mixed, because they still read the old matrix. Without a data
        // point the index would wrap below zero, so the old matrix stays.
        if (ends_frame && points.count > 0) {
            std::copy_n(matrices[points.count - 1].begin(), info.downmix_channels, stored.begin());
        }
    }
}

}  // namespace omc

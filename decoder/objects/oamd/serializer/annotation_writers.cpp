// The two elements that annotate every info block: headphone settings and dialogue indications.
#include "decoder/objects/oamd/serializer/element_writers.h"

namespace omc::oamd {
namespace {

// Visits all blocks of one object before the next object; the elements store their entries in this
// order.
template <class Visit>
void for_each_block(const oamdi_ctx& record, Visit visit)
{
    for (uint32_t object = 0; object < record.object_count; ++object) {
        for (uint32_t block = 0; block < record.timing.block_count; ++block) visit(object, block);
    }
}

// Finds the one type that describes every block, or gives kHeadphonePerObject when settings
// differ. Mode 0 with head tracking enabled also needs the per-object form, because no flag
// follows type 0.
uint32_t headphone_type(const oamdi_ctx& record)
{
    const HeadphoneSetting first = record.headphone.get(0, 0);
    // Type 0 implies that head tracking is disabled.
    bool is_uniform = first.render_mode != 0 || first.head_track_disable;
    for_each_block(record, [&](uint32_t object, uint32_t block) {
        is_uniform &= record.headphone.get(object, block) == first;
    });
    return is_uniform ? first.render_mode : kHeadphonePerObject;
}

}  // namespace

void write_headphone_element(FieldWriter& out, const oamdi_ctx& record)
{
    const uint32_t type = headphone_type(record);
    out.put(type, 3);
    write_block_count(out, record);
    if (type == kHeadphonePerObject) {
        for_each_block(record, [&](uint32_t object, uint32_t block) {
            const HeadphoneSetting setting = record.headphone.get(object, block);
            out.put(setting.render_mode, kHeadphoneModeBits);
            out.flag(setting.head_track_disable);
        });
    } else if (type != 0) {
        // A shared non-zero mode takes 7 bits in all: 3 for the type, 3 for the block count and
        // this flag.
        out.flag(record.headphone.get(0, 0).head_track_disable);
    }
}

// Goes over the indications twice, first to choose the width, then to write. A single value
// outside the one-bit table puts all of them at two bits: 8 indications take 2 + 8 bits in the
// short form and 2 + 1 + 16 in the long one.
void write_description_element(FieldWriter& out, const oamdi_ctx& record)
{
    const auto for_each_indication = [&](auto visit) {
        for_each_block(record, [&](uint32_t object, uint32_t block) {
            visit(zep_omc_int_oamdi_get_object_dialog_indication(
                record.description.dialog_indications, object, block));
        });
    };
    bool has_description = false;
    bool one_bit_will_do = true;
    for_each_indication([&](uint8_t indication) {
        has_description |= indication != 0;
        one_bit_will_do &= code_of(kOneBitIndication, indication).has_value();
    });

    write_block_count(out, record);
    // With every indication at 0, the element ends after this flag.
    if (!out.flag(has_description)) return;
    if (one_bit_will_do) {
        out.put(kOneBitIndications, 2);
        for_each_indication(
            [&](uint8_t indication) { out.put_code(kOneBitIndication, indication, 1); });
    } else {
        out.put(kTwoBitIndications, 2);
        out.flag(false);  // no extensions
        for_each_indication(
            [&](uint8_t indication) { out.put_code(kTwoBitIndication, indication, 2); });
    }
}

}  // namespace omc::oamd

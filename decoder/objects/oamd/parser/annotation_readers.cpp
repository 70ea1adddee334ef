// The two elements that annotate every info block: headphone settings and dialogue indications.
#include <algorithm>

#include "decoder/objects/oamd/element_access.h"
#include "decoder/objects/oamd/parser/element_readers.h"

namespace omc::oamd {
namespace {

constexpr uint32_t kExtendedIndicationCode = 2;

// The channels of an ISF bed form one sound field, so all follow the first.
bool continues_isf_bed(const oamdi_ctx& record, uint32_t object)
{
    return object > 0 && record.objects[object].object_class == ObjectClass::isf_channel &&
           record.objects[object - 1].object_class == ObjectClass::isf_channel;
}

uint8_t read_two_bit_indication(FieldReader& in, bool has_extensions)
{
    const uint32_t code = in.read(2);
    if (has_extensions && code == kExtendedIndicationCode) in.skip(5);
    return kTwoBitIndication[code];
}

void skip_reserved_description(FieldReader& in)
{
    uint32_t size = in.read(5) + 1;
    const bool is_longer = in.flag();
    if (is_longer) size += in.read_variable(2, 3) + 1;
    in.skip_bytes(size);
}

}  // namespace

void read_headphone_element(FieldReader& in, oamdi_ctx& record, uint32_t object_count)
{
    zep_omc_int_oamdi_set_has_oa_element_headphone(record, true);
    const uint32_t type = in.read(3);
    const uint32_t block_count = read_block_count(in, record);
    if (type > kHeadphonePerObject) return;

    HeadphoneSetting setting{.render_mode = type, .head_track_disable = true};
    if (type != 0 && type != kHeadphonePerObject) setting.head_track_disable = in.flag();

    for (uint32_t object = 0; object < object_count; ++object) {
        for (uint32_t block = 0; block < block_count; ++block) {
            if (type == kHeadphonePerObject) {
                setting.render_mode = std::min(in.read(kHeadphoneModeBits), kMaxHeadphoneMode);
                setting.head_track_disable = in.flag();
            }
            if (continues_isf_bed(record, object)) {
                setting = record.headphone.get(object - 1, block);
            }
            record.headphone.set(object, block, setting);
        }
    }
}

void read_description_element(FieldReader& in, oamdi_ctx& record, uint32_t object_count)
{
    zep_omc_int_oamdi_set_has_oa_element_object_description(record, true);
    const uint32_t block_count = read_block_count(in, record);
    const bool has_description = in.flag();
    if (!has_description) return;

    const uint32_t type = in.read(2);
    if (type > kTwoBitIndications) return skip_reserved_description(in);
    const bool has_extensions = type == kTwoBitIndications && in.flag();

    for (uint32_t object = 0; object < object_count; ++object) {
        for (uint32_t block = 0; block < block_count; ++block) {
            const uint8_t indication = type == kOneBitIndications
                                           ? kOneBitIndication[in.read(1)]
                                           : read_two_bit_indication(in, has_extensions);
            zep_omc_int_oamdi_set_object_dialog_indication(record.description.dialog_indications,
                                                           object, block, indication);
        }
    }
}

}  // namespace omc::oamd

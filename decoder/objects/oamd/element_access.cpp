#include "decoder/objects/oamd/element_access.h"

#include <algorithm>

namespace omc {
namespace {

template <class Element>
Element* if_present(const oamdi_ctx& record, ElementId id, Element& element)
{
    return record.elements[id].present ? &element : nullptr;
}

}  // namespace

bool zep_omc_int_oamdi_has_oa_element_dimensional_trim(const oamdi_ctx& record)
{
    return record.elements[kTrimElement].present;
}

void zep_omc_int_oamdi_set_has_oa_element_dimensional_trim(oamdi_ctx& record, bool present)
{
    record.elements[kTrimElement].present = present;
    if (present) zep_omc_int_oamdi_set_dimensional_trim_defaults(record);
}

void zep_omc_int_oamdi_set_dimensional_trim_defaults(oamdi_ctx& record)
{
    record.trim.warp_mode = kDefaultWarpMode;
    record.trim.automatic.fill(true);
    std::ranges::for_each(record.trim.configs, zep_omc_int_oamdi_dimensional_trim_config_disable);
    std::ranges::fill(record.trim.bypass, false);
}

oamdi_oa_element_dimensional_trim* zep_omc_int_oamdi_get_oa_element_dimensional_trim(
    oamdi_ctx& record)
{
    return if_present(record, kTrimElement, record.trim);
}

const oamdi_oa_element_dimensional_trim*
zep_omc_int_oamdi_get_oa_element_dimensional_trim_read_only(const oamdi_ctx& record)
{
    return if_present(record, kTrimElement, record.trim);
}

bool zep_omc_int_oamdi_has_oa_element_headphone(const oamdi_ctx& record)
{
    return record.elements[kHeadphoneElement].present;
}

void zep_omc_int_oamdi_set_has_oa_element_headphone(oamdi_ctx& record, bool present)
{
    record.elements[kHeadphoneElement].present = present;
    if (!present) return;
    constexpr uint8_t kFourTimesModeTwo = 0b10'10'10'10;
    std::ranges::fill(record.headphone.render_modes, kFourTimesModeTwo);
    std::ranges::fill(record.headphone.head_track_disable, uint8_t{0});
}

oamdi_oa_element_headphone* zep_omc_int_oamdi_get_oa_element_headphone(oamdi_ctx& record)
{
    return if_present(record, kHeadphoneElement, record.headphone);
}

const oamdi_oa_element_headphone* zep_omc_int_oamdi_get_oa_element_headphone_read_only(
    const oamdi_ctx& record)
{
    return if_present(record, kHeadphoneElement, record.headphone);
}

bool zep_omc_int_oamdi_has_oa_element_object_description(const oamdi_ctx& record)
{
    return record.elements[kDescriptionElement].present;
}

void zep_omc_int_oamdi_set_has_oa_element_object_description(oamdi_ctx& record, bool present)
{
    record.elements[kDescriptionElement].present = present;
    if (present) std::ranges::fill(record.description.dialog_indications, uint8_t{0});
}

oamdi_oa_element_object_description* zep_omc_int_oamdi_get_oa_element_object_description(
    oamdi_ctx& record)
{
    return if_present(record, kDescriptionElement, record.description);
}

const oamdi_oa_element_object_description*
zep_omc_int_oamdi_get_oa_element_object_description_read_only(const oamdi_ctx& record)
{
    return if_present(record, kDescriptionElement, record.description);
}

bool zep_omc_int_oamdi_has_oa_element_bed_object(const oamdi_ctx& record)
{
    return record.elements[kBedElement].present;
}

void zep_omc_int_oamdi_set_has_oa_element_bed_object(oamdi_ctx& record, bool present)
{
    record.elements[kBedElement].present = present;
    if (present) zep_omc_int_oamdi_set_bed_object_defaults(record);
}

void zep_omc_int_oamdi_set_bed_object_defaults(oamdi_ctx& record)
{
    record.bed = {};
}

oamdi_oa_element_bed_object* zep_omc_int_oamdi_get_oa_element_bed_object(oamdi_ctx& record)
{
    return if_present(record, kBedElement, record.bed);
}

const oamdi_oa_element_bed_object* zep_omc_int_oamdi_get_oa_element_bed_object_read_only(
    const oamdi_ctx& record)
{
    return if_present(record, kBedElement, record.bed);
}

oamdi_bed_object_presence zep_omc_int_oamdi_get_bed_object_presence(const oamdi_ctx& record)
{
    return groups_of(union_of_beds(record.program));
}

}  // namespace omc

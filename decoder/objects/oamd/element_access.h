// The optional elements of a record. Marking one present gives it its defaults; a getter returns
// null while its element is absent.
#pragma once

#include "decoder/objects/oamd/record.h"

namespace omc {

bool zep_omc_int_oamdi_has_oa_element_dimensional_trim(const oamdi_ctx& record);
void zep_omc_int_oamdi_set_has_oa_element_dimensional_trim(oamdi_ctx& record, bool present);
// Warp mode 1, automatic trim everywhere, no object bypassed.
void zep_omc_int_oamdi_set_dimensional_trim_defaults(oamdi_ctx& record);
oamdi_oa_element_dimensional_trim* zep_omc_int_oamdi_get_oa_element_dimensional_trim(
    oamdi_ctx& record);
const oamdi_oa_element_dimensional_trim*
zep_omc_int_oamdi_get_oa_element_dimensional_trim_read_only(const oamdi_ctx& record);

// The defaults are render mode 2 with head tracking.
bool zep_omc_int_oamdi_has_oa_element_headphone(const oamdi_ctx& record);
void zep_omc_int_oamdi_set_has_oa_element_headphone(oamdi_ctx& record, bool present);
oamdi_oa_element_headphone* zep_omc_int_oamdi_get_oa_element_headphone(oamdi_ctx& record);
const oamdi_oa_element_headphone* zep_omc_int_oamdi_get_oa_element_headphone_read_only(
    const oamdi_ctx& record);

bool zep_omc_int_oamdi_has_oa_element_object_description(const oamdi_ctx& record);
void zep_omc_int_oamdi_set_has_oa_element_object_description(oamdi_ctx& record, bool present);
oamdi_oa_element_object_description* zep_omc_int_oamdi_get_oa_element_object_description(
    oamdi_ctx& record);
const oamdi_oa_element_object_description*
zep_omc_int_oamdi_get_oa_element_object_description_read_only(const oamdi_ctx& record);

bool zep_omc_int_oamdi_has_oa_element_bed_object(const oamdi_ctx& record);
void zep_omc_int_oamdi_set_has_oa_element_bed_object(oamdi_ctx& record, bool present);
void zep_omc_int_oamdi_set_bed_object_defaults(oamdi_ctx& record);
oamdi_oa_element_bed_object* zep_omc_int_oamdi_get_oa_element_bed_object(oamdi_ctx& record);
const oamdi_oa_element_bed_object* zep_omc_int_oamdi_get_oa_element_bed_object_read_only(
    const oamdi_ctx& record);
oamdi_bed_object_presence zep_omc_int_oamdi_get_bed_object_presence(const oamdi_ctx& record);

}  // namespace omc

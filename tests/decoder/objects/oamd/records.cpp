/*
 * Fills records with random content that the bitstream can express, and serializes records for
 * comparison. Values are mostly picked from the decoding tables, so that encoding does not alter
 * them. The steps in run() depend on each other: the program fixes the objects and their classes,
 * timing fixes the block count, and the remaining steps loop over both. The random source belongs
 * to the caller, so one seed gives a repeatable series of records.
 */
#include "tests/decoder/objects/oamd/records.h"

#include "decoder/objects/oamd/serializer/serializer.h"

namespace omc {
namespace {

class Randomiser {
public:
    Randomiser(oamdi_ctx& record, test::Random& random) : record_(record), random_(random) {}

    void run()
    {
        zep_omc_int_oamdi_reset(record_);
        // Beds, ISF channels and dynamic objects are drawn independently and may exceed the limit
        // together, or all come out empty. Such programs are drawn again.
        while (zep_omc_int_oamdi_set_prog_assign(record_, program()) != kOamdOk ||
               record_.object_count == 0) {
        }
        timing();
        zep_omc_int_oamdi_set_has_oa_element_headphone(record_, true);
        zep_omc_int_oamdi_set_has_oa_element_object_description(record_, true);
        for (uint32_t object = 0; object < record_.object_count; ++object) {
            for (uint32_t block = 0; block < record_.timing.block_count; ++block) {
                info(object, block);
            }
        }
        annotations();
        trim();
        bed();
    }

private:
    // Both bounds are included, as the dice in coin() and the last index in pick() require.
    template <class T = uint8_t>
    T draw(int low, int high)
    {
        return static_cast<T>(random_.between(low, high));
    }
    bool coin() { return draw(0, 1) != 0; }
    template <class Table>
    auto pick(const Table& table)
    {
        return table[draw<size_t>(0, static_cast<int>(table.size()) - 1)];
    }

    oamdi_prog_assign program()
    {
        oamdi_prog_assign program;
        program.bed_count = draw(0, 2);
        for (uint32_t i = 0; i < program.bed_count; ++i) {
            const oamd_bed_mask mask = random_.next() & 0x1FFFF;
            // Three kinds of bed: LFE alone, any mask, or complete pairs. For pairs only the left
            // channels are kept, and multiplying by 3 also sets the bit above each one. Bit 16 is
            // left out because its partner would fall outside the 17-bit mask.
            program.bed_masks[i] = pick(std::array{kBedLfe, mask, (mask & kBedLefts & 0xFFFF) * 3});
        }
        program.isf_index = draw(0, 2) == 0 ? draw(1, 6) : 0;
        program.dynamic_object_count = draw(0, record_.limits.max_objects);
        // The flag is drawn only for programs with a bed that are not made of dynamic objects
        // alone; otherwise it stays false.
        program.distribute_bed_channels =
            program.bed_count > 0 && !zep_omc_int_dyn_objs_prog_only(program) && coin();
        return program;
    }

    void timing()
    {
        record_.timing.sample_offset = draw(0, 31);
        record_.timing.block_count = draw(1, record_.limits.max_info_blocks);
        for (auto& update : record_.timing.updates) {
            // The choices reach the different ramp codings: the values 0, 512 and 1536 with codes
            // of their own, the table, and a free value of up to 11 bits.
            update = {draw(0, 63), pick(std::array<uint16_t, 5>{
                                       0, 512, 1536, pick(zep_omc_int_OAMDI_RAMP_DURATION_TABLE),
                                       draw<uint16_t>(0, 2047)})};
        }
        record_.reserved_value = coin() ? kNoReservedValue : draw(0, 31);
    }

    // True for the channels of an ISF bed after its first. They must repeat the first one's data,
    // as the bed is coded once.
    bool continues_isf_bed(uint32_t object) const
    {
        return object > 0 && record_.objects[object].object_class == ObjectClass::isf_channel &&
               record_.objects[object - 1].object_class == ObjectClass::isf_channel;
    }

    // Each group of fields stays as in the block before half of the time.
    void info(uint32_t object, uint32_t block)
    {
        const oamdi_obj_md& entry = record_.objects[object];
        oamdi_obj_info info{.render = kDefaultRenderInfo};
        if (continues_isf_bed(object)) {
            // The objects are filled in ascending order, so the channel before already has this
            // block.
            info = record_.objects[object - 1].blocks[block];
        } else if (draw(0, 7) == 0) {
            // The other fields keep their defaults, which is what a reader gets for an inactive
            // object.
            info.not_active = true;
        } else {
            if (block > 0 && draw(0, 7) != 0) info = entry.blocks[block - 1];
            // The block just copied may have been an inactive one.
            info.not_active = false;
            if (coin()) {
                info.gain =
                    pick(std::array<int16_t, 3>{0, 4096, pick(zep_omc_int_OAMDI_GAIN_CODE_TO_Q12)});
            }
            if (coin()) {
                info.priority = coin() ? uint16_t{32767} : pick(zep_omc_int_oamd_priority_Q15);
            }
            // Beds and ISF channels have no coded placement, so they keep the default one.
            if (entry.object_class == ObjectClass::dynamic) place(info.render);
        }
        zep_omc_int_oamdi_set_obj_info_blk(record_, object, block, info);
    }

    void place(OamdRenderInfo& render)
    {
        if (coin()) {
            const auto& xy = zep_omc_int_oamd_xy_extp_pos_unsigned_to_q15;
            const int16_t height = zep_omc_int_oamd_z_extp_pos_unsigned_to_q15[draw(2, 77)];
            // Around the middle of the room the steps are small enough to be differences.
            render.position = coin() ? OamdPosition{pick(xy), pick(xy),
                                                    static_cast<int16_t>(coin() ? height : -height)}
                                     : OamdPosition{xy[draw(140, 170)], xy[draw(140, 170)], 0};
        }
        if (coin()) render.zone = draw(0, 6);
        if (coin()) render.elevation = coin();
        if (coin()) {
            render.size_mode = draw<SizeMode>(0, 2);
            for (uint16_t& size : render.size) {
                size = zep_omc_int_oamd_5bit_to_oari_Q15[draw(1, 31)];
            }
        }
        if (coin()) {
            render.screen_reference = coin();
            // Steps of one eighth in Q15. The eighth step would be 32768, one more than full
            // scale, hence the limit. Without a screen reference the factor has to be 0.
            render.screen_factor = render.screen_reference
                                       ? static_cast<uint16_t>(std::min(draw(1, 8) * 4096, 32767))
                                       : uint16_t{0};
            render.depth_factor = draw(0, 3);
        }
        if (coin()) render.snap = draw(0, 3) == 0;
        if (coin()) {
            render.divergence = coin() ? int16_t{0} : pick(zep_omc_int_OAMDI_DIV_CODE_TO_AMOUNT);
        }
    }

    void annotations()
    {
        // Either one setting holds for the whole record or each block draws its own, which gives
        // the serializer both uniform and varying content.
        const bool varies = coin();
        // Ranges for the dialog indication: always 0, only 1 or 2, or any of the four.
        const auto indications =
            pick(std::array{std::pair{0, 0}, std::pair{1, 2}, std::pair{0, 3}});
        HeadphoneSetting setting{draw(0, 2), coin()};
        for (uint32_t object = 0; object < record_.object_count; ++object) {
            for (uint32_t block = 0; block < record_.timing.block_count; ++block) {
                if (varies) setting = {draw(0, 2), coin()};
                // Comes after the draw so that an ISF channel ends up with the setting of the
                // channel before it.
                if (continues_isf_bed(object)) setting = record_.headphone.get(object - 1, block);
                record_.headphone.set(object, block, setting);
                zep_omc_int_oamdi_set_object_dialog_indication(
                    record_.description.dialog_indications, object, block,
                    draw(indications.first, indications.second));
            }
        }
    }

    void trim()
    {
        zep_omc_int_oamdi_set_has_oa_element_dimensional_trim(record_, true);
        record_.trim.warp_mode = draw(0, 3);
        const auto mode = draw<TrimMode>(0, 2);
        for (uint32_t i = 0; i < kTrimConfigCount; ++i) {
            // In manual mode each configuration may still be automatic; in the other modes all
            // flags agree.
            record_.trim.automatic[i] =
                mode == TrimMode::manual ? coin() : mode == TrimMode::automatic;
            // Only configurations that are neither automatic nor covered by a common mode get
            // values, and about a quarter of those stay at their defaults.
            if (mode != TrimMode::manual || record_.trim.automatic[i] || draw(0, 3) == 0) continue;
            // The second and third values start at 4, because a surround trim of 3 counts as a
            // boost and is refused by the parser.
            record_.trim.configs[i] = {draw(0, 16), draw(4, 16), draw(4, 16), draw<int8_t>(-16, 16),
                                       draw<int8_t>(-16, 16)};
        }
        if (coin()) return;
        // Limited to the objects in use, since entries beyond them are not part of the program.
        for (bool& bypass : record_.trim.bypass.first(record_.object_count)) bypass = coin();
    }

    void height_mix(HeightMix<uint8_t>& mix)
    {
        if (draw(0, 3) == 0) return;
        // Mutes all destinations first, then gives a level to one with rears and one without, so
        // the two groups may send the height channels to different places.
        mix = {{kMixMuted, kMixMuted, kMixMuted}, {kMixMuted, kMixMuted}};
        *pick(std::array{&mix.with_rears.front, &mix.with_rears.side, &mix.with_rears.rear}) =
            draw(2, 9);
        (coin() ? mix.without_rears.front : mix.without_rears.side) = draw(2, 9);
    }

    void bed()
    {
        zep_omc_int_oamdi_set_has_oa_element_bed_object(record_, true);
        oamdi_oa_element_bed_object& bed = record_.bed;
        // Channels that the program lacks have no coded mix, so their fields are left alone. This
        // needs the program to be assigned already.
        const oamdi_bed_object_presence has = zep_omc_int_oamdi_get_bed_object_presence(record_);
        bed.active = true;
        if (coin()) bed.mix.centre = draw(0, 6);
        // A surround level of 1 would be a boost, which the parser refuses, so the levels begin at
        // 2.
        if (coin()) bed.mix.surround = coin() ? kMixMuted : draw(2, 6);
        if (coin()) bed.second_centre = draw(0, 6);
        if (coin()) bed.second_surround = draw(2, 6);
        bed.stereo_mix_code = draw(0, 3);
        if (has.lfe && coin()) bed.mix.lfe = draw(0, 31);
        if (has.wide) bed.mix.wide = draw(2, 9);
        if (has.rear_surround) bed.mix.rear = draw(2, 9);
        if (has.top_side) height_mix(bed.mix.top_side);
        if (has.top_back) height_mix(bed.mix.top_back);
        if (has.top_front) height_mix(bed.mix.top_front);
        // One level serves both pairs, so either of them is enough for it to be coded.
        if (has.top_back || has.top_front) bed.mix.top_to_top_side = draw(2, 9);
    }

    oamdi_ctx& record_;
    test::Random& random_;
};

}  // namespace

void randomise(oamdi_ctx& record, test::Random& random)
{
    Randomiser(record, random).run();
}

test::Bytes serialize(const oamdi_ctx& record)
{
    // Sized for the largest stream the limits allow and filled with ones, so a byte the writer
    // skips does not pass for a zero; then cut to the returned size.
    test::Bytes bytes(zep_omc_int_oamdi_get_max_bitstream_size(record.limits), 0xFF);
    // Extended precision is requested because the random positions come from the fine tables and
    // would be rounded to coarse steps otherwise.
    bytes.resize(zep_omc_int_oamdi_to_bitstream(record, {.extended_precision = true}, bytes.size(),
                                                bytes.data()));
    return bytes;
}

}  // namespace omc

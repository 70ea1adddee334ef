// The extractor's output: the frame's set packed again and bound to the decoded PCM.
#include <algorithm>

#include "decoder/metadata/extract/extractor.h"
#include "decoder/metadata/framework/output_form.h"
#include "decoder/metadata/framework/pcm_digest.h"

namespace omc {

// No mask has the LFE, bit 3.
constexpr std::array<uint8_t, 29> zep_omc_int_gbl_full_chantab{
    0x00, 0x04, 0x03, 0x07, 0x13, 0x17, 0x33, 0x37, 0x47, 0x73, 0x77, 0x77, 0xC7, 0xF3, 0xF3,
    0xF3, 0xF3, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0xF7, 0x73, 0x77, 0xF3, 0xF7, 0xF7, 0xF7};

namespace {

constexpr uint8_t kAllFullChannels = 0xF7;
constexpr size_t kMaxDigestedChannels = 8;
constexpr uint64_t kDigestedSamples = 256;
constexpr uint8_t kFiller = 0xAB;

uint8_t digested_channels(int channel_config)
{
    const auto index = static_cast<uint16_t>(channel_config);
    return index < zep_omc_int_gbl_full_chantab.size() ? zep_omc_int_gbl_full_chantab[index]
                                                       : kAllFullChannels;
}

void add_stream_info(pymd_ctx& extractor, const bsi_info& bsi, bool is_associated)
{
    extractor.stream_info =
        stream_info_payload(bsi, is_associated, extractor.latency, extractor.stream_info_bytes);
    // There is one spare slot, also when a set is generated for a second output.
    pym_md_set& set = *extractor.md_set;
    if (set.entries().back() != &extractor.stream_info) {
        set.payloads[set.payload_count++] = &extractor.stream_info;
    }
}

PymResult bind_to_pcm(const pymd_ctx& extractor, const tqs_buffer& pcm, int channel_config,
                      std::span<uint8_t> form)
{
    if (!pcm.data || pcm.stride == 1) return PymResult::ok;
    const pym_key* key = find_key(library_key_table(), extractor.md_set->config.key_id);
    if (!key) return PymResult::unknown_key;

    const uint32_t sample_bytes = pcm.data_type == TQS_DATA_INT16 ? 2 : 4;
    const uint8_t mask = digested_channels(channel_config);
    std::array<PcmRange, kMaxDigestedChannels> ranges;
    const auto channels = std::min<uint64_t>({pcm.stride, pcm.channel_count, ranges.size()});
    size_t count = 0;
    for (size_t channel = 0; channel < channels; ++channel) {
        if ((mask >> channel & 1) == 0 || !pcm.data[channel]) continue;
        ranges[count++] = {static_cast<uint32_t>(sample_bytes * pcm.stride), pcm.data[channel]};
    }
    const pym_pcm_desc description{{ranges.data(), count}, kDigestedSamples, sample_bytes};
    return zep_omc_int_pym_generate_hash(extractor.parser, *key, description, {}, form);
}

PymResult pack_and_protect(pymd_ctx& extractor, const OutputRequest& request)
{
    extractor.output_size = 0;
    const PymResult result = zep_omc_int_pym_pack_md_set(
        extractor.writer, *extractor.md_set, extractor.output_bytes, extractor.output_size);
    if (failed(result)) return result;

    const auto form = std::span(extractor.output_bytes).first(extractor.output_size);
    if (!request.quick && request.pcm && request.protect_pcm) {
        return bind_to_pcm(extractor, *request.pcm, request.channel_config, form);
    }
    std::fill(form.end() - sizeof(ProtectionField), form.end(), kFiller);
    return PymResult::ok;
}

}  // namespace

PymdStatus zep_omc_int_pymd_generate_output(pymd_ctx& extractor, const fed_ctx& fed,
                                            const OutputRequest& request)
{
    if (extractor.status != PymdStatus::ready) return extractor.status;
    if (extractor.md_set->payload_count == 0) return extractor.status = PymdStatus::none;

    if (!request.quick) add_stream_info(extractor, *fed.bsi, request.is_associated);
    if (failed(pack_and_protect(extractor, request))) extractor.status = PymdStatus::error;
    return extractor.status;
}

}  // namespace omc

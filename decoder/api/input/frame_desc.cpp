#include "decoder/api/input/frame_desc.h"

#include <utility>

namespace omc {
namespace {

template <class Item>
void replace_reference(Item*& held, Item* item, omc_mem_pool<Item>& pool)
{
    if (item != nullptr) zep_omc_int_mem_retain(pool, item);
    if (Item* before = std::exchange(held, item)) zep_omc_int_mem_release(pool, before);
}

}  // namespace

void zep_omc_int_frmd_release(omc_frame_desc& desc, FramePools& pools)
{
    desc.state = kFrameUnchecked;
    desc.coherent = true;
    desc.done = false;
    desc.has_vouched_header = false;
    replace_reference<FrameBuffer>(desc.buffer, nullptr, pools.buffers);
    replace_reference<fmi_frame>(desc.reader, nullptr, pools.readers);
}

void zep_omc_int_frmd_retain(omc_frame_desc& desc, const omc_frame_desc& frame, FramePools& pools)
{
    replace_reference(desc.buffer, frame.buffer, pools.buffers);
    replace_reference(desc.reader, frame.reader, pools.readers);
}

bool zep_omc_int_frmd_checkcoherence(const omc_frame_desc& reference, omc_frame_desc& desc)
{
    const auto counts = [](const omc_frame_desc& frame) {
        return frame.state == kCrcGood && frame.wanted;
    };
    const auto agree = [&](FormatValue value) {
        return reference.header[value] == desc.header[value];
    };
    desc.coherent =
        !counts(reference) || !counts(desc) || (agree(kFormatSampleRate) && agree(kFormatNumblks));
    return desc.coherent;
}

int read_frame_parameter(const omc_frame_desc& frame, FrameParameter id, std::span<uint16_t> values)
{
    CheckStatus status = kFrameUnchecked;
    return zep_omc_int_zepi_fmi_getframeparam(*frame.reader, frame.buffer->data(), id, values,
                                              status);
}

void swap_bytes(std::span<uint16_t> words)
{
    for (uint16_t& word : words) word = __builtin_bswap16(word);
}

}  // namespace omc

#include "tests/decoder/objects/player.h"

#include "tests/support/measure.h"
#include "tests/support/stream/joc_writer.h"

namespace test {
namespace {

constexpr uint32_t kBlockSlots = 4;
constexpr size_t kBlock = 256;

}  // namespace

Channels noise_bed(size_t channel_count, size_t frame_count)
{
    Channels bed;
    while (bed.size() < channel_count)
        bed.push_back(noise(frame_count * kFrame, 0.2, bed.size() + 1));
    return bed;
}

Bytes joc_copies(const std::vector<int>& channels, int counter)
{
    JocFrame frame{.sequence_counter = counter};
    for (const int channel : channels) frame.objects.push_back(joc_copy_of(channel));
    return write_joc(frame);
}

ObjectPlayer::ObjectPlayer(ObjectPath path, Channels source)
    : rig(path), bed(std::move(source)), pcm(rig.channel_count())
{
    uint32_t state = 0, scratch = 0, record = 0;
    TQS_qmf_synthesisL_query_mem(64, 2, &state, &scratch, &record);
    const auto block = [&](size_t size) { return bank_memory_.emplace_back(size).data(); };
    while (path != ObjectPath::pcm && banks_.size() < pcm.size()) {
        banks_.push_back(tqs_qmf_synthesisL_open(64, kBlockSlots, TQS_QMF_NO_TWIDDLES, 5,
                                                 tqs_qmf_filter_coeff_P5_p64sfz301_vec_syn.data(),
                                                 block(state), block(scratch), block(record)));
    }
}

ObjectReport ObjectPlayer::play(ObjectInput input)
{
    const uint32_t blocks = input.blocks;
    rig.spoil_scratch();
    const ObjectReport report = rig.process(bed, position_, std::move(input));
    for (size_t channel = 0; channel < pcm.size(); ++channel) collect(channel, blocks);
    position_ += blocks * kBlock;
    return report;
}

void ObjectPlayer::collect(size_t channel, uint32_t blocks)
{
    const size_t length = blocks * kBlock;
    pcm[channel].resize(position_ + length);
    float* out = &pcm[channel][position_];
    if (banks_.empty()) {
        const auto* samples = static_cast<const float*>(rig.pcm_out.data[channel]);
        for (size_t i = 0; i < length; ++i) out[i] = samples[i * rig.pcm_out.stride];
        return;
    }
    for (uint32_t block = 0; block < blocks; ++block) {
        TQS_Lqmf_synthesisCL(banks_[channel], out + block * kBlock,
                             rig.state().qmf_output[channel] + block * kBlockSlots);
    }
    for (size_t i = 0; i < length; ++i) out[i] *= 16;
}

std::span<const float> ObjectPlayer::heard(size_t channel, size_t frame) const
{
    return std::span(pcm.at(channel)).subspan(frame * kFrame + kObjectDelay, kFrame);
}

std::span<const float> ObjectPlayer::sent(size_t channel, size_t frame) const
{
    return std::span(bed.at(channel)).subspan(frame * kFrame, kFrame);
}

double ObjectPlayer::error_db(size_t channel, size_t source_channel, size_t frame,
                              double gain) const
{
    const auto source = sent(source_channel, frame);
    return test::error_db(heard(channel, frame), scaled({source.begin(), source.end()}, gain));
}

std::span<const float> ObjectPlayer::came_with(size_t channel, size_t frame) const
{
    return std::span(pcm.at(channel)).subspan(frame * kFrame, kFrame);
}

}  // namespace test

#include "decoder/metadata/extract/posts.h"

namespace omc {

void PostArea::restart(const ContainerConfig& config)
{
    config_ = config;
    count_ = bytes_used_ = 0;
}

bool PostArea::add(const pym_payload& payload)
{
    if (count_ == payloads_.size() || payload.size > bytes_.size() - bytes_used_) return false;
    payloads_[count_++] = clone_payload(payload, bytes_.data() + bytes_used_);
    bytes_used_ += payload.size;
    return true;
}

void PostArea::take_over(PostArea& other)
{
    restart(other.config_);
    for (const pym_payload& payload : other.payloads()) add(payload);
    other.restart(config_);
}

bool delay_payloads(pym_md_set& set, uint64_t latency, PostArea& pending)
{
    pending.restart(set.config);
    bool all_kept = true;
    remove_payloads_if(set, [&](pym_payload& payload) {
        if (payload.smploffst >= kMetadataFrameSamples) return true;
        payload.smploffste = true;
        payload.smploffst += latency;
        if (payload.smploffst < kMetadataFrameSamples) return false;
        payload.smploffst -= kMetadataFrameSamples;
        all_kept = all_kept && pending.add(payload);
        return true;
    });
    return all_kept;
}

bool append_posts(pym_md_set& set, PostArea& posts)
{
    if (set.payload_count + posts.payloads().size() > kMaxPayloads) return false;
    for (pym_payload& post : posts.payloads()) set.payloads[set.payload_count++] = &post;
    return true;
}

}  // namespace omc

/*
 * Saves, restores and delays float samples in planar or interleaved memory, with `push_through`
 * building a delay line from the other moves.
 */
#include "decoder/api/output/channels.h"

#include <algorithm>

namespace omc {
namespace {

void shift_later(float* values, ptrdiff_t count, ptrdiff_t distance)
{
    // The ranges can overlap, so the copy runs from the end; forwards, it would read values
    // already overwritten.
    std::copy_backward(values, values + count - distance, values + count);
}

}  // namespace

std::array<float*, kMaxOutputChannels> omc_chan_desc::channel_pointers() const
{
    std::array<float*, kMaxOutputChannels> pointers{};
    for (int index = 0; index < channels; ++index) pointers[index] = channel(index);
    return pointers;
}

void save_samples(const omc_chan_desc& pcm, int position, const omc_chan_desc& store)
{
    for (int ch = 0; ch < pcm.channels; ++ch) {
        for (int i = 0; i < store.samples; ++i) store.at(ch, i) = pcm.at(ch, position + i);
    }
}

void restore_samples(const omc_chan_desc& store, const omc_chan_desc& pcm)
{
    for (int ch = 0; ch < pcm.channels; ++ch) {
        for (int i = 0; i < store.samples; ++i) pcm.at(ch, i) = store.at(ch, i);
    }
}

void push_through(const omc_chan_desc& head, const omc_chan_desc& pcm, int length,
                  const omc_chan_desc& tail)
{
    // The end is saved before the shift overwrites it: with 1536 samples and stores of 256, 1280
    // to 1535 go to `tail` and 0 to 1279 move up.
    save_samples(pcm, length - tail.samples, tail);
    // Interleaved channels move together as one run.
    const int runs = pcm.is_planar() ? pcm.channels : 1;
    const ptrdiff_t width = pcm.stride;
    for (int run = 0; run < runs; ++run) {
        shift_later(pcm.channel(run), length * width, head.samples * width);
    }
    restore_samples(head, pcm);
}

}  // namespace omc

// A Hilbert transformer in two halves: one cascade runs forwards in time, the other backwards over
// a stretch of look-ahead. Every section is a filter in z^2, so the even and the odd samples each
// have a state of their own.
#include "zepdec/dsp/phase90.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <utility>

namespace {

constexpr uint32_t kRecordBytes = 104;
constexpr size_t kLookAhead = 1280;
// The last two backward sections decay quickly enough to start this late in the look-ahead.
constexpr size_t kShortLookAhead = 299;

constexpr float kInputGain = 0.498687744140625f;
constexpr float kOutputGain = 2;
constexpr std::array kForwardPoles{0.9947509765625f, 0.9791259765625f, 0.84515380859375f,
                                   0.2373046875f};
constexpr std::array kBackwardPoles{0.99176025390625f, 0.942626953125f, 0.61724853515625f};

// The last input of a cascade, then the last output of each section.
using ForwardState = std::array<float, kForwardPoles.size() + 1>;
using BackwardState = std::array<float, kBackwardPoles.size() + 1>;

// They estimate, from the forward state, the input and the output of the first backward section
// just beyond the end of the look-ahead.
constexpr ForwardState kStartInputWeights{-0.1963725f, 0.005217236f, -0.0409322f, 0.79944104f,
                                          0.23730469f};
constexpr ForwardState kStartOutputWeights{0.6783012f, 0.9836525f, 0.6426439f, -0.6991622f,
                                           -0.23414071f};

}  // namespace

struct tqs_phase90_ctx {
    std::array<ForwardState, 2> forward;  // for the even and the odd samples
    float next_first_sample;              // as the previous call estimated it
    size_t block_size;
    float* history;  // the last kLookAhead outputs of the forward cascade
    float* work;     // block_size + kLookAhead samples
};

static_assert(sizeof(tqs_phase90_ctx) <= kRecordBytes);

namespace {

bool is_supported(int32_t block_size)
{
    return block_size == 512 || block_size == 1024 || block_size == 2048;
}

float all_pass(float pole, float in, float last_in, float last_out)
{
    return std::fma(pole, last_out, std::fma(-pole, in, last_in));
}

float forward_step(ForwardState& state, float x)
{
    const ForwardState last = state;
    state[0] = kInputGain * x;
    state[1] = std::fma(kForwardPoles[0], last[1], last[0] - state[0]);
    for (size_t section = 1; section < kForwardPoles.size(); ++section) {
        state[section + 1] =
            all_pass(kForwardPoles[section], state[section], last[section], last[section + 1]);
    }
    return state.back();
}

void first_backward_section(BackwardState& state, float x)
{
    state[1] = all_pass(kBackwardPoles[0], x, state[0], state[1]);
    state[0] = x;
}

float backward_step(BackwardState& state, float x)
{
    const BackwardState last = state;
    first_backward_section(state, x);
    state[2] = all_pass(kBackwardPoles[1], state[1], last[1], last[2]);
    state[3] = std::fma(kBackwardPoles[2], last[3] - state[2], last[2]);
    return state[3];
}

BackwardState backward_start(const ForwardState& forward)
{
    const auto weighted = [&](const ForwardState& weights) {
        float sum = weights[0] * forward[0];
        for (size_t i = 1; i < forward.size(); ++i) sum = std::fma(weights[i], forward[i], sum);
        return sum;
    };
    return {weighted(kStartInputWeights), weighted(kStartOutputWeights), 0, 0};
}

void filter_forwards(tqs_phase90_ctx& shifter, float* out, const float* in)
{
    auto [even, odd] = shifter.forward;
    for (size_t i = 0; i < shifter.block_size; i += 2) {
        out[i] = forward_step(even, in[i]);
        out[i + 1] = forward_step(odd, in[i + 1]);
    }
    shifter.forward = {even, odd};
}

// In place, and one sample early. Only the block and the sample after it come out valid.
void filter_backwards(tqs_phase90_ctx& shifter)
{
    // The even samples start from the forward state of the odd ones, and the other way round.
    std::array states{backward_start(shifter.forward[1]), backward_start(shifter.forward[0])};
    float* work = shifter.work;
    size_t i = shifter.block_size + kLookAhead;
    while (i > shifter.block_size + kShortLookAhead) {
        --i;
        first_backward_section(states[i % 2], work[i]);
    }
    float previous = 0;
    while (i > 0) {
        --i;
        work[i] = kOutputGain * std::exchange(previous, backward_step(states[i % 2], work[i]));
    }
}

// Starts the block where the previous one was heading, and fades that correction out.
void hide_seam(tqs_phase90_ctx& shifter, float* out)
{
    const float* work = shifter.work;
    const float error =
        std::exchange(shifter.next_first_sample, work[shifter.block_size]) - work[0];
    const auto length = static_cast<int>(shifter.block_size);
    const float step = 1 / static_cast<float>(length);
    for (int i = 0; i < length; ++i)
        out[i] = std::fma(1 - static_cast<float>(i) * step, error, work[i]);
}

}  // namespace

int32_t getRequiredBufferSize_Phase90Hilbert(int32_t block_size, uint32_t* record_bytes,
                                             uint32_t* work_bytes, uint32_t* history_bytes)
{
    *record_bytes = *work_bytes = *history_bytes = 0;
    if (!is_supported(block_size)) return TQS_PHASE90_BAD_BLOCK_SIZE;
    *record_bytes = kRecordBytes;
    *work_bytes = static_cast<uint32_t>((block_size + kLookAhead) * sizeof(float));
    *history_bytes = kLookAhead * sizeof(float);
    return TQS_PHASE90_OK;
}

int32_t init_Phase90Hilbert(tqs_phase90_ctx** handle, int32_t block_size, void* record, void* work,
                            void* history)
{
    if (!is_supported(block_size)) return TQS_PHASE90_BAD_BLOCK_SIZE;
    auto* shifter = new (record) tqs_phase90_ctx();
    shifter->block_size = static_cast<size_t>(block_size);
    shifter->history = static_cast<float*>(history);
    shifter->work = static_cast<float*>(work);
    *handle = shifter;
    return reset_Phase90Hilbert(shifter);
}

int32_t process_Phase90Hilbert(tqs_phase90_ctx* shifter, float* samples)
{
    std::copy_n(shifter->history, kLookAhead, shifter->work);
    filter_forwards(*shifter, shifter->work + kLookAhead, samples);
    std::copy_n(shifter->work + shifter->block_size, kLookAhead, shifter->history);
    filter_backwards(*shifter);
    hide_seam(*shifter, samples);
    return TQS_PHASE90_OK;
}

int32_t reset_Phase90Hilbert(tqs_phase90_ctx* shifter)
{
    shifter->forward = {};
    shifter->next_first_sample = 0;
    std::fill_n(shifter->history, kLookAhead, 0.0f);
    return TQS_PHASE90_OK;
}

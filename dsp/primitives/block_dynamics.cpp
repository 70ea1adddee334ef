/*
 * Runs envelope followers, a clamped integrator, a crossfade and a reciprocal estimator over a
 * block, one sample after another. Their state lives with the caller and is carried from block to
 * block, so a setup call must come before the first block and blocks must be processed in order.
 * Coefficients and limits are passed to each processing call, which is why the set_coef functions
 * have nothing to do.
 */
#include "zepdec/dsp/block_dynamics.h"

#include "dsp/primitives/elementwise.h"
#include "dsp/primitives/forms.h"
#include "dsp/primitives/recursion.h"

using namespace tqs;
using simd::max_num;
using simd::min_num;

namespace {

// One step of a one-pole smoother. Of two such steps the larger is the faster one on the way up and
// the slower one on the way down.
double smoothed(double envelope, float x, float coefficient)
{
    return chain<double>({{1 - coefficient, envelope}, {coefficient, x}});
}

}  // namespace

void TQS_blk_Lattack_decay_iir1L_setup(double* envelope)
{
    *envelope = 0;
}

void TQS_blk_Lattack_decay_iir1L_set_coef() {}

TQS_DEFINE_FORMS(void, blk_Lattack_decay_iir1L, float* out, const float* in,
                 const tqs_follower_coef* coef, double* envelope)
{
    run_block(out, in, envelope, [c = *coef](double& level, float x) {
        // With coefficients 0.5 and 0.1, a level of 0 rises to 0.5 on an input of 1, and a level
        // of 1 falls to 0.9 on an input of 0. Swapping the two coefficients would change nothing.
        return level = max_num(smoothed(level, x, c.attack), smoothed(level, x, c.decay));
    });
}

void TQS_blk_Lattack_decay_peak_iir1L_setup(double* envelope)
{
    *envelope = 0;
}

void TQS_blk_Lattack_decay_peak_iir1L_set_coef() {}

TQS_DEFINE_FORMS(void, blk_Lattack_decay_peak_iir1L, float* out, const float* in,
                 const tqs_peak_follower_coef* coef, double* envelope)
{
    run_block(out, in, envelope, [c = *coef](double& level, float x) {
        // The scaled input is a third candidate, so the level jumps to a peak at once, however
        // slow the attack.
        const double peak = static_cast<double>(c.peak_gain) * x;
        return level = max_num(smoothed(level, x, c.attack),
                               max_num(smoothed(level, x, c.decay), peak));
    });
}

void TQS_blk_LintegrateL_setup(float* sum)
{
    *sum = 0;
}

TQS_DEFINE_FORMS(void, blk_LintegrateL, float* out, const float* in,
                 const tqs_integrator_limits* limits, float* sum)
{
    run_block(out, in, sum, [range = *limits](float& total, float x) {
        // The clamped total is what is stored, so no excess builds up: with an upper limit of 1,
        // 0.9 plus 0.5 gives 1, and a following -0.5 gives 0.5 at once.
        return total = min_num(range.upper, max_num(range.lower, x + total));
    });
}

void TQS_blk_Lcrossfade_gainLS_setup(tqs_crossfade_state* state, const void*, uint32_t length)
{
    *state = {.position = 0, .length = length};
}

TQS_DEFINE_FORMS(void, blk_Lcrossfade_gainLS, float* out, tqs_crossfade_state* state,
                 const float* in, const float* window, float from_gain, float to_gain)
{
    for (size_t i = 0; i < TQS_BLOCK_LENGTH; ++i) {
        const size_t rising = state->position + i;
        // One window serves both gains, read backwards for `from_gain`. The length must be a
        // multiple of the block length, or `rising` would pass the end of the window and this
        // would wrap below zero.
        const size_t falling = state->length - 1 - rising;
        out[i] = chain({{window[falling], from_gain}, {window[rising], to_gain}}) * in[i];
    }
    state->position += TQS_BLOCK_LENGTH;
    // The finished fade returns to the start of the window, so the next call begins another from
    // `from_gain`.
    if (state->position >= state->length) state->position -= state->length;
}

void TQS_blk_LnrrecipLU_setup(float* estimate, uint32_t shift)
{
    *estimate = power_of_two(-shift);
}

TQS_DEFINE_FORMS(void, blk_LnrrecipLU, float* out, const float* in, uint32_t shift, float* estimate)
{
    // Limiting the product to 1.5 times its target keeps the estimate from changing sign.
    const float largest_product = 0.75f * power_of_two(1 - shift);
    const float half_scale = power_of_two(shift - 1);
    run_block(out, in, estimate, [=](float& reciprocal, float x) {
        const float twice = reciprocal + reciprocal;
        const float half_ratio = min_num(x * reciprocal, largest_product) * half_scale;
        // One Newton step per sample towards 2^-shift / x, for positive x. With shift 0, x held at
        // 4 and an estimate of 1, the limited steps give 0.5 and then 0.25, where it stays.
        return reciprocal = std::fma(-half_ratio, twice, twice);
    });
}

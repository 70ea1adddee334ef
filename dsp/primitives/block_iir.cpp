// The first-order filters and the direct-form biquad.
#include <array>

#include "dsp/primitives/elementwise.h"
#include "dsp/primitives/forms.h"
#include "dsp/primitives/recursion.h"
#include "zepdec/dsp/block_filters.h"

using namespace tqs;

namespace {

// Computes in the type of the state's past output.
template <class State>
void first_order(float* out, const float* in, tqs_iir1_coef coef, State* state)
{
    // Computes y = a1 * y1 + b1 * x1 + b0 * x. The feedback term is added, so a1 already carries
    // its sign. The braces are evaluated from the old state before the assignment replaces it.
    run_block(out, in, state, [=](State& past, float x) {
        past = {x,
                chain<decltype(past.y1)>({{coef.a1, past.y1}, {coef.b1, past.x1}, {coef.b0, x}})};
        return past.y1;
    });
}

// Gives 2 * filtered + add, but adds in two steps, and their order is part of the result. With
// filtered = 3e38 and add = -3e38 the inner sum is 0 and the result 3e38, where doubling first
// would overflow.
void double_and_add(float* out, const float* filtered, const float* add)
{
    map_block(
        out, [](auto y, auto other) { return y + (y + other); }, filtered, add);
}

// next_output(past, x) is the biquad's sum in the order of one form.
template <class NextOutput>
void biquad(float* out, const float* in, tqs_biquad_state* state, NextOutput next_output)
{
    run_block(out, in, state, [=](tqs_biquad_state& past, float x) {
        // Moves both delay lines on by one sample: the old x1 becomes x2 and the old y1 becomes
        // y2. next_output() still sees the old values, because the new state is complete before it
        // is assigned.
        past = {x, past.x1, next_output(past, x), past.y1};
        return past.y1;
    });
}

}  // namespace

void TQS_blk_Liir1L_setup(tqs_iir1_state* state)
{
    *state = {};
}

void TQS_blk_Liir1L_set_coef() {}

TQS_DEFINE_FORMS(void, blk_Liir1L, float* out, const float* in, const tqs_iir1_coef* coef,
                 tqs_iir1_state* state)
{
    first_order(out, in, *coef, state);
}

TQS_DEFINE_FORMS(void, blk_Liir1_shlLU, float* out, const float* in, const tqs_iir1_coef* coef,
                 tqs_iir1_state* state, uint32_t shift)
{
    first_order(out, in, *coef, state);
    // The power of two is applied after the whole block is filtered, so the state keeps the
    // unscaled output and the shift may change between blocks without disturbing the recursion.
    scale(out, out, power_of_two(shift), TQS_BLOCK_LENGTH);
}

void tqs_blk_Liir1_shl_addLL_flex(float* out, const float* in, const float* add,
                                  const tqs_iir1_coef* coef, tqs_iir1_state* state)
{
    // The filter writes to a local block because `out` may be the same buffer as `add`, which is
    // still needed afterwards.
    std::array<float, TQS_BLOCK_LENGTH> filtered;
    first_order(filtered.data(), in, *coef, state);
    double_and_add(out, filtered.data(), add);
}

void TQS_blk_Liir1_shl_addLL_strict(float* out, const float* in, const float* add,
                                    const tqs_iir1_coef* coef, tqs_iir1_state* state)
{
    std::array<float, TQS_BLOCK_LENGTH> filtered;
    run_block(filtered.data(), in, state, [c = *coef](tqs_iir1_state& past, float x) {
        // The same three terms as in first_order(), but starting with the past input instead of
        // the past output. Only the rounding differs, which is why the strict form has its own
        // loop.
        past = {x, chain({{c.b1, past.x1}, {c.a1, past.y1}, {c.b0, x}})};
        return past.y1;
    });
    double_and_add(out, filtered.data(), add);
}

void TQS_blk_Liir1xL_setup(tqs_iir1x_state* state)
{
    *state = {};
}

void TQS_blk_Liir1xL_set_coef() {}

TQS_DEFINE_FORMS(void, blk_Liir1xL, float* out, const float* in, const tqs_iir1_coef* coef,
                 tqs_iir1x_state* state)
{
    first_order(out, in, *coef, state);
}

void TQS_blk_Liir2df1L_setup(tqs_biquad_state* state)
{
    *state = {};
}

void TQS_blk_Liir2df1L_set_coef() {}

void tqs_blk_Liir2df1L_flex(float* out, const float* in, const tqs_biquad_coef* coef,
                            tqs_biquad_state* state)
{
    // Starts with the feedback terms, oldest first, and ends with the new input. The coefficient
    // of y1 is stored halved; doubling it is exact short of overflow, so it costs no precision.
    biquad(out, in, state, [c = *coef](const tqs_biquad_state& past, float x) {
        return chain({{c.a2, past.y2},
                      {2 * c.half_a1, past.y1},
                      {c.b2, past.x2},
                      {c.b1, past.x1},
                      {c.b0, x}});
    });
}

void TQS_blk_Liir2df1L_strict(float* out, const float* in, const tqs_biquad_coef* coef,
                              tqs_biquad_state* state)
{
    // Takes the past inputs first, then the past outputs, newer before older in each pair.
    // Reordering the terms to match the flexible form would change the low bits, and the recursion
    // would carry the difference on.
    biquad(out, in, state, [c = *coef](const tqs_biquad_state& past, float x) {
        return chain({{c.b1, past.x1},
                      {c.b2, past.x2},
                      {2 * c.half_a1, past.y1},
                      {c.a2, past.y2},
                      {c.b0, x}});
    });
}

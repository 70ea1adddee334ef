// The state-space biquads. All share one step; they differ in how s1 feeds s0 and the output, and
// in which of two terms each sum starts with.
#include "dsp/primitives/elementwise.h"
#include "dsp/primitives/forms.h"
#include "dsp/primitives/recursion.h"
#include "zepdec/dsp/block_filters.h"

using namespace tqs;

namespace {

using Coef = tqs_state_space_coef;
using State = tqs_state_space_state;

// ssv1 couples s0 and s1 through `cross` with opposite signs and puts out their sum. ssv2 and ssv3
// feed s1 into s0 with a fixed weight and put out s0 alone.
enum class Structure { ssv1, ssv2, ssv3 };

// The state value whose term a sum starts with.
enum class First { s0, s1 };

// One filter step, fixed at compile time. ForS0 and ForS1 only reorder terms, so two filters of
// one structure agree in exact arithmetic but can differ in the last bits.
template <Structure Kind, First ForS0, First ForS1>
struct Filter {
    Coef coef;

    // Half the output for input x; callers supply the factor of 2. It needs the state from before
    // x, so it must be evaluated before next() replaces that state.
    float half_output(State state, float x) const
    {
        return std::fma(-coef.direct, x, Kind == Structure::ssv1 ? state.s0 + state.s1 : state.s0);
    }

    State next(State state, float x) const
    {
        // The weight of s1 in the new s0. With decay 0.5, cross 0.25, state {1, 2} and x = 0, the
        // new s0 is 0.5 - 0.5 = 0 for ssv1, 0.5 + 2 = 2.5 for ssv2 and 0.5 + 0.125 = 0.625 for
        // ssv3.
        const float coupling = Kind == Structure::ssv1   ? -coef.cross
                               : Kind == Structure::ssv2 ? 1
                                                         : 1.0f / 16;
        // Both sums use the old s0 and s1. Updating one value in place before computing the other
        // would make a different filter.
        return {sum<ForS0>({coef.decay, state.s0}, {coupling, state.s1}, {coef.in0, x}),
                sum<ForS1>({coef.cross, state.s0}, {coef.decay, state.s1}, {coef.in1, x})};
    }

    // The input's term comes last in either order.
    template <First Start>
    static float sum(Term<float> from_s0, Term<float> from_s1, Term<float> input)
    {
        return Start == First::s0 ? chain({from_s0, from_s1, input})
                                  : chain({from_s1, from_s0, input});
    }
};

using Ssv1Flex = Filter<Structure::ssv1, First::s1, First::s0>;
using Ssv1Strict = Filter<Structure::ssv1, First::s1, First::s1>;
using Ssv1ResamplingFlex = Filter<Structure::ssv1, First::s0, First::s0>;
using Ssv2Flex = Filter<Structure::ssv2, First::s1, First::s1>;
using Ssv2Strict = Filter<Structure::ssv2, First::s1, First::s0>;
using Ssv3Flex = Filter<Structure::ssv3, First::s1, First::s1>;
using Ssv3Strict = Filter<Structure::ssv3, First::s0, First::s0>;

void run(const auto filter, float* out, const float* in, State* stored, uint32_t shift = 0)
{
    // Joins the doubling of half_output() with the caller's shift: shift 0 gives 2 and shift 3
    // gives 16. The gain touches the output alone, never the state, and the shift must stay below
    // 127 for the power to be representable.
    const float gain = power_of_two(shift + 1);
    run_block(out, in, stored, [=](State& state, float x) {
        const float y = filter.half_output(state, x) * gain;
        state = filter.next(state, x);
        return y;
    });
}

// Reads two blocks of input and writes one. Both samples of a pair advance the state, but an
// output is computed only for the even one.
void decimate(const auto filter, float* out, const float* in, State* stored)
{
    const Coef& c = filter.coef;
    State state = *stored;
    for (size_t i = 0; i < TQS_BLOCK_LENGTH; ++i) {
        const float even = in[2 * i];
        const float odd = in[2 * i + 1];
        out[i] = 2 * filter.half_output(state, even);
        const State between = filter.next(state, even);
        // The step for the odd sample is written out because its sums start with the input's term,
        // whatever order the filter has. It has ssv1's coupling, -cross, built in, so other
        // structures cannot be passed here.
        state = {chain({{c.in0, odd}, {c.decay, between.s0}, {-c.cross, between.s1}}),
                 chain({{c.in1, odd}, {c.decay, between.s1}, {c.cross, between.s0}})};
    }
    *stored = state;
}

// Reads one block and writes two, as if a zero followed each input sample. The writes run ahead of
// the reads, so `out` must not overlap `in`.
void interpolate(const auto filter, float* out, const float* in, State* stored)
{
    const Coef& c = filter.coef;
    State state = *stored;
    for (size_t i = 0; i < TQS_BLOCK_LENGTH; ++i) {
        const State between = filter.next(state, in[i]);
        // Uses the state from before in[i], not `between`, which already contains that sample.
        out[2 * i] = 2 * filter.half_output(state, in[i]);
        // The inserted sample is zero, so the direct term drops out here and the input's terms
        // drop out of the step below. As in decimate(), this holds for ssv1 only.
        out[2 * i + 1] = 2 * (between.s1 + between.s0);
        state = {chain({{c.decay, between.s0}, {-c.cross, between.s1}}),
                 chain({{c.decay, between.s1}, {c.cross, between.s0}})};
    }
    *stored = state;
}

}  // namespace

void TQS_blk_Liir2ssL_setup(State* state)
{
    *state = {};
}

void TQS_blk_Liir2ssefL_setup(State* state)
{
    *state = {};
}

void TQS_blk_Liir2ssL_set_coef() {}

void TQS_blk_Liir2ssefL_set_coef() {}

void tqs_blk_Liir2ssv1L_flex(float* out, const float* in, const Coef* coef, State* state)
{
    run(Ssv1Flex{*coef}, out, in, state);
}

void TQS_blk_Liir2ssv1L_strict(float* out, const float* in, const Coef* coef, State* state)
{
    run(Ssv1Strict{*coef}, out, in, state);
}

// The ef forms use the two ssv1 orders the other way round: this flexible form runs Ssv1Strict,
// and the strict form below runs Ssv1Flex.
void tqs_blk_Liir2ssv1efL_flex(float* out, const float* in, const Coef* coef, State* state)
{
    run(Ssv1Strict{*coef}, out, in, state);
}

void TQS_blk_Liir2ssv1efL_strict(float* out, const float* in, const Coef* coef, State* state)
{
    run(Ssv1Flex{*coef}, out, in, state);
}

void tqs_blk_Liir2ssv1_dsmpL_flex(float* out, const float* in, const Coef* coef, State* state)
{
    decimate(Ssv1ResamplingFlex{*coef}, out, in, state);
}

void TQS_blk_Liir2ssv1_dsmpL_strict(float* out, const float* in, const Coef* coef, State* state)
{
    decimate(Ssv1Strict{*coef}, out, in, state);
}

void tqs_blk_Liir2ssv1_usmpL_flex(float* out, const float* in, const Coef* coef, State* state)
{
    interpolate(Ssv1ResamplingFlex{*coef}, out, in, state);
}

void TQS_blk_Liir2ssv1_usmpL_strict(float* out, const float* in, const Coef* coef, State* state)
{
    interpolate(Ssv1Strict{*coef}, out, in, state);
}

void tqs_blk_Liir2ssv2L_flex(float* out, const float* in, const Coef* coef, State* state)
{
    run(Ssv2Flex{*coef}, out, in, state);
}

void TQS_blk_Liir2ssv2L_strict(float* out, const float* in, const Coef* coef, State* state)
{
    run(Ssv2Strict{*coef}, out, in, state);
}

void tqs_blk_Liir2ssv2L_inplace_flex(float* block, const Coef* coef, State* state)
{
    run(Ssv2Flex{*coef}, block, block, state);
}

void TQS_blk_Liir2ssv2L_inplace_strict(float* block, const Coef* coef, State* state)
{
    run(Ssv2Strict{*coef}, block, block, state);
}

TQS_DEFINE_FORMS(void, blk_Liir2ssv2_shlLU, float* out, const float* in, const Coef* coef,
                 State* state, uint32_t shift)
{
    // Both forms share the flexible order here, so with shift 0 the strict name can round
    // differently from TQS_blk_Liir2ssv2L_strict().
    run(Ssv2Flex{*coef}, out, in, state, shift);
}

void tqs_blk_Liir2ssv3L_inplace_flex(float* block, const Coef* coef, State* state)
{
    run(Ssv3Flex{*coef}, block, block, state);
}

void TQS_blk_Liir2ssv3L_inplace_strict(float* block, const Coef* coef, State* state)
{
    run(Ssv3Strict{*coef}, block, block, state);
}

// Filters `count` blocks with shared coefficients, each with its own state.
void TQS_blk_Liir2ssv3aLU_inplace(float* const* blocks, const Coef* coef, State* const* states,
                                  uint32_t count)
{
    for (size_t k = 0; k < count; ++k) {
        // The form is chosen block by block from the buffer's alignment. The two forms sum in
        // different orders, so the low bits of a result can depend on where its block lies in
        // memory.
        if (allows_strict(blocks[k])) {
            TQS_blk_Liir2ssv3L_inplace_strict(blocks[k], coef, states[k]);
        } else {
            tqs_blk_Liir2ssv3L_inplace_flex(blocks[k], coef, states[k]);
        }
    }
}

void TQS_blk_Liir2ssv3aLU_inplace_strict(float* const* blocks, const Coef* coef,
                                         State* const* states, uint32_t count)
{
    // Takes the strict order for every block without looking at alignment.
    for (size_t k = 0; k < count; ++k)
        TQS_blk_Liir2ssv3L_inplace_strict(blocks[k], coef, states[k]);
}

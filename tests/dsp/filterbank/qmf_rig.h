// QMF banks of either family in exactly the memory they ask for, fed whole signals.
#pragma once

#include <span>

#include "tests/dsp/filterbank/slots.h"
#include "tests/support/guarded_memory.h"
#include "zepdec/dsp/qmf.h"

namespace test {

// Sizes, opens and drives one QMF bank for the tests, cutting a whole signal into calls of slots *
// bands samples. The rig owns the bank's three memory blocks and a copy of the configuration, and
// the bank carries its history from one call to the next, so a second signal given to the same rig
// continues the first. The helper at the end opens a new bank for each signal instead.
struct QmfConfig {
    uint32_t bands = 64;
    uint32_t periods = 5;
    std::span<const float> analysis = tqs_qmf_filter_coeff_P5_p64sfz301_vec_ana;
    std::span<const float> synthesis = tqs_qmf_filter_coeff_P5_p64sfz301_vec_syn;
    int32_t flavour = 0;
    uint32_t slots = 3;
};

template <class Bank, auto Query, auto Open>
class QmfRig {
public:
    QmfRig(const QmfConfig& config, const float* prototype) : config_(config)
    {
        uint32_t sizes[3];
        Query(config.bands, config.periods == 5 ? 2 : 4, &sizes[0], &sizes[1], &sizes[2]);
        for (const uint32_t size : sizes) blocks_.emplace_back(size, 0xFF, 1);
        // The result is kept even when it is null, since some tests open a bank just to see it
        // refused.
        bank = Open(config.bands, config.slots, config.flavour, config.periods, prototype,
                    blocks_[0].data(), blocks_[1].data(), blocks_[2].data());
    }

    Slots analyse(void (*run)(Bank*, tqs_cplx* const*, const float*), const Signal& in)
    {
        // Each input sample yields one complex value, which takes two floats, so `at` counts
        // samples on one side and complex values on the other.
        Slots out(2 * in.size());
        for_each_call(in.size(), [&](size_t at) {
            run(bank,
                row_pointers(tqs::as_complex(out.data()) + at, config_.slots, config_.bands).data(),
                &in[at]);
        });
        return out;
    }

    Signal synthesise(void (*run)(Bank*, float*, const tqs_cplx* const*), Slots in)
    {
        Signal out(in.size() / 2);
        for_each_call(out.size(), [&](size_t at) {
            run(bank, &out[at],
                row_pointers(tqs::as_complex(in.data()) + at, config_.slots, config_.bands).data());
        });
        return out;
    }

    Signal run_real(void (*run)(Bank*, float*, const float*), const Signal& in)
    {
        Signal out(in.size());
        for_each_call(in.size(), [&](size_t at) { run(bank, &out[at], &in[at]); });
        return out;
    }

    // Works in blocks_, so it must not be used after the rig is gone.
    Bank* bank;

private:
    template <class Call>
    void for_each_call(size_t length, Call call)
    {
        // Three slots of 64 bands make steps of 192; a length that is no multiple would let the
        // last call run past the end.
        for (size_t at = 0; at < length; at += config_.slots * config_.bands) {
            blocks_[1].fill(0xFF);  // another bank has used the scratch meanwhile
            call(at);
        }
    }

    QmfConfig config_;
    std::vector<GuardedMemory> blocks_;
};

using AnalysisL = QmfRig<tqs_qmf_analysis_ctx, TQS_qmf_analysisL_query_mem, tqs_qmf_analysisL_open>;
using AnalysisS =
    QmfRig<tqs_qmf_analysisS_ctx, TQS_qmf_analysisS_query_mem, tqs_qmf_analysisS_open>;
using SynthesisL =
    QmfRig<tqs_qmf_synthesis_ctx, TQS_qmf_synthesisL_query_mem, tqs_qmf_synthesisL_open>;
using SynthesisS =
    QmfRig<tqs_qmf_synthesisS_ctx, TQS_qmf_synthesisS_query_mem, tqs_qmf_synthesisS_open>;

// By a fresh bank. The signal must be a whole number of calls long.
inline Slots qmf_analysis(const QmfConfig& config, const Signal& in)
{
    return AnalysisL(config, config.analysis.data()).analyse(TQS_CLqmf_analysisL, in);
}

}  // namespace test

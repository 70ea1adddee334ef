// The prototype filters and twiddles of the QMF banks.
#pragma once

#include "zepdec/language.h"

// Prototypes of 2PM taps in natural order, with the banks' sign pattern applied. NAME_vec_ana is
// for the analysis and NAME_vec_syn, the same reversed, for the synthesis. NAME itself, which no
// bank needs, equals NAME_vec_ana. The coefficients are our own design: see docs/tables.md.
// NOLINTBEGIN(bugprone-macro-parentheses): `name` is a declarator
#define TQS_DECLARE_PROTOTYPE(name, periods, bands)            \
    ZEP_TABLE(float, 2 * (periods) * (bands), name);           \
    ZEP_TABLE(float, 2 * (periods) * (bands), name##_vec_ana); \
    ZEP_TABLE(float, 2 * (periods) * (bands), name##_vec_syn);
// NOLINTEND(bugprone-macro-parentheses)

// Applies a macro to the name, P and M of each prototype. The first is the decoder's.
#define TQS_QMF_PROTOTYPES(X)                      \
    X(tqs_qmf_filter_coeff_P5_p64sfz301, 5, 64)    \
    X(tqs_qmf_filter_coeff_P5_p64sfz301_48, 5, 48) \
    X(tqs_qmf_filter_coeff_P5_p64sfz301_32, 5, 32) \
    X(tqs_qmf_filter_coeff_P5_p64sfz301_16, 5, 16) \
    X(tqs_qmf_filter_coeff_P5_p64sfz301_8, 5, 8)   \
    X(tqs_qmf_filter_coeff_P5, 5, 64)              \
    X(tqs_qmf_filter_coeff_P5_32, 5, 32)           \
    X(tqs_qmf_filter_coeff_P4, 4, 64)              \
    X(tqs_qmf_filter_coeff_P4_32, 4, 32)

TQS_QMF_PROTOTYPES(TQS_DECLARE_PROTOTYPE)
#undef TQS_DECLARE_PROTOTYPE

// A twiddle table holds pairs (a[q], b[q]) in groups of four: a[0..3], b[0..3], a[4..7] and so on.

// Analysis: sine and cosine of pi q / 2M, divided by 2M.
ZEP_TABLE(float, 16, tqs_cos_8_full_scl);
ZEP_TABLE(float, 32, tqs_cos_16_full_scl);
ZEP_TABLE(float, 64, tqs_cos_32_full_scl);
ZEP_TABLE(float, 96, tqs_cos_48_full_scl);
ZEP_TABLE(float, 128, tqs_cos_64_full_scl);

// Synthesis: the same, divided by 2.
ZEP_TABLE(float, 16, tqs_cos_8_full);
ZEP_TABLE(float, 32, tqs_cos_16_full);
ZEP_TABLE(float, 64, tqs_cos_32_full);
ZEP_TABLE(float, 96, tqs_cos_48_full);
ZEP_TABLE(float, 128, tqs_cos_64_full);

// Mini twiddles: sine and cosine of pi/2 (q + 1/2) (1/M - 1/64). M = 64 needs none.
ZEP_TABLE(float, 16, tqs_cos_8_ast_mini_twiddle);
ZEP_TABLE(float, 32, tqs_cos_16_ast_mini_twiddle);
ZEP_TABLE(float, 64, tqs_cos_32_ast_mini_twiddle);
ZEP_TABLE(float, 96, tqs_cos_48_ast_mini_twiddle);

// Full twiddles: sine and negated cosine of pi (q + 1/2) / 2M, for q < M/2.
ZEP_TABLE(float, 32, tqs_cos_32_full_twiddle);
ZEP_TABLE(float, 64, tqs_cos_64_full_twiddle);

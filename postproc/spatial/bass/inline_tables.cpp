/*
 * Builds at compile time the filters between QMF slots and the signal with eight samples per slot.
 * Both start from 80 real values, ten slots of eight phases. The interpolator's are turned to the
 * centre of band 0 here, while the analysis prototype stays real and is only reordered, with its
 * rotation kept apart in the twiddles. The order of taps in each table is a contract with the code
 * that reads it, so neither can change alone.
 */
#include "postproc/spatial/bass/inline_tables.h"

#include "common/const_math.h"
#include "dsp/groups.h"

namespace nuv {
namespace {

namespace ct = zep::ct;

// clang-format off
constexpr double kInterpolatorEnvelope[kBassFilterTaps] = {
    0.000794926076,   0.00436530726,    0.00962000405,    0.0155855111,
    0.0206706123,     0.023143445,      0.0213169242,     0.0135741944,
    -0.00221031508,   -0.0307808763,    -0.0716395103,    -0.126594765,
    -0.1959902,       -0.278664535,     -0.372005645,     -0.472216622,
    -0.574600101,     -0.673617457,     -0.76386491,      -0.839899163,
    -0.896833686,     -0.930736193,     -0.938982912,     -0.920548795,
    -0.876125991,     -0.807721532,     -0.719398,        -0.616046471,
    -0.503358337,     -0.38730085,      -0.273658435,     -0.16764108,
    -0.0735579431,    0.00543567199,    0.0674108789,     0.111739091,
    0.139019093,      0.150908925,      0.149872572,      0.138878612,
    0.1210756,        0.0994636747,     0.0766717847,     0.0548038338,
    0.0353754357,     0.0193092789,     0.00700178971,    -0.00160043999,
    -0.00690304581,   -0.0095560895,    -0.0103203786,    -0.00995156495,
    -0.00909273015,   -0.00819218131,   -0.00748236184,   -0.00700659163,
    -0.00668614078,   -0.00638712463,   -0.00599947364,   -0.0054629633,
    -0.00476472032,   -0.00391659764,   -0.00293913872,   -0.00186216094,
    -0.000725086895,  0.000306571288,   0.00116914382,    0.0017605142,
    0.00201491636,    0.00193440728,    0.00160169051,    0.00115302501,
    0.000724045385,   0.00049076685,    0.000412395877,   0.000405055552,
    0.000361754962,   0.000234478558,   5.46698441e-05,   -9.42977663e-05,
};

// Oldest segment first.
constexpr double kAnalysisPrototype[kBassFilterTaps] = {
    9.3863011e-05,    8.05145683e-05,   -7.75065637e-05,  -0.000254626677,
    -0.000371597183,  -0.000406148814,  -0.000415943709,  -0.000510671118,
    -0.000770611456,  -0.00121059665,   -0.00165268942,   -0.00196069386,
    -0.00200228882,   -0.00170420029,   -0.00107430015,   -0.000184516321,
    0.000875365862,   0.00200088182,    0.0030675258,     0.00403016526,
    0.00486058882,    0.00553895812,    0.00605535507,    0.00642755674,
    0.00672212616,    0.00705524953,    0.00755769247,    0.00829704572,
    0.00920957141,    0.0100360261,     0.01030163,       0.00934381969,
    0.00640163431,    0.000716726878,   -0.00833270513,   -0.0211154576,
    -0.0376337133,    -0.0574291982,    -0.0795079023,    -0.102278918,
    -0.12356808,      -0.140689686,     -0.150610596,     -0.150186285,
    -0.136493653,     -0.107153587,     -0.0606284477,    0.00353467301,
    0.084552817,      0.180318609,      0.287546247,      0.401790589,
    0.517750978,      0.629597366,      0.731370509,      0.817449152,
    0.88305825,       0.924304068,      0.939406812,      0.927861929,
    0.890907168,      0.831346869,      0.75325346,       0.661604404,
    0.561944008,      0.459465951,      0.359875232,      0.267680526,
    0.186551139,      0.118928425,      0.0657841489,     0.0265906155,
    -0.000468558079,  -0.0149233583,    -0.0218351875,    -0.0230358951,
    -0.0201421324,    -0.0148531627,    -0.00889492966,   -0.00382518093,
};
// clang-format on

// The centre of band 0, in half turns per sample.
constexpr double kBandCentre = 0.5 / kBassOversampling;

// Each group of four phases is stored with all its segments.
constexpr double grouped_prototype(int index)
{
    // Maps a place in the stored table back to the plain order, where the segment counts in eights
    // and the phase within it. Phases 0 to 3 fill the first 40 places, segment after segment, and
    // phases 4 to 7 the last 40. Place 45 holds phase 45 / 40 * 4 + 45 % 4 = 5 of segment 45 / 4 %
    // 10 = 1, which is value 1 * 8 + 5 = 13 of the prototype.
    constexpr int kGroup = tqs::kGroup;
    constexpr int kSegments = kBassFilterSlots;
    const int phase = index / (kGroup * kSegments) * kGroup + index % kGroup;
    const int segment = index / kGroup % kSegments;
    return kAnalysisPrototype[segment * int{kBassOversampling} + phase];
}

}  // namespace

// The header's extern declaration gives this constant external linkage; without that include,
// constexpr would make it local to this unit. The interpolator keeps the plain order, newest slot
// first, because interpolate() finds a tap at lag * 8 + phase. Each of its taps is the negated
// envelope times a rotation of 1/16 half turn per sample: at tap 8 the angle is a quarter turn, so
// the real part is 0 and the imaginary part is minus the envelope. The twiddles negate the sine,
// so they turn the other way.
constexpr nuv_tvox_vbass_inline_tables vbass_inline_tables{
    .prototype = ct::table<float, kBassFilterTaps>(grouped_prototype),
    .twiddles = tqs::twiddle_table<kBassOversampling>(
        [](double phase) { return ct::cos_pi(phase * kBandCentre); },
        [](double phase) { return -ct::sin_pi(phase * kBandCentre); }),
    .interpolator_re = ct::table<float, kBassFilterTaps>(
        [](int tap) { return -kInterpolatorEnvelope[tap] * ct::cos_pi(tap * kBandCentre); }),
    .interpolator_im = ct::table<float, kBassFilterTaps>(
        [](int tap) { return -kInterpolatorEnvelope[tap] * ct::sin_pi(tap * kBandCentre); }),
};

}  // namespace nuv

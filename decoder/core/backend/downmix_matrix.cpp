// The gains of the downmix (ATSC A/52, 7.8 and annexes C and D).
#include <cmath>
#include <numbers>

#include "common/const_math.h"
#include "decoder/core/backend/downmix.h"
#include "decoder/core/frontend/tools/drc.h"

namespace omc {
namespace {

namespace ct = zep::ct;

constexpr float kPlus3dB = std::numbers::sqrt2_v<float>;
constexpr float kMinus3dB = 0.70710677f;
constexpr float kMinus4p5dB = 0.59460354f;
constexpr float kMinus6dB = 0.5f;
// What a matrix-surround encoder sends of a surround channel to its own side and to the other.
constexpr float kMatrixNearSide = 0.8709636f;
// The squares of the two shares add up to about 1 (0.759 + 0.240), so a surround keeps its power
// when it is split between the sides.
constexpr float kMatrixFarSide = 0.48977882f;

// By cmixlev and surmixlev. The reserved code takes the middle value.
constexpr std::array<float, 4> zep_omc_int_cmixtab{kMinus3dB, kMinus4p5dB, kMinus6dB, kMinus4p5dB};
constexpr std::array<float, 4> zep_omc_int_surmixtab{kMinus3dB, kMinus6dB, 0.0f, kMinus6dB};

// The Lt/Rt and Lo/Ro levels: from +3 dB down in steps of 1.5 dB, then off.
constexpr auto zep_omc_int_altmixtab =
    ct::table<float, 8>([](int code) { return code < 7 ? ct::exp2((2 - code) / 4.0) : 0; });
// What the whole mix is scaled by so that such a centre level ends up at -3 dB or below.
constexpr auto zep_omc_int_globalgain =
    ct::table<float, 8>([](int code) { return ct::exp2(std::min(code - 4, 0) / 4.0); });
// Those surround levels as factors on the matrix-surround gains, which are made for -3 dB.
constexpr auto zep_omc_int_vornsurmixtab =
    ct::table<float, 8>([](int code) { return kPlus3dB * zep_omc_int_altmixtab[code]; });
// A quarter of (10 - lfemixlevcod) dB.
constexpr auto zep_omc_int_lfemixlevtab =
    ct::table<float, 32>([](int code) { return ct::exp2(-(code + 2) / 6.0); });

// Both tables are indexed by acmod. Dual mono, at index 0, counts as two fronts and no surrounds.
constexpr std::array<int, kAcmodCount> zep_omc_int_nfront{2, 1, 2, 3, 2, 3, 2, 3};
constexpr std::array<int, kAcmodCount> zep_omc_int_nrear{0, 0, 0, 0, 1, 1, 2, 2};

// These are compared directly with the stream's dmixmod, so the order of the values must stay as
// it is.
enum PreferredDownmix : int { kPrefersNothing, kPrefersLtRt, kPrefersLoRo, kPrefersMatrixSurround };

// Fills one matrix for one pair of input and output layouts. The mix methods set only the gains
// they need and rely on gains_ starting at zero, so each matrix takes a new object. It keeps
// references to bsi and output, which must outlive it.
class MatrixBuilder {
public:
    MatrixBuilder(const bsi_info& bsi, int acmod, const bed_outcfg& output)
        : bsi_(bsi), output_(output), acmod_(acmod)
    {
    }

    MixMatrix build(float lfe_level)
    {
        // Dual mono and karaoke have rules of their own for every output layout, so they are
        // tested before the layout is looked at. Neither uses lfe_level.
        if (acmod_ == kAcmodDualMono) {
            mix_dual_mono();
        } else if (bsi_.karaoke) {
            mix_karaoke();
        } else if (output_.acmod == kAcmod1_0) {
            mix_to_mono(lfe_level);
        } else if (output_.acmod == kAcmod2_0) {
            mix_to_stereo(lfe_level);
        } else {
            mix_fronts();
            mix_surrounds();
        }
        // Holds whichever method filled the rest. The setup passes a level of 0 when the output
        // has an LFE, so the channel is not heard twice.
        if (bsi_.lfeon && output_.has_lfe) gains_[kSlotLfe][kSlotLfe] = 1;
        return gains_;
    }

private:
    void to_centre(omc_chan_slot input, float gain) { gains_[kSlotC][input] = gain; }

    void to_left_and_right(omc_chan_slot input, float left, float right)
    {
        gains_[kSlotL][input] = left;
        gains_[kSlotR][input] = right;
    }

    void keep_left_and_right(float gain) { gains_[kSlotL][kSlotL] = gains_[kSlotR][kSlotR] = gain; }

    // Each surround to its own side, a single one to both.
    void fold_surrounds(float level, float left_sign = 1)
    {
        // A single surround at -3 dB on both sides keeps its power: 0.5 + 0.5 = 1. A left_sign of
        // -1 puts the left share out of phase.
        if (surrounds_ == 1) {
            to_left_and_right(kSlotLs, left_sign * kMinus3dB * level, kMinus3dB * level);
        } else if (surrounds_ == 2) {
            gains_[kSlotL][kSlotLs] = left_sign * level;
            gains_[kSlotR][kSlotRs] = level;
        }
    }

    void mix_dual_mono()
    {
        const int mode = output_.dual_mono_mode;
        // With two fronts or more, each programme stays on its own side. A mono output has no
        // sides, so there this mode goes on to the loop and is mixed like kDualMonoMixed.
        if (mode == kDualMonoBoth && output_fronts_ > 1) return keep_left_and_right(1);
        const bool plays_one = mode == kDualMonoFirst || mode == kDualMonoSecond;
        for (const omc_chan_slot input : {kSlotL, kSlotR}) {
            // Skips the programme that was not chosen: the right one for kDualMonoFirst, the left
            // one for kDualMonoSecond. The other modes skip neither.
            if (mode == (input == kSlotL ? kDualMonoSecond : kDualMonoFirst)) continue;
            if (output_fronts_ == 2) {
                // One programme on two speakers keeps its power at -3 dB each. Two programmes get
                // half each, so that together they reach full scale at most.
                const float gain = plays_one ? kMinus3dB : kMinus6dB;
                to_left_and_right(input, gain, gain);
            } else {
                to_centre(input, plays_one ? 1 : kMinus6dB);
            }
        }
    }

    // The centre carries the guide melody and the surrounds the vocals.
    void mix_karaoke()
    {
        if (output_fronts_ == 1) {
            // The values follow the order of the slots, and the rest of the row becomes 0. With
            // cmixlev 0 the centre gets 1.414 * 0.707 = 1.
            gains_[kSlotC] = {kMinus3dB, kPlus3dB * centre_level_, kMinus3dB,
                              kMinus3dB * surround_level_, kMinus3dB * surround_level_};
        } else if (output_fronts_ == 3) {
            keep_left_and_right(1);
            to_centre(kSlotC, 1);
            if (surrounds_ == 1) to_centre(kSlotLs, surround_level_);
            if (surrounds_ == 2) fold_surrounds(surround_level_);
        } else {
            const bool is_extended = bsi_.mix_levels_valid;
            // Centre code 0 asks for +3 dB, a gain of 1.414. The scale is then 0.5, so the centre
            // lands at 0.707 and the sides drop to 0.5, which keeps the balance between them.
            const float scale = is_extended ? zep_omc_int_globalgain[centre_code_] : 1;
            const float centre = is_extended ? level_of(centre_code_, scale) : centre_level_;
            keep_left_and_right(scale);
            to_left_and_right(kSlotC, centre, centre);
            fold_surrounds(is_extended ? level_of(surround_code_, scale) : surround_level_,
                           is_lo_ro_ ? 1 : -1);
        }
    }

    void mix_to_mono(float lfe_level)
    {
        // Only 1/0 has a single front, so returning early loses no surrounds.
        if (fronts_ == 1) {
            to_centre(kSlotC, 1);
            to_centre(kSlotLfe, lfe_level);
            return;
        }
        // Two sides at half add up to full scale at most. The other channels are halved too, to
        // keep their balance with the sides.
        to_centre(kSlotL, kMinus6dB);
        to_centre(kSlotR, kMinus6dB);
        if (fronts_ == 3) to_centre(kSlotC, kMinus6dB * centre_level_);
        if (surrounds_ >= 1) to_centre(kSlotLs, kMinus6dB * surround_level_);
        if (surrounds_ == 2) to_centre(kSlotRs, kMinus6dB * surround_level_);
        to_centre(kSlotLfe, kMinus6dB * lfe_level);
    }

    void mix_to_stereo(float lfe_level)
    {
        const float centre_scale = fronts_ == 3 ? zep_omc_int_globalgain[centre_code_] : 1;
        float scale = 1;
        // Without the extended levels, cmixlev and surmixlev count for Lo/Ro only, and Lt/Rt takes
        // -3 dB for both.
        float centre = is_lo_ro_ ? centre_level_ : kMinus3dB;
        float surround = is_lo_ro_ ? surround_level_ : kMinus3dB;
        float matrix_scale = 1;
        if (bsi_.mix_levels_valid) {
            scale = centre_scale;
            centre = level_of(centre_code_, scale);
            surround = level_of(surround_code_, scale);
            // Surround code 4 means -3 dB. Its factor is 1.414 * 0.707 = 1, so it leaves the
            // matrix gains to the scale alone.
            matrix_scale = scale * zep_omc_int_vornsurmixtab[surround_code_];
        }
        fold_centre(scale, centre);

        if (is_lo_ro_) {
            fold_surrounds(surround);
        } else if (surrounds_ == 2 && output_.stereo_mode == kStereoMatrixSurround) {
            // Each surround reaches both sides, its own more strongly, and with opposite signs. A
            // single surround has no side of its own and takes the plain Lt/Rt branch below.
            const float near_side = matrix_scale * kMatrixNearSide;
            const float far_side = matrix_scale * kMatrixFarSide;
            to_left_and_right(kSlotLs, -near_side, far_side);
            to_left_and_right(kSlotRs, -far_side, near_side);
        } else {
            // Both surrounds get the same pair of gains, so they merge into one signal that is out
            // of phase between left and right.
            if (surrounds_ >= 1) to_left_and_right(kSlotLs, -surround, surround);
            if (surrounds_ == 2) to_left_and_right(kSlotRs, -surround, surround);
        }
        // The LFE is lowered along with the fronts when a loud centre scales the mix down.
        const float lfe = kMinus4p5dB * lfe_level * centre_scale;
        to_left_and_right(kSlotLfe, lfe, lfe);
    }

    // The fronts of an output without a centre.
    void fold_centre(float front_level, float centre_level)
    {
        // A lone centre ignores the level passed in: it is the whole programme, and -3 dB on each
        // side keeps its power.
        if (fronts_ == 1) return to_left_and_right(kSlotC, kMinus3dB, kMinus3dB);
        keep_left_and_right(front_level);
        if (fronts_ == 3) to_left_and_right(kSlotC, centre_level, centre_level);
    }

    void mix_fronts()
    {
        if (output_fronts_ == 2) return fold_centre(1, centre_level_);
        if (fronts_ != 1) keep_left_and_right(1);
        if (fronts_ != 2) to_centre(kSlotC, 1);
    }

    void mix_surrounds()
    {
        const int output_surrounds = zep_omc_int_nrear[output_.acmod];
        if (output_surrounds == 0) {
            fold_surrounds(surround_level_);
        } else if (surrounds_ == 2 && output_surrounds == 2) {
            gains_[kSlotLs][kSlotLs] = gains_[kSlotRs][kSlotRs] = 1;
        } else if (surrounds_ == 2) {
            gains_[kSlotLs][kSlotLs] = gains_[kSlotLs][kSlotRs] = surround_level_;
        } else if (surrounds_ == 1 && output_surrounds == 2 && output_.splits_mono_surround) {
            gains_[kSlotLs][kSlotLs] = gains_[kSlotRs][kSlotLs] = kMinus3dB;
        } else if (surrounds_ == 1) {
            gains_[kSlotLs][kSlotLs] = 1;
        }
    }

    static float level_of(int code, float scale) { return scale * zep_omc_int_altmixtab[code]; }

    const bsi_info& bsi_;
    const bed_outcfg& output_;
    const int acmod_;
    // The constants from here on are computed from the members above. Members are initialised in
    // the order of their declaration, so these must stay below them.
    const int fronts_ = zep_omc_int_nfront[acmod_];
    const int surrounds_ = zep_omc_int_nrear[acmod_];
    const int output_fronts_ = zep_omc_int_nfront[output_.acmod];
    const float centre_level_ = zep_omc_int_cmixtab[bsi_.cmixlev];
    const float surround_level_ = zep_omc_int_surmixtab[bsi_.surmixlev];
    const bool is_lo_ro_ = output_.stereo_mode == kStereoLoRo;
    const int centre_code_ = is_lo_ro_ ? bsi_.lorocmixlev : bsi_.ltrtcmixlev;
    const int surround_code_ = is_lo_ro_ ? bsi_.lorosurmixlev : bsi_.ltrtsurmixlev;
    MixMatrix gains_{};
};

// Limits the gains to unity, and returns whether those of any output add up to more than that.
bool limit_gains(MixMatrix& matrix)
{
    bool could_overload = false;
    for (PerSlot<float>& row : matrix) {
        float total = 0;
        for (float& gain : row) {
            gain = std::clamp(gain, -1.0f, 1.0f);
            // Counts magnitudes, since inputs of opposite sign can peak together. A 3/2 stream in
            // Lo/Ro at -3 dB levels gives 1 + 0.707 + 0.707 = 2.41, which could overload.
            total += std::abs(gain);
        }
        could_overload |= total > 1;
    }
    return could_overload;
}

}  // namespace

void resolve_stereo_mode(const bsi_info& bsi, bed_outcfg& output)
{
    // Changes the caller's configuration for good. A second call then finds 2/0 with an Lt/Rt
    // request and settles on the mode by the same path.
    if (output.acmod == kAcmodDualMono) {
        output.acmod = kAcmod2_0;
        output.stereo_request = kStereoRequestLtRt;
    }
    if (output.acmod != kAcmod2_0) return;

    const int preferred = bsi.dmixmod_valid ? bsi.dmixmod : kPrefersNothing;
    const bool is_automatic = output.stereo_request == kStereoAutomatic;
    if (output.stereo_request == kStereoRequestLoRo ||
        (is_automatic && preferred == kPrefersLoRo)) {
        output.stereo_mode = kStereoLoRo;
    } else if (is_automatic && preferred == kPrefersLtRt) {
        output.stereo_mode = kStereoLtRt;
    } else {
        // An explicit Lt/Rt request ends up here whatever the stream prefers, as does an automatic
        // one without a usable preference.
        const bool is_matrixed = preferred == kPrefersMatrixSurround || bsi.is_eac3();
        output.stereo_mode = is_matrixed ? kStereoMatrixSurround : kStereoLtRt;
    }
}

void zep_omc_int_dmxd_sysinit(dmxd_ctx& downmix)
{
    downmix.previous = {};
    // The first block thus fades from every channel in its own slot at unity to the matrix of the
    // first setup.
    for (int slot = 0; slot < kSlotCount; ++slot) downmix.previous[slot][slot] = 1;
}

bool zep_omc_int_dmxd_setup(const bsi_info& bsi, int acmod, const bed_outcfg& output, int drc_mode,
                            dmxd_ctx& downmix)
{
    // The stereo mode must be settled before this, because the builder picks its level codes by
    // it.
    const bool wants_lfe_mix = bsi.lfemixlevcode && !output.has_lfe;
    const bool mixes_lfe = wants_lfe_mix && drc_mode < kDrcHeavy;
    // The table holds a quarter of the real gain so that the limit of 1 does not cut it: code 0
    // asks for +10 dB, or 3.16, and is held as 0.79.
    const float lfe_level = mixes_lfe ? zep_omc_int_lfemixlevtab[bsi.lfemixlevcod] : 0;
    downmix.is_direct = acmod == kAcmod3_2 && output.acmod == kAcmod3_2 && !bsi.karaoke;
    // Needed for a direct copy as well, because the mixer skips a slot whose current and previous
    // gains are both 0.
    downmix.current = MatrixBuilder(bsi, acmod, output).build(lfe_level);

    const bool is_loud = limit_gains(downmix.current);
    const bool takes_lfe_mix = output.acmod == kAcmod1_0 || output.acmod == kAcmod2_0;
    // The totals count the LFE at a quarter of its real weight, so a mix that takes it in is
    // reported whatever they say.
    return is_loud || (wants_lfe_mix && takes_lfe_mix) || bsi.karaoke;
}

}  // namespace omc

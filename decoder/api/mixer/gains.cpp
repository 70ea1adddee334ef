/*
 * Turns mixing metadata and the user's balance into linear gains by slot for the two programs. The
 * codes must pass is_valid() first, because decoding indexes a table with them. target_gains()
 * decodes either kind of metadata into a common Request of fixed-point levels, finds the loudest
 * full-bandwidth channel of the main layout, lets weigh() divide the wanted difference between the
 * programs, and converts to linear factors last. No state is kept between calls, and no gain comes
 * out above 1.
 */
#include "decoder/api/mixer/gains.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "common/const_math.h"
#include "decoder/api/mixer/panning.h"

namespace omc {

// Entry k is 0.5 * 2^(k/32), a mantissa in [0.5, 1) to which linear() adds the exponent.
constexpr std::array<float, 32> zep_omc_int_msmix_db_table =
    zep::ct::table<float, 32>([](int step) { return 0.5 * zep::ct::exp2(step / 32.0); });

namespace {

// In 1/128 dB. Mute is below every other level and survives all arithmetic.
struct Level {
    static constexpr int kPerDecibel = 128;
    static constexpr int kMuteUnits = -0x8000;

    int units = 0;

    bool is_mute() const { return units == kMuteUnits; }
    // NOLINTNEXTLINE(modernize-use-nullptr): the 0 is in the comparison that the compiler writes
    auto operator<=>(const Level&) const = default;
};

constexpr Level kMute{Level::kMuteUnits};

constexpr Level decibels(int value)
{
    return {value * Level::kPerDecibel};
}

Level operator+(Level a, Level b)
{
    // Without this test, mute plus 10 dB would become an ordinary level and no longer compare
    // equal to kMute.
    return a.is_mute() || b.is_mute() ? kMute : Level{a.units + b.units};
}

Level operator-(Level a, Level b)
{
    // Taking mute away also gives mute; plain arithmetic would make it a huge gain. target_gains()
    // relies on this when the loudest channel is itself muted.
    return a.is_mute() || b.is_mute() ? kMute : Level{a.units - b.units};
}

// Rounds down to a 32nd of an octave.
float linear(Level level)
{
    // 32 steps per 6.02 dB, at 128 units per dB, times 2^15. For -6 dB, -768 * 1361 >> 15 is -32,
    // which gives entry 0 and exponent 0, so 0.5. Both shifts round towards minus infinity, which
    // keeps `steps & 31` the matching remainder for negative levels.
    constexpr int kStepsPerUnitQ15 = 1361;
    if (level.is_mute()) return 0;
    const int steps = level.units * kStepsPerUnitQ15 >> 15;
    return std::ldexp(zep_omc_int_msmix_db_table[steps & 31], (steps >> 5) + 1);
}

constexpr int kUnityProgramScale = 51;
constexpr int kMaxProgramScale = 63;
constexpr int kNoChannelScale = -1;
constexpr int kMuteChannelScale = 15;
constexpr int kMuteFade = 255;
constexpr int kMuteTransportGain = -128;
constexpr int kMaxTransportGain = 127;
constexpr int kFadeStepQ15 = -9830;  // -0.3 dB
constexpr int kGainStepQ15 = 19661;  // 0.6 dB
// Bounds what transport gains can ask for: a front gain of 40 is +24 dB, yet at balance 0 the
// associated program is lowered by 12 dB at most.
constexpr Level kMaxMainLead = decibels(12);

// What the metadata asks for.
struct Request {
    Level program{};
    PerMixSlot<Level> channels{};
    PerMixSlot<float> pan{};
};

PerMixSlot<int> channel_codes(const BitstreamMixdata& data)
{
    // In MixSlot order, because the result is indexed by slot.
    return {data.left,          data.right,          data.centre,    data.lfe,
            data.left_surround, data.right_surround, data.left_back, data.right_back};
}

PerMixSlot<int> channel_codes(const TransportMixdata& data)
{
    const int rear = data.surround_gain;
    // There is no code for the LFE, so 0 keeps it at 0 dB, and one gain serves all four rear
    // slots.
    return {data.front_gain, data.front_gain, data.centre_gain, 0, rear, rear, rear, rear};
}

bool all_within(std::span<const int> values, int lowest, int highest)
{
    return std::all_of(values.begin(), values.end(),
                       [=](int value) { return value >= lowest && value <= highest; });
}

bool within(int value, int lowest, int highest)
{
    return all_within({&value, 1}, lowest, highest);
}

Level stepped_level(int code, int step_q15, int mute_code)
{
    // A fade of 10 gives 10 * 128 * -9830 >> 15 = -384 units, or -3 dB. The largest valid codes
    // keep the product within 32 bits.
    return code == mute_code ? kMute : Level{code * Level::kPerDecibel * step_q15 >> 15};
}

Request decode(const BitstreamMixdata& data, const MixSituation& situation)
{
    Request request{.program = data.program_scale == 0
                                   ? kMute
                                   : decibels(data.program_scale - kUnityProgramScale),
                    .pan = pan_gains(situation.main_acmod, PanScale::bitstream, data.pan_mean)};
    PerMixSlot<int> codes = channel_codes(data);
    if (situation.main_is_downmix) codes.fill(data.downmix);
    std::transform(codes.begin(), codes.end(), request.channels.begin(), [](int code) {
        // Code 15 must not reach the table, whose -999 dB would sort below kMute. The + 1 makes
        // room for code -1.
        return code == kMuteChannelScale ? kMute : decibels(zep_omc_int_msmixchscltab[code + 1]);
    });
    return request;
}

Request decode(const TransportMixdata& data, const MixSituation& situation)
{
    Request request{.program = stepped_level(data.fade, kFadeStepQ15, kMuteFade),
                    .pan = pan_gains(situation.main_acmod, PanScale::transport, data.pan)};
    const PerMixSlot<int> codes = channel_codes(data);
    std::transform(codes.begin(), codes.end(), request.channels.begin(),
                   [](int code) { return stepped_level(code, kGainStepQ15, kMuteTransportGain); });
    return request;
}

Level loudest_full_channel(const Request& request, int acmod)
{
    // Stays at mute when all these channels are muted. The LFE is not considered, as the channel
    // count ends before its entry.
    Level loudest = kMute;
    for (int channel = 0; channel < zep_omc_int_msmix_chanary[acmod]; ++channel) {
        loudest = std::max(loudest, request.channels[zep_omc_int_msmix_chantab[acmod][channel]]);
    }
    return loudest;
}

struct ProgramLevels {
    Level main;  // of its loudest channel
    Level associated;
};

// `main_lead` is how much louder than the associated program the metadata wants the main one.
ProgramLevels weigh(Level main_lead, int balance)
{
    if (balance == kMaxMixBalance) return {kMute, {}};
    const Level shift = balance == -kMaxMixBalance ? kMute : decibels(balance);
    // The program that has to be quieter is lowered and the other stays at 0 dB. With a lead of
    // -10 dB, balance -5 puts the main program at -5 dB, while balance -15 puts the associated one
    // at -5 dB.
    if (shift <= main_lead) return {{}, shift - main_lead};
    return {main_lead - shift, {}};
}

}  // namespace

bool is_valid(const ms_mixdata& mixdata)
{
    // Only the half that `type` selects is checked; the other may hold codes out of range.
    const BitstreamMixdata& bitstream = mixdata.bitstream;
    const TransportMixdata& transport = mixdata.transport;
    switch (mixdata.type) {
        case MixdataType::none: return true;
        case MixdataType::bitstream:
            return within(bitstream.program_scale, 0, kMaxProgramScale) &&
                   all_within(channel_codes(bitstream), kNoChannelScale, kMuteChannelScale) &&
                   within(bitstream.downmix, kNoChannelScale, kMuteChannelScale) &&
                   within(bitstream.pan_mean, 0, pan_steps(PanScale::bitstream) - 1);
        case MixdataType::transport:
            return within(transport.fade, 0, kMuteFade) &&
                   all_within(channel_codes(transport), kMuteTransportGain, kMaxTransportGain) &&
                   within(transport.pan, 0, pan_steps(PanScale::transport) - 1);
    }
    return false;
}

MixGains target_gains(const ms_mixdata& mixdata, const MixSituation& situation)
{
    Request request;
    if (mixdata.type == MixdataType::bitstream) request = decode(mixdata.bitstream, situation);
    if (mixdata.type == MixdataType::transport) request = decode(mixdata.transport, situation);
    // The LFE is not panned; but without metadata a mono program is not heard at all.
    if (mixdata.type != MixdataType::none) request.pan[kMixLfe] = 1;

    const Level loudest = loudest_full_channel(request, situation.main_acmod);
    // A muted main program has no lead to weigh, so the associated level follows from the balance
    // alone: -10 lowers it by 10 dB, while +10 leaves it at 0 dB.
    const ProgramLevels levels =
        request.program.is_mute()
            ? ProgramLevels{kMute, weigh({}, situation.balance).associated}
            : weigh(std::min(request.program + loudest, kMaxMainLead), situation.balance);

    MixGains gains;
    for (size_t slot = 0; slot < kMixSlotCount; ++slot) {
        // Neither the LFE nor a slot that a later layout may ramp from rises above the loudest.
        gains.main[slot] =
            linear(std::min(request.channels[slot], loudest) - loudest + levels.main);
        gains.associated[slot] =
            linear(levels.associated) * (situation.associated_is_mono ? request.pan[slot] : 1);
    }
    return gains;
}

}  // namespace omc

// Results of the decoding core: 0, a positive error that stops the frame, or a negative warning on
// which decoding goes on. The upper byte of an error names the module that raised it.
#pragma once

namespace omc {

inline constexpr int kOk = 0;

constexpr bool is_error(int result)
{
    return result > 0;
}

// Bit stream information.
inline constexpr int kErrSyncWord = 0x601;
inline constexpr int kErrSampleRateCode = 0x602;
inline constexpr int kErrFrameSizeCode = 0x603;
inline constexpr int kErrBsid = 0x604;
inline constexpr int kErrReducedSampleRate = 0x605;
inline constexpr int kErrHeaderOverrun = 0x606;
inline constexpr int kWarnMixDataOverrun = -1;

// Exponents.
inline constexpr int kErrExponent = 0x701;
inline constexpr int kErrExponentGroupSize = 0x702;

// Bit allocation.
inline constexpr int kErrMaskTooHigh = 0x801;
inline constexpr int kErrDeltaBand = 0x802;

// Audio blocks.
inline constexpr int kErrNoCouplingStrategy = 0x1001;
inline constexpr int kErrCouplingInDualMono = 0x1002;
inline constexpr int kErrNoRematrixStrategy = 0x1003;
inline constexpr int kErrCouplingExponentReuse = 0x1004;
inline constexpr int kErrChannelExponentReuse = 0x1005;
inline constexpr int kErrLfeExponentReuse = 0x1006;
inline constexpr int kErrBandwidthCode = 0x1007;
inline constexpr int kErrNoAllocationParameters = 0x1008;
inline constexpr int kErrNoSnrOffsets = 0x1009;
inline constexpr int kErrNoCouplingLeak = 0x100A;
inline constexpr int kErrDeltaReuse = 0x100B;
inline constexpr int kErrCouplingCoordinateReuse = 0x100C;
inline constexpr int kErrCouplingRange = 0x100D;
inline constexpr int kErrTooFewCoupledChannels = 0x100E;
inline constexpr int kErrSpxCoordinateReuse = 0x100F;
inline constexpr int kErrEcplParameterReuse = 0x1010;
inline constexpr int kErrFrameOverrun = 0x1011;
inline constexpr int kWarnRematrixBandsChanged = -0x1001;
inline constexpr int kWarnEcplBandsChanged = -0x1002;
inline constexpr int kWarnCouplingBandsChanged = -0x1003;
inline constexpr int kWarnFiveEighthsRule = -0x1004;

// CRC.
inline constexpr int kErrCrc1 = 0x1101;
inline constexpr int kErrCrc2 = 0x1102;

// Conversion of E-AC-3 to AC-3.
inline constexpr int kErrNotConvertible = 0x1401;
inline constexpr int kErrSetMismatch = 0x1402;
inline constexpr int kErrNoConversionAids = 0x1403;

// AC-3 bit counting.
inline constexpr int kErrFrameFull = 0x1601;
inline constexpr int kErrFirstSectionFull = 0x1602;
inline constexpr int kErrLastSectionFull = 0x1603;
inline constexpr int kErrNotAc3 = 0x1604;

// Spectral extension.
inline constexpr int kErrSpxRange = 0x1901;

// Adaptive hybrid transform.
inline constexpr int kErrGaqGain = 0x2702;
inline constexpr int kErrGaqBap = 0x2703;
inline constexpr int kErrGaqEscape = 0x2705;

// AC-3 encoding.
inline constexpr int kErrPackedDataFull = 0x2A01;

}  // namespace omc

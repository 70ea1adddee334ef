// What a test stream is made of: its format, its metadata and the coding tools it uses. Fields
// named after a bitstream element hold that element's code (ATSC A/52, ETSI TS 102 366).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tests/support/signals.h"
#include "tests/support/stream/emdf_writer.h"

namespace test {

inline constexpr int kBlockLength = 256;
inline constexpr int kMaxBlocks = 6;
inline constexpr int kMaxFullChannels = 5;

template <class T>
using PerBlock = std::array<T, kMaxBlocks>;
// The second entry belongs to the second channel of dual mono.
template <class T>
using PerProgram = std::array<T, 2>;
using OptionalCode = std::optional<int>;

// Bit i stands for coded channel, block or sub-band i.
using BitSet = uint32_t;
inline constexpr BitSet kAll = ~BitSet{0};

constexpr bool contains(BitSet set, int index)
{
    return (set >> index & 1) != 0;
}

enum class Syntax { ac3, eac3 };
enum class StreamType { independent, dependent, converted };
enum class ExponentStrategy { reuse, d15, d25, d45 };

// AC-3 carries these in the alternate syntax, bsid 6.
struct DownmixLevels {
    int dmixmod = 0;
    int ltrtcmixlev = 4;
    int ltrtsurmixlev = 4;
    int lorocmixlev = 4;
    int lorosurmixlev = 4;
};

// How an associated program asks to be mixed with the main one. Independent E-AC-3 only.
struct MixingData {
    OptionalCode pgmscl{};
    OptionalCode extpgmscl{};
    std::array<OptionalCode, 6> channel_scales{};  // L, C, R, Ls, Rs, LFE
    OptionalCode dmixscl{};
    std::array<OptionalCode, 2> aux_scales{};
    OptionalCode panmean{};  // mono and dual mono
};

struct ProductionInfo {
    int mixlevel = 0;
    int roomtyp = 0;
};

struct Metadata {
    PerProgram<int> dialnorm{31, 31};
    PerProgram<OptionalCode> compr{};
    PerProgram<PerBlock<OptionalCode>> dynrng{};
    int bsmod = 0;
    int cmixlev = 0;    // AC-3
    int surmixlev = 0;  // AC-3
    int dsurmod = 0;
    std::optional<DownmixLevels> downmix{};
    OptionalCode lfemixlevcod{};  // E-AC-3
    std::optional<MixingData> mixing{};
    std::optional<ProductionInfo> production{};
    Bytes addbsi{};  // up to 64 bytes
};

struct DeltaSegment {
    int deltoffst;
    int deltlen;
    int deltba;
};

// With spectral extension, coupling ends where the extension begins.
struct Coupling {
    int begin = 3;  // cplbegf or ecplbegf
    int end = 15;   // cplendf or ecplendf
    BitSet channels = kAll;
    BitSet blocks = kAll;
    bool phase_flags = false;                 // 2/0
    bool enhanced = false;                    // E-AC-3
    std::optional<BitSet> merged_subbands{};  // the band structure, if not the default
    std::vector<DeltaSegment> deltas{};
};

struct SpectralExtension {
    int spxstrtf = 0;
    int spxbegf = 5;
    int spxendf = 7;
    int spxblnd = 31;  // no noise
    OptionalCode spxattencod{};
    BitSet channels = kAll;
    std::optional<BitSet> merged_subbands{};  // the band structure, if not the default
};

// Takes effect in frames of six blocks that share one set of exponents.
struct AdaptiveTransform {
    int chgaqmod = 3;
    BitSet channels = kAll;
    bool coupling_channel = true;
};

struct Transient {
    int transprocloc;
    int transproclen;
};

// The defaults are those that E-AC-3 implies when it sends none.
struct AllocationCodes {
    int sdcycod = 2;
    int fdcycod = 1;
    int sgaincod = 1;
    int dbpbcod = 2;
    int floorcod = 7;

    bool operator==(const AllocationCodes&) const = default;
};

struct CodingTools {
    int chbwcod = 60;
    // For all channels. Coupling and extension coordinates are renewed along with the exponents.
    PerBlock<ExponentStrategy> exponents{ExponentStrategy::d15};
    OptionalCode frmchexpstr{};       // six-block E-AC-3: replaces `exponents`
    PerBlock<BitSet> short_blocks{};  // the channels that use two short transforms
    bool dither = false;
    BitSet rematrixed_bands = 0;  // 2/0
    std::optional<Coupling> coupling{};
    std::optional<SpectralExtension> extension{};                         // E-AC-3
    std::optional<AdaptiveTransform> aht{};                               // E-AC-3
    std::array<std::optional<Transient>, kMaxFullChannels> transients{};  // E-AC-3
    AllocationCodes allocation{};
    PerBlock<int> fgaincod{4, 4, 4, 4, 4, 4};
    std::vector<DeltaSegment> deltas{};  // for every full-bandwidth channel
    int snroffststr = 0;                 // E-AC-3
    OptionalCode snr_offset{};           // 16 csnroffst + fsnroffst, if not the largest that fits
};

struct StreamConfig {
    Syntax syntax = Syntax::eac3;
    int acmod = 2;
    bool lfe = false;
    int kbps = 192;
    int sample_rate = 48000;
    int blocks = kMaxBlocks;                    // E-AC-3: also 1, 2 or 3
    StreamType type = StreamType::independent;  // E-AC-3
    int substreamid = 0;                        // E-AC-3
    OptionalCode chanmap{};                     // dependent substreams
    Metadata metadata{};
    CodingTools tools{};
    PerBlock<Bytes> skip_fields{};  // up to 511 bytes each
    Bytes auxiliary_data{};
    // Signed for each frame, and placed behind what the fields above hold.
    std::optional<EmdfContainer> emdf{};
    // Aids for a conversion to AC-3, in independent E-AC-3. A frame of six blocks always sends a
    // convexpstr, 0 by default.
    OptionalCode convexpstr{};  // for every full-bandwidth channel
    PerBlock<OptionalCode> convsnroffst{};

    bool is_eac3() const { return syntax == Syntax::eac3; }
    int programs() const { return acmod == 0 ? 2 : 1; }
    int full_channels() const { return std::array{2, 1, 2, 3, 3, 4, 4, 5}[acmod]; }
    int channels() const { return full_channels() + lfe; }
    int frame_length() const { return blocks * kBlockLength; }
    int frame_words() const { return kbps * 1000 * frame_length() / (16 * sample_rate); }
    int fscod() const { return sample_rate == 48000 ? 0 : sample_rate == 44100 ? 1 : 2; }
};

}  // namespace test

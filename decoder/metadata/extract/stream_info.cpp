#include "decoder/metadata/extract/stream_info.h"

#include "decoder/metadata/container/bit_sink.h"
#include "decoder/metadata/extract/posts.h"

namespace omc {
namespace {

// The bsid of AC-3 that has one centre and one surround level for both kinds of downmix.
constexpr int kPlainAc3Bsid = 8;

void write_stream_info(BitSink& out, const bsi_info& bsi, bool is_associated)
{
    const int strmtyp = bsi.is_eac3() ? bsi.strmtyp : kIndependentStream;
    const int substreamid = bsi.is_eac3() ? bsi.substreamid : 0;
    out.put(strmtyp, 2);
    out.put(substreamid, 3);
    out.put(bsi.acmod, 3);
    out.flag(bsi.lfeon);
    out.put(bsi.bsid, 5);
    out.put(bsi.program[0].dialnorm, 5);
    if (strmtyp == kDependentStream) out.put(bsi.chanmap, 16);

    const auto levels =
        bsi.bsid == kPlainAc3Bsid
            ? std::array{bsi.cmixlev, bsi.cmixlev, bsi.surmixlev, bsi.surmixlev}
            : std::array{bsi.ltrtcmixlev, bsi.lorocmixlev, bsi.ltrtsurmixlev, bsi.lorosurmixlev};
    for (const int level : levels) out.put(level, 3);
    if (strmtyp == kIndependentStream && substreamid == 0) out.flag(is_associated);
}

}  // namespace

pym_payload stream_info_payload(const bsi_info& bsi, bool is_associated, uint64_t latency,
                                StreamInfoBytes& storage)
{
    pym_brw stream = open_bit_stream(storage);
    BitSink out(&stream);
    write_stream_info(out, bsi, is_associated);
    return {.id = kPayloadIdStreamInfo,
            .smploffste = true,
            .duratione = true,
            .smploffst = latency,
            .duration = kMetadataFrameSamples,
            .size = stream.bytes_begun(),
            .bytes = storage.data()};
}

}  // namespace omc

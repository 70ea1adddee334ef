// The object renderer on one frame: 15 moving objects and an LFE to 5.1.2.
#include <vector>

#include "bench/real_time.h"
#include "decoder/objects/oamd/parser/parser.h"
#include "decoder/objects/render/renderer.h"
#include "tests/support/stream/oamd_writer.h"

namespace {

using namespace omc;

constexpr oamdi_init_info kLimits{16, 8};
constexpr uint32_t kSlots = 24;
constexpr uint32_t kBands = 64;

test::Bytes scattered_objects(test::Random& random)
{
    test::OamdUpdate update{.ramp = 1536};
    for (int i = 0; i < 15; ++i) {
        update.objects.push_back(
            {random.uniform(0, 1), random.uniform(0, 1), random.uniform(0, 1)});
    }
    return test::write_oamd({.updates = {update}});
}

void render_objects(benchmark::State& state)
{
    std::vector<std::byte> memory(1 << 20);
    zep::Carver carver(memory.data());
    oamdi_ctx& record =
        *zep_omc_int_oamdi_init(kLimits, carver.reserve(zep_omc_int_oamdi_query_mem(kLimits)));
    fboar_ctx& renderer = *zep_omc_int_fboar_init(
        kLimits, kOutput512, carver.reserve(zep_omc_int_fboar_query_memory(kLimits, kOutput512)),
        kTickPerSampleScale);
    void* scratch = carver.reserve(zep_omc_int_fboar_query_scratch(kLimits, kOutput512));
    fboar_gain_matrix gains =
        lay_out_gain_matrix(carver, output_channel_count(kOutput512), kLimits.max_objects);

    // One slot for each object, then one for each speaker.
    std::vector<tqs_cplx**> channels(kLimits.max_objects + gains.row_count);
    for (tqs_cplx**& channel : channels) {
        channel = carver.take<tqs_cplx*>();
        channel[0] = carver.buffer<tqs_cplx>(kBands);
    }
    test::Random random(1);
    const test::Bytes payloads[] = {scattered_objects(random), scattered_objects(random)};

    size_t frame = 0;
    for (auto _ : state) {
        const test::Bytes& payload = payloads[frame++ % 2];
        zep_omc_int_oamdi_from_bitstream(record, payload.size(), payload.data());
        for (uint32_t slot = 0; slot < kSlots; ++slot) {
            zep_omc_int_fboar_process(renderer, slot == 0 ? &record : nullptr, 1, 0, gains,
                                      scratch);
            zep_omc_int_fboar_rendering(channels.data(), gains, &channels[kLimits.max_objects], 0,
                                        kBands);
        }
    }
    bench::report_real_time(state, kSlots * kRenderSlotSamples / 48000.0);
}
BENCHMARK(render_objects);

}  // namespace

/*
 * Builds a table of named stream configurations, from plain channel modes to combinations of
 * coding tools. The small builders take a configuration or tools by value and return a new
 * configuration, so they nest: a rate or metadata is laid over a basic AC-3 or E-AC-3 setup.
 * Constants at the top of tool_cases() are shared, so some tools run in both syntaxes with the
 * same settings.
 */
#include "tests/support/stream/tool_cases.h"

namespace test {
namespace {

// Frame lengths round down at 44.1 kHz: 192 kbps gives 417 words, from 417.96.
StreamConfig at_rate(int sample_rate, StreamConfig config)
{
    config.sample_rate = sample_rate;
    return config;
}

}  // namespace

StreamConfig ac3_config(int acmod, int kbps, CodingTools tools)
{
    return {.syntax = Syntax::ac3, .acmod = acmod, .lfe = acmod > 2, .kbps = kbps, .tools = tools};
}

// The syntax stays at its default, E-AC-3. Fewer blocks make a shorter frame: one block at 1024
// kbps gets 341 words, six at 640 kbps get 1280.
StreamConfig eac3_config(int acmod, int kbps, CodingTools tools, int blocks)
{
    return {.acmod = acmod, .lfe = acmod > 2, .kbps = kbps, .blocks = blocks, .tools = tools};
}

// Replaces the metadata as a whole but keeps the caller's tools, rate and block count. The channel
// map is set whatever the type, though it belongs to dependent substreams.
StreamConfig with_metadata(StreamConfig config, StreamType type)
{
    config.type = type;
    config.chanmap = 0x1A00;
    config.metadata = {.compr = {0x20, 0x30},
                       .bsmod = 2,
                       .dsurmod = 1,
                       .downmix = DownmixLevels{},
                       .lfemixlevcod = 3,
                       .mixing = MixingData{40, 45, {1, {}, 3}, 4, {{{}, 5}}, 120},
                       .production = ProductionInfo{25, 1},
                       .addbsi = {1, 2, 3}};
    // Only blocks 0 and 2 have a field, so a frame of three blocks still holds both.
    config.skip_fields = {Bytes(7, 0xFF), {}, Bytes(1, 0x55)};
    config.auxiliary_data = Bytes(9, 0xA5);
    return config;
}

std::vector<ToolCase> tool_cases()
{
    using enum ExponentStrategy;
    // Three sets of exponents, each sent in an even block and reused in the next. Block 0 must
    // send one, having none to reuse.
    const PerBlock<ExponentStrategy> mixed_sets{d45, reuse, d15, reuse, d25, reuse};
    const PerBlock<BitSet> some_short{0, 0b01, 0b11111, 0b10, 0, 0b10101};
    const Coupling phase_coupling{.begin = 2, .end = 12, .phase_flags = true};
    // Couples channels 1, 3 and 4 in blocks 1, 2, 4 and 5, so coupling goes on, off and on again
    // within a frame.
    const Coupling partial{.begin = 0,
                           .end = 9,
                           .channels = 0b11010,
                           .blocks = 0b110110,
                           .merged_subbands = 0b1001'1010,
                           .deltas = {{1, 3, 0}, {2, 2, 7}}};
    // All five allocation codes differ from the defaults that E-AC-3 implies, and the fast gain
    // code changes at blocks 2, 3 and 4.
    const CodingTools tuned{.allocation = {0, 3, 2, 1, 4},
                            .fgaincod = {6, 6, 4, 1, 4, 4},
                            .deltas = {{3, 9, 1}, {20, 15, 6}},
                            .snroffststr = 2};
    // The copy source, sub-bands 2 to 4, is narrower than the extension, 5 to 16, so copying has
    // to start over.
    const SpectralExtension wrapping{.spxstrtf = 2, .spxbegf = 3, .spxattencod = 14};
    // Extends channels 0, 2 and 3. Bits 3 and 9 of the band structure are clear, so sub-bands 3 to
    // 12 form two bands, 3 to 8 and 9 to 12.
    const SpectralExtension wide{.spxstrtf = 1,
                                 .spxbegf = 1,
                                 .spxendf = 5,
                                 .spxattencod = 3,
                                 .channels = 0b01101,
                                 .merged_subbands = 0b1'1101'1111'0000};
    // In `{d45}` only block 0 is given; the other five become zero, which is reuse. The adaptive
    // transform cases keep the default exponents, one set for six blocks, because the tool would
    // have no effect with mixed_sets. AdaptiveTransform{3, 0} leaves the tool to the coupling
    // channel alone, and {3, kAll, false} leaves that channel out.
    return {
        {"ac3_dual_mono", ac3_config(0, 192)},
        {"ac3_mono", ac3_config(1, 96, {.chbwcod = 0})},
        {"ac3_stereo_44100",
         at_rate(44100, ac3_config(2, 192, {.chbwcod = 37, .exponents = {d45}}))},
        {"ac3_3_0_32000", at_rate(32000, ac3_config(3, 256))},
        {"ac3_2_1", ac3_config(4, 256, {.exponents = mixed_sets})},
        {"ac3_3_1_short_blocks", ac3_config(5, 384, {.short_blocks = some_short})},
        {"ac3_2_2_tuned_allocation", ac3_config(6, 384, tuned)},
        {"ac3_3_2", ac3_config(7, 448)},
        {"ac3_finest_mantissas", ac3_config(1, 640)},
        {"ac3_rematrixing", ac3_config(2, 192, {.rematrixed_bands = 0b1101})},
        {"ac3_coupled_stereo",
         ac3_config(2, 128, {.rematrixed_bands = kAll, .coupling = phase_coupling})},
        {"ac3_renewed_coordinates",
         ac3_config(2, 192, {.exponents = mixed_sets, .coupling = phase_coupling})},
        {"ac3_partial_coupling", ac3_config(7, 448, {.coupling = partial})},
        {"ac3_metadata", with_metadata(ac3_config(7, 448))},

        {"eac3_1_block", eac3_config(7, 1024, {.exponents = {d45}}, 1)},
        {"eac3_2_blocks",
         eac3_config(2, 256, {.rematrixed_bands = kAll, .coupling = phase_coupling}, 2)},
        {"eac3_3_blocks", eac3_config(5, 448, {.short_blocks = some_short}, 3)},
        {"eac3_6_blocks", eac3_config(7, 640, {.exponents = mixed_sets, .snroffststr = 1})},
        {"eac3_frame_exponents", eac3_config(7, 384, {.frmchexpstr = 22, .coupling = Coupling{}})},
        {"eac3_tuned_allocation", eac3_config(2, 192, tuned)},
        {"eac3_partial_coupling", eac3_config(7, 448, {.coupling = partial, .snroffststr = 2})},
        {"eac3_metadata", with_metadata(eac3_config(7, 448))},
        {"eac3_dual_mono_metadata", with_metadata(eac3_config(0, 256, {}, 3))},
        {"eac3_dependent", with_metadata(eac3_config(6, 384), StreamType::dependent)},
        {"eac3_converted", with_metadata(eac3_config(2, 192, {}, 3), StreamType::converted)},

        {"enhanced_coupling",
         eac3_config(7, 384,
                     {.exponents = mixed_sets,
                      .coupling = Coupling{.begin = 1, .channels = 0b10110, .enhanced = true}})},
        {"enhanced_coupling_stereo",
         eac3_config(
             2, 128,
             {.rematrixed_bands = kAll,
              .coupling = Coupling{.begin = 1, .enhanced = true, .merged_subbands = 0x35400}})},
        {"extension_mono", eac3_config(1, 64, {.extension = SpectralExtension{}})},
        {"extension_with_notches",
         eac3_config(2, 128,
                     {.exponents = mixed_sets, .rematrixed_bands = kAll, .extension = wrapping})},
        {"extension_wide_bands", eac3_config(7, 384, {.extension = wide})},
        {"extension_over_coupling", eac3_config(7, 256,
                                                {.coupling = Coupling{.channels = 0b00111},
                                                 .extension = SpectralExtension{}})},
        {"extension_over_enhanced_coupling",
         eac3_config(2, 96,
                     {.coupling = Coupling{.enhanced = true},
                      .extension = SpectralExtension{.spxbegf = 7}})},

        {"aht_without_gains", eac3_config(1, 192, {.aht = AdaptiveTransform{0}})},
        {"aht_gain_2",
         eac3_config(2, 256, {.rematrixed_bands = kAll, .aht = AdaptiveTransform{1}})},
        {"aht_gain_4", eac3_config(1, 448, {.aht = AdaptiveTransform{2}})},
        {"aht_all_gains", eac3_config(7, 640, {.aht = AdaptiveTransform{3, 0b101101}})},
        {"aht_finest_mantissas", eac3_config(1, 640, {.aht = AdaptiveTransform{}})},
        {"aht_coupled_stereo",
         eac3_config(2, 96, {.coupling = phase_coupling, .aht = AdaptiveTransform{}})},
        {"aht_coupling_channel_only",
         eac3_config(7, 256, {.coupling = Coupling{}, .aht = AdaptiveTransform{3, 0}})},
        {"aht_beside_plain_coupling",
         eac3_config(2, 128, {.coupling = Coupling{}, .aht = AdaptiveTransform{3, kAll, false}})},
    };
}

}  // namespace test

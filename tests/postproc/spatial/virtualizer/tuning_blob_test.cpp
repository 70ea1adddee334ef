// Tuning blobs, from the parser to what is heard.
#include "tests/support/tuning_blob.h"

#include <gtest/gtest.h>

#include <functional>

#include "postproc/core/chain.h"
#include "postproc/spatial/virtualizer/advanced/tuning_blob.h"
#include "tests/support/postproc_rig.h"

namespace {

using namespace nuv;
using namespace test;

// In memory of exactly its length, so that the sanitizer sees a read beyond it. The header alone
// says how long the blob is, unless `words` is given.
BlobVerdict verdict(const Words& blob, size_t words = kLengthFromHeader)
{
    // The copy lives until the end of this statement, long enough because the verdict is returned
    // by value and nothing keeps a pointer into the blob.
    return NUV_TVOX_PVT_advvirt_tuning_parse(Words(blob).data(), words).verdict;
}

TuningBlob header_only()
{
    // Leaves out both the sections and the model, which is the shortest blob that is still
    // accepted.
    TuningBlob blob;
    blob.has_sections = blob.has_model = false;
    return blob;
}

struct Headphones : Instance {
    explicit Headphones(const nuv_tvox_init_info& info = default_info()) : Instance(info)
    {
        switch_defaults_off(*this);
        nuv_tvox_output_mode_set(*this, NUV_TVOX_MODE_HEADPHONE_HEIGHT, 0, nullptr);
    }
    void load(const Words& blob)
    {
        // No length is passed here, so the header's own claims decide how far the blob is read.
        nuv_tvox_advanced_headphone_virtualizer_tuning_set(*this, blob.data());
    }
    // In memory of exactly its length.
    void load_sized(const Words& blob)
    {
        // The copy is gone when this returns, so a tuning that still pointed into it would show up
        // in the next listen.
        const GuardedMemory copy(blob.size() * sizeof(int32_t));
        std::copy(blob.begin(), blob.end(), copy.data<int32_t>());
        nuv_tvox_advanced_headphone_virtualizer_tuning_blob_set(*this, copy.data<int32_t>(),
                                                                static_cast<uint32_t>(blob.size()));
    }
    Channels listen()
    {
        // Starts each listen from silence, so that two of them are equal exactly when the tuning
        // is.
        nuv_tvox_clear(*this);
        return run(noise_channels(6, 8 * block_length(), 0.05), NUV_TVOX_LAYOUT_5_1);
    }
};

TEST(TuningBlob, IsJudgedByItsHeaderBudgetsAndContents)
{
    using enum BlobVerdict;
    // Each entry changes a default blob, and the first entry shows that the unchanged one is
    // accepted, so a refusal is due to the change.
    const std::pair<BlobVerdict, std::function<void(TuningBlob&)>> cases[] = {
        {accepted, [](TuningBlob&) {}},
        {accepted, [](TuningBlob& b) { b.has_model = false, b.bands = 80; }},
        {accepted,
         [](TuningBlob& b) {
             b.extension = {{0, 1}, {6, 29}, {9, 500}};
         }},
        {accepted, [](TuningBlob& b) { b.section_counts = {31}; }},
        {too_large,
         [](TuningBlob& b) {
             // Either count would fit alone. Together they make 32, one more than the 31 accepted
             // above.
             b.section_counts = {30, 2};
         }},
        // Their sizes in 32 bits would wrap to a few hundred bytes.
        {too_large,
         [](TuningBlob& b) {
             // Each count is a legal 16-bit value, but they add up to 48 * 32767 + 20273 = 1593089
             // sections.
             b.section_counts = Words(48, 32767);
             b.section_counts.push_back(20273);
         }},
        {too_large, [](TuningBlob& b) { b.processing_size = 32767; }},
        {too_large, [](TuningBlob& b) { b.ear_responses = 39; }},
        {damaged, [](TuningBlob& b) { b.has_sections = false; }},
        {damaged, [](TuningBlob& b) { b.bands = 81; }},
        {damaged, [](TuningBlob& b) { b.processing_size = -1; }},
        {damaged,
         [](TuningBlob& b) {
             // The sum is 20 and would fit, so a negative count has to be caught by itself.
             b.section_counts = {40, -20};
         }},
        {damaged, [](TuningBlob& b) { b.settle_slots = 32768; }},
        {damaged, [](TuningBlob& b) { b.selected_values = 1; }},
        {damaged, [](TuningBlob& b) { b.shift = 128; }},
        {damaged, [](TuningBlob& b) { b.shift = b.response_shift = 70; }},
        {damaged,
         [](TuningBlob& b) {
             // The second number counts from 1: 0 is refused here, while {0, 1} is accepted.
             b.extension = {{0, 0}};
         }},
        {damaged,
         [](TuningBlob& b) {
             // One past the 29 that is accepted for the same first number.
             b.extension = {{6, 30}};
         }},
        // 32767 times 2^(shift - 15) is finite up to a shift of 127.
        {accepted,
         [](TuningBlob& b) {
             b.extension = {{0, 1}};
             b.extension_shift = 127;
         }},
        {damaged,
         [](TuningBlob& b) {
             b.extension = {{0, 1}};
             b.extension_shift = 128;
         }},
    };
    for (const auto& c : cases) {
        TuningBlob blob;
        c.second(blob);
        EXPECT_EQ(verdict(blob.words()), c.first) << "case " << &c - cases;
    }
    // The header alone is enough to refuse what it claims.
    EXPECT_EQ(verdict({0x7072, 0, 1, 0, 0, 77, 32767, 32767, 0, 0}), too_large);
    // A wrong first word must end the parse at once, since this blob has no second word to read.
    EXPECT_EQ(verdict({0x7073}), damaged);
}

// Counts that fit the budgets can still claim far more words than a blob has.
TEST(TuningBlob, GivenItsLengthItIsReadNoFurther)
{
    Words claims_too_much(64, 2);
    claims_too_much[0] = 0x7072;
    EXPECT_EQ(verdict(claims_too_much, claims_too_much.size()), BlobVerdict::damaged);
    for (const Words& blob : {header_only().words(), TuningBlob{}.words()}) {
        EXPECT_EQ(verdict(blob, blob.size()), BlobVerdict::accepted);
        // One word short is refused even though that word is there in memory: the given length
        // counts, not what the header says.
        EXPECT_EQ(verdict(blob, blob.size() - 1), BlobVerdict::damaged);
    }
    // The first word is right, but the length ends before the rest of the header.
    EXPECT_EQ(verdict({0x7072}, 1), BlobVerdict::damaged);

    Headphones headphones;
    // Taken before the load, because the refused blob must leave these same pointers in place.
    const nuv_tvox_advvirt_tuning built_in = headphones->chain->virtualizers.headphone_tuning();
    const Channels before = headphones.listen();
    headphones.load_sized(claims_too_much);
    EXPECT_TRUE(headphones->params_changed) << "refused as damaged";
    const nuv_tvox_advvirt_tuning kept = headphones->chain->virtualizers.headphone_tuning();
    // Compares addresses, not contents, so a copy of the built-in tuning would not do.
    EXPECT_EQ(std::tuple(kept.sections, kept.model), std::tuple(built_in.sections, built_in.model));
    EXPECT_TRUE(headphones.listen() == before);

    headphones.load_sized(TuningBlob{}.words());
    EXPECT_FALSE(headphones.listen() == before) << "a whole blob is taken";
}

TEST(TuningBlob, TheChecksumCoversEveryWord)
{
    ASSERT_EQ(header_only().words().size(), 2u + 14);
    for (const Words& blob : {header_only().words(), TuningBlob{}.words()}) {
        ASSERT_EQ(verdict(blob), BlobVerdict::accepted);
        // The flips start behind the leading words, at word 5 for the 16-word header and at word
        // 13 for a full blob.
        for (size_t word = blob.size() == 16 ? 5 : 13; word < blob.size(); ++word) {
            Words flipped = blob;
            // The remainder is taken before the shift, so the flipped bit moves through 0 to 14
            // with the word: word 17 flips bit 2. Being refused as damaged or as too large both
            // count.
            flipped[word] ^= 1 << word % 15;
            ASSERT_NE(verdict(flipped), BlobVerdict::accepted) << word;
        }
    }
}

TEST(TuningBlob, UnpacksIntoItsStorageUpToTheBudget)
{
    TuningBlob blob;
    blob.bands = 80;
    blob.extension = {{0, 3}, {0, 8}, {2, 4}, {6, 23}, {1, 6}};
    // Each count grows until the blob is refused and then steps back to the last accepted value.
    // The second count grows with the first already at its limit, so the blob ends up as full as
    // the budget allows in both.
    for (int32_t* count : {&blob.ear_responses, &blob.section_responses}) {
        while (verdict(blob.words()) == BlobVerdict::accepted) ++*count;
        --*count;
    }
    const Words words = blob.words();
    const GuardedMemory memory(sizeof(TuningStorage));
    // The storage is built in guarded memory of exactly its size, so unpacking the fullest blob
    // shows whether it stays inside.
    TuningStorage& storage = *new (memory.data()) TuningStorage{};
    const nuv_tvox_advvirt_tuning tuning =
        unpack_tuning(NUV_TVOX_PVT_advvirt_tuning_parse(words.data(), words.size()), storage);

    EXPECT_EQ(tuning.model->settle_slots, 100u);
    EXPECT_EQ(tuning.model->zones[3].depth, 1);
    EXPECT_NEAR(tuning.model->geometry.widths[2], 0.400116, 1e-6);
    EXPECT_TRUE(tuning.model->has_real_responses);
    // Slots count from 0 and the blob's numbers from 1, so {0, 3} lands in slot 2 and {0, 8} in
    // slot 7. The other first numbers have their own ranges further up.
    for (const auto& [slot, index] : {std::pair{2, 1u}, {7, 4u}, {24, 13u}, {90, 49u}, {22, 0u}}) {
        ASSERT_NE(tuning.extension->slots[slot], nullptr) << slot;
        EXPECT_EQ(tuning.extension->slots[slot]->index, index);
        EXPECT_EQ(tuning.extension->slots[slot]->values[3], 77.0f / 32768);
    }
}

TEST(TuningBlob, ItsHeadIsHeardUntilNullRestoresTheBuiltInOne)
{
    Headphones headphones;
    const Channels built_in = headphones.listen();

    headphones.load(TuningBlob{}.words());
    const std::vector<double> gains = tone_gains(headphones, NUV_TVOX_LAYOUT_5_1, kRightSurround);
    constexpr double kDirectShare = 0.9815;  // the rest would go to the room
    // The test head's gains differ between the ears, 0.5 and 0.25, so swapped ears would fail: the
    // expected values are 0.4908 and 0.2454.
    EXPECT_NEAR(gains[0], 0.5 * kDirectShare, 2e-3);
    EXPECT_NEAR(gains[1], 0.25 * kDirectShare, 2e-3);

    const Channels loaded = headphones.listen();
    TuningBlob wrong_rate, unsound, too_large;
    // The changed shift makes each of these blobs differ from the loaded one, so taking one by
    // mistake would be heard.
    wrong_rate.shift = unsound.shift = too_large.shift = 1;
    wrong_rate.sample_rate = 44100;
    unsound.extension = {{0, 0}};
    too_large.processing_size = 100;
    for (const TuningBlob* refused : {&wrong_rate, &unsound, &too_large}) {
        headphones.load(refused->words());
        // A blob over the budget leaves the flag alone, while the other two refusals raise it. In
        // all three cases the loaded tuning stays.
        EXPECT_EQ(headphones->params_changed, refused != &too_large);
        EXPECT_TRUE(headphones.listen() == loaded);
    }

    nuv_tvox_advanced_headphone_virtualizer_tuning_set(headphones, nullptr);
    EXPECT_TRUE(headphones.listen() == built_in);
}

// The extension record is kept for whoever reads it, so nothing of an old blob may outlive it.
TEST(TuningBlob, NullLeavesNoRecordOfAnEarlierBlob)
{
    Headphones headphones;
    const nuv_tvox_advvirt_tuning built_in = headphones->chain->virtualizers.headphone_tuning();
    TuningBlob blob;
    blob.extension = {{0, 3}};
    headphones.load(blob.words());
    // Without a record in place first, finding none after the reset would prove nothing.
    ASSERT_NE(headphones->chain->virtualizers.headphone_tuning().extension, nullptr);

    nuv_tvox_advanced_headphone_virtualizer_tuning_set(headphones, nullptr);
    const nuv_tvox_advvirt_tuning restored = headphones->chain->virtualizers.headphone_tuning();
    EXPECT_EQ(std::tuple(restored.sections, restored.model, restored.extension),
              std::tuple(built_in.sections, built_in.model, nullptr));
}

TEST(TuningBlob, WithoutAModelTheBasicVirtualizerTakesOver)
{
    // The first instance keeps its default virtualizer and gets a tuning with no model. The second
    // is told to use the basic one, and both must sound exactly alike.
    Headphones emptied, basic;
    emptied.load(header_only().words());
    nuv_tvox_headphone_virtualizer_mode_set(basic, 1);
    EXPECT_TRUE(emptied.listen() == basic.listen());

    nuv_tvox_init_info info = default_info();
    info.feature_profile = NUV_TVOX_PROFILE_MINIMAL;
    Headphones minimal(info);
    minimal.prepare();
    minimal.load(TuningBlob{}.words());
    // In the minimal profile a sound blob is not taken up at all, so it does not mark the
    // parameters as changed either.
    EXPECT_FALSE(minimal->params_changed);
}

TEST(TuningBlob, MutationsWithASoundChecksumNeverSpoilTheSignal)
{
    // Values at the edges of the ranges, where a missing check would show.
    constexpr int32_t kValues[] = {0, 1, 2, 19, 39, 80, 127, 32767, -1, -32768};
    constexpr size_t kLongestBlob = 24000;  // within the budgets
    TuningBlob seed;
    seed.bands = 77;
    seed.extension = {{3, 2}};
    const Words original = seed.words();
    const int model_end = static_cast<int>(original.size()) - 315;

    Headphones headphones;
    // The fixed seed makes a failing round repeatable.
    Random random(1);
    int accepted = 0;
    for (int round = 0; round < 300; ++round) {
        Words blob = original;
        for (int change = random.between(1, 6); change > 0; --change) {
            // Mostly the header and the model's scalars.
            const int kind = random.between(0, 9);
            // One kind in ten hits words 2 to 18, six hit the 80 words before the model's end, and
            // the rest hit anything from word 2 on. Words 0 and 1 are left as they are.
            const int word = kind == 0  ? random.between(2, 18)
                             : kind < 7 ? model_end - random.between(1, 80)
                                        : random.between(2, static_cast<int>(blob.size()) - 1);
            blob[word] = kValues[random.between(0, 9)];
        }
        // The checksum has to be renewed after the changes, or nearly all blobs would be refused
        // before their contents are looked at. It is done before the padding, which is not part of
        // the blob.
        TuningBlob::seal(blob);
        // The load passes no length, so changed counts may claim more words than the seed has. The
        // padding keeps such reads inside the vector.
        blob.resize(kLongestBlob);
        accepted += verdict(blob) == BlobVerdict::accepted;
        // One instance goes through all rounds, so a refused blob is heard as the last accepted
        // one.
        headphones.load(blob);
        ASSERT_TRUE(all_finite(headphones.listen()[0])) << round;
    }
    // Ensures that more than a third of the 300 blobs got past the parser and had their contents
    // rendered.
    EXPECT_GT(accepted, 100);
}

}  // namespace

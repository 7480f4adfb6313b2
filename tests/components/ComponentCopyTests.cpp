/*
 * Checks that an AudioSource owns its engine channel alone: a copy carries every other field but
 * no channel, a move hands the channel over and blanks the source, and the record that last holds
 * a channel sets that channel's StopRequested flag when it is overwritten or destroyed. The
 * fixture rebuilds the global audio engine for each test, registers one sound and reads the flag
 * straight from the engine's channel table. The same ownership is checked through ComponentArray
 * removal. Other tests check that Health, Meta, Text, Collision and ParticleEmitter copy and move
 * as independent values, and that removal resets the vacated slot.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/ECS/ComponentArray.h"
#include "Vantor/ECS/Components/Components.h"

using namespace Vantor::ECS;
using Vantor::Audio::AudioEngine;
using Vantor::Audio::g_AudioEngine;

namespace
{
    // A live audio engine with one registered sound; Play() opens a channel.
    class AudioSourceChannels : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Every helper reaches the engine through g_AudioEngine, so the instance must exist
            // before the sound is registered; TearDown resets it so no channel survives into the
            // next test.
            AudioEngine::CreateInstance();
            Vantor::Audio::SoundEntry entry;
            entry.SoundName = "Roar";
            m_Sound = g_AudioEngine->RegisterSound(std::move(entry));
        }
        void TearDown() override { g_AudioEngine.reset(); }

        // The returned id is the key the tests later pass to Channels.at.
        int64_t Play() { return g_AudioEngine->PlaySound(m_Sound, {}); }

        // Channels.at throws on an id the engine does not hold, so a check against a wrong id
        // fails instead of reading another channel.
        static bool StopRequested(int64_t channel) { return g_AudioEngine->Channels.at(channel)->StopRequested; }
        static void ClearStop(int64_t channel) { g_AudioEngine->Channels.at(channel)->StopRequested = false; }

        // A source playing a fresh channel, with a few fields set apart from the defaults.
        AudioSource Playing(int64_t& channel)
        {
            AudioSource source;
            source.soundId = m_Sound;
            source.IsActive = true;
            source.SoundDefinition.Volume = 0.9f;
            source.firstCallback = [] {};
            // The id also goes to the out-parameter because the returned source may later be moved
            // or destroyed, after which its channelId no longer says which channel to inspect.
            channel = Play();
            source.channelId = channel;
            return source;
        }

        int64_t m_Sound = -1;
    };
}

TEST_F(AudioSourceChannels, CopyConstructionCarriesNoChannel)
{
    int64_t channel = -1;
    // Held by pointer so the test chooses the moment the original is destroyed.
    auto original = std::make_unique<AudioSource>(Playing(channel));
    ASSERT_FALSE(StopRequested(channel));

    {
        AudioSource copy(*original);
        // Only the channel is withheld; the checks below show the other fields are copied.
        EXPECT_EQ(copy.channelId, -1);
        EXPECT_EQ(copy.soundId, original->soundId);
        EXPECT_TRUE(copy.IsActive);
        EXPECT_EQ(copy.SoundDefinition.Volume, 0.9f);
        EXPECT_TRUE(static_cast<bool>(copy.firstCallback));
    }
    EXPECT_FALSE(StopRequested(channel)) << "destroying a copy stopped the original's channel";

    original.reset();
    // The original was the sole owner, so its destruction is what stops the channel.
    EXPECT_TRUE(StopRequested(channel));
}

TEST_F(AudioSourceChannels, CopyAssignmentStopsOnlyTheTargetsOwnChannel)
{
    int64_t sourceChannel = -1, targetChannel = -1;
    AudioSource source = Playing(sourceChannel);
    auto target = std::make_unique<AudioSource>(Playing(targetChannel));
    // Differs from the source so the later check shows assignment overwrote it.
    target->IsActive = false;

    *target = source;
    EXPECT_TRUE(StopRequested(targetChannel)) << "the overwritten channel would play on without an owner";
    EXPECT_FALSE(StopRequested(sourceChannel));
    EXPECT_EQ(target->channelId, -1);
    EXPECT_TRUE(target->IsActive);
    // Copy assignment leaves the right-hand record holding its channel.
    EXPECT_EQ(source.channelId, sourceChannel);

    target.reset();
    EXPECT_FALSE(StopRequested(sourceChannel));
}

TEST_F(AudioSourceChannels, MovesHandTheChannelOver)
{
    int64_t channel = -1;
    AudioSource first = Playing(channel);

    auto second = std::make_unique<AudioSource>(std::move(first));
    EXPECT_EQ(second->channelId, channel);
    // The moved-from record is left with -1, so it no longer owns anything.
    EXPECT_EQ(first.channelId, -1);

    int64_t otherChannel = -1;
    auto third = std::make_unique<AudioSource>(Playing(otherChannel));
    *third = std::move(*second);
    // Move assignment stops the channel the target held before it takes over the source's.
    EXPECT_TRUE(StopRequested(otherChannel));
    EXPECT_EQ(third->channelId, channel);
    EXPECT_EQ(second->channelId, -1);

    // Both moved-from records hold -1, so destroying them must leave the handed-over channel
    // playing.
    second.reset();
    { AudioSource gone = std::move(first); }
    EXPECT_FALSE(StopRequested(channel)) << "a moved-from record stopped the channel it handed over";

    third.reset();
    EXPECT_TRUE(StopRequested(channel));
}

TEST_F(AudioSourceChannels, SelfAssignmentKeepsTheChannel)
{
    int64_t channel = -1;
    AudioSource source = Playing(channel);
    AudioSource& alias = source;
    // Both assignments read from the object they write to, so the channel must be kept rather than
    // stopped as an overwritten one.
    source = alias;
    source = std::move(alias);
    EXPECT_EQ(source.channelId, channel);
    EXPECT_FALSE(StopRequested(channel));
}

TEST_F(AudioSourceChannels, DestroyingWithoutALiveChannelTouchesNothing)
{
    int64_t channel = -1;
    AudioSource playing = Playing(channel);

    { AudioSource idle; }
    {
        AudioSource unknown;
        unknown.channelId = channel + 100; // names no channel of the engine
    }
    EXPECT_FALSE(StopRequested(channel));
    // The table still holds only the playing channel, so neither idle record added an entry.
    EXPECT_EQ(g_AudioEngine->Channels.size(), 1u);

    // Without an audio engine, destruction only frees the record.
    g_AudioEngine.reset();
    // With g_AudioEngine reset, this record is destroyed at the end of the test with no engine to
    // reach; that destruction must complete.
    AudioSource orphan;
    orphan.channelId = channel;
}

TEST_F(AudioSourceChannels, RemovingFromTheArrayStopsTheRemovedChannelOnce)
{
    int64_t a = -1, b = -1, c = -1;
    auto array = std::make_unique<ComponentArray<AudioSource>>();
    // Each temporary from Playing is moved into the array, so its channel travels with it.
    array->AddData(10, Playing(a));
    array->AddData(11, Playing(b));
    array->AddData(12, Playing(c));
    // Adding hands the channels into the array; none was stopped on the way.
    EXPECT_FALSE(StopRequested(a) || StopRequested(b) || StopRequested(c));
    ASSERT_EQ(array->GetData(10)->channelId, a);

    array->RemoveData(10); // entity 12's record moves into the hole
    EXPECT_TRUE(StopRequested(a));
    EXPECT_FALSE(StopRequested(b));
    EXPECT_FALSE(StopRequested(c)) << "the channel of the record moved into the slot was stopped";
    EXPECT_EQ(array->GetData(12)->channelId, c);
    // The old last slot, index 2 after three adds, is left with channelId -1, so it cannot stop c
    // a second time.
    EXPECT_EQ(array->Slot(2).channelId, -1);

    array->RemoveData(11); // the last record: no move
    EXPECT_TRUE(StopRequested(b));
    EXPECT_FALSE(StopRequested(c));

    // Nothing in the array still refers to the stopped channels.
    ClearStop(a);
    ClearStop(b);
    // With a and b cleared, destroying the array stops only c, the one record still holding a
    // channel.
    array.reset();
    EXPECT_FALSE(StopRequested(a));
    EXPECT_FALSE(StopRequested(b));
    EXPECT_TRUE(StopRequested(c));
}

TEST(ComponentCopies, HealthCopiesItsBarDeeply)
{
    Health source;
    source.barSprite.Frames.resize(2);
    source.barSprite.Frames[0].Colour = {1, 0, 0, 1};
    source.barTransform.Translation = {0, 2, 0};

    // Changing the copy's frames, colour and translation afterwards must leave the source
    // untouched, which shows the frame vector is not shared.
    Health copy = source;
    copy.barSprite.Frames[0].Colour = {0, 1, 0, 1};
    copy.barSprite.Frames.push_back({});
    copy.barTransform.Translation.y = 5;

    ASSERT_EQ(source.barSprite.Frames.size(), 2u);
    EXPECT_EQ(source.barSprite.Frames[0].Colour, (vek::Vector4<float>{1, 0, 0, 1}));
    EXPECT_EQ(source.barTransform.Translation.y, 2);

    Health assigned;
    assigned = source;
    EXPECT_EQ(assigned.barSprite.Frames.size(), 2u);
    EXPECT_EQ(assigned.barSprite.Frames[0].Colour, (vek::Vector4<float>{1, 0, 0, 1}));
}

TEST(ComponentCopies, MovesEmptyTheSourcesListsAndStrings)
{
    Meta meta;
    meta.children = {1, 2, 3};
    // A moved-from std::vector is left empty, which the check below relies on.
    Meta movedMeta = std::move(meta);
    EXPECT_EQ(movedMeta.children, (std::vector<EntityID>{1, 2, 3}));
    EXPECT_TRUE(meta.children.empty());

    Vantor::ECS::Text text;
    // Long enough to exceed the small-string buffer, so the move takes over the heap buffer and
    // leaves the source empty.
    text.String = "A sentence long enough to live outside the small-string buffer";
    Vantor::ECS::Text movedText = std::move(text);
    EXPECT_EQ(movedText.String, "A sentence long enough to live outside the small-string buffer");
    EXPECT_TRUE(text.String.empty());
}

TEST(ComponentCopies, AssignmentReplacesTheHeldAlternative)
{
    Collision polygon;
    polygon.Collider = PolygonShape{};
    polygon.Shape = ShapeID::SID_POLYGON;
    std::get<PolygonShape>(polygon.Collider).Vertices.push_back({2, 2});

    Collision circle;
    // The default Collider holds a circle at index 1; assignment must switch it to the polygon at
    // index 2, and the default four-vertex square plus the one pushed above gives 5.
    circle = polygon;
    ASSERT_EQ(circle.Collider.index(), 2u);
    EXPECT_EQ(std::get<PolygonShape>(circle.Collider).Vertices.size(), 5u);
    EXPECT_EQ(circle.Shape, ShapeID::SID_POLYGON);

    ParticleEmitter cone;
    cone.Shape = MakeEmitterShape(EmitterShape::CONE);
    cone.Attractor = MakeAttractor(AttractorType::HOPALONG);
    ParticleEmitter point;
    // Both variants start at index 0 in a default emitter, so indices 3 and 4 and the three
    // attractor limits can only have come from cone.
    point = cone;
    EXPECT_EQ(point.Shape.index(), 3u);
    EXPECT_EQ(point.Attractor.index(), 4u);
    EXPECT_EQ(std::get<4>(point.Attractor).Limits.size(), 3u);
}

TEST(ComponentCopies, ArrayResetSlotsAreDefaultRecords)
{
    auto transforms = std::make_unique<ComponentArray<Transform>>();
    Transform moved;
    moved.dirty = false;
    moved.model[3][0] = 7.0f;
    moved.Translation = {1, 2, 3};
    // Both adds copy moved, whose dirty flag, model and translation differ from the defaults.
    transforms->AddData(1, moved);
    transforms->AddData(2, moved);
    // Entity 2's record fills slot 0 and leaves slot 1 vacated; that slot must hold a default
    // Transform, not leftover moved-from values.
    transforms->RemoveData(1);

    const Transform& vacated = transforms->Slot(1);
    EXPECT_TRUE(vacated.dirty);
    EXPECT_EQ(vacated.model, glm::mat4(1.0f));
    EXPECT_EQ(vacated.Translation, (vek::Vector3<float>{0, 0, 0}));
}

/*
 * Drives the inspector's asset fields through the rig. Each test gives Hero a component, settles
 * the rig with the fixture's Body, acts on fields in Hero's sub-window by clicking, typing,
 * choosing or dropping payloads, then reads the component back. The sheet strides, sheet index and
 * material picker flag live in the shared state from UI::DrawComponent::Blocks(), which tests set
 * before a frame and read after it. MaterialBlockTest adds registered materials and an icon
 * texture and erases them on teardown.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "Interface/IconGlyphs.h"
#include "Interface/ItemProbe.h"
#include "Interface/Payloads.h"
#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "Platform/OpenGL/Texture.h"
#include "Vantor/ECS/Components/Components.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "editor_inspector/InspectorTest.h"
#include "support/TestSupport.h"

// Components that point at assets, edited through the inspector: a sprite's
// sheet, an animator's group, a script's blueprint and an audio source's sound.
namespace
{
    using namespace InspectorTest;
    using namespace Vantor::ECS;

    // Helpers bound to Hero: its sub-window name, typing into one of its fields, and its sprite's
    // first frame.
    class AssetBlockTest : public InspectorFixture
    {
    protected:
        std::string HeroWindow() const { return SubWindow(Hero); }

        void TypeInto(const char* field, const char* text) { InspectorFixture::TypeInto(HeroWindow(), field, text); }

        // Needs a Sprite on Hero with at least one frame; each test that calls it gives one first.
        Vantor::AnimationFrame& Frame() { return Get<Sprite>(Hero)->Frames[0]; }
    };
}

TEST_F(AssetBlockTest, SheetCellsFollowTheStridesRowByRow)
{
    struct Case
    {
        const char* Name;
        float Strides[2];
        const char* Typed;
        int Index;
        vek::Vector2<float> Min;
        vek::Vector2<float> Max;
    };
    // Strides are the cell size in texture space, so 0.5 by 0.5 makes a 2 by 2 sheet and 0.25 by
    // 0.5 a 4 by 2 one. The typed index is clamped to the cells (7 gives 3, -4 gives 0), and cells
    // are numbered along each row, starting with the row at the top of v. For example, in the 4 by
    // 2 sheet index 5 is column 1 of the second row: u 0.25 to 0.5, v 0 to 0.5.
    const Case cases[] = {
        {.Name = "past the last cell", .Strides = {0.5f, 0.5f}, .Typed = "7", .Index = 3,
         .Min = {0.5f, 0.0f}, .Max = {1.0f, 0.5f}},
        {.Name = "second cell", .Strides = {0.5f, 0.5f}, .Typed = "1", .Index = 1,
         .Min = {0.5f, 0.5f}, .Max = {1.0f, 1.0f}},
        {.Name = "four by two", .Strides = {0.25f, 0.5f}, .Typed = "5", .Index = 5,
         .Min = {0.25f, 0.0f}, .Max = {0.5f, 0.5f}},
        {.Name = "below zero", .Strides = {0.25f, 0.5f}, .Typed = "-4", .Index = 0,
         .Min = {0.0f, 0.5f}, .Max = {0.25f, 1.0f}},
    };
    Sprite sprite;
    sprite.Frames.emplace_back();
    Give(Hero, std::move(sprite));
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.Name);
        UI::DrawComponent::BlockState& blocks = UI::DrawComponent::Blocks();
        blocks.SheetStrides[0] = row.Strides[0];
        blocks.SheetStrides[1] = row.Strides[1];
        // Unknown counts and index 2 give every case the same starting state before the new
        // strides are used.
        blocks.SheetCountsKnown = false;
        blocks.SheetIndex = 2;
        Rig.Settle(Body);
        TypeInto("##SpriteIndexxxx", row.Typed);
        EXPECT_EQ(blocks.SheetIndex, row.Index);
        EXPECT_EQ(Frame().TexMin, row.Min);
        EXPECT_EQ(Frame().TexMax, row.Max);
    }
}

TEST_F(AssetBlockTest, FlippingTwiceRestoresTheRectangle)
{
    Sprite sprite;
    Vantor::AnimationFrame frame;
    frame.TexMin = {0.25f, 0.0f};
    frame.TexMax = {0.5f, 1.0f};
    sprite.Frames.push_back(frame);
    Give(Hero, std::move(sprite));
    Rig.Settle(Body);
    // A flip swaps TexMin.x and TexMax.x, so u 0.25 to 0.5 becomes 0.5 to 0.25, leaving v alone
    // and the Flipped flag false; a second flip swaps them back.
    const char* flip = ICON_F024 " Flip##SpriteFlip";
    ASSERT_TRUE(Rig.Click(HeroWindow(), flip, Body));
    EXPECT_EQ(Frame().TexMin, (vek::Vector2<float>{0.5f, 0.0f}));
    EXPECT_EQ(Frame().TexMax, (vek::Vector2<float>{0.25f, 1.0f}));
    EXPECT_FALSE(Frame().Flipped);
    ASSERT_TRUE(Rig.Click(HeroWindow(), flip, Body));
    EXPECT_EQ(Frame().TexMin, (vek::Vector2<float>{0.25f, 0.0f}));
    EXPECT_EQ(Frame().TexMax, (vek::Vector2<float>{0.5f, 1.0f}));
}

TEST_F(AssetBlockTest, ASpriteWithoutACurrentFrameOffersNoFrameRows)
{
    Sprite sprite;
    // CurrentFrame 1 points past the only frame, so the index field is drawn but the min field and
    // the flip button are not.
    sprite.CurrentFrame = 1;
    sprite.Frames.emplace_back();
    Give(Hero, std::move(sprite));
    Rig.Settle(Body);
    EXPECT_NE(Rig.FindItem(HeroWindow(), "##SpriteIndexxxx"), nullptr);
    EXPECT_EQ(Rig.FindItem(HeroWindow(), "##SpriteMin"), nullptr);
    EXPECT_EQ(Rig.FindItem(HeroWindow(), ICON_F024 " Flip##SpriteFlip"), nullptr);
    // Typing an index is still accepted, and afterwards frame 0 is expected to have a TexMax of
    // (1, 1).
    TypeInto("##SpriteIndexxxx", "1");
    EXPECT_EQ(Get<Sprite>(Hero)->Frames[0].TexMax, (vek::Vector2<float>{1.0f, 1.0f}));
}

TEST_F(AssetBlockTest, AnimatorAndScriptShowNoneForUnknownIdsAndTakeDrops)
{
    auto& animations = *Vantor::System::g_AnimationManager;
    const Vantor::AnimationGroupID walk = animations.CreateAnimationGroup("Walk");
    Animator animator;
    // Both ids name nothing the test registered: the group is 40 past the one created.
    animator.group = walk + 40;
    Give(Hero, std::move(animator));
    Script script;
    script.blueprint = 77;
    Give(Hero, std::move(script));

    // A drag source of one animation-group id, beside the inspector.
    const InterfaceRig::Body body = [&] {
        Body();
        DragSource("Walk group", UI::Payload::AddAnimation, walk);
    };
    Rig.Settle(body);
    // For the unknown ids the block shows 4294967295 and NONE, and drawing leaves both stored ids
    // unchanged.
    const std::string text = ShownText(body);
    EXPECT_NE(text.find("Animation ID"), std::string::npos);
    EXPECT_NE(text.find("4294967295"), std::string::npos);
    EXPECT_NE(text.find("NONE"), std::string::npos);
    EXPECT_EQ(Get<Animator>(Hero)->group, walk + 40);
    EXPECT_EQ(Get<Script>(Hero)->blueprint, 77u);

    const VantorTest::ItemRect* combo = Rig.FindItem(HeroWindow(), "##AnimatorCombo");
    ASSERT_NE(combo, nullptr);
    // Dropping the group id on the combo stores it, and the block then shows the group's name.
    ASSERT_TRUE(Rig.DragTo("Source", "Walk group", combo->Centre(), body));
    EXPECT_EQ(Get<Animator>(Hero)->group, walk);
    EXPECT_NE(ShownText(body).find("Walk"), std::string::npos);

    // A script takes a dropped blueprint id the same way.
    const uint32_t blueprint = 12;
    ASSERT_TRUE(DropOn(HeroWindow(), "##ScriptBlueprint", UI::Payload::AddBlueprint, blueprint));
    EXPECT_EQ(Get<Script>(Hero)->blueprint, 12u);
}

TEST_F(AssetBlockTest, TheSoundComboPreviewsNoSoundAndPicksARegisteredName)
{
    auto& sounds = *Vantor::Audio::g_SoundManager;
    auto& audio = *Vantor::Audio::g_AudioEngine;
    Vantor::Audio::SoundEntry entry;
    entry.SoundName = "Boom";
    // The sound is registered with the engine and also entered in both manager tables by hand so
    // the combo lists it.
    const int64_t boom = audio.RegisterSound(entry);
    sounds.SoundIDs.emplace("Boom", boom);
    sounds.SoundNames.push_back("Boom");
    Give<AudioSource>(Hero);
    Rig.Settle(Body);
    // The General Properties section is clicked open before its rows can be found.
    ASSERT_TRUE(Rig.Click(HeroWindow(), "General Properties", Body));
    EXPECT_NE(ShownText().find("No Sound"), std::string::npos);

    // Items carry ##0 after the name; choosing one writes its registered id to soundId.
    ASSERT_TRUE(Choose(HeroWindow(), " ##AudioCombo", "Boom##0"));
    EXPECT_EQ(Get<AudioSource>(Hero)->soundId, boom);
    const std::string text = ShownText();
    EXPECT_EQ(text.find("No Sound"), std::string::npos);
    EXPECT_NE(text.find("Boom"), std::string::npos);

    ASSERT_TRUE(Rig.EnterValue(HeroWindow(), "##volume", "1.5", Body));
    EXPECT_FLOAT_EQ(Get<AudioSource>(Hero)->SoundDefinition.Volume, 1.5f);
}

TEST_F(AssetBlockTest, TheAudioSourceRowsWriteTheSoundDefinitionWithinTheirRanges)
{
    Give<AudioSource>(Hero);
    Rig.Settle(Body);
    // Both sections are opened before their rows are searched.
    ASSERT_TRUE(Rig.Click(HeroWindow(), "General Properties", Body));
    ASSERT_TRUE(Rig.Click(HeroWindow(), "3D Sound Settings", Body));
    EXPECT_NE(ShownText().find("Only works if sound is 3D"), std::string::npos);
    const auto sound = [this]() -> Vantor::Audio::SoundDefinition& { return Get<AudioSource>(Hero)->SoundDefinition; };

    using Flag = bool Vantor::Audio::SoundDefinition::*;
    // Each box is tied to one bool of the sound definition by member pointer.
    const std::pair<const char*, Flag> boxes[] = {
        {"##Audiois_mute", &Vantor::Audio::SoundDefinition::IsMute},
        {"##Audiois_looping", &Vantor::Audio::SoundDefinition::IsLooped},
        {"##Audiobypass_filters", &Vantor::Audio::SoundDefinition::ByPassOnFilters},
        {"##Audioplay_on_awake", &Vantor::Audio::SoundDefinition::PlayOnAwake},
    };
    for (const auto& [box, field] : boxes)
    {
        SCOPED_TRACE(box);
        // One click sets only its own flag while all the others stay false; a second click clears
        // it again.
        ASSERT_TRUE(Rig.Click(HeroWindow(), box, Body));
        for (const auto& [other, otherField] : boxes)
            EXPECT_EQ(sound().*otherField, other == box) << other;
        ASSERT_TRUE(Rig.Click(HeroWindow(), box, Body));
        EXPECT_FALSE(sound().*field);
    }

    // Priority is clamped to 0..255 (300 gives 255, -5 gives 0) and pitch to at most 2 (3 gives
    // 2); in-range values are kept as typed.
    const auto priority = [&] { return static_cast<float>(sound().priority); };
    ExpectTyped(HeroWindow(), {
                                  {"##AudioPriority", "300", 255.0f, priority},
                                  {"##AudioPriority", "-5", 0.0f, priority},
                                  {"##AudioPriority", "42", 42.0f, priority},
                                  {"##AudioPitch", "3", 2.0f, [&] { return sound().Pitch; }},
                                  {"##AudioPitch", "0.75", 0.75f, [&] { return sound().Pitch; }},
                              });

    // The fade and distance fields take typed text, scientific notation too.
    TypeInto("##AudioFadein", "1.5e1");
    TypeInto("##AudioFadeout", "0.25");
    TypeInto("##AudioMinDist", "2");
    TypeInto("##AudioMaxDist", "1e3");
    // 1.5e1 is read as 15 and 1e3 as 1000.
    EXPECT_FLOAT_EQ(sound().FadeIn, 15.0f);
    EXPECT_FLOAT_EQ(sound().FadeOut, 0.25f);
    EXPECT_FLOAT_EQ(sound().MinDistance, 2.0f);
    EXPECT_FLOAT_EQ(sound().MaxDistance, 1000.0f);
}

TEST_F(AssetBlockTest, ATextureDroppedOnTheSoundComboChangesNothing)
{
    Give<AudioSource>(Hero);
    Rig.Settle(Body);
    ASSERT_TRUE(Rig.Click(HeroWindow(), "General Properties", Body));
    // The combo does not take a texture reference, so the drop is ignored without any log message;
    // soundId stays -1 and No Sound is still shown.
    const uint32_t texture = 5;
    VantorTest::Log().Clear();
    ASSERT_TRUE(DropOn(HeroWindow(), " ##AudioCombo", UI::Payload::TextureRef, texture));
    EXPECT_EQ(Get<AudioSource>(Hero)->soundId, -1);
    EXPECT_TRUE(VantorTest::Log().Messages().empty());
    EXPECT_NE(ShownText().find("No Sound"), std::string::npos);
}

namespace
{
    using MaterialRegistry = Vantor::System::ResourceManager<gv::Material, std::string>;
    using TextureRegistry = Vantor::System::ResourceManager<gv::Texture, std::string>;

    // Two registered materials and the picker's icon, as a texture without a
    // GL object; all gone again after the test.
    class MaterialBlockTest : public AssetBlockTest
    {
    protected:
        // Registered before the first frame so the sprite and health blocks find them.
        void SetUp() override
        {
            AssetBlockTest::SetUp();
            Stone = MaterialRegistry::Create("Materials/Stone.json");
            Grass = MaterialRegistry::Create("Materials/Grass.json");
            TextureRegistry::Create("../res/icons/MaterialIcon.png");
        }

        // Erasing each key undoes the three Create calls so later tests see none of them.
        void TearDown() override
        {
            MaterialRegistry::Registry().erase("Materials/Stone.json");
            MaterialRegistry::Registry().erase("Materials/Grass.json");
            TextureRegistry::Registry().erase("../res/icons/MaterialIcon.png");
            AssetBlockTest::TearDown();
        }

        // Handles returned by Create, valid until TearDown erases their entries.
        gv::Material* Stone = nullptr;
        gv::Material* Grass = nullptr;
    };
}

TEST_F(MaterialBlockTest, ThePickerAndADroppedReferenceSetTheSpritesMaterial)
{
    Sprite sprite;
    sprite.Frames.emplace_back();
    sprite.Material = Grass;
    Give(Hero, std::move(sprite));
    Rig.Settle(Body);
    EXPECT_NE(ShownText().find("Grass.json"), std::string::npos);

    // The material button opens the picker, whose items are looked up with no window name and
    // labelled path##SpriteMatName.
    ASSERT_TRUE(Rig.Click(HeroWindow(), ICON_F1CE "##SpriteShowMat", Body));
    EXPECT_TRUE(UI::DrawComponent::Blocks().MaterialPickerOpen);
    ASSERT_TRUE(Rig.Click("", "Materials/Stone.json##SpriteMatName", Body));
    EXPECT_EQ(Get<Sprite>(Hero)->Material, Stone);
    // The picker closes once it is no longer the focused window.
    ASSERT_TRUE(Rig.Click(HeroWindow(), "##SpriteIndexxxx", Body));
    EXPECT_FALSE(UI::DrawComponent::Blocks().MaterialPickerOpen);

    // The payload carries the pointer value itself, so the same Grass material arrives.
    gv::Material* offered = Grass;
    ASSERT_TRUE(DropOn(HeroWindow(), "##SpriteMaterial", UI::Payload::MaterialRef, offered));
    EXPECT_EQ(Get<Sprite>(Hero)->Material, Grass);

    // A reference of the wrong size is refused with the editor's assertion text.
    const uint32_t notAPointer = 7;
    VantorTest::Log().Clear();
    ASSERT_TRUE(DropOn(HeroWindow(), "##SpriteMaterial", UI::Payload::MaterialRef, notAPointer));
    // The refused drop leaves the earlier material in place.
    EXPECT_EQ(Get<Sprite>(Hero)->Material, Grass);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical),
              std::vector<std::string>{"Assertion Failed: Payload of a wrong size"});
}

TEST_F(MaterialBlockTest, TheHealthBarTakesADroppedMaterialAndShowsItsFileName)
{
    Health health;
    health.ShowHealthBar = true;
    health.barSprite.Frames.emplace_back();
    health.barSprite.Material = Grass;
    Give(Hero, std::move(health));
    Rig.Settle(Body);
    EXPECT_NE(ShownText().find("Grass.json"), std::string::npos);
    gv::Material* offered = Stone;
    ASSERT_TRUE(DropOn(HeroWindow(), "##HealthMaterial", UI::Payload::MaterialRef, offered));
    EXPECT_EQ(Get<Health>(Hero)->barSprite.Material, Stone);
    const std::string text = ShownText();
    // Once the dropped pointer is stored, the block shows only the file name, Stone.json, without
    // its Materials/ folder.
    EXPECT_NE(text.find("Stone.json"), std::string::npos);
    EXPECT_EQ(text.find("Materials/Stone.json"), std::string::npos);
}

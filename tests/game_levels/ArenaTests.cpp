// The walls of every boss level's arena, played through the project loader,
// the player's blueprint and the physics: the held keys move the hero through
// its body's velocity, which the fixed physics steps stop at each wall, at
// 60 frames per second and in a single frame of a whole second; and each wall
// shows on the floor where it stands.

#include <algorithm>
#include <cmath>

#include "LevelFixture.h"
#include "Platform/Win32Messages.h"
#include "Vantor/GameState.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"

namespace GameTest
{
    namespace
    {
        using namespace Vantor::ECS;
        using Vantor::Platform::VK_DOWN;
        using Vantor::Platform::VK_LEFT;

        // Frames of any length: each tick of the timer is the length asked for.
        int64_t s_FrameLength = 0;
        int64_t NextFrame() { return Vantor::System::g_FrameTimer->LastTime + s_FrameLength; }

        struct LevelCase
        {
            const char* Scene;
        };

        class Arena : public Level, public ::testing::WithParamInterface<LevelCase>
        {
        protected:
            void SetUp() override
            {
                Level::SetUp();
                Start(GetParam().Scene);
                s_FrameLength = static_cast<int64_t>(kStep * 1e9);
                Vantor::System::FrameTimer::Clock = &NextFrame;
                // Only the hero and the walls: no boss, no intro, nothing that
                // hurts or pushes.
                QueueForDeletion(boss);
                Frame();
                SetGlobal("PAUSE", false);
                SetGlobal("GLOBAL_PAUSE", false);
                Get<Health>(player)->paused = true;
            }

            // Frames of that length with the keys held, the held-key events of
            // each game step going out after its update, as the program sends them.
            void Hold(std::initializer_list<uint8_t> keys, float frame, int frames)
            {
                input.HeldKeys = keys;
                s_FrameLength = static_cast<int64_t>(frame * 1e9);
                for (int i = 0; i < frames; ++i)
                    Frame();
                s_FrameLength = static_cast<int64_t>(kStep * 1e9);
            }

            vek::Vector3<float> PlayerAt() const { return Get<Transform>(player)->GetGlobalPosition(); }

            // The inner face of a wall along its axis, facing the arena.
            static float Face(const char* wall, bool alongX, float side)
            {
                const EntityID id = Named(wall);
                const Transform* at = Get<Transform>(id);
                const auto* box = std::get_if<AABBShape>(&Get<Collision>(id)->Collider);
                if (!at || !box)
                    return 0.0f;
                return alongX ? at->Translation.x + side * box->Extents.x : at->Translation.z + side * box->Extents.y;
            }
        };
    }

    TEST_P(Arena, TheHeroHeldAgainstEachWallStaysInside)
    {
        ASSERT_FALSE(Vantor::System::g_EntityPool->HasEntity(boss));
        const float west = Face("WallWest", true, 1.0f), east = Face("WallEast", true, -1.0f);
        const float north = Face("WallNorth", false, 1.0f), south = Face("WallSouth", false, -1.0f);
        ASSERT_LT(west, east);
        ASSERT_LT(north, south);
        const float radius = std::get<CircleShape>(Get<Collision>(player)->Collider).Radius;
        // The floor, a flat quad, reaches past every wall.
        const Transform& floor = *Get<Transform>(Named("Floor"));
        EXPECT_LT(floor.Translation.x - floor.Scale.x * 0.5f, west - radius);
        EXPECT_GT(floor.Translation.x + floor.Scale.x * 0.5f, east + radius);
        EXPECT_LT(floor.Translation.z - floor.Scale.y * 0.5f, north - radius);
        EXPECT_GT(floor.Translation.z + floor.Scale.y * 0.5f, south + radius);

        const float y = PlayerAt().y;
        struct Side
        {
            const char* Name;
            std::initializer_list<uint8_t> Keys;
            float X, Z; // where the hero starts
        };
        // Four units from the wall: a frame of one second walks ten.
        const float midX = (west + east) * 0.5f, midZ = (north + south) * 0.5f;
        const Side sides[] = {
            {.Name = "west", .Keys = {'A'}, .X = west + 4.0f, .Z = midZ},
            {.Name = "east", .Keys = {'D'}, .X = east - 4.0f, .Z = midZ},
            {.Name = "north", .Keys = {'W'}, .X = midX, .Z = north + 4.0f},
            {.Name = "south", .Keys = {'S', VK_DOWN}, .X = midX, .Z = south - 4.0f},
            {.Name = "north-west corner", .Keys = {'W', VK_LEFT}, .X = west + 4.0f, .Z = north + 4.0f},
        };
        // The physics finds a contact one step after the move that made it,
        // so a hero walking into a wall is at most two steps' way into it.
        constexpr float kSlack = 0.35f;
        for (const Side& side : sides)
            for (const float frame : {kStep, 1.0f})
            {
                SCOPED_TRACE(std::string(side.Name) + (frame == kStep ? " at 60 frames a second" : " in one 1 s frame"));
                Place(player, {side.X, y, side.Z});
                // Two seconds of 60 frames, or one frame of a second played
                // whole in its game steps (the timer's bound on a frame's steps
                // lifted for it); then a few frames more.
                Vantor::System::FrameTimer& timer = *Vantor::System::g_FrameTimer;
                const int32_t bound = timer.MaxGameSteps;
                timer.MaxGameSteps = static_cast<int32_t>(std::ceil(1e9 / static_cast<double>(timer.MaxGameDelta)));
                Hold(side.Keys, frame, frame == kStep ? 120 : 1);
                timer.MaxGameSteps = bound;
                if (frame != kStep)
                {
                    EXPECT_EQ(timer.FrameGameTime, int64_t{1'000'000'000});
                }
                Hold(side.Keys, kStep, 3);
                const vek::Vector3<float> at = PlayerAt();
                EXPECT_GE(at.x - radius, west - kSlack);
                EXPECT_LE(at.x + radius, east + kSlack);
                EXPECT_GE(at.z - radius, north - kSlack);
                EXPECT_LE(at.z + radius, south + kSlack);
                EXPECT_NEAR(at.y, y, 1e-4f);
                // It reached the wall it walked at.
                const std::string name = side.Name;
                if (name.find("west") != std::string::npos)
                {
                    EXPECT_LT(at.x - radius, west + kSlack);
                }
                if (name == "east")
                {
                    EXPECT_GT(at.x + radius, east - kSlack);
                }
                if (name.find("north") != std::string::npos)
                {
                    EXPECT_LT(at.z - radius, north + kSlack);
                }
                if (name == "south")
                {
                    EXPECT_GT(at.z + radius, south - kSlack);
                }
                // Released, it comes to rest at the wall's face.
                Hold({}, kStep, 10);
                const vek::Vector3<float> rest = PlayerAt();
                EXPECT_LE(std::abs(rest.x - at.x) + std::abs(rest.z - at.z), kSlack);
                Hold({}, kStep, 10);
                EXPECT_NEAR(PlayerAt().x, rest.x, 1e-4f);
                EXPECT_NEAR(PlayerAt().z, rest.z, 1e-4f);
            }
    }

    TEST_P(Arena, EachWallShowsWhereTheArenaEnds)
    {
        const Transform& floor = *Get<Transform>(Named("Floor"));
        for (const char* wall : {"WallNorth", "WallSouth", "WallWest", "WallEast"})
        {
            SCOPED_TRACE(wall);
            const EntityID id = Named(wall);
            const Collision& collision = *Get<Collision>(id);
            const auto* box = std::get_if<AABBShape>(&collision.Collider);
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(collision.IsTrigger);
            EXPECT_EQ(collision.EntityType, EntityType::MISC);
            // A flat quad lying on the floor over the collider's ground outline,
            // just above it so that the floor does not hide it.
            const std::vector<EntityID> children = Children(id);
            const auto look = std::find_if(children.begin(), children.end(),
                                           [](EntityID child) { return Get<Sprite>(child) != nullptr; });
            ASSERT_NE(look, children.end());
            const Transform& quad = *Get<Transform>(*look);
            EXPECT_EQ(quad.Rotation, floor.Rotation);
            EXPECT_FLOAT_EQ(quad.Scale.x, 2.0f * box->Extents.x);
            EXPECT_FLOAT_EQ(quad.Scale.y, 2.0f * box->Extents.y);
            EXPECT_EQ(quad.Translation.x, collision.Offset.x);
            EXPECT_EQ(quad.Translation.z, collision.Offset.z);
            EXPECT_GT(Get<Transform>(id)->Translation.y + quad.Translation.y, floor.Translation.y);
            EXPECT_EQ(Get<Collision>(*look), nullptr);
            // Drawn opaque with a material the project has.
            const Sprite& sprite = *Get<Sprite>(*look);
            ASSERT_FALSE(sprite.Frames.empty());
            EXPECT_EQ(sprite.Frames[0].Colour.w, 1.0f);
            EXPECT_NE(sprite.Material, nullptr);
            EXPECT_TRUE(sprite.UnresolvedMaterial.empty());
        }
    }

    INSTANTIATE_TEST_SUITE_P(Game, Arena,
                             ::testing::Values(LevelCase{.Scene = "Level_1"}, LevelCase{.Scene = "Level_2"},
                                               LevelCase{.Scene = "Level_3"}),
                             [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.Scene); });
}

// The walls of every boss level's arena, played through the project loader,
// the player's blueprint and the physics: the held keys move the hero through
// its body's velocity, which the fixed physics steps stop at each wall, at
// 60 frames per second and in a single frame of a whole second; and each wall
// shows on the floor where it stands.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "LevelFixture.h"
#include "Platform/Win32Messages.h"
#include "Vantor/GameState.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"
#include "Vantor/Systems/Scripting/PlayerSystem.h"

namespace GameTest
{
    namespace
    {
        using namespace Vantor::ECS;
        using Vantor::Platform::VK_DOWN;
        using Vantor::Platform::VK_LEFT;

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
                frameTime = frame;
                for (int i = 0; i < frames; ++i)
                    Frame();
                frameTime = kStep;
            }

            vek::Vector3<float> PlayerAt() const { return Get<Transform>(player)->GetGlobalPosition(); }

            // A still box of the arena's kind (a copy of its north wall's
            // collider and body) with its centre and half extents on the ground.
            EntityID AddWall(const std::string& name, float x, float z, float halfX, float halfZ)
            {
                const EntityID model = Named("WallNorth");
                const EntityID wall = Vantor::System::g_EntityPool->CreateEntity(
                    Vantor::System::g_EntityPool->Layers.front(), VantorTest::kEnd, name);
                Collision collision = *Get<Collision>(model);
                collision.Collider = AABBShape{.Extents = {halfX, halfZ}};
                collision.Offset = {0.0f, 0.0f, 0.0f};
                Vantor::ECS::g_ECSManager->AddComponent(wall, collision);
                Vantor::ECS::g_ECSManager->AddComponent(wall, *Get<RigidBody>(model));
                Place(wall, {x, Get<Transform>(model)->Translation.y, z});
                return wall;
            }

            // Walks holding the keys at 60 frames a second until `there`
            // holds, ten seconds at most; whether it came to hold.
            bool WalkUntil(const std::vector<uint8_t>& keys, const std::function<bool()>& there)
            {
                input.HeldKeys = std::unordered_set<uint8_t>(keys.begin(), keys.end());
                const bool reached = RunUntil(there, 10.0f);
                input.HeldKeys = {};
                return reached;
            }
        };
    }

    TEST_P(Arena, TheHeroHeldAgainstEachWallStaysInside)
    {
        ASSERT_FALSE(Vantor::System::g_EntityPool->HasEntity(boss));
        const float west = WallFace("WallWest", true, 1.0f), east = WallFace("WallEast", true, -1.0f);
        const float north = WallFace("WallNorth", false, 1.0f), south = WallFace("WallSouth", false, -1.0f);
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

    TEST_P(Arena, OnlyAClosedRoomIsGuardedAndTheHeroWalksRoundAPillarAndThroughADoorway)
    {
        const float west = WallFace("WallWest", true, 1.0f), east = WallFace("WallEast", true, -1.0f);
        const float north = WallFace("WallNorth", false, 1.0f), south = WallFace("WallSouth", false, -1.0f);
        const vek::Vector3<float> middle{(west + east) * 0.5f, PlayerAt().y, (north + south) * 0.5f};
        PlayerSystem& players = SystemOf<PlayerSystem>();
        auto& components = Vantor::ECS::g_ECSManager->GetComponentManager();

        // The shipped arena is a closed room: its four walls are its faces.
        const PlayerSystem::Arena shipped = PlayerSystem::FindArena(player, components);
        constexpr float kRounding = 1e-4f;
        EXPECT_NEAR(shipped.west, west, kRounding);
        EXPECT_NEAR(shipped.east, east, kRounding);
        EXPECT_NEAR(shipped.north, north, kRounding);
        EXPECT_NEAR(shipped.south, south, kRounding);

        // Boxes and walks from the arena's middle (x east, z south), where
        // play begins; the arena reaches 17 units east and west of it and at
        // least 22 north and south.
        struct Box
        {
            float X, Z, HalfX, HalfZ;
        };
        // Holding the keys until the hero's x (or z) passes `To`.
        struct Leg
        {
            std::vector<uint8_t> Keys;
            bool AlongX;
            float To;
        };
        struct WalkCase
        {
            const char* Name;
            std::vector<Box> Walls;
            std::vector<Leg> Legs;
        };
        const WalkCase cases[] = {
            // Round a pillar east of the start: north past its side, east
            // past it, south again.
            {.Name = "a pillar beside the start",
             .Walls = {{.X = 4.0f, .Z = 0.0f, .HalfX = 1.0f, .HalfZ = 1.0f}},
             .Legs = {{.Keys = {'W'}, .AlongX = false, .To = -3.5f},
                      {.Keys = {'D'}, .AlongX = true, .To = 7.5f},
                      {.Keys = {'S'}, .AlongX = false, .To = 0.0f}}},
            // A wall across the arena four units north, its ends in the side
            // walls, with a door 4 wide six units east: east to the door,
            // north through it.
            {.Name = "a doorway in a wall across the arena",
             .Walls = {{.X = -7.0f, .Z = -4.0f, .HalfX = 11.0f, .HalfZ = 0.5f},
                       {.X = 13.0f, .Z = -4.0f, .HalfX = 5.0f, .HalfZ = 0.5f}},
             .Legs = {{.Keys = {'D'}, .AlongX = true, .To = 5.8f}, {.Keys = {'W'}, .AlongX = false, .To = -6.5f}}},
        };
        for (const WalkCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            Place(player, middle);
            std::vector<EntityID> walls;
            for (const Box& box : c.Walls)
                walls.push_back(AddWall("Obstacle", middle.x + box.X, middle.z + box.Z, box.HalfX, box.HalfZ));
            players.OnBeginPlay(components); // play begins among them
            const size_t putBack = PutBack();
            for (const Leg& leg : c.Legs)
            {
                const auto along = [&] { return leg.AlongX ? PlayerAt().x - middle.x : PlayerAt().z - middle.z; };
                const bool onward = leg.To > along();
                if (!WalkUntil(leg.Keys, [&] { return onward ? along() > leg.To : along() < leg.To; }))
                {
                    ADD_FAILURE() << "stopped at (" << PlayerAt().x - middle.x << ", " << PlayerAt().z - middle.z
                                  << ")";
                    break;
                }
            }
            // Left alone where the walk took it, never put back.
            const vek::Vector3<float> end = PlayerAt();
            Hold({}, kStep, 10);
            EXPECT_LT(std::abs(PlayerAt().x - end.x) + std::abs(PlayerAt().z - end.z), 0.35f);
            EXPECT_EQ(PutBack(), putBack);
            for (EntityID wall : walls)
                QueueForDeletion(wall);
            Frame();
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

// The walls of every boss level's arena, played through the project loader,
// the player's blueprint and the physics: the held keys move the hero through
// its body's velocity, which the fixed physics steps stop at each wall, at
// 60 frames per second and in a single frame of a whole second; walls set in
// the arena hold the hero by its whole width, as long as they are there; a
// script's move is never undone; and each wall shows on the floor where it
// stands.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "LevelFixture.h"
#include "Platform/Win32Messages.h"
#include "Vantor/Blueprint/Node/Node.h"
#include "Vantor/GameState.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"
#include "Vantor/NodeScript/NodeScript.h"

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

    TEST_P(Arena, TheHeroPassesOnlyWhereItFitsAndStaysWhereAScriptPutsIt)
    {
        const float west = WallFace("WallWest", true, 1.0f), east = WallFace("WallEast", true, -1.0f);
        const float north = WallFace("WallNorth", false, 1.0f), south = WallFace("WallSouth", false, -1.0f);
        const vek::Vector3<float> middle{(west + east) * 0.5f, PlayerAt().y, (north + south) * 0.5f};
        const float radius = std::get<CircleShape>(Get<Collision>(player)->Collider).Radius;
        ASSERT_EQ(radius, 0.5f);

        // Boxes and places from the arena's middle (x east, z south), where
        // the hero starts; the arena reaches 17 units east and west of it
        // and at least 22 north and south. The walls across the arena stand
        // four units north, half a unit thick: a hero held by one stops with
        // its centre at z = -3.
        struct Box
        {
            float X, Z, HalfX, HalfZ;
        };
        // What happens before a leg's walk.
        enum class Act
        {
            None,
            DestroyWalls,      // a "Destroy Entity" node on each added wall
            SetGlobalPosition, // the node moves the hero to (0, -27), beyond the north wall
            SetEntityLocation, // the node moves the hero to (2, -27)
        };
        struct Leg
        {
            std::vector<uint8_t> Keys;
            float Seconds;
            Act Before = Act::None;
        };
        constexpr float kNone = std::numeric_limits<float>::infinity();
        struct Area
        {
            float MinX = -kNone, MaxX = kNone, MinZ = -kNone, MaxZ = kNone;
            bool Holds(float x, float z) const { return x >= MinX && x <= MaxX && z >= MinZ && z <= MaxZ; }
        };
        struct WalkCase
        {
            std::string Name;
            std::vector<Box> Walls = {};
            float X = 0.0f, Z = 0.0f; // where the hero starts
            std::vector<Leg> Legs = {};
            Area Keeps = {}; // after every frame
            Area Ends = {};
            std::optional<Area> EndsInLongFrames = {}; // where it differs in frames of 0.25 s
        };
        // Against the face of a wall across, to the rounding; in the mouth
        // of a slit 0.8 wide, touching both of its corners.
        constexpr float kHeld = -3.0f, kTouch = 1e-3f, kInSlit = -3.2f;
        const Area heldAtWall{.MinZ = kHeld - kTouch};
        const Area heldInSlit{.MinZ = kInSlit - kTouch};
        const auto across = [](float from, float to, int boxes) {
            std::vector<Box> walls;
            const float width = (to - from) / static_cast<float>(boxes);
            for (int k = 0; k < boxes; ++k)
                walls.push_back({from + width * (static_cast<float>(k) + 0.5f), -4.0f, width * 0.5f, 0.5f});
            return walls;
        };
        const std::vector<Box> slit = {{.X = -9.2f, .Z = -4.0f, .HalfX = 8.8f, .HalfZ = 0.5f},
                                       {.X = 9.2f, .Z = -4.0f, .HalfX = 8.8f, .HalfZ = 0.5f}};
        std::vector<WalkCase> cases = {
            // Round a pillar east of the start: north past its side, east
            // past it, south again.
            {.Name = "a pillar beside the start",
             .Walls = {{.X = 4.0f, .Z = 0.0f, .HalfX = 1.0f, .HalfZ = 1.0f}},
             .Legs = {{.Keys = {'W'}, .Seconds = 0.5f},
                      {.Keys = {'D'}, .Seconds = 1.0f},
                      {.Keys = {'S'}, .Seconds = 0.5f}},
             .Ends = {.MinX = 8.5f, .MaxX = 11.5f, .MinZ = -1.0f, .MaxZ = 1.0f}},
            // A door 4 wide five units east: east to the door, north through it.
            {.Name = "a doorway wider than the hero",
             .Walls = {{.X = -7.5f, .Z = -4.0f, .HalfX = 10.5f, .HalfZ = 0.5f},
                       {.X = 12.5f, .Z = -4.0f, .HalfX = 5.5f, .HalfZ = 0.5f}},
             .Legs = {{.Keys = {'D'}, .Seconds = 0.5f}, {.Keys = {'W'}, .Seconds = 1.0f}},
             .Ends = {.MinX = 4.0f, .MaxX = 6.0f, .MaxZ = -6.0f}},
            // The hero's circle comes into the slit's mouth between its round
            // corners, no further.
            {.Name = "a slit 0.8 wide in line with the hero",
             .Walls = slit,
             .Legs = {{.Keys = {'W'}, .Seconds = 1.0f}},
             .Keeps = heldInSlit,
             .Ends = {.MinX = -kTouch, .MaxX = kTouch, .MinZ = kInSlit - kTouch, .MaxZ = kInSlit + kTouch}},
            // Against the wall west of the slit, then along it, still pushed
            // north: the hero is caught in the slit's mouth as it comes over.
            // In frames of several sub-steps the face stops its push north
            // for the sub-steps that take it across, and it is carried past.
            {.Name = "a slit 0.8 wide beside the hero's way",
             .Walls = slit,
             .X = -3.0f,
             .Legs = {{.Keys = {'W'}, .Seconds = 0.5f}, {.Keys = {'W', 'D'}, .Seconds = 1.0f}},
             .Keeps = heldInSlit,
             .Ends = {.MinX = -kTouch, .MaxX = kTouch, .MinZ = kInSlit - kTouch, .MaxZ = kInSlit + kTouch},
             .EndsInLongFrames = Area{.MinX = 1.0f, .MinZ = kHeld - kTouch, .MaxZ = kHeld + kTouch}},
            // Content takes the wall away while the hero is held at it.
            {.Name = "a wall set in the arena removed during play",
             .Walls = {{.X = 0.0f, .Z = -4.0f, .HalfX = 18.0f, .HalfZ = 0.5f}},
             .Legs = {{.Keys = {'W'}, .Seconds = 0.5f}, {.Keys = {'W'}, .Seconds = 1.0f, .Before = Act::DestroyWalls}},
             .Ends = {.MaxZ = -6.0f}},
            // A script moves the hero out of the arena: it stays there.
            {.Name = "the hero moved out by a Set Global Position node",
             .Legs = {{.Keys = {}, .Seconds = 0.5f, .Before = Act::SetGlobalPosition}},
             .Ends = {.MinX = -kTouch, .MaxX = kTouch, .MinZ = -27.0f - kTouch, .MaxZ = -27.0f + kTouch}},
            {.Name = "the hero moved out by a Set Entity Location node",
             .Legs = {{.Keys = {}, .Seconds = 0.5f, .Before = Act::SetEntityLocation}},
             .Ends = {.MinX = 2.0f - kTouch, .MaxX = 2.0f + kTouch, .MinZ = -27.0f - kTouch, .MaxZ = -27.0f + kTouch}},
        };
        // A wall across the arena of two to four boxes set end to end: the
        // hero walks north from each joint; and diagonally into a corner of
        // it with a wall along z of as many boxes, listed first.
        for (int boxes = 2; boxes <= 4; ++boxes)
        {
            const std::string of = std::to_string(boxes) + " boxes";
            for (int joint = 1; joint < boxes; ++joint)
            {
                const float x = -18.0f + 36.0f * static_cast<float>(joint) / static_cast<float>(boxes);
                cases.push_back({.Name = "joint " + std::to_string(joint) + " of a wall of " + of,
                                 .Walls = across(-18.0f, 18.0f, boxes),
                                 .X = x,
                                 .Legs = {{.Keys = {'W'}, .Seconds = 1.0f}},
                                 .Keeps = heldAtWall,
                                 .Ends = {.MinX = x - kTouch,
                                          .MaxX = x + kTouch,
                                          .MinZ = kHeld - kTouch,
                                          .MaxZ = kHeld + kTouch}});
            }
            std::vector<Box> corner;
            const float length = 10.5f / static_cast<float>(boxes);
            for (int k = 0; k < boxes; ++k)
                corner.push_back({4.5f, 6.0f - length * (static_cast<float>(k) + 0.5f), 0.5f, length * 0.5f});
            for (const Box& box : across(-18.0f, 4.0f, boxes))
                corner.push_back(box);
            cases.push_back({.Name = "a corner of walls of " + of,
                             .Walls = corner,
                             .Legs = {{.Keys = {'W', 'D'}, .Seconds = 1.0f}},
                             .Keeps = {.MaxX = 3.5f + kTouch, .MinZ = kHeld - kTouch},
                             .Ends = {.MinX = 3.5f - kTouch, .MaxX = 3.5f + kTouch, .MinZ = kHeld - kTouch,
                                      .MaxZ = kHeld + kTouch}});
        }

        // Runs a node of the kind once with its inputs bound to constants.
        const auto runNode = [&](const char* category, const char* kind, auto... inputs) {
            Vantor::Scope<Vantor::Node> node = Vantor::NodeFactory(category, kind);
            ASSERT_NE(node, nullptr) << kind;
            Vantor::NodeScript::INodeScript* script = node->CreateScript(player);
            std::vector<Vantor::Scope<Vantor::NodeScript::INodeScript>> sources;
            uint64_t input = 0;
            (
                [&] {
                    using Source = Vantor::NodeScript::DataNodeScript<decltype(inputs)>;
                    sources.push_back(Vantor::CreateScope<Source>(inputs));
                    script->SetInput(input++, sources.back().get(), 0);
                }(),
                ...);
            script->Run();
        };
        const auto at = [&](float x, float z) { return vek::Vector3<float>{middle.x + x, middle.y, middle.z + z}; };

        for (const float frame : {kStep, 0.25f})
            for (const WalkCase& c : cases)
            {
                SCOPED_TRACE(c.Name + (frame == kStep ? " at 60 frames a second" : " in frames of 0.25 s"));
                frameTime = frame;
                Place(player, at(c.X, c.Z));
                Get<RigidBody>(player)->Velocity = {0.0f, 0.0f, 0.0f};
                std::vector<EntityID> walls;
                for (const Box& box : c.Walls)
                    walls.push_back(AddWall("Obstacle", middle.x + box.X, middle.z + box.Z, box.HalfX, box.HalfZ));
                bool kept = true;
                for (const Leg& leg : c.Legs)
                {
                    if (leg.Before == Act::DestroyWalls)
                        for (EntityID wall : walls)
                            runNode("Entity", "DestroyEntity", static_cast<uint32_t>(wall));
                    else if (leg.Before == Act::SetGlobalPosition)
                        runNode("Action", "SetGlobalPosition", static_cast<uint32_t>(player), at(0.0f, -27.0f));
                    else if (leg.Before == Act::SetEntityLocation)
                        runNode("Action", "SetEntityLocation", at(2.0f, -27.0f), static_cast<uint32_t>(player));
                    input.HeldKeys = std::unordered_set<uint8_t>(leg.Keys.begin(), leg.Keys.end());
                    RunUntil(
                        [&] {
                            const vek::Vector3<float> now = PlayerAt() - middle;
                            if (kept && !c.Keeps.Holds(now.x, now.z))
                            {
                                ADD_FAILURE() << "passed the wall at (" << now.x << ", " << now.z << ")";
                                kept = false;
                            }
                            return false;
                        },
                        leg.Seconds);
                    input.HeldKeys = {};
                }
                const vek::Vector3<float> end = PlayerAt() - middle;
                const Area& ends = frame != kStep && c.EndsInLongFrames ? *c.EndsInLongFrames : c.Ends;
                EXPECT_TRUE(ends.Holds(end.x, end.z)) << "ended at (" << end.x << ", " << end.z << ")";
                for (EntityID wall : walls)
                    if (Vantor::System::g_EntityPool->HasEntity(wall))
                        QueueForDeletion(wall);
                Frame();
            }
        frameTime = kStep;

        // A wall of the arena itself that content takes away while the hero
        // is held at it, as a gate opens: the hero walks on where it stood.
        SCOPED_TRACE("the arena's north wall removed during play");
        Place(player, {middle.x, middle.y, north + 3.0f});
        input.HeldKeys = {'W'};
        Run(0.5f);
        EXPECT_NEAR(PlayerAt().z, north + radius, kTouch);
        runNode("Entity", "DestroyEntity", static_cast<uint32_t>(Named("WallNorth")));
        Run(1.0f);
        input.HeldKeys = {};
        EXPECT_LT(PlayerAt().z, north - 4.0f);
    }

    TEST_P(Arena, TheHeroWalkingIntoASlitNarrowerThanItselfTouchesBothCornersAndNoMore)
    {
        // A slit 0.8 wide four units north of the arena's middle, between
        // two walls half a unit thick: the hero walks north into it in line
        // with it and a little beside that line. Its circle comes into the
        // slit's mouth until it touches both corners, and after every frame
        // it is no deeper into either than the touching depth.
        const float west = WallFace("WallWest", true, 1.0f), east = WallFace("WallEast", true, -1.0f);
        const float north = WallFace("WallNorth", false, 1.0f), south = WallFace("WallSouth", false, -1.0f);
        const vek::Vector3<float> middle{(west + east) * 0.5f, PlayerAt().y, (north + south) * 0.5f};
        const float radius = std::get<CircleShape>(Get<Collision>(player)->Collider).Radius;
        constexpr float kTouching = 1e-4f;
        const vek::Vector2<float> corners[] = {{middle.x - 0.4f, middle.z - 3.5f}, {middle.x + 0.4f, middle.z - 3.5f}};
        const auto distance = [&](const vek::Vector2<float>& corner) {
            const vek::Vector3<float> at = PlayerAt();
            return std::hypot(at.x - corner.x, at.z - corner.y);
        };
        struct Approach
        {
            const char* Name;
            float X; // where the hero starts, from the middle; z = 0
        };
        const Approach approaches[] = {
            {.Name = "in line", .X = 0.0f},
            {.Name = "0.1 beside the line", .X = 0.1f},
            {.Name = "0.3 beside the line", .X = -0.3f},
        };
        for (const float frame : {kStep, 0.25f})
            for (const Approach& approach : approaches)
            {
                SCOPED_TRACE(std::string(approach.Name) +
                             (frame == kStep ? " at 60 frames a second" : " in frames of 0.25 s"));
                frameTime = frame;
                Place(player, {middle.x + approach.X, middle.y, middle.z});
                Get<RigidBody>(player)->Velocity = {0.0f, 0.0f, 0.0f};
                const EntityID walls[] = {AddWall("Obstacle", middle.x - 9.2f, middle.z - 4.0f, 8.8f, 0.5f),
                                          AddWall("Obstacle", middle.x + 9.2f, middle.z - 4.0f, 8.8f, 0.5f)};
                input.HeldKeys = {'W'};
                float closest = std::numeric_limits<float>::infinity();
                RunUntil(
                    [&] {
                        for (const vek::Vector2<float>& corner : corners)
                            closest = std::min(closest, distance(corner));
                        return false;
                    },
                    1.0f);
                input.HeldKeys = {};
                EXPECT_GE(closest, radius - kTouching);
                for (const vek::Vector2<float>& corner : corners)
                    EXPECT_NEAR(distance(corner), radius, kTouching);
                for (EntityID wall : walls)
                    QueueForDeletion(wall);
                Frame();
            }
        frameTime = kStep;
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

/*
 * Tests the time, trig and random node kinds: their pins and titles from NodeFactory, the values
 * their scripts hand out through Pull, and the refusal of unknown types and END. The time node
 * reads the global frame timer, which the test creates and resets itself. Random scripts draw anew
 * on each pull, take their sequence from the gameplay seed and are not shifted by gameplay draws.
 * Inputs come from fixture Source scripts, and unlinked ones fall back to defaults.
 */
#include "NodesFlowSupport.h"

#include <bit>
#include <cmath>
#include <limits>
#include <set>

#include "Vantor/Blueprint/Node/RandomNode.h"
#include "Vantor/Blueprint/Node/TimeNode.h"
#include "Vantor/Blueprint/Node/TrigNode.h"
#include "Vantor/GameState.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"

using namespace Vantor;

namespace NodesFlowTest
{
    using TimeTrigTest = Fixture;
    using RandomTest = Fixture;
    using Vec2 = vek::Vector2<float>;
    using Vec3 = vek::Vector3<float>;

    TEST_F(TimeTrigTest, DeltaTimeIsFixedWhenTheScriptIsBuilt)
    {
        // The fixture does not make a frame timer, so it is created here and reset at the end.
        System::g_FrameTimer = CreateScope<System::FrameTimer>();
        Scope<Node> node = NodeFactory("Time", "World_Delta_Time");
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Name, "World_Delta_Time");
        EXPECT_EQ(Pins(node->Outputs), (PinList{{"dt", "Float"}}));
        // GameDelta is in nanoseconds, so 16'000'000 becomes 0.016 s. Each script keeps the delta
        // from its build time, so the later change reaches only the second script.
        System::g_FrameTimer->GameDelta = 16'000'000;
        NodeScript::INodeScript* first = node->CreateScript(1);
        System::g_FrameTimer->GameDelta = 33'000'000;
        NodeScript::INodeScript* second = node->CreateScript(2);
        EXPECT_EQ(Pull<float>(*first), 16'000'000.0f * 1e-9f);
        EXPECT_EQ(Pull<float>(*second), 33'000'000.0f * 1e-9f);
        EXPECT_NEAR(Pull<float>(*first), 0.016f, 1e-8f);

        // Unlike the Conditional, Constants and Random kinds, END here still makes a node with the
        // dt pin, but that node builds no script.
        Scope<Node> end = TimeNode::CreateNode("END");
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(Pins(end->Outputs), (PinList{{"dt", "Float"}}));
        EXPECT_EQ(end->CreateScript(3), nullptr);
        System::g_FrameTimer.reset();
    }

    TEST_F(TimeTrigTest, TrigFunctionsAndConversions)
    {
        struct Case
        {
            const char* Type;
            std::optional<float> Angle;
            float Expected;
        };
        // Cos has its angle unlinked and gives cos 0, which is 1. The two conversion factors are
        // bit patterns, and their products are checked below against 180 and 3.1415927.
        const Case cases[] = {
            {"Cos", std::nullopt, 1.0f},
            {"Sin", 0.5f, std::sin(0.5f)},
            {"Tan", 0.5f, std::tan(0.5f)},
            {"Acos", 0.25f, std::acos(0.25f)},
            {"Asin", 0.25f, std::asin(0.25f)},
            {"Atan", 2.0f, std::atan(2.0f)},
            {"Deg_To_Rad", 180.0f, 180.0f * std::bit_cast<float>(0x3C8EFA36u)},
            {"Rad_To_Deg", 3.1415927f, 3.1415927f * std::bit_cast<float>(0x42652EE0u)},
        };
        uint32_t entity = 1;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Type);
            Scope<Node> node = NodeFactory("Trig", c.Type);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->GetTypeInString(), c.Type);
            EXPECT_EQ(Pins(node->Inputs), (PinList{{"Angle", "Float"}}));
            EXPECT_EQ(Pins(node->Outputs), (PinList{{"", "Float"}}));
            NodeScript::INodeScript* script = node->CreateScript(++entity);
            if (c.Angle)
                script->SetInput(0, Source(*c.Angle), 0);
            // Compared exactly, so the script's result must match these float computations bit for
            // bit.
            EXPECT_EQ(Pull<float>(*script), c.Expected);
        }
        // Within float rounding of the exact values.
        EXPECT_NEAR(180.0f * std::bit_cast<float>(0x3C8EFA36u), 3.1415927f, 1e-6f);
        EXPECT_NEAR(3.1415927f * std::bit_cast<float>(0x42652EE0u), 180.0f, 1e-4f);

        // Trig's END keeps the Angle pin but builds no script. Lowercase cos is refused with a
        // warning.
        Scope<Node> end = TrigNode::CreateNode("END");
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->Inputs.size(), 1u);
        EXPECT_EQ(end->CreateScript(9), nullptr);
        EXPECT_EQ(TrigNode::CreateNode("cos"), nullptr);
        EXPECT_EQ(Warnings(), std::vector<std::string>{"CreateNode class Vantor::TrigNode : type cos does not exist"});
    }

    TEST_F(RandomTest, PinsOfEveryVariant)
    {
        struct Case
        {
            const char* Type;
            PinList Inputs;
            PinList Outputs;
        };
        const Case cases[] = {
            {"Uniform_Rand_int", {{"Min", "Int"}, {"Max", "Int"}}, {{"", "Int"}}},
            {"Uniform_Rand_int64", {{"Min", "Int64"}, {"Max", "Int64"}}, {{"", "Int64"}}},
            {"Uniform_Rand_float", {{"Min", "Float"}, {"Max", "Float"}}, {{"", "Float"}}},
            {"Normal_Rand", {{"Mean", "Float"}, {"Std Dev ", "Float"}}, {{"", "Float"}}},
            {"Circle_Rand", {{"Radius", "Float"}}, {{"", "vec2"}}},
            {"Disk_Rand", {{"Radius", "Float"}}, {{"", "vec2"}}},
            {"Sphere_Rand", {{"Radius", "Float"}}, {{"", "vec3"}}},
            {"Ball_Rand", {{"Radius", "Float"}}, {{"", "vec3"}}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Type);
            Scope<Node> node = NodeFactory("Random", c.Type);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->Name, c.Type);
            EXPECT_EQ(node->GetTypeInString(), c.Type);
            EXPECT_EQ(Pins(node->Inputs), c.Inputs);
            EXPECT_EQ(Pins(node->Outputs), c.Outputs);
        }
        // END is refused silently, and a wrong-case type with a warning.
        EXPECT_EQ(RandomNode::CreateNode("END"), nullptr);
        EXPECT_TRUE(Warnings().empty());
        EXPECT_EQ(RandomNode::CreateNode("Uniform_Rand_Int"), nullptr);
        EXPECT_EQ(Warnings(), std::vector<std::string>{"CreateNode class Vantor::RandomNode : type Uniform_Rand_Int "
                                                       "does not exist"});
    }

    TEST_F(RandomTest, DrawsStayInBounds)
    {
        // Makes a Random node script with each input linked to a Source of that input's held type.
        // The entity id is the current source count plus 100.
        auto script = [&](const char* type, std::vector<std::any> inputs) {
            Scope<Node> node = NodeFactory("Random", type);
            NodeScript::INodeScript* s = node->CreateScript(static_cast<uint32_t>(m_Sources.size() + 100));
            for (size_t i = 0; i < inputs.size(); ++i)
            {
                if (const int* v = std::any_cast<int>(&inputs[i]))
                    s->SetInput(i, Source(*v), 0);
                else if (const int64_t* w = std::any_cast<int64_t>(&inputs[i]))
                    s->SetInput(i, Source(*w), 0);
                else
                    s->SetInput(i, Source(std::any_cast<float>(inputs[i])), 0);
            }
            return s;
        };
        // Min above Max (7, 3) still draws within [3, 7]. A float range of 2 and -1 draws within
        // [-1, 2), and with no inputs it gives 0. A zero standard deviation gives the mean.
        NodeScript::INodeScript* same = script("Uniform_Rand_int", {5, 5});
        NodeScript::INodeScript* swapped = script("Uniform_Rand_int", {7, 3});
        NodeScript::INodeScript* wide = script("Uniform_Rand_int64", {int64_t{-3}, int64_t{1} << 40});
        NodeScript::INodeScript* unlinked = script("Uniform_Rand_float", {});
        NodeScript::INodeScript* floats = script("Uniform_Rand_float", {2.0f, -1.0f});
        NodeScript::INodeScript* normal = script("Normal_Rand", {4.25f, 0.0f});
        NodeScript::INodeScript* circle = script("Circle_Rand", {2.0f});
        NodeScript::INodeScript* disk = script("Disk_Rand", {1.0f});
        NodeScript::INodeScript* sphere = script("Sphere_Rand", {3.0f});
        NodeScript::INodeScript* ball = script("Ball_Rand", {0.5f});
        std::set<int> seen;
        // Over 500 rounds, seen must collect every value from 3 to 7.
        for (int i = 0; i < 500; ++i)
        {
            EXPECT_EQ(Pull<int>(*same), 5);
            const int v = Pull<int>(*swapped);
            EXPECT_TRUE(v >= 3 && v <= 7) << v;
            seen.insert(v);
            const int64_t w = Pull<int64_t>(*wide);
            EXPECT_TRUE(w >= -3 && w <= (int64_t{1} << 40)) << w;
            EXPECT_EQ(Pull<float>(*unlinked), 0.0f);
            const float f = Pull<float>(*floats);
            EXPECT_TRUE(f >= -1.0f && f < 2.0f) << f;
            EXPECT_EQ(Pull<float>(*normal), 4.25f);
            const Vec2 c = Pull<Vec2>(*circle);
            // Circle and sphere points lie on the radius. Disk and ball points lie within it,
            // checked against the squared radius: 1 for the disk, 0.25 for the ball.
            EXPECT_NEAR(std::hypot(c.x, c.y), 2.0f, 1e-5f);
            const Vec2 d = Pull<Vec2>(*disk);
            EXPECT_LE(d.x * d.x + d.y * d.y, 1.0f);
            const Vec3 s = Pull<Vec3>(*sphere);
            EXPECT_NEAR(std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z), 3.0f, 1e-5f);
            const Vec3 b = Pull<Vec3>(*ball);
            EXPECT_LE(b.x * b.x + b.y * b.y + b.z * b.z, 0.25f);
        }
        EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7}));
    }

    TEST_F(RandomTest, UnusableRadiiGiveTheOrigin)
    {
        const float inf = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        uint32_t entity = 1;
        // Zero, negative, NaN and infinite radii must all give the zero vector.
        for (float radius : {0.0f, -1.0f, nan, inf})
        {
            SCOPED_TRACE(radius);
            for (const char* type : {"Disk_Rand", "Ball_Rand", "Circle_Rand", "Sphere_Rand"})
            {
                if (radius == inf && (type[0] == 'C' || type[0] == 'S'))
                    continue; // no loop; the point is as far as the radius
                SCOPED_TRACE(type);
                Scope<Node> node = NodeFactory("Random", type);
                NodeScript::INodeScript* s = node->CreateScript(++entity);
                s->SetInput(0, Source(radius), 0);
                // The output pin type decides which vector type to pull.
                if (node->Outputs[0].Type == PinType::vec2)
                    EXPECT_EQ(Pull<Vec2>(*s), Vec2());
                else
                    EXPECT_EQ(Pull<Vec3>(*s), Vec3());
            }
        }
    }

    // The seed that replays a game replays its blueprints' draws: the same
    // seed gives every Random node the same sequence, another seed another.
    TEST_F(RandomTest, TheGameplaySeedReplaysTheDraws)
    {
        Scope<Node> integers = NodeFactory("Random", "Uniform_Rand_int");
        Scope<Node> floats = NodeFactory("Random", "Uniform_Rand_float");
        Scope<Node> points = NodeFactory("Random", "Disk_Rand");
        // All three scripts are built for entity 1 and are pulled in a fixed order each round, so
        // a replay must repeat the same interleaving.
        NodeScript::INodeScript* i = integers->CreateScript(1);
        i->SetInput(0, Source(0), 0);
        i->SetInput(1, Source(1'000'000), 0);
        NodeScript::INodeScript* f = floats->CreateScript(1);
        f->SetInput(0, Source(0.0f), 0);
        f->SetInput(1, Source(1.0f), 0);
        NodeScript::INodeScript* p = points->CreateScript(1);
        p->SetInput(0, Source(1.0f), 0);
        // Eight rounds of an int, a float and a disk point, flattened into floats. Reseeding at
        // the start of each call restarts the sequence.
        const auto draws = [&](uint32_t seed) {
            ECS::SeedGameplayRandom(seed);
            std::vector<float> drawn;
            for (int k = 0; k < 8; ++k)
            {
                drawn.push_back(static_cast<float>(Pull<int>(*i)));
                drawn.push_back(Pull<float>(*f));
                const Vec2 point = Pull<Vec2>(*p);
                drawn.push_back(point.x);
                drawn.push_back(point.y);
            }
            return drawn;
        };
        const std::vector<float> first = draws(20261215);
        EXPECT_EQ(draws(20261215), first);
        // A seed one higher must give a different sequence.
        EXPECT_NE(draws(20261216), first);
        // The gameplay's own draws between two seedings change nothing.
        ECS::SeedGameplayRandom(20261215);
        // A gameplay draw made after seeding does not shift the node's draws: the next int still
        // equals the first int drawn after that seed.
        ECS::RandomFloat(0.0f, 1.0f);
        EXPECT_EQ(static_cast<float>(Pull<int>(*i)), first[0]);
    }

    TEST_F(RandomTest, EveryPullDrawsAnew)
    {
        Scope<Node> node = NodeFactory("Random", "Uniform_Rand_int64");
        NodeScript::INodeScript* s = node->CreateScript(1);
        s->SetInput(0, Source(std::numeric_limits<int64_t>::min()), 0);
        s->SetInput(1, Source(std::numeric_limits<int64_t>::max()), 0);
        // Two pulls over the full int64 range must differ, so no value is kept between pulls.
        EXPECT_NE(Pull<int64_t>(*s), Pull<int64_t>(*s));
    }
}

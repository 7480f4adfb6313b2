/*
 * Builds random-value nodes and scripts that draw uniform integers or floats, normal deviates, and
 * points on or in circles and spheres. CreateNode parses the kind and adds pins typed for it.
 * CreateScript wraps the matching sampler with Draw and adds it to the script manager for the
 * entity and node ID. Every sampler takes its randomness from Generator, through Unit or a
 * standard distribution. Degenerate radii give the zero vector rather than looping or producing
 * NaN.
 */
#include "Vantor/Blueprint/Node/RandomNode.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>

#include "Vantor/NodeScript/NodeScript.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"

namespace Vantor
{
    namespace
    {
        using Vec2 = vek::Vector2<float>;
        using Vec3 = vek::Vector3<float>;

        // Full turn, used for the random angle in Circle and Sphere.
        constexpr float TwoPi = 6.2831855f;

        // The generator of all Random nodes: a gameplay engine of its own, so
        // that the seed that replays a game replays its blueprints' draws too.
        std::mt19937& Generator() { return ECS::GameplayRandom(ECS::RandomSource::Blueprint); }

        // Uniform in [0, 1) from one generator output: its top 24 bits.
        float Unit()
        {
            // Shifting a 32-bit output right by 8 keeps 24 bits, and 0x1p-24f is 2^-24. The
            // largest output, 0xFFFFFFFF, gives 16777215 · 2^-24, which stays below 1.
            return static_cast<float>(Generator()() >> 8) * 0x1p-24f;
        }

        // -r + u * 2r
        float Symmetric(float r) { return -r + Unit() * (2.0f * r); }

        // Radii that sampling can use: positive and finite. An infinite
        // radius would make the rejection loops run forever, so it counts
        // like 0 (as do 0, negatives and not-a-number).
        bool UsableRadius(float r) { return r > 0.0f && std::isfinite(r); }

        // The bounds are ordered first, so reversed input still works. For example, (5, 2) draws
        // from 2 to 5 inclusive.
        template <typename T>
        T UniformInteger(T a, T b)
        {
            return std::uniform_int_distribution<T>(std::min(a, b), std::max(a, b))(Generator());
        }

        // Picks a point in the square [-1,1]² and keeps it only when it lies strictly inside the
        // unit circle with neither coordinate zero. This guarantees 0 < s < 1, so log(s) and the
        // division by s are defined. The scaled coordinate a is a standard normal, which is then
        // scaled by deviation and shifted by mean; b's partner value is discarded.
        float Normal(float mean, float deviation)
        {
            float a = 0.0f;
            float b = 0.0f;
            float s = 0.0f;
            do
            {
                a = 2.0f * Unit() - 1.0f;
                b = 2.0f * Unit() - 1.0f;
                s = a * a + b * b;
            } while (!(s < 1.0f) || a == 0.0f || b == 0.0f);
            return mean + deviation * (a * std::sqrt(-2.0f * std::log(s) / s));
        }

        // A radius of zero, below zero or NaN fails r > 0 and gives the origin. The angle is
        // uniform, so points spread evenly on the circle.
        Vec2 Circle(float r)
        {
            if (!(r > 0.0f))
                return {};
            const float theta = TwoPi * Unit();
            return {r * std::cos(theta), r * std::sin(theta)};
        }

        // Rejection sampling in the square [-r,r]². About π/4 of the draws land in the disk, so
        // the loop usually ends within a few rounds.
        Vec2 Disk(float r)
        {
            if (!UsableRadius(r))
                return {};
            for (;;)
            {
                const float x = Symmetric(r);
                const float y = Symmetric(r);
                if (x * x + y * y <= r * r)
                    return {x, y};
            }
        }

        // Taking phi as acos of a uniform value in [-1,1] makes the points uniform over the
        // sphere's surface, not crowded at the poles.
        Vec3 Sphere(float r)
        {
            if (!(r > 0.0f))
                return {};
            const float theta = TwoPi * Unit();
            const float phi = std::acos(2.0f * Unit() - 1.0f);
            return {r * std::cos(theta) * std::sin(phi), r * std::sin(theta) * std::sin(phi), r * std::cos(phi)};
        }

        // The same rejection as Disk, in the cube [-r,r]³. About π/6 of the draws are accepted.
        Vec3 Ball(float r)
        {
            if (!UsableRadius(r))
                return {};
            for (;;)
            {
                const float x = Symmetric(r);
                const float y = Symmetric(r);
                const float z = Symmetric(r);
                if (x * x + y * y + z * z <= r * r)
                    return {x, y, z};
            }
        }

        // Wraps a sampler's result in a one-element tuple, the output form these scripts use. Sig
        // spells out the result and input types.
        template <typename Sig, typename F>
        Scope<NodeScript::INodeScript> Draw(F function)
        {
            return NodeScript::MakeConstexprScript<Sig>(
                [function](auto... arguments) { return std::tuple(function(arguments...)); });
        }
    }

    Scope<Node> RandomNode::CreateNode(const std::string& typeString)
    {
        // The ID is generated before the type string is checked.
        const uint32_t id = GenerateElementID();
        const std::optional<Type> kind = FindNodeVariant<RandomNode, Type>(typeString);
        // Unknown names and END make no node.
        if (!kind || *kind == Type::END)
            return nullptr;

        auto node = CreateScope<RandomNode>();
        node->ID = id;
        node->Category = NodeCategory::Random;
        node->Name = typeString;
        node->Kind = *kind;
        switch (*kind)
        {
        case Type::Uniform_Rand_int:
        case Type::Uniform_Rand_int64:
        case Type::Uniform_Rand_float:
        {
            // The Min, Max and output pins share one type: Int, Int64 or Float by kind.
            const PinType type = *kind == Type::Uniform_Rand_int     ? PinType::Int
                                 : *kind == Type::Uniform_Rand_int64 ? PinType::Int64
                                                                     : PinType::Float;
            node->AddInput("Min", type);
            node->AddInput("Max", type);
            node->AddOutput("", type);
            break;
        }
        case Type::Normal_Rand:
            node->AddInput("Mean", PinType::Float);
            node->AddInput("Std Dev ", PinType::Float);
            node->AddOutput("", PinType::Float);
            break;
        case Type::Circle_Rand:
        case Type::Disk_Rand:
            node->AddInput("Radius", PinType::Float);
            node->AddOutput("", PinType::vec2);
            break;
        case Type::Sphere_Rand:
        case Type::Ball_Rand:
            node->AddInput("Radius", PinType::Float);
            node->AddOutput("", PinType::vec3);
            break;
        case Type::END:
            break;
        }
        return node;
    }

    NodeScript::INodeScript* RandomNode::CreateScript(uint32_t entity)
    {
        Scope<NodeScript::INodeScript> script;
        switch (Kind)
        {
        case Type::Uniform_Rand_int:
            script = Draw<std::tuple<int32_t>(int32_t, int32_t)>(&UniformInteger<int32_t>);
            break;
        case Type::Uniform_Rand_int64:
            script = Draw<std::tuple<int64_t>(int64_t, int64_t)>(&UniformInteger<int64_t>);
            break;
        case Type::Uniform_Rand_float:
            // For example, (3, 1) gives lo 1 and hi 3. A unit draw of 0.5 then gives 2.
            script = Draw<std::tuple<float>(float, float)>([](float a, float b) {
                const float lo = std::min(a, b);
                const float hi = std::max(a, b);
                return lo + Unit() * (hi - lo);
            });
            break;
        case Type::Normal_Rand:
            script = Draw<std::tuple<float>(float, float)>(&Normal);
            break;
        case Type::Circle_Rand:
            script = Draw<std::tuple<Vec2>(float)>(&Circle);
            break;
        case Type::Disk_Rand:
            script = Draw<std::tuple<Vec2>(float)>(&Disk);
            break;
        case Type::Sphere_Rand:
            script = Draw<std::tuple<Vec3>(float)>(&Sphere);
            break;
        case Type::Ball_Rand:
            script = Draw<std::tuple<Vec3>(float)>(&Ball);
            break;
        case Type::END:
            // END gets no script and nothing is added.
            return nullptr;
        }
        // Added to the manager directly, under the entity and the node's ID.
        return NodeScript::g_NodeScriptManager->AddScript(entity, ID, std::move(script));
    }

    std::string RandomNode::GetTypeInString() const { return std::string(EnumName(Kind)); }

    // Makes CreateNode the factory for NodeCategory::Random.
    void RegisterRandomNodes() { RegisterNodeKind(NodeCategory::Random, &RandomNode::CreateNode); }
}

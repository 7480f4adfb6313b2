#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Random values: uniform integers and floats in a range, normal deviates,
    // and uniform points on or in circles and spheres. Every pull draws anew
    // from one Mersenne Twister shared by all Random nodes.
    class RandomNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            Uniform_Rand_int = 0,
            Uniform_Rand_int64,
            Uniform_Rand_float,
            Normal_Rand,
            Circle_Rand,
            Disk_Rand,
            Sphere_Rand,
            Ball_Rand,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };

    void RegisterRandomNodes();
}

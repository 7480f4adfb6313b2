#pragma once

#include <cstdint>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "Vantor/Blueprint/Node/Node.h"

namespace Vantor
{
    // Camera nodes: flow nodes that read or change the scene camera's
    // position, rotation, viewing direction and field of view. The readers
    // refresh their outputs only when their flow runs.
    class CameraNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            GetCameraPosition = 0,
            GetCameraRotation,
            GetCameraFrontVector,
            SetCameraPosition,
            SetCameraRotation,
            SetFOV,
            MoveCamera,
            END,
        };

        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };

    // The direction a camera of this orientation looks along: the conjugate
    // of the orientation applied to (0, 0, -1).
    glm::vec3 CameraFront(const glm::quat& orientation);
}

/*
 * Camera nodes that read or change the global camera, g_Camera. s_Rows gives each kind its title
 * and pins. CreateNode parses the kind name, warns on an unknown one, and builds the node from its
 * row. CreateScript maps the kind to a reader, a writer or the move script. Pins carry vek vectors
 * while the camera holds glm ones, so values cross through ToVek and ToGlm.
 */
#include "Vantor/Blueprint/Node/CameraNode.h"

#include <array>
#include <optional>
#include <tuple>

#include "Vantor/Blueprint/Node/KindTable.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/NodeScript/NodeScript.h"

namespace Vantor
{
    namespace
    {
        using Vec3 = vek::Vector3<float>;
        using Kind = CameraNode::Type;

        // Seven rows, one per kind before END and in enum order. The readers put their vec3 output
        // after the flow pin, and MoveCamera both takes and returns a vec3.
        const std::array<NodeKindRow, 7> s_Rows{{
            {"Get Cam Position", {{"", PinType::Flow}}, {{"", PinType::Flow}, {"Pos", PinType::vec3}}},
            {"Get Cam Rotation", {{"", PinType::Flow}}, {{"", PinType::Flow}, {"Rot", PinType::vec3}}},
            {"Get Cam Front Vec", {{"", PinType::Flow}}, {{"", PinType::Flow}, {"Front", PinType::vec3}}},
            {"Set Cam Position", {{"", PinType::Flow}, {"", PinType::vec3}}, {{"", PinType::Flow}}},
            {"Set Cam Rotation", {{"", PinType::Flow}, {"", PinType::vec3}}, {{"", PinType::Flow}}},
            {"Set Camera FOV", {{"", PinType::Flow}, {"", PinType::Float}}, {{"", PinType::Flow}}},
            // Titled like SetFOV; the kind name tells the two apart.
            {"Set Camera FOV", {{"", PinType::Flow}, {"vec", PinType::vec3}},
             {{"", PinType::Flow}, {"New Pos", PinType::vec3}}},
        }};

        // Componentwise copies between the two vector libraries; no scaling or axis change.
        Vec3 ToVek(const glm::vec3& v) { return {v.x, v.y, v.z}; }
        glm::vec3 ToGlm(const Vec3& v) { return {v.x, v.y, v.z}; }

        // A reader: a flow script whose one output is read from the camera when
        // it runs (the zero vector without a camera).
        template <typename Read>
        Scope<NodeScript::INodeScript> MakeReader(Read read)
        {
            // The camera is read each time the flow runs, so the output holds the value from the
            // last run.
            return NodeScript::MakeNodeScript<std::tuple<Vec3>()>([read] {
                const Graphics::Camera* camera = Graphics::g_Camera.get();
                return std::tuple<Vec3>(camera ? ToVek(read(*camera)) : Vec3{});
            });
        }

        // A writer: a flow script that changes the camera with its one input.
        template <typename Value, typename Write>
        Scope<NodeScript::INodeScript> MakeWriter(Write write)
        {
            // With no camera the write is skipped silently, and the flow continues.
            return NodeScript::MakeNodeScript<void(Value)>([write](Value value) {
                if (Graphics::Camera* camera = Graphics::g_Camera.get())
                    write(*camera, value);
            });
        }

        Scope<NodeScript::INodeScript> MakeScript(Kind kind)
        {
            using Graphics::Camera;
            switch (kind)
            {
            case Kind::GetCameraPosition:
                return MakeReader([](const Camera& camera) { return camera.Position; });
            case Kind::GetCameraRotation:
                // glm::eulerAngles returns radians, and Set Cam Rotation's glm::quat(vec3) also
                // reads Euler radians, so the two round-trip in the same units.
                return MakeReader([](const Camera& camera) { return glm::eulerAngles(camera.Orientation); });
            case Kind::GetCameraFrontVector:
                return MakeReader([](const Camera& camera) { return CameraFront(camera.Orientation); });
            case Kind::SetCameraPosition:
                return MakeWriter<Vec3>(
                    [](Camera& camera, const Vec3& position) { camera.Position = ToGlm(position); });
            case Kind::SetCameraRotation:
                return MakeWriter<Vec3>(
                    [](Camera& camera, const Vec3& angles) { camera.Orientation = glm::quat(ToGlm(angles)); });
            case Kind::SetFOV:
                // The value is stored as given, with no clamping or unit conversion.
                return MakeWriter<float>([](Camera& camera, float degrees) { camera.FOV = degrees; });
            case Kind::MoveCamera:
                // The offset is added to the position, and the new position is output. For
                // example, (1, 2, 3) plus (0, 0, -1) gives (1, 2, 2). With no camera, the output
                // is zero and nothing moves.
                return NodeScript::MakeNodeScript<std::tuple<Vec3>(Vec3)>([](Vec3 offset) {
                    Camera* camera = Graphics::g_Camera.get();
                    if (!camera)
                        return std::tuple<Vec3>(Vec3{});
                    camera->Position += ToGlm(offset);
                    return std::tuple<Vec3>(ToVek(camera->Position));
                });
            case Kind::END:
                break;
            }
            return nullptr;
        }
    }

    glm::vec3 CameraFront(const glm::quat& orientation)
    {
        // For the identity orientation the conjugate is the identity, so the front is (0, 0, -1).
        return glm::conjugate(orientation) * glm::vec3(0.0f, 0.0f, -1.0f);
    }

    Scope<Node> CameraNode::CreateNode(const std::string& typeString)
    {
        const uint32_t id = GenerateElementID();
        // An unknown name logs a warning; "END" parses but is refused on the next check without a
        // warning.
        const std::optional<Type> kind = EnumCast<Type>(typeString);
        if (!kind)
        {
            VANTOR_CORE_WARN("NodeScript::CreateNode {0} : type {1} does not exist", TypeName<CameraNode>(),
                             typeString);
            return nullptr;
        }
        if (*kind == Type::END)
            return nullptr;
        return BuildKindNode<CameraNode>(id, NodeCategory::Camera, *kind, RowOf<CameraNode>(s_Rows, *kind));
    }

    NodeScript::INodeScript* CameraNode::CreateScript(uint32_t entity)
    {
        // For END, MakeScript yields nullptr, which is what gets registered.
        return RegisterNodeScript(entity, ID, MakeScript(Kind));
    }

    std::string CameraNode::GetTypeInString() const { return std::string(EnumName(Kind)); }
}

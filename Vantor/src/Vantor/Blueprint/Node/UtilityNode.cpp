#include "Vantor/Blueprint/Node/UtilityNode.h"

#include <array>
#include <tuple>

#include "Platform/OpenGL/GLContext.h"
#include "Platform/Win32Messages.h"
#include "Platform/Window.h"
#include "Vantor/Blueprint/Node/CameraNode.h"
#include "Vantor/Blueprint/Node/KindTable.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/IO/InputManager.h"
#include "Vantor/NodeScript/NodeScript.h"

namespace Vantor
{
    namespace
    {
        using Vec2 = vek::Vector2<float>;
        using Vec3 = vek::Vector3<float>;
        using Kind = UtilityNode::Type;

        const std::array<NodeKindRow, 6> s_Rows{{
            {"Print", {{"", PinType::Flow}, {"In", PinType::String}}, {{"", PinType::Flow}}},
            {"Get Correct Mouse Position", {}, {{"", PinType::vec2}}},
            {"Get Mouse Position", {}, {{"", PinType::vec2}}},
            {"MousePos on XZ", {}, {{"", PinType::vec3}}},
            {"MouseDelta", {}, {{"", PinType::vec2}}},
            {"QuitGame", {{"", PinType::Flow}}, {}},
        }};

        // The cursor in view pixels (x to the right, y downwards) with the size of
        // the view in the same pixels: the reference resolution the input
        // manager maps the cursor into.
        struct ViewCursor
        {
            float X, Y, Width, Height;
        };

        bool HasCursor() { return System::g_MouseState && System::g_ViewportRect; }

        ViewCursor Cursor()
        {
            const glm::vec2 mouse = System::InputManager::GetMousePosition();
            return {mouse.x, mouse.y, System::g_ViewportRect->ReferenceWidth, System::g_ViewportRect->ReferenceHeight};
        }

        // (x, H - y): view pixels with y upwards.
        Vec2 CorrectMousePosition()
        {
            if (!HasCursor())
                return {};
            const ViewCursor c = Cursor();
            return {c.X, c.Height - c.Y};
        }

        // Normalised device coordinates, y upwards.
        Vec2 MouseDeviceCoordinates()
        {
            if (!HasCursor())
                return {};
            const ViewCursor c = Cursor();
            return {(c.X - c.Width / 2.0f) * 2.0f / c.Width, ((c.Height - c.Y) - c.Height / 2.0f) / c.Height * 2.0f};
        }

        // Where the cursor's line of sight meets the plane y = 0: the line
        // through the unprojected cursor along the camera's viewing direction
        // for an orthographic camera; a perspective camera sees along the line
        // from its eye (the one its last view matrix was made from) through
        // that point, which the viewing direction matches only at the centre.
        Vec3 MouseOnGround()
        {
            const Graphics::Camera* camera = Graphics::g_Camera.get();
            if (!HasCursor() || !camera)
                return {};
            const glm::vec3 p = System::InputManager::GetMouseWorldPosition();
            glm::vec3 d = CameraFront(camera->Orientation);
            if (camera->Mode == Graphics::CameraMode::PERSPECTIVE)
            {
                const glm::vec3 sight = p - glm::vec3(glm::inverse(camera->viewMatrix)[3]);
                if (sight.y != 0.0f)
                    d = sight;
            }
            const float t = p.y / d.y;
            return {p.x - t * d.x, p.y - t * d.y, p.z - t * d.z};
        }

        Vec2 MouseDelta()
        {
            const System::MouseState* mouse = System::g_MouseState.get();
            if (!mouse)
                return {};
            return {mouse->CursorPosition.x - mouse->PreviousCursorPosition.x,
                    mouse->CursorPosition.y - mouse->PreviousCursorPosition.y};
        }

        // Asks the program's window to close, as its close box does; the
        // program ends after the frame.
        void QuitGame()
        {
            if (Graphics::g_GLContext)
                if (Platform::WindowHandle window = Graphics::g_GLContext->GetWindowHandle())
                    Platform::PostMessage(window, Platform::WM_CLOSE, 0, 0);
        }

        template <typename Value>
        Scope<NodeScript::INodeScript> MakeMouseScript(Value (*read)())
        {
            return NodeScript::MakeConstexprScript<std::tuple<Value>()>([read] { return std::tuple<Value>(read()); });
        }

        Scope<NodeScript::INodeScript> MakeScript(Kind kind)
        {
            switch (kind)
            {
            case Kind::Print:
                return NodeScript::MakeNodeScript<void(std::string)>(
                    [](const std::string& text) { VANTOR_CORE_INFO("{0}", text); });
            case Kind::GetCorrectMousePosition:
                return MakeMouseScript(&CorrectMousePosition);
            case Kind::GetMousePosition:
                return MakeMouseScript(&MouseDeviceCoordinates);
            case Kind::GetMousePositionXZ:
                return MakeMouseScript(&MouseOnGround);
            case Kind::GetMouseDelta:
                return MakeMouseScript(&MouseDelta);
            case Kind::QuitGame:
                return NodeScript::MakeNodeScript<void()>([] { QuitGame(); });
            case Kind::END:
                break;
            }
            return nullptr;
        }
    }

    Scope<Node> UtilityNode::CreateNode(const std::string& typeString)
    {
        return CreateTableNode<UtilityNode>(typeString, NodeCategory::Utility, s_Rows);
    }

    NodeScript::INodeScript* UtilityNode::CreateScript(uint32_t entity)
    {
        return RegisterNodeScript(entity, ID, MakeScript(Kind));
    }

    std::string UtilityNode::GetTypeInString() const { return std::string(EnumName(Kind)); }
}

#pragma once

// A test base for the viewport, camera and grid windows: the editor scene of
// EditorSceneTest plus the application (1600 x 900 client), game state, frame
// timer (16 ms frames), the engine's viewport rectangle and the gizmo state,
// with the camera at (0, 0, 10) looking down -z.

#include <imgui.h>

#include "Gizmo/Gizmo.h"
#include "Gizmo/GizmoState.h"
#include "Vantor/Application.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/GameState.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/IO/InputManager.h"
#include "Window/ViewPort/ViewPortWindow.h"
#include "editor_ui/EditorSceneTest.h"
#include "support/InterfaceRig.h"

namespace ViewportTest
{
    using EditorTest::EntityID;

    class ViewportFixture : public EditorTest::EditorSceneTest
    {
    protected:
        void SetUp() override
        {
            EditorSceneTest::SetUp();
            Vantor::g_Application = Vantor::CreateScope<Vantor::Application>(1600, 900, 16.0f / 9.0f, "Test");
            Vantor::System::g_GameStateMachine = Vantor::CreateScope<Vantor::System::GameStateMachine>();
            Vantor::System::g_FrameTimer = Vantor::CreateScope<Vantor::System::FrameTimer>();
            Vantor::System::g_FrameTimer->DeltaTime = 16'000'000;
            Vantor::System::g_ViewportRect = Vantor::CreateScope<Vantor::System::ViewportRect>();
            UI::g_GizmoState = Vantor::CreateScope<UI::GizmoState>();
            UI::ViewPortWindow::PreviousImage() = {};
            UI::Gizmo::ClearStates();
            Camera().Position = {0.0f, 0.0f, 10.0f};
            Camera().Update();
        }

        void TearDown() override
        {
            UI::Gizmo::ClearStates();
            UI::g_GizmoState.reset();
            Vantor::System::g_ViewportRect.reset();
            Vantor::System::g_FrameTimer.reset();
            Vantor::System::g_GameStateMachine.reset();
            Vantor::g_Application.reset();
            EditorSceneTest::TearDown();
        }

        static Vantor::Graphics::Camera& Camera() { return *Vantor::Graphics::g_Camera; }

        // An entity at the position under a layer of its own.
        static EntityID EntityAt(const glm::vec3& position)
        {
            const EntityID layer = AddLayer("Layer");
            const EntityID id = Pool().CreateEntity(layer, VantorTest::kEnd, "Entity");
            Vantor::ECS::Transform& transform = *Get<Vantor::ECS::Transform>(id);
            transform.Translation = {position.x, position.y, position.z};
            transform.UpdateModelMatrix();
            transform.dirty = false;
            return id;
        }

        // What the engine does between two interface frames: moved transforms
        // get their model matrix again.
        static void UpdateTransforms(const std::vector<EntityID>& ids)
        {
            for (EntityID id : ids)
                if (Vantor::ECS::Transform* transform = Get<Vantor::ECS::Transform>(id); transform && transform->dirty)
                {
                    transform->UpdateModelMatrix();
                    transform->dirty = false;
                }
        }
    };
}

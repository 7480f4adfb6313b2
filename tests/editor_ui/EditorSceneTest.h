#pragma once

// A test base for the editor's structural edits: the engine objects of a
// project, one open project with a current scene over the entity pool, and
// the editor's action stack, clipboard and selection.

#include <string>
#include <vector>

#include "Action/ActionStack.h"
#include "Entity/Clipboard.h"
#include "Entity/EditingState.h"
#include "Entity/Selection.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/Scene/Scene.h"
#include "support/EngineTest.h"

namespace EditorTest
{
    using Vantor::ECS::EntityID;
    using VantorTest::kEnd;

    class EditorSceneTest : public VantorTest::EngineTest
    {
    protected:
        EditorSceneTest() : EngineTest(VantorTest::EngineLevel::Project) {}

        void SetUp() override
        {
            EngineTest::SetUp();
            auto project = Vantor::CreateScope<Vantor::System::Project>("Test");
            auto scene = Vantor::CreateScope<Vantor::System::Scene>("Level", Vantor::System::g_EntityPool.get());
            project->CurrentScene = scene.get();
            project->Scenes.emplace("Level", std::move(scene));
            Vantor::System::g_ProjectManager->CurrentProject = std::move(project);

            UI::Action::g_ActionStack = Vantor::CreateScope<UI::Action::ActionStack>();
            UI::g_Clipboard = Vantor::CreateScope<UI::Clipboard>();
            UI::g_SelectedEntities = Vantor::CreateScope<std::vector<EntityID>>();
            UI::ClearEditingState();
        }

        void TearDown() override
        {
            // Actions hold entities taken out of the pool: they go first.
            UI::Action::g_ActionStack.reset();
            UI::g_Clipboard.reset();
            UI::g_SelectedEntities.reset();
            EngineTest::TearDown();
        }

        static UI::Action::ActionStack& Stack() { return *UI::Action::g_ActionStack; }
        static std::vector<EntityID>& Selection() { return *UI::g_SelectedEntities; }

        // A layer with entities of the given names as its children.
        static EntityID LayerWith(const std::string& layer, const std::vector<std::string>& children)
        {
            const EntityID id = AddLayer(layer);
            for (const std::string& child : children)
                Pool().CreateEntity(id, kEnd, child);
            return id;
        }

        // A canvas root appended to the canvas list.
        static EntityID AddCanvas(const std::string& name)
        {
            Vantor::ECS::Entity canvas(name);
            const EntityID id = canvas.ID;
            Vantor::ECS::g_ECSManager->DisableEntity(id);
            Pool().Entities.try_emplace(id, std::move(canvas));
            Pool().Canvases.push_back(id);
            return id;
        }

        static std::vector<std::string> ChildNames(EntityID id) { return Names(Children(id)); }
    };
}

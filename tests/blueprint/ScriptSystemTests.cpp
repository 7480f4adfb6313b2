/*
 * Checks how the script system builds blueprint scripts for the entities it holds across play.
 * Scripts are built at begin play, and entities whose blueprint is unset get their warning on the
 * first update only. An entity added during play is built on the next update, and end of play
 * drops every script. The fixture registers the test Utility node kind and a "Mover" blueprint
 * with one Start node and an int template variable "steps". Add gives each entity a Script
 * component not yet built and enrolls it in the system.
 */
#include "BlueprintTestSupport.h"

#include <fmt/format.h>

#include "Vantor/Blueprint/Blueprint.h"
#include "Vantor/ECS/Components/Script.h"
#include "Vantor/Systems/ScriptSystem.h"
#include "support/EngineTest.h"

using namespace Vantor;
using Vantor::NodeScript::g_NodeScriptManager;

namespace BlueprintTest
{
    class ScriptSystemTest : public VantorTest::EngineTest
    {
    protected:
        ScriptSystemTest() : EngineTest(VantorTest::EngineLevel::Project) {}

        void SetUp() override
        {
            EngineTest::SetUp();
            // RegisterNodeKind hands back the creator it replaces; it is kept so TearDown can
            // register it again and leave the kind as later tests expect it.
            m_Utility = RegisterNodeKind(NodeCategory::Utility, &TestNode::CreateNode);
            const BlueprintID id = g_BlueprintManager->BlueprintIDs.GenerateID();
            auto blueprint = CreateScope<Blueprint>(id, "Mover");
            // GetScript looks scripts up by entity and node id, so the Start node's id is kept to
            // find the script built for each entity.
            start = blueprint->Graphs[0]->AddNode(NodeFactory("Utility", "Start"))->ID;
            blueprint->CreateVariable(int32_t{3}, "steps");
            g_BlueprintManager->Blueprints[id] = std::move(blueprint);
            mover = id;
            // Setup may log; clearing here makes Warnings() hold only what the test itself causes.
            VantorTest::Log().Clear();
        }

        void TearDown() override
        {
            // Entities are destroyed before EngineTest::TearDown so their components go while the
            // engine they were made in still exists.
            entities.clear();
            RegisterNodeKind(NodeCategory::Utility, m_Utility);
            EngineTest::TearDown();
        }

        ECS::EntityID Add(BlueprintID blueprint)
        {
            // emplace_back can move earlier elements, so the reference is used only before the
            // next Add; callers keep the id instead.
            ECS::Entity& entity = entities.emplace_back("Scripted");
            // built starts false, which is what marks the script for the system to build.
            entity.AddComponent(ECS::Script{blueprint, false});
            system.Entities.insert(entity.ID);
            return entity.ID;
        }

        ECS::ComponentManager& Components() { return ECS::g_ECSManager->GetComponentManager(); }
        static std::vector<std::string> Warnings() { return VantorTest::Log().Messages(spdlog::level::warn); }

        ECS::ScriptSystem system;
        std::vector<ECS::Entity> entities;
        BlueprintID mover = NULL_BLUEPRINT;
        uint32_t start = 0;

    private:
        NodeCreator m_Utility = nullptr;
    };

    TEST_F(ScriptSystemTest, BuildsAtBeginPlayAndReportsUnsetBlueprintsOnTheFirstUpdateOnly)
    {
        const ECS::EntityID scripted = Add(mover);
        const ECS::EntityID unsetA = Add(NULL_BLUEPRINT);
        const ECS::EntityID unsetB = Add(NULL_BLUEPRINT);

        // Begin play builds the Mover entity's scripts and its local copy of "steps" but only
        // warns later, so no warning exists yet.
        system.OnBeginPlay(Components());
        EXPECT_NE(g_NodeScriptManager->GetScript(scripted, start), nullptr);
        EXPECT_NE(g_VariableManager->GetLocalVariable(scripted, "steps"), nullptr);
        EXPECT_TRUE(Get<ECS::Script>(scripted)->built);
        EXPECT_FALSE(Get<ECS::Script>(unsetA)->built);
        EXPECT_TRUE(Warnings().empty());

        system.OnUpdate(0.016f, Components());
        const auto report = [](ECS::EntityID entity) {
            return fmt::format("Blueprint with ID: -1 cannot be found! Script for Entity {} not constructed", entity);
        };
        EXPECT_EQ(Warnings(), (std::vector<std::string>{report(unsetA), report(unsetB)}));
        // An unset entity is marked built once it is reported, which is why the second update
        // below adds no third warning.
        EXPECT_TRUE(Get<ECS::Script>(unsetB)->built);
        system.OnUpdate(0.016f, Components());
        EXPECT_EQ(Warnings().size(), 2u);

        // An entity that arrives during play is built on the next update.
        const ECS::EntityID late = Add(mover);
        EXPECT_EQ(g_NodeScriptManager->GetScript(late, start), nullptr);
        system.OnUpdate(0.016f, Components());
        EXPECT_NE(g_NodeScriptManager->GetScript(late, start), nullptr);

        // End of play drops every script and leaves the flags; begin of play builds again.
        system.OnEndPlay(Components());
        EXPECT_TRUE(g_NodeScriptManager->Scripts.empty());
        EXPECT_TRUE(Get<ECS::Script>(late)->built);
        system.OnBeginPlay(Components());
        EXPECT_NE(g_NodeScriptManager->GetScript(scripted, start), nullptr);
        EXPECT_NE(g_NodeScriptManager->GetScript(late, start), nullptr);
    }
}

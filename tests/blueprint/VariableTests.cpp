/*
 * Tests variable naming and storage across VariableManager, Blueprint templates and
 * BlueprintManager. Names are made unique by numbering, globals and per-entity locals are kept
 * apart, and renames and deletes rewrite or remove the graph nodes named "Global:" or "Local:"
 * after a variable. A script keeps a shared value after its variable goes, and a built blueprint
 * hands each entity its own locals. AddBlueprint registers a blueprint whose first graph holds
 * Start nodes renamed to given names, and NodeNames reads those names back so tests can see which
 * nodes a rename or delete touched.
 */
#include "BlueprintTestSupport.h"

#include "Vantor/Blueprint/Blueprint.h"
#include "Vantor/NodeScript/NodeScript.h"

using namespace Vantor;
using Vantor::NodeScript::g_NodeScriptManager;

namespace BlueprintTest
{
    namespace
    {
        // A blueprint with one Event graph holding Start nodes renamed to the given names.
        Blueprint& AddBlueprint(const std::string& name, const std::vector<std::string>& nodeNames)
        {
            // The blueprint is stored under a fresh id; the returned reference stays valid while
            // the blueprint remains in the map.
            const BlueprintID id = g_BlueprintManager->BlueprintIDs.GenerateID();
            auto blueprint = CreateScope<Blueprint>(id, name);
            for (const std::string& nodeName : nodeNames)
                blueprint->Graphs[0]->AddNode(NodeFactory("Utility", "Start"))->Name = nodeName;
            // The assignment yields the stored Scope, dereferenced to return the blueprint now
            // owned by the manager.
            return *(g_BlueprintManager->Blueprints[id] = std::move(blueprint));
        }

        std::vector<std::string> NodeNames(const Blueprint& blueprint)
        {
            std::vector<std::string> names;
            for (const auto& graph : blueprint.Graphs)
                for (const auto& node : graph->Nodes)
                    names.push_back(node->Name);
            return names;
        }
    }

    class VariableTest : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            // The pointer is taken from the global after Fixture::SetUp; the unique-name test
            // replaces the global and so uses it directly instead.
            variables = g_VariableManager.get();
        }

        VariableManager* variables = nullptr;
    };

    TEST_F(VariableTest, UniqueNamesAppendNumbersToTheRequestedName)
    {
        struct Case
        {
            const char* Scope;
            std::vector<std::string> Taken;
            std::string Requested;
            std::string Expected;
        };
        // A number is appended to the requested name as given, starting at 1 and taking the first
        // free one: "Speed1" taken gives "Speed11", and "hp", "hp1", "hp3" taken gives "hp2".
        const Case cases[] = {
            {.Scope = "global", .Taken = {}, .Requested = "Speed", .Expected = "Speed"},
            {.Scope = "global", .Taken = {"Speed", "Speed1"}, .Requested = "Speed", .Expected = "Speed2"},
            {.Scope = "global", .Taken = {"Speed1"}, .Requested = "Speed1", .Expected = "Speed11"},
            {.Scope = "template", .Taken = {"hp", "hp1", "hp3"}, .Requested = "hp", .Expected = "hp2"},
            {.Scope = "local", .Taken = {"NewVar"}, .Requested = "NewVar", .Expected = "NewVar1"},
            {.Scope = "blueprint", .Taken = {"Enemy", "Enemy1"}, .Requested = "Enemy", .Expected = "Enemy2"},
            {.Scope = "blueprint", .Taken = {}, .Requested = "Enemy", .Expected = "Enemy"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.Scope) + " " + c.Requested);
            // Fresh managers per case keep names from earlier cases from counting as taken.
            g_VariableManager = CreateScope<VariableManager>();
            g_BlueprintManager = CreateScope<BlueprintManager>();
            Blueprint templates;
            // Each taken name goes into every scope at once: global, template, locals of owner 5
            // and a blueprint name, so one table serves all four.
            for (const std::string& name : c.Taken)
            {
                g_VariableManager->LoadGlobalVariable(name, VariableData(1.0f));
                templates.Variables[name] = CreateScope<VariableData>();
                g_VariableManager->CreateLocalVariable(VariableData(), 5, name);
                AddBlueprint(name, {});
            }
            const std::string scope = c.Scope;
            if (scope == "global")
                EXPECT_EQ(g_VariableManager->GetUniqueVariableName(c.Requested), c.Expected);
            else if (scope == "template")
                EXPECT_EQ(templates.GetUniqueVariableName(c.Requested), c.Expected);
            else if (scope == "local")
            {
                EXPECT_EQ(g_VariableManager->GetUniqueLocalVariableName(5, c.Requested),
                          std::make_pair(5u, c.Expected));
                // Owner 6 has no locals, so the requested name comes back unchanged: locals are
                // unique per owner only.
                EXPECT_EQ(g_VariableManager->GetUniqueLocalVariableName(6, c.Requested).second, c.Requested);
            }
            else
                EXPECT_EQ(g_BlueprintManager->GetUniqueName(c.Requested), c.Expected);
        }
    }

    TEST_F(VariableTest, CreatingGlobalVariablesAndTemplates)
    {
        EXPECT_EQ(variables->CreateGlobalVariable(0.0f, "Float"), "Float");
        // Each request for a taken name gets the next number: Float, then Float1, then Float2.
        EXPECT_EQ(variables->CreateGlobalVariable(0.0f, "Float"), "Float1");
        EXPECT_EQ(variables->CreateGlobalVariable(0.0f, "Float"), "Float2");
        EXPECT_EQ(variables->CreateGlobalVariable(vek::Vector3<float>{1, 2, 3}, ""), "");
        EXPECT_EQ(variables->CreateGlobalVariable(true, ""), "1");
        // The pin type follows the C++ type of the value: float is Float, the vector vec3, bool
        // Bool, and uint8_t Byte below.
        EXPECT_EQ(variables->GetGlobalVariable("Float1")->Type, PinType::Float);
        EXPECT_EQ(variables->GetGlobalVariable("")->Type, PinType::vec3);
        EXPECT_EQ(variables->GetGlobalVariable("1")->Type, PinType::Bool);
        EXPECT_EQ(variables->GetGlobalVariable("Float3"), nullptr);

        Blueprint blueprint;
        EXPECT_EQ(blueprint.CreateVariable(std::string("x"), "Name"), "Name");
        EXPECT_EQ(blueprint.CreateVariable(uint8_t{4}, "Name"), "Name1");
        EXPECT_EQ(blueprint.Variables.at("Name1")->Type, PinType::Byte);
        EXPECT_TRUE(Warnings().empty());
    }

    TEST_F(VariableTest, LocalVariablesPerOwner)
    {
        // An empty name defaults to "NewVar" and is numbered per owner, so owner 6 gets plain
        // "NewVar" again.
        EXPECT_EQ(variables->CreateLocalVariable(VariableData(), 5, ""), "NewVar");
        EXPECT_EQ(variables->CreateLocalVariable(VariableData(), 5, ""), "NewVar1");
        EXPECT_EQ(variables->CreateLocalVariable(VariableData(), 6, ""), "NewVar");
        EXPECT_EQ(variables->CreateLocalVariable(VariableData(int32_t{10}), 5, "hp"), "hp");
        // A taken explicit local name is refused with an empty result and a warning, not numbered;
        // the first value 10 stays.
        EXPECT_EQ(variables->CreateLocalVariable(VariableData(int32_t{20}), 5, "hp"), "");
        EXPECT_EQ(variables->CreateLocalVariable(VariableData(int32_t{30}), 6, "hp"), "hp");
        EXPECT_EQ(std::get<int32_t>(variables->GetLocalVariable(5, "hp")->Value), 10);
        EXPECT_EQ(std::get<int32_t>(variables->GetLocalVariable(6, "hp")->Value), 30);
        EXPECT_EQ(variables->GetLocalVariable(7, "hp"), nullptr);
        EXPECT_EQ(Warnings(), std::vector<std::string>{"Unable to create new variable"});

        // The first load succeeds and the second is refused, so the && is false and the value
        // stays 1.0.
        EXPECT_FALSE(variables->LoadGlobalVariable("hp", VariableData(1.0f)) &&
                     variables->LoadGlobalVariable("hp", VariableData(2.0f)));
        EXPECT_EQ(std::get<float>(variables->GetGlobalVariable("hp")->Value), 1.0f);
        EXPECT_EQ(Warnings().back(), "Unable to load Global Variable hp: Variable already exists!");

        // Deleting an entity's scripts erases its local variables->
        g_NodeScriptManager->DeleteScripts(5);
        // Only owner 5's locals go; owner 6 keeps its "hp".
        EXPECT_EQ(variables->GetLocalVariable(5, "hp"), nullptr);
        EXPECT_EQ(variables->GetLocalVariable(5, "NewVar"), nullptr);
        EXPECT_NE(variables->GetLocalVariable(6, "hp"), nullptr);
    }

    TEST_F(VariableTest, RenamingAGlobalVariableRenamesItsNodesExactly)
    {
        variables->CreateGlobalVariable(int32_t{3}, "A");
        variables->CreateGlobalVariable(int32_t{4}, "B");
        Blueprint& one = AddBlueprint("One", {"Global:A", "Global:AB", "Local:A"});
        Blueprint& two = AddBlueprint("Two", {"Global:A"});
        VariableData* value = variables->GetGlobalVariable("A");

        // Renaming to the same name keeps it; "B" is taken, so the rename becomes "B1".
        EXPECT_EQ(variables->RenameVariable("A", "A"), "A");
        EXPECT_EQ(variables->RenameVariable("A", "B"), "B1");
        // The same VariableData object stays under the new name, so pointers to it stay valid.
        EXPECT_EQ(variables->GetGlobalVariable("B1"), value); // the same value, at the same place
        EXPECT_EQ(variables->GetGlobalVariable("A"), nullptr);
        EXPECT_EQ(std::get<int32_t>(variables->GetGlobalVariable("B")->Value), 4);
        // Only nodes named exactly "Global:A" are renamed, in every blueprint; "Global:AB" and
        // "Local:A" stay.
        EXPECT_EQ(NodeNames(one), (std::vector<std::string>{"Global:B1", "Global:AB", "Local:A"}));
        EXPECT_EQ(NodeNames(two), std::vector<std::string>{"Global:B1"});

        // Deleting removes every node named "Global:B1" across blueprints; the second delete fails
        // and warns.
        EXPECT_TRUE(variables->DeleteVariable("B1"));
        EXPECT_EQ(NodeNames(one), (std::vector<std::string>{"Global:AB", "Local:A"}));
        EXPECT_TRUE(NodeNames(two).empty());
        EXPECT_FALSE(variables->DeleteVariable("B1"));
        EXPECT_EQ(Warnings(), std::vector<std::string>{"Variable does not exist!"});
    }

    TEST_F(VariableTest, RenamingAndDeletingTemplatesTouchThisBlueprintOnly)
    {
        Blueprint& one = AddBlueprint("One", {"Local:x", "Local:xy", "Global:x"});
        Blueprint& two = AddBlueprint("Two", {"Local:x"});
        one.CreateVariable(int32_t{1}, "x");
        one.CreateVariable(int32_t{2}, "z");

        // A missing name comes back unchanged, with no warning, as the single warning checked at
        // the end shows.
        EXPECT_EQ(one.RenameVariable("missing", "y"), "missing");
        EXPECT_EQ(one.RenameVariable("x", "x"), "x");
        // "z" is taken, so x becomes "z1" and keeps its value 1.
        EXPECT_EQ(one.RenameVariable("x", "z"), "z1");
        EXPECT_EQ(std::get<int32_t>(one.Variables.at("z1")->Value), 1);
        EXPECT_FALSE(one.Variables.contains("x"));
        // Only "Local:x" nodes in this blueprint are renamed; "Local:xy", "Global:x" and blueprint
        // two keep their names.
        EXPECT_EQ(NodeNames(one), (std::vector<std::string>{"Local:z1", "Local:xy", "Global:x"}));
        EXPECT_EQ(NodeNames(two), std::vector<std::string>{"Local:x"});

        // Deleting the template removes its "Local:z1" node; the second delete warns.
        one.DeleteVariable("z1");
        EXPECT_EQ(NodeNames(one), (std::vector<std::string>{"Local:xy", "Global:x"}));
        one.DeleteVariable("z1");
        EXPECT_EQ(Warnings(), std::vector<std::string>{"Variable does not exist!"});
    }

    TEST_F(VariableTest, ScriptsKeepTheirValuesWhenVariablesGo)
    {
        variables->CreateGlobalVariable(int32_t{0}, "Score");
        variables->CreateGlobalVariable(2.0f, "Speed");
        Scope<Node> setter = NodeFactory("Utility", "SetGlobal:Score");
        Scope<Node> number = NodeFactory("Utility", "Number:9");
        NodeScript::INodeScript* script = setter->CreateScript(3);
        ASSERT_NE(script, nullptr);
        // The Number:9 node's script feeds input 0 of the setter built for entity 3.
        script->SetInput(0, number->CreateScript(3), 0);

        // The script and this Ref share the value, so it outlives its removal from the manager.
        Ref<VariableData> held = variables->FindGlobalVariable("Score");
        EXPECT_TRUE(variables->DeleteVariable("Score"));
        g_VariableManager->GlobalVariables.clear(); // as a restart does
        script->Run();                              // writes into the value it shares
        // The run wrote 9 into the shared value even though no global named Score remains.
        EXPECT_EQ(std::get<int32_t>(held->Value), 9);

        // A node whose pin type is not the variable's gets no script.
        variables->CreateGlobalVariable(2.0f, "Speed");
        Scope<Node> mismatched = NodeFactory("Utility", "SetGlobal:Speed");
        // The warning below shows the node carries Int while the variable holds Float, so no
        // script is built or registered.
        EXPECT_EQ(mismatched->CreateScript(3), nullptr);
        EXPECT_EQ(g_NodeScriptManager->GetScript(3, mismatched->ID), nullptr);
        Scope<Node> missing = NodeFactory("Utility", "SetGlobal:Nothing");
        EXPECT_EQ(missing->CreateScript(3), nullptr);
        // Both warnings name 3, the value passed to CreateScript.
        EXPECT_EQ(Warnings(), (std::vector<std::string>{"Variable at 3 holds Float but its node carries Int: no "
                                                         "script built",
                                                         "Variable at 3 could not be found!"}));
    }

    TEST_F(VariableTest, BlueprintManagerLookUpsAndRenames)
    {
        Blueprint& enemy = AddBlueprint("Enemy", {});
        Blueprint& enemy1 = AddBlueprint("Enemy1", {});
        // Added directly, this second "Enemy" is not run through unique naming, so two blueprints
        // share the name.
        AddBlueprint("Enemy", {}); // names read from files are taken as they are
        EXPECT_EQ(g_BlueprintManager->GetBlueprintID("Enemy1"), enemy1.ID);
        // With two blueprints named "Enemy", only a non-null id is checked.
        EXPECT_NE(g_BlueprintManager->GetBlueprintID("Enemy"), NULL_BLUEPRINT);
        EXPECT_EQ(g_BlueprintManager->GetBlueprintID("Boss"), NULL_BLUEPRINT);

        // An empty new name is refused and the current name returned.
        EXPECT_EQ(g_BlueprintManager->RenameBlueprint(enemy1.ID, ""), "Enemy1");
        EXPECT_EQ(g_BlueprintManager->RenameBlueprint(enemy1.ID, "Enemy1"), "Enemy1");
        // "Enemy" is taken and "Enemy1" is this blueprint's own name, so the rename lands on
        // "Enemy2".
        EXPECT_EQ(g_BlueprintManager->RenameBlueprint(enemy1.ID, "Enemy"), "Enemy2");
        // An unknown id yields an empty name.
        EXPECT_EQ(g_BlueprintManager->RenameBlueprint(12345, "Enemy"), "");

        // Extract removes the blueprint from the manager and hands back its id and ownership; a
        // second extract finds nothing.
        auto [id, taken] = g_BlueprintManager->ExtractBlueprint(enemy.ID);
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->Name, "Enemy");
        EXPECT_EQ(g_BlueprintManager->GetBlueprint(id), nullptr);
        auto [none, nothing] = g_BlueprintManager->ExtractBlueprint(id);
        EXPECT_EQ(nothing, nullptr);
        EXPECT_EQ(none, NULL_BLUEPRINT);
        g_BlueprintManager->Blueprints[id] = std::move(taken); // an undo puts it back
        EXPECT_EQ(g_BlueprintManager->GetBlueprint(id)->Name, "Enemy");

        // A null id fails to build and logs the same warning the script system reports for unset
        // blueprints.
        EXPECT_FALSE(g_BlueprintManager->Build(NULL_BLUEPRINT, 5));
        EXPECT_EQ(Warnings(),
                  std::vector<std::string>{"Blueprint with ID: -1 cannot be found! Script for Entity 5 not constructed"});
    }

    TEST_F(VariableTest, BuildGivesEachEntityItsLocalVariables)
    {
        Blueprint& hero = AddBlueprint("Hero", {});
        hero.CreateVariable(int32_t{10}, "hp");
        // Each build copies the template variables into locals of the given entity, so entities
        // and the template change apart.
        EXPECT_TRUE(g_BlueprintManager->Build(hero.ID, 5));
        EXPECT_TRUE(g_BlueprintManager->Build(hero.ID, 6));
        g_VariableManager->GetLocalVariable(5, "hp")->Value = int32_t{3};
        EXPECT_EQ(std::get<int32_t>(g_VariableManager->GetLocalVariable(6, "hp")->Value), 10);
        EXPECT_EQ(std::get<int32_t>(hero.Variables.at("hp")->Value), 10);

        // A second build keeps the value; a released and reused id starts afresh.
        EXPECT_TRUE(g_BlueprintManager->Build(hero.ID, 5));
        EXPECT_EQ(std::get<int32_t>(g_VariableManager->GetLocalVariable(5, "hp")->Value), 3);
        EXPECT_EQ(Warnings(), std::vector<std::string>{"Unable to create new variable"});
        // Deleting entity 5's scripts drops its locals, so the next build copies the template
        // value 10 again.
        g_NodeScriptManager->DeleteScripts(5);
        EXPECT_TRUE(g_BlueprintManager->Build(hero.ID, 5));
        EXPECT_EQ(std::get<int32_t>(g_VariableManager->GetLocalVariable(5, "hp")->Value), 10);
    }
}

/*
 * Builds blueprint JSON text with small format helpers, writes it into a per-test temporary
 * folder, and loads it either as a single Blueprint or through g_BlueprintManager's project load.
 * The checks cover what the loader keeps, fixes up or drops: graph order and types, variable
 * templates, nodes, pin ids and links, and the exact warning and info lines it logs. Two tests go
 * further: they build node scripts for an entity id, run them from the Start node, and read the
 * result from global variables set up beforehand. Read clears the log before loading, so each
 * Warnings() check sees only the latest load.
 */
#include "BlueprintTestSupport.h"

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "Vantor/Blueprint/Blueprint.h"
#include "Vantor/NodeScript/NodeScript.h"
#include "support/TestScripts.h"

using namespace Vantor;
using Vantor::NodeScript::g_NodeScriptManager;
namespace fs = std::filesystem;

namespace BlueprintTest
{
    namespace
    {
        // A node entry of a blueprint file; pins as (id, name, type) triples.
        struct PinEntry
        {
            uint32_t ID;
            std::string Name;
            std::string Type;
        };

        // Renders pins as a JSON array. The separator depends on text.size() > 1, which is false
        // only while text is still the lone opening bracket, so two pins give [{...}, {...}] with
        // no leading comma. Doubled braces are fmt's escapes for literal braces.
        std::string Pins(const std::vector<PinEntry>& pins)
        {
            std::string text = "[";
            for (const PinEntry& pin : pins)
                text += fmt::format(R"({}{{"ID": {}, "Name": "{}", "Type": "{}"}})", text.size() > 1 ? ", " : "",
                                    pin.ID, pin.Name, pin.Type);
            return text + "]";
        }

        std::string NodeEntry(const std::string& category, const std::string& type, const std::vector<PinEntry>& in,
                              const std::vector<PinEntry>& out, float x = 0.0f)
        {
            // Name always repeats Type, and every node is written with Size [5.0, 6.0] and
            // Position [x, 20.0], with x printed to one decimal. The size tests check how the
            // loader treats these fixed values.
            return fmt::format(R"({{"Metadata": {{"Category": "{}", "Type": "{}"}},
                "Node": {{"Name": "{}", "Size": [5.0, 6.0], "Position": [{:.1f}, 20.0]}},
                "Input Pins": {}, "Output Pins": {}}})",
                               category, type, type, x, Pins(in), Pins(out));
        }

        std::string LinkEntry(uint32_t start, uint32_t end)
        {
            return fmt::format(R"({{"Start": {}, "End": {}}})", start, end);
        }

        std::string GraphEntry(const std::string& type, const std::vector<std::string>& nodes,
                               const std::vector<std::string>& links)
        {
            // Nodes and links are pasted in as already-rendered JSON objects joined by commas;
            // empty vectors give empty arrays.
            return fmt::format(R"({{"Metadata": {{"GraphType": "{}"}}, "Graph": {{"Nodes": [{}], "Links": [{}]}}}})",
                               type, fmt::join(nodes, ", "), fmt::join(links, ", "));
        }

        std::string BlueprintFile(const std::string& name, const std::vector<std::string>& graphs,
                                  const std::string& variables = "")
        {
            // variables is raw JSON for the array's elements; the default empty string gives an
            // empty Variables array.
            return fmt::format(R"({{"Metadata": {{"Type": "Blueprint"}}, "Name": "{}", "Variables": [{}],
                "Graphs": [{}]}})",
                               name, variables, fmt::join(graphs, ", "));
        }

        // The blueprint of the end-to-end case: Start runs a Branch on
        // 2 < 3; True stores 40 + 2 into the global Score, False stores 7
        // into the global Other. Stored pin ids are the writer's own.
        std::vector<std::string> ScoreNodes()
        {
            // Order matters: tests index Nodes[0] as the Start node and Nodes[4] as the Branch,
            // whose Outputs[0] is the True pin.
            return {
                NodeEntry("Utility", "Start", {}, {{100, "", "Flow"}}),
                NodeEntry("Utility", "Number:2", {}, {{101, "Value", "Int"}}),
                NodeEntry("Utility", "Number:3", {}, {{102, "Value", "Int"}}),
                NodeEntry("Utility", "Less", {{103, "A", "Int"}, {104, "B", "Int"}}, {{105, "Less", "Bool"}}),
                NodeEntry("Conditional", "Branch", {{106, "", "Flow"}, {107, "Condition", "Bool"}},
                          {{108, "True", "Flow"}, {109, "False", "Flow"}}),
                NodeEntry("Utility", "Number:40", {}, {{110, "Value", "Int"}}),
                NodeEntry("Utility", "Add", {{111, "A", "Int"}, {112, "B", "Int"}}, {{113, "Sum", "Int"}}),
                NodeEntry("Utility", "SetGlobal:Score", {{114, "", "Flow"}, {115, "Value", "Int"}},
                          {{116, "", "Flow"}}),
                NodeEntry("Utility", "Number:7", {}, {{117, "Value", "Int"}}),
                NodeEntry("Utility", "SetGlobal:Other", {{118, "", "Flow"}, {119, "Value", "Int"}},
                          {{120, "", "Flow"}}),
            };
        }

        std::vector<std::string> ScoreLinks()
        {
            // Traced in order: Start 100 to Branch 106; the 2 (101) and the 3 (102) into Less A
            // and B; Less 105 into the condition 107; True 108 into the Score setter's flow 114.
            // Then 40 (110) and the 2 again (101) into Add's A and B, and the sum 113 into Score's
            // value 115. Last, False 109 into the Other setter's flow 118, and 7 (117) into its
            // value 119. Tests replace links[1], [2] and [3] by index.
            return {LinkEntry(100, 106), LinkEntry(101, 103), LinkEntry(102, 104), LinkEntry(105, 107),
                    LinkEntry(108, 114), LinkEntry(110, 111), LinkEntry(101, 112), LinkEntry(113, 115),
                    LinkEntry(109, 118), LinkEntry(117, 119)};
        }
    }

    class BlueprintFileTest : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            // The folder is named after the running test, so tests never read each other's files.
            folder = VantorTest::MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        }

        fs::path Write(const std::string& name, const std::string& text)
        {
            // Overwrites any earlier file with the same name. Read always uses blueprint.json, so
            // each Read replaces the previous text.
            const fs::path path = fs::path(folder) / name;
            std::ofstream(path) << text;
            return path;
        }

        // Reads a blueprint from text; the log is cleared first.
        Scope<Blueprint> Read(const std::string& text, bool expected = true)
        {
            const fs::path path = Write("blueprint.json", text);
            auto blueprint = CreateScope<Blueprint>();
            // The log is cleared after the file is written and just before Load, so the warnings
            // come only from this load. The blueprint is returned even when Load fails, and
            // callers may ignore it.
            VantorTest::Log().Clear();
            EXPECT_EQ(blueprint->Load(path), expected);
            return blueprint;
        }

        // The info lines that are not pin or link lines.
        static std::vector<std::string> GraphInfos()
        {
            // Drops the per-pin and node editor lines, leaving the graph-creation lines that the
            // graph-zero cases compare.
            std::vector<std::string> lines;
            for (const std::string& line : Infos())
                if (!line.starts_with("Input ") && !line.starts_with("Output ") && !line.starts_with("NodeEditor"))
                    lines.push_back(line);
            return lines;
        }

        std::string folder;
    };

    TEST_F(BlueprintFileTest, FolderLoadSkipsTheVariableFileAndGivesBackTheIdOfAFileThatIsNoBlueprint)
    {
        const fs::path project = fs::path(folder) / "Project";
        fs::create_directories(project / "Blueprints");
        // Only Player.json should become a blueprint. The _var_meta.json file of global variables
        // is passed over without a warning, while notes.txt is warned about.
        std::ofstream(project / "Blueprints" / "_var_meta.json")
            << R"({"Metadata": {"Type": "GlobalVariables"}, "GlobalVariables": []})";
        std::ofstream(project / "Blueprints" / "Player.json") << BlueprintFile("Player", {});
        std::ofstream(project / "Blueprints" / "notes.txt") << "to do: everything";

        g_BlueprintManager->Load(project);
        ASSERT_EQ(g_BlueprintManager->Blueprints.size(), 1u);
        const BlueprintID player = g_BlueprintManager->GetBlueprintID("Player");
        ASSERT_NE(g_BlueprintManager->GetBlueprint(player), nullptr);
        EXPECT_EQ(g_BlueprintManager->GetBlueprint(player)->ID, player);
        EXPECT_EQ(Warnings(), std::vector<std::string>{"notes.txt is corrupted! Blueprint not loaded"});
        // The id taken while trying notes.txt was handed back, so the next one generated is 2.
        EXPECT_EQ(g_BlueprintManager->BlueprintIDs.GenerateID(), 2u);

        // A missing folder changes nothing.
        g_BlueprintManager->Load(fs::path(folder) / "Nowhere");
        EXPECT_EQ(g_BlueprintManager->Blueprints.size(), 1u);
    }

    TEST_F(BlueprintFileTest, GraphZeroIsAlwaysAnEventGraph)
    {
        struct Graph
        {
            GraphType Type;
            std::string Name;
            size_t Nodes = 0;
        };
        struct Case
        {
            const char* Name;
            std::vector<std::string> Graphs;
            std::vector<Graph> Expected;
            std::vector<std::string> Infos;
            std::vector<std::string> Warnings;
        };
        const std::string start = NodeEntry("Utility", "Start", {}, {{1, "", "Flow"}});
        // In these cases the loader puts an Event graph at index 0 when the file has none there,
        // inserting it after the other graphs are read; that is why its info line comes last. A
        // Function graph gets an empty name, hence the double space in its info line, and
        // Animation graphs log nothing. An unknown type before any graph is skipped with a
        // warning. An unknown type after a graph instead has its nodes read into the last appended
        // graph. An entry without its Graph member still yields an empty graph.
        const Case cases[] = {
            {.Name = "no graphs",
             .Graphs = {},
             .Expected = {{GraphType::Event, "Event Graph"}},
             .Infos = {"Event Graph created."}},
            {.Name = "only a function graph",
             .Graphs = {GraphEntry("Function", {}, {})},
             .Expected = {{GraphType::Event, "Event Graph"}, {GraphType::Function, ""}},
             .Infos = {"Function Graph  created.", "Event Graph created."}},
            {.Name = "event then animation",
             .Graphs = {GraphEntry("Event", {}, {}), GraphEntry("Animation", {}, {})},
             .Expected = {{GraphType::Event, "Event Graph"}, {GraphType::Animation, "Animation Graph"}},
             .Infos = {"Event Graph created."}},
            {.Name = "rubbish",
             .Graphs = {GraphEntry("Rubbish", {}, {})},
             .Expected = {{GraphType::Event, "Event Graph"}},
             .Infos = {"Event Graph created."},
             .Warnings = {"RUBBISH GRAPH"}},
            {.Name = "unknown type before any graph",
             .Graphs = {GraphEntry("Sound", {start}, {}), GraphEntry("Function", {}, {})},
             .Expected = {{GraphType::Event, "Event Graph"}, {GraphType::Function, ""}},
             .Infos = {"Function Graph  created.", "Event Graph created."},
             .Warnings = {"Blueprint::Load - graph of unknown type Sound skipped in BP"}},
            {.Name = "unknown type read into the graph appended before it",
             .Graphs = {GraphEntry("Event", {}, {}), GraphEntry("Function", {}, {}), GraphEntry("Rubbish", {}, {}),
                        GraphEntry("Sound", {start}, {})},
             .Expected = {{GraphType::Event, "Event Graph"}, {GraphType::Function, "", 1}},
             .Infos = {"Event Graph created.", "Function Graph  created."},
             .Warnings = {"RUBBISH GRAPH"}},
            {.Name = "entry without its graph",
             .Graphs = {R"({"Metadata": {"GraphType": "Function"}})", GraphEntry("Animation", {start}, {})},
             .Expected = {{GraphType::Event, "Event Graph"}, {GraphType::Function, ""},
                          {GraphType::Animation, "Animation Graph", 1}},
             .Infos = {"Function Graph  created.", "Event Graph created."},
             .Warnings = {"JsonReader::Member - Unable to find member Graph when loading class Vantor::IGraph"}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Name);
            Scope<Blueprint> blueprint = Read(BlueprintFile("BP", c.Graphs));
            EXPECT_EQ(blueprint->Name, "BP");
            ASSERT_EQ(blueprint->Graphs.size(), c.Expected.size());
            for (size_t i = 0; i < c.Expected.size(); ++i)
            {
                EXPECT_EQ(blueprint->Graphs[i]->Type, c.Expected[i].Type);
                EXPECT_EQ(blueprint->Graphs[i]->Name, c.Expected[i].Name);
                EXPECT_EQ(blueprint->Graphs[i]->Nodes.size(), c.Expected[i].Nodes);
            }
            EXPECT_EQ(GraphInfos(), c.Infos);
            EXPECT_EQ(Warnings(), c.Warnings);
        }
    }

    TEST_F(BlueprintFileTest, FilesThatAreNotBlueprints)
    {
        // Each Read clears the log, so the check after the second Read sees only that read's
        // warnings: a missing Metadata Type is reported as Empty. Unparseable text fails the load
        // with no warning at all.
        Read(R"({"Metadata": {"Type": "Scene"}, "Name": "x"})", false);
        const std::string path = (fs::path(folder) / "blueprint.json").string();
        EXPECT_EQ(Warnings(), std::vector<std::string>{"Corrupted file: Type == Scene at " + path});
        Read(R"({"Name": "x"})", false);
        EXPECT_EQ(Warnings().back(), "Corrupted file: Type == Empty at " + path);
        Read("{ not json", false);
        EXPECT_TRUE(Warnings().empty());
    }

    TEST_F(BlueprintFileTest, VariableTemplates)
    {
        const std::string variables =
            R"({"Metadata": {"Type": "Variable"}, "Name": "hp", "Data": {"VarType": 3, "VarData": 10}},
               {"Metadata": {"Type": "Var"}, "Name": "odd", "Data": {"VarType": 3, "VarData": 1}},
               {"Metadata": {}, "Name": "untyped", "Data": {"VarType": 3, "VarData": 2}},
               {"Metadata": {"Type": "Variable"}, "Name": "hp", "Data": {"VarType": 3, "VarData": 99}},
               {"Metadata": {"Type": "Variable"}, "Name": "speed", "Data": {"VarType": 5, "VarData": 2.5}})";
        // Only entries whose Metadata Type is Variable are kept. Type Var and a missing Type are
        // each rejected, and the missing one logs a member warning first. The second hp is
        // refused, so the first value, 10, stays. The VarType 5 entry loads as Float.
        Scope<Blueprint> blueprint = Read(BlueprintFile("Hero", {}, variables));
        ASSERT_EQ(blueprint->Variables.size(), 2u);
        EXPECT_EQ(std::get<int32_t>(blueprint->Variables.at("hp")->Value), 10);
        EXPECT_EQ(blueprint->Variables.at("speed")->Type, PinType::Float);
        EXPECT_EQ(Warnings(), (std::vector<std::string>{
                                  "Blueprint::Load (Variables) - metatype for variable is invalid",
                                  "JsonReader::Member - Unable to find member Type when loading std::string",
                                  "Blueprint::Load (Variables) - metatype for variable is invalid",
                                  "Unable to load Local Variable hp in Hero: Variable already exists!"}));
    }

    TEST_F(BlueprintFileTest, NodesGetFreshIdsAndLinksFollowMatchingPinsOnly)
    {
        // The Add node's stored inputs are listed in another order: B, then A.
        const std::vector<std::string> nodes = {
            NodeEntry("Utility", "Number:2", {}, {{501, "Value", "Int"}}, 10.0f),
            NodeEntry("Utility", "Add", {{511, "B", "Int"}, {512, "A", "Int"}}, {{513, "Sum", "Int"}}),
            NodeEntry("Utility", "Store:out", {{521, "", "Flow"}, {522, "Value", "Int"}, {523, "Extra", "Int"}},
                      {{524, "", "Flow"}}),
            NodeEntry("Bogus", "Thing", {}, {{531, "", "Flow"}}),
            NodeEntry("Utility", "Start", {}, {{541, "", "Flow"}}),
        };
        // Only two of these six links survive: 513 to 522 and 541 to 521. The two from the Number
        // into Add's inputs, stored as B then A, are dropped. 531 belongs to the Bogus node, which
        // is never created, and 999 is no stored pin.
        const std::vector<std::string> links = {LinkEntry(501, 511), LinkEntry(501, 512), LinkEntry(513, 522),
                                                LinkEntry(531, 521), LinkEntry(541, 521), LinkEntry(999, 521)};
        Scope<Blueprint> blueprint = Read(BlueprintFile("BP", {GraphEntry("Event", nodes, links)}));
        ASSERT_EQ(blueprint->Graphs.size(), 1u);
        const IGraph& graph = *blueprint->Graphs[0];
        // The Bogus node is not created, leaving four nodes in file order.
        ASSERT_EQ(graph.Nodes.size(), 4u);
        EXPECT_EQ(graph.Nodes[0]->Position, (vek::Vector2<float>{10.0f, 20.0f}));
        EXPECT_EQ(graph.Nodes[0]->Size, (vek::Vector2<float>{0.0f, 0.0f})); // only Group nodes read it

        // Kept: the sum into the store, and the start into the store.
        const Node& add = *graph.Nodes[1];
        const Node& store = *graph.Nodes[2];
        const Node& start = *graph.Nodes[3];
        ASSERT_EQ(graph.Links.size(), 2u);
        // Link ends are compared with the loaded nodes' current pin ids, not the stored 5xx
        // numbers.
        EXPECT_EQ(graph.Links[0].Start, add.Outputs[0].ID);
        EXPECT_EQ(graph.Links[0].End, store.Inputs[1].ID);
        EXPECT_EQ(graph.Links[1].Start, start.Outputs[0].ID);
        EXPECT_EQ(graph.Links[1].End, store.Inputs[0].ID);
        // Loaded links carry white, with all four channels at 255.
        EXPECT_EQ(graph.Links[1].Colour, (vek::Vector4<float>{255.0f, 255.0f, 255.0f, 255.0f}));
        // Loading fills only the graph's link list; no input pin records a link.
        for (const auto& node : graph.Nodes)
            for (const Pin& pin : node->Inputs)
                EXPECT_TRUE(pin.Links.empty());

        EXPECT_EQ(Warnings(), (std::vector<std::string>{
                                  "No Category",
                                  "IGraph::Load - Unable to create a node of category : Bogus, type : Thing"}));
    }

    TEST_F(BlueprintFileTest, OnlyGroupNodesReadTheirSize)
    {
        // Group nodes are made by the test node creator here so that a Group entry can be loaded.
        // The previous creator is put back straight after Read, and Read checks with EXPECT, so
        // the restore line is always reached.
        const NodeCreator previous = RegisterNodeKind(NodeCategory::Group, &TestNode::CreateNode);
        Scope<Blueprint> blueprint = Read(BlueprintFile(
            "BP", {GraphEntry("Event", {NodeEntry("Group", "Start", {}, {}), NodeEntry("Utility", "Start", {}, {})},
                              {})}));
        RegisterNodeKind(NodeCategory::Group, previous);
        const IGraph& graph = *blueprint->Graphs[0];
        ASSERT_EQ(graph.Nodes.size(), 2u);
        // The Group node keeps the file's [5.0, 6.0]. The Utility Start node stays at zero size,
        // though its position is still read.
        EXPECT_EQ(graph.Nodes[0]->Size, (vek::Vector2<float>{5.0f, 6.0f}));
        EXPECT_EQ(graph.Nodes[1]->Size, (vek::Vector2<float>{0.0f, 0.0f}));
        EXPECT_EQ(graph.Nodes[1]->Position, (vek::Vector2<float>{0.0f, 20.0f}));
    }

    TEST_F(BlueprintFileTest, BuiltBlueprintRunsAndChangesAGlobalVariable)
    {
        // The setter nodes write into these globals; both start at 0.
        g_VariableManager->LoadGlobalVariable("Score", VariableData(int32_t{0}));
        g_VariableManager->LoadGlobalVariable("Other", VariableData(int32_t{0}));
        const fs::path project = fs::path(folder) / "Project";
        fs::create_directories(project / "Blueprints");
        std::ofstream(project / "Blueprints" / "Score.json")
            << BlueprintFile("ScoreBP", {GraphEntry("Event", ScoreNodes(), ScoreLinks())});
        g_BlueprintManager->Load(project);
        const BlueprintID id = g_BlueprintManager->GetBlueprintID("ScoreBP");
        ASSERT_NE(id, NULL_BLUEPRINT);
        const IGraph& graph = *g_BlueprintManager->GetBlueprint(id)->Graphs[0];
        ASSERT_EQ(graph.Nodes.size(), 10u);
        ASSERT_EQ(graph.Links.size(), 10u);

        VantorTest::Log().Clear();
        // Built for entity 5 and run from Start: 2 < 3 holds, so True sets Score to 40 + 2 = 42,
        // and the False path leaves Other at 0.
        EXPECT_TRUE(g_BlueprintManager->Build(id, 5));
        g_NodeScriptManager->RunScript(5, graph.Nodes[0]->ID);
        EXPECT_EQ(std::get<int32_t>(g_VariableManager->GetGlobalVariable("Score")->Value), 42);
        EXPECT_EQ(std::get<int32_t>(g_VariableManager->GetGlobalVariable("Other")->Value), 0);
        EXPECT_TRUE(Warnings().empty());

        // Another entity gets scripts of its own; building again keeps the first ones.
        NodeScript::INodeScript* first = g_NodeScriptManager->GetScript(5, graph.Nodes[0]->ID);
        // Rebuilding for entity 5 returns the same script object for Start, while entity 6 gets a
        // different one.
        EXPECT_TRUE(g_BlueprintManager->Build(id, 5));
        EXPECT_EQ(g_NodeScriptManager->GetScript(5, graph.Nodes[0]->ID), first);
        EXPECT_TRUE(g_BlueprintManager->Build(id, 6));
        EXPECT_NE(g_NodeScriptManager->GetScript(6, graph.Nodes[0]->ID), first);
    }

    TEST_F(BlueprintFileTest, HandMadeLinksThatCannotBeWiredAreRefused)
    {
        g_VariableManager->LoadGlobalVariable("Score", VariableData(int32_t{0}));
        g_VariableManager->LoadGlobalVariable("Other", VariableData(int32_t{0}));
        // The Branch's condition is fed an Int; the Number's value is linked
        // into a Flow input; an input is linked into an output.
        std::vector<std::string> links = ScoreLinks();
        // links[3] used to feed Less into the condition; now the Int 40 (110) feeds it. The two
        // appended links become Links[10] and Links[11].
        links[3] = LinkEntry(110, 107);
        links.push_back(LinkEntry(117, 114));
        links.push_back(LinkEntry(103, 113));
        Scope<Blueprint> blueprint = Read(BlueprintFile("BP", {GraphEntry("Event", ScoreNodes(), links)}));
        IGraph& graph = *blueprint->Graphs[0];
        // The loader keeps all twelve links. ConstructScript refuses only the two appended ones;
        // the Int-into-Bool link is still wired and is only caught when it is read.
        ASSERT_EQ(graph.Links.size(), 12u);
        EXPECT_TRUE(graph.ConstructScript(5));
        // The script runs twice, yet the warning list below holds the GetInput mismatch only once.
        // The condition reads as unbound, so False runs: Other becomes 7 and Score stays 0.
        g_NodeScriptManager->RunScript(5, graph.Nodes[0]->ID);
        g_NodeScriptManager->RunScript(5, graph.Nodes[0]->ID);

        // The Int read as Bool reads false once reported; the False branch runs.
        EXPECT_EQ(std::get<int32_t>(g_VariableManager->GetGlobalVariable("Score")->Value), 0);
        EXPECT_EQ(std::get<int32_t>(g_VariableManager->GetGlobalVariable("Other")->Value), 7);
        EXPECT_EQ(Warnings(), (std::vector<std::string>{
                                  fmt::format("IGraph::ConstructScript - link {} does not join an output to an "
                                              "input of its kind; not wired",
                                              graph.Links[10].ID),
                                  fmt::format("IGraph::ConstructScript - link {} does not join an output to an "
                                              "input of its kind; not wired",
                                              graph.Links[11].ID),
                                  "NodeScript::GetInput - source output 0 hands out int where bool is read; the "
                                  "input reads as unbound"}));
    }
}

namespace BlueprintTest
{
    TEST_F(BlueprintFileTest, ANullNodeIsNotAdded)
    {
        Scope<Blueprint> blueprint = Read(BlueprintFile("BP", {GraphEntry("Event", ScoreNodes(), ScoreLinks())}));
        IGraph& graph = *blueprint->Graphs[0];
        ASSERT_EQ(graph.Nodes.size(), 10u);
        // AddNode refuses null: it returns null, logs a warning and leaves the node list as it
        // was.
        EXPECT_EQ(graph.AddNode(nullptr), nullptr);
        EXPECT_EQ(graph.Nodes.size(), 10u);
        EXPECT_EQ(Warnings(), std::vector<std::string>{"IGraph::AddNode - Invalid arguments!"});
    }

    TEST_F(BlueprintFileTest, AFlowLinkFromAPinOfNoNodeIsNotWiredAndTheOthersAre)
    {
        g_VariableManager->LoadGlobalVariable("Score", VariableData(int32_t{0}));
        g_VariableManager->LoadGlobalVariable("Other", VariableData(int32_t{0}));
        struct Case
        {
            const char* Name;
            bool ConditionHolds; // 2 < 3, or 3 < 2 with the Less inputs swapped
            int32_t Score;
            int32_t Other;
        };
        // When the condition is true, the Branch takes True, whose link is not wired, so neither
        // setter runs. When it is false, False still reaches the Other setter, which sets 7.
        const Case cases[] = {
            {.Name = "the taken branch is the unwired one", .ConditionHolds = true, .Score = 0, .Other = 0},
            {.Name = "the other branch runs", .ConditionHolds = false, .Score = 0, .Other = 7},
        };
        // Each case builds for its own entity id, which keeps the two cases' scripts apart.
        uint32_t entity = 5;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Name);
            std::vector<std::string> links = ScoreLinks();
            if (!c.ConditionHolds)
            {
                // Swapping Less's inputs gives 3 < 2, which is false.
                links[1] = LinkEntry(101, 104);
                links[2] = LinkEntry(102, 103);
            }
            Scope<Blueprint> blueprint = Read(BlueprintFile("BP", {GraphEntry("Event", ScoreNodes(), links)}));
            IGraph& graph = *blueprint->Graphs[0];
            ASSERT_EQ(graph.Links.size(), 10u);
            // The Branch's True output claims a node the graph does not hold.
            graph.Nodes[4]->Outputs[0].NodeID = 9999;
            // The globals are reset for each case, so the compared values come from this run only.
            g_VariableManager->GetGlobalVariable("Score")->Value = int32_t{0};
            g_VariableManager->GetGlobalVariable("Other")->Value = int32_t{0};

            EXPECT_TRUE(graph.ConstructScript(entity));
            EXPECT_EQ(Warnings(),
                      std::vector<std::string>{"IGraph::ConstructScript - Unable to find node when linking scripts"});
            g_NodeScriptManager->RunScript(entity, graph.Nodes[0]->ID);
            EXPECT_EQ(std::get<int32_t>(g_VariableManager->GetGlobalVariable("Score")->Value), c.Score);
            EXPECT_EQ(std::get<int32_t>(g_VariableManager->GetGlobalVariable("Other")->Value), c.Other);
            ++entity;
        }
    }
}

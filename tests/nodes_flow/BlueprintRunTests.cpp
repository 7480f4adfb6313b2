/*
 * Writes a blueprint JSON file by hand, loads it, builds its event graph's scripts for one entity
 * and runs them from the branch node. The run checks that global variables feed and receive values
 * through the links. The helpers format node, pin and link entries in the shape Blueprint::Load
 * reads. Links name pin IDs, so every ID used in a LinkEntry call must match one given in a
 * PinEntry call.
 */
#include "NodesFlowSupport.h"

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "Vantor/Blueprint/Blueprint.h"
#include "Vantor/Blueprint/Graph/IGraph.h"

using namespace Vantor;
using Vantor::NodeScript::g_NodeScriptManager;
namespace fs = std::filesystem;

namespace NodesFlowTest
{
    namespace
    {
        // Formats one node entry. The node's Name repeats its Type, and inputs and outputs are
        // already-joined pin entries placed inside the JSON arrays.
        std::string NodeEntry(const std::string& category, const std::string& type, const std::string& inputs,
                              const std::string& outputs)
        {
            // Doubled braces are literal braces in fmt syntax. The five fields take category,
            // type, type, inputs and outputs in that order.
            return fmt::format(R"({{"Metadata": {{"Category": "{}", "Type": "{}"}},
                "Node": {{"Name": "{}", "Size": [0.0, 0.0], "Position": [0.0, 0.0]}},
                "Input Pins": [{}], "Output Pins": [{}]}})",
                               category, type, type, inputs, outputs);
        }

        std::string PinEntry(uint32_t id, const std::string& name, const std::string& type)
        {
            return fmt::format(R"({{"ID": {}, "Name": "{}", "Type": "{}"}})", id, name, type);
        }

        std::string LinkEntry(uint32_t start, uint32_t end)
        {
            return fmt::format(R"({{"Start": {}, "End": {}}})", start, end);
        }
    }

    using BlueprintRunTest = Fixture;

    // The global Bool Go chooses the branch: True writes pi into the global
    // Speed, False writes 3 into the global State.
    TEST_F(BlueprintRunTest, BranchConstantsAndGlobalSettersReadFromAFile)
    {
        // Six nodes whose pin IDs 1 to 16 are unique across the graph. This order becomes the
        // order of graph.Nodes, so Nodes[1] below is the branch.
        const std::vector<std::string> nodes = {
            NodeEntry("Variable", "GlobalGetter:Bool:Go", "", PinEntry(1, "", "Bool")),
            NodeEntry("Conditional", "Branching", PinEntry(2, "", "Flow") + ", " + PinEntry(3, "Condition", "Bool"),
                      PinEntry(4, "True", "Flow") + ", " + PinEntry(5, "False", "Flow") + ", " +
                          PinEntry(6, "Out", "Bool")),
            NodeEntry("Constants", "Pi", "", PinEntry(7, "", "Float")),
            NodeEntry("Variable", "GlobalSetter:Float:Speed",
                      PinEntry(8, "", "Flow") + ", " + PinEntry(9, "Set", "Float"),
                      PinEntry(10, "", "Flow") + ", " + PinEntry(11, "", "Float")),
            NodeEntry("Constants", "State3", "", PinEntry(12, "", "Int")),
            NodeEntry("Variable", "GlobalSetter:Int:State", PinEntry(13, "", "Flow") + ", " + PinEntry(14, "Set", "Int"),
                      PinEntry(15, "", "Flow") + ", " + PinEntry(16, "", "Int")),
        };
        // Go's output 1 feeds Condition 3. True 4 starts the Speed setter at 8, with Pi's 7 into
        // Set 9. False 5 starts the State setter at 13, with State3's 12 into Set 14.
        const std::vector<std::string> links = {LinkEntry(1, 3), LinkEntry(4, 8), LinkEntry(7, 9), LinkEntry(5, 13),
                                                LinkEntry(12, 14)};
        const std::string text = fmt::format(
            R"({{"Metadata": {{"Type": "Blueprint"}}, "Name": "Run", "Variables": [],
                "Graphs": [{{"Metadata": {{"GraphType": "Event"}}, "Graph": {{"Nodes": [{}], "Links": [{}]}}}}]}})",
            fmt::join(nodes, ", "), fmt::join(links, ", "));
        const fs::path path = fs::path(VantorTest::MakeTempDir("BlueprintRunTest")) / "Run.json";
        std::ofstream(path) << text;

        // The globals are registered before loading and building. Their starting values differ
        // from what the setters write, so a setter that did not run leaves its value unchanged.
        g_VariableManager->LoadGlobalVariable("Go", VariableData(true));
        g_VariableManager->LoadGlobalVariable("Speed", VariableData(0.0f));
        g_VariableManager->LoadGlobalVariable("State", VariableData(int32_t{-1}));
        Blueprint blueprint;
        ASSERT_TRUE(blueprint.Load(path));
        IGraph& graph = *blueprint.Graphs[0];
        ASSERT_EQ(graph.Nodes.size(), 6u);
        // Builds scripts for entity 7. RunScript then starts from the branch node's ID under that
        // same entity.
        ASSERT_TRUE(graph.ConstructScript(7));
        const uint32_t branch = graph.Nodes[1]->ID;

        g_NodeScriptManager->RunScript(7, branch);
        // Go is true, so only the True path ran: Speed holds the Pi constant and State keeps -1.
        EXPECT_EQ(std::get<float>(g_VariableManager->GetGlobalVariable("Speed")->Value), 3.1415927f);
        EXPECT_EQ(std::get<int32_t>(g_VariableManager->GetGlobalVariable("State")->Value), -1);

        // Go is flipped in place through the held variant. The next run picks it up without a
        // rebuild and takes the False path.
        std::get<bool>(g_VariableManager->GetGlobalVariable("Go")->Value) = false;
        g_NodeScriptManager->RunScript(7, branch);
        EXPECT_EQ(std::get<int32_t>(g_VariableManager->GetGlobalVariable("State")->Value), 3);
        // Neither run may log a warning. On failure the warnings are printed one per line.
        EXPECT_TRUE(Warnings().empty()) << fmt::format("{}", fmt::join(Warnings(), "\n"));
    }
}

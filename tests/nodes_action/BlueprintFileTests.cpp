// A blueprint file that chains camera, entity, action and scene nodes:
// loaded through the node factory, built for an entity and run.

#include "NodeKindTestSupport.h"

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "Vantor/Blueprint/Blueprint.h"
#include "Vantor/Blueprint/Graph/IGraph.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"

using namespace Vantor;
namespace fs = std::filesystem;

namespace
{
    // Builds one node's JSON: metadata with the category and the type string, a node record whose
    // Name repeats the type string, zero size and position, and then the pin members. Doubled
    // braces are fmt's escape for a literal brace.
    std::string NodeEntry(const std::string& category, const std::string& type, const std::string& pins)
    {
        return fmt::format(R"({{"Metadata": {{"Category": "{}", "Type": "{}"}},
            "Node": {{"Name": "{}", "Size": [0.0, 0.0], "Position": [0.0, 0.0]}}, {}}})",
                           category, type, type, pins);
    }

    // Either list may be empty, as for Get Entity and Get Scene, which have no inputs.
    std::string Pins(const std::string& inputs, const std::string& outputs)
    {
        return fmt::format(R"("Input Pins": [{}], "Output Pins": [{}])", inputs, outputs);
    }

    // The name defaults to empty. Unnamed pins, such as the flow pins, are written this way.
    std::string PinJson(uint32_t id, const std::string& type, const std::string& name = "")
    {
        return fmt::format(R"({{"ID": {}, "Name": "{}", "Type": "{}"}})", id, name, type);
    }

    using BlueprintFile = NodeKindTest::Fixture;
}

// Get Cam Position -> Set Local Position (Target: Get Entity, Position: Pos)
// -> Load Scene (Scene: GetScene:Level2); Apply Damage stands alone.
TEST_F(BlueprintFile, CameraEntityActionAndSceneNodesRunFromAFile)
{
    // The project gets a temporary folder and two scenes. NextScene starts equal to CurrentScene,
    // so the later check that it became level2 shows the Load Scene node ran.
    auto project = CreateScope<System::Project>("Game");
    project->SetFolder(VantorTest::MakeTempDir("blueprint_file"));
    project->CurrentScene = project->CreateScene("Main");
    project->NextScene = project->CurrentScene;
    System::Scene* level2 = project->CreateScene("Level2");
    // The global project manager takes ownership, so the nodes that work on scenes read this
    // project.
    System::g_ProjectManager->CurrentProject = std::move(project);
    // The script is built for this entity. Get Entity yields it as the target of Set Local
    // Position.
    const ECS::EntityID owner = Pool().CreateEntity(AddLayer("Layer"), VantorTest::kEnd, "Owner");
    // This camera position is the value expected to end up as the owner's local translation.
    Graphics::g_Camera->Position = {4, 5, 6};

    // Pin IDs run from 1 to 15 with no repeats across the whole graph, because each link names its
    // two pins by ID alone.
    const std::vector<std::string> nodes = {
        NodeEntry("Camera", "GetCameraPosition", Pins(PinJson(1, "Flow"), PinJson(2, "Flow") + ", " + PinJson(3, "vec3", "Pos"))),
        NodeEntry("Entity", "GetEntity", Pins("", PinJson(4, "Entity"))),
        NodeEntry("Action", "SetLocalPosition",
                  Pins(PinJson(5, "Flow") + ", " + PinJson(6, "Entity", "Target") + ", " + PinJson(7, "vec3", "Position"),
                       PinJson(8, "Flow"))),
        NodeEntry("Scene", "GetScene:Level2", Pins("", PinJson(9, "String"))),
        NodeEntry("Scene", "LoadScene:", Pins(PinJson(10, "Flow") + ", " + PinJson(11, "String", "Scene"), PinJson(12, "Flow"))),
        NodeEntry("Gameplay", "ApplyDamage",
                  Pins(PinJson(13, "Vector", "Targets") + ", " + PinJson(14, "Float", "Damage") + ", " + PinJson(15, "Int", "Type"),
                       "")),
    };
    // 2 to 5 passes the flow from Get Cam Position to Set Local Position, 3 to 7 feeds Pos into
    // Position, and 4 to 6 feeds the entity into Target. 8 to 10 passes the flow on to Load Scene,
    // and 9 to 11 feeds the scene name into its Scene input. Pins 13 to 15 stay unlinked.
    const std::string links = R"({"Start": 2, "End": 5}, {"Start": 3, "End": 7}, {"Start": 4, "End": 6},
                                 {"Start": 8, "End": 10}, {"Start": 9, "End": 11})";
    const std::string text = fmt::format(
        R"({{"Metadata": {{"Type": "Blueprint"}}, "Name": "Run", "Variables": [],
            "Graphs": [{{"Metadata": {{"GraphType": "Event"}}, "Graph": {{"Nodes": [{}], "Links": [{}]}}}}]}})",
        fmt::join(nodes, ", "), links);
    const fs::path path = fs::path(VantorTest::MakeTempDir("blueprint_file")) / "Run.json";
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before Load reads it.
    std::ofstream(path) << text;

    Blueprint blueprint;
    ASSERT_TRUE(blueprint.Load(path));
    IGraph& graph = *blueprint.Graphs[0];
    ASSERT_EQ(graph.Nodes.size(), 6u);
    // Nodes keep their file order, so index 3 is the GetScene:Level2 entry. Its loaded name is the
    // scene name, not the Name written in the file.
    EXPECT_EQ(graph.Nodes[3]->Name, "Level2");
    ASSERT_TRUE(graph.ConstructScript(owner));

    // Running from node 0, Get Cam Position, walks the flow chain. Apply Damage has no flow pins,
    // so it is never reached.
    NodeScript::g_NodeScriptManager->RunScript(owner, graph.Nodes[0]->ID);
    EXPECT_EQ(Get<ECS::Transform>(owner)->Translation, (vek::Vector3<float>{4, 5, 6}));
    EXPECT_EQ(System::g_ProjectManager->CurrentProject->NextScene, level2);
    EXPECT_TRUE(Warnings().empty());
}

// Every kind of the action, entity, scene, utility, gameplay and camera
// categories: title, pins in order and the type string written back.

#include "NodeKindTestSupport.h"

#include "Vantor/Blueprint/BlueprintManager.h"

using namespace Vantor;
using NodeKindTest::PinText;

namespace
{
    // One row per node kind. Inputs and Outputs use PinText form: comma-separated, each "Type
    // Name", or the type alone when the pin is unnamed.
    struct KindCase
    {
        const char* Category;
        const char* Type;
        const char* Title;
        const char* Inputs;
        const char* Outputs;
        // Left as nullptr when the factory writes back the same type string it was given.
        const char* Written = nullptr; // the type string written back, when it differs
    };

    // Three Scene rows write back a different string. LoadScene written plain or with a colon both
    // become "LoadScene:". RestartScene:Level2 is written without its scene name. GetScene:Level2
    // is written back whole but takes the scene name as its title.
    const KindCase kKinds[] = {
        {.Category = "Action", .Type = "SetEntityLocation", .Title = "Set Entity Location", .Inputs = "Flow, vec3, Entity Target", .Outputs = "Flow"},
        {.Category = "Action", .Type = "SetEntityRotation", .Title = "Set Entity Rotation", .Inputs = "Flow, vec3, Entity Target", .Outputs = "Flow"},
        {.Category = "Action", .Type = "SetEntityScale", .Title = "Set Entity Scale", .Inputs = "Flow, vec3, Entity Target", .Outputs = "Flow"},
        {.Category = "Action", .Type = "DisableEntity", .Title = "Disable Entity", .Inputs = "Flow, Entity Target", .Outputs = "Flow"},
        {.Category = "Action", .Type = "EnableEntity", .Title = "Enable Entity", .Inputs = "Flow, Entity Target", .Outputs = "Flow"},
        {.Category = "Action", .Type = "SetActive", .Title = "Set Active", .Inputs = "Flow, Entity Target, Bool Active", .Outputs = "Flow, Bool"},
        {.Category = "Action", .Type = "SetLocalPosition", .Title = "Set Local Position", .Inputs = "Flow, Entity Target, vec3 Position", .Outputs = "Flow"},
        {.Category = "Action", .Type = "SetLocalRotation", .Title = "Set Local Rotation", .Inputs = "Flow, Entity Target, vec3 Rotation", .Outputs = "Flow"},
        {.Category = "Action", .Type = "SetLocalScale", .Title = "Set Local Scale", .Inputs = "Flow, Entity Target, vec3 Scale", .Outputs = "Flow"},
        {.Category = "Action", .Type = "SetGlobalPosition", .Title = "Set Global Position", .Inputs = "Flow, Entity Target, vec3 Position", .Outputs = "Flow"},
        {.Category = "Action", .Type = "PauseAll", .Title = "Pause All", .Inputs = "Flow, Entity Target", .Outputs = "Flow"},
        {.Category = "Action", .Type = "UnpauseAll", .Title = "Unpause All", .Inputs = "Flow, Entity Target", .Outputs = "Flow"},

        {.Category = "Entity", .Type = "CreateEntity", .Title = "Create Entity", .Inputs = "Flow, String Name, vec3 Position", .Outputs = "Flow, Entity New Object"},
        {.Category = "Entity", .Type = "GetEntity", .Title = "Get Entity", .Inputs = "", .Outputs = "Entity"},
        {.Category = "Entity", .Type = "GetParent", .Title = "Get Parent", .Inputs = "Entity Target", .Outputs = "Entity Parent"},
        {.Category = "Entity", .Type = "GetEntityRotation", .Title = "Get Entity Rotation", .Inputs = "Entity", .Outputs = "vec3"},
        {.Category = "Entity", .Type = "GetEntityScale", .Title = "Get Entity Scale", .Inputs = "Entity", .Outputs = "vec3"},
        {.Category = "Entity", .Type = "GetPosition", .Title = "Get Position", .Inputs = "Entity", .Outputs = "vec3"},
        {.Category = "Entity", .Type = "DestroyEntity", .Title = "Destroy Entity", .Inputs = "Flow, Entity", .Outputs = "Flow, Bool Success"},
        {.Category = "Entity", .Type = "IsActive", .Title = "Is Active", .Inputs = "Entity", .Outputs = "Bool"},
        {.Category = "Entity", .Type = "GetLocalPosition", .Title = "Get Local Position", .Inputs = "Entity", .Outputs = "vec3"},
        {.Category = "Entity", .Type = "GetGlobalPosition", .Title = "Get Global Position", .Inputs = "Entity", .Outputs = "vec3"},
        {.Category = "Entity", .Type = "GetLocalRotation", .Title = "Get Local Rotation", .Inputs = "Entity", .Outputs = "vec3"},
        {.Category = "Entity", .Type = "GetGlobalRotation", .Title = "Get Global Rotation", .Inputs = "Entity", .Outputs = "vec3"},
        {.Category = "Entity", .Type = "GetLocalScale", .Title = "Get Local Scale", .Inputs = "Entity", .Outputs = "vec3"},
        {.Category = "Entity", .Type = "GetGlobalScale", .Title = "Get Global Scale", .Inputs = "Entity", .Outputs = "vec3"},

        {.Category = "Scene", .Type = "LoadScene:", .Title = "Load Scene", .Inputs = "Flow, String Scene", .Outputs = "Flow"},
        {.Category = "Scene", .Type = "LoadScene", .Title = "Load Scene", .Inputs = "Flow, String Scene", .Outputs = "Flow", .Written = "LoadScene:"},
        {.Category = "Scene", .Type = "RestartScene:Level2", .Title = "Restart Scene", .Inputs = "Flow", .Outputs = "Flow", .Written = "RestartScene:"},
        {.Category = "Scene", .Type = "GetCurrentScene:", .Title = "Get Current Scene", .Inputs = "", .Outputs = "String"},
        {.Category = "Scene", .Type = "GetScene:Level2", .Title = "Level2", .Inputs = "", .Outputs = "String"},

        {.Category = "Utility", .Type = "Print", .Title = "Print", .Inputs = "Flow, String In", .Outputs = "Flow"},
        {.Category = "Utility", .Type = "GetCorrectMousePosition", .Title = "Get Correct Mouse Position", .Inputs = "", .Outputs = "vec2"},
        {.Category = "Utility", .Type = "GetMousePosition", .Title = "Get Mouse Position", .Inputs = "", .Outputs = "vec2"},
        {.Category = "Utility", .Type = "GetMousePositionXZ", .Title = "MousePos on XZ", .Inputs = "", .Outputs = "vec3"},
        {.Category = "Utility", .Type = "GetMouseDelta", .Title = "MouseDelta", .Inputs = "", .Outputs = "vec2"},
        {.Category = "Utility", .Type = "QuitGame", .Title = "QuitGame", .Inputs = "Flow", .Outputs = ""},

        {.Category = "Gameplay", .Type = "ApplyDamage", .Title = "Apply Damage", .Inputs = "Vector Targets, Float Damage, Int Type", .Outputs = ""},

        {.Category = "Camera", .Type = "GetCameraPosition", .Title = "Get Cam Position", .Inputs = "Flow", .Outputs = "Flow, vec3 Pos"},
        {.Category = "Camera", .Type = "GetCameraRotation", .Title = "Get Cam Rotation", .Inputs = "Flow", .Outputs = "Flow, vec3 Rot"},
        {.Category = "Camera", .Type = "GetCameraFrontVector", .Title = "Get Cam Front Vec", .Inputs = "Flow", .Outputs = "Flow, vec3 Front"},
        {.Category = "Camera", .Type = "SetCameraPosition", .Title = "Set Cam Position", .Inputs = "Flow, vec3", .Outputs = "Flow"},
        {.Category = "Camera", .Type = "SetCameraRotation", .Title = "Set Cam Rotation", .Inputs = "Flow, vec3", .Outputs = "Flow"},
        {.Category = "Camera", .Type = "SetFOV", .Title = "Set Camera FOV", .Inputs = "Flow, Float", .Outputs = "Flow"},
        {.Category = "Camera", .Type = "MoveCamera", .Title = "Set Camera FOV", .Inputs = "Flow, vec3 vec", .Outputs = "Flow, vec3 New Pos"},
    };

    // The kind table tests need nothing beyond the shared fixture.
    class KindTable : public NodeKindTest::Fixture
    {
    };
}

TEST_F(KindTable, EveryKindHasItsTitlePinsAndTypeString)
{
    for (const KindCase& row : kKinds)
    {
        SCOPED_TRACE(std::string(row.Category) + " " + row.Type);
        // Each row gets a fresh node from the factory, so one row cannot affect another.
        Scope<Node> node = Make(row.Category, row.Type);
        ASSERT_NE(node, nullptr);
        // The category enum's name must equal the category string the row was made from.
        EXPECT_EQ(std::string(EnumName(node->Category)), row.Category);
        EXPECT_EQ(node->Name, row.Title);
        EXPECT_EQ(PinText(node->Inputs), row.Inputs);
        EXPECT_EQ(PinText(node->Outputs), row.Outputs);
        EXPECT_EQ(node->GetTypeInString(), row.Written ? row.Written : row.Type);

        // Data indices count the data pins of each side.
        for (const std::vector<Pin>* side : {&node->Inputs, &node->Outputs})
        {
            // Each pin's Index counts the data pins before it on its side, and flow pins are
            // skipped. Set Local Position's inputs Flow, Entity Target and vec3 Position get 0, 0
            // and 1. Create Entity's outputs Flow and Entity New Object both get 0, which is why
            // Pull reads the new entity at output 0.
            uint8_t data = 0;
            for (const Pin& pin : *side)
            {
                // Every pin records the id of the node that owns it.
                EXPECT_EQ(pin.NodeID, node->ID);
                EXPECT_EQ(pin.Index, data) << pin.Name;
                if (pin.Type != PinType::Flow)
                    ++data;
            }
        }
        // The written type string makes the same node again.
        Scope<Node> again = Make(row.Category, node->GetTypeInString());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->Name, node->Name);
        EXPECT_EQ(PinText(again->Inputs), row.Inputs);
    }
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(KindTable, RefusedTypeStringsGiveNoNodeAndUseUpAnId)
{
    // An empty Warning string means the row expects no warning at all.
    struct Refused
    {
        const char* Category;
        const char* Type;
        const char* Warning; // empty: none
    };
    // The refused strings are wrong case (createEntity, SetFov), near-miss names and the END
    // sentinel. END gives null with no warning, except Scene's "END:", which reports an invalid
    // type. A Scene type with no colon or with two colons is reported as corrupted. GetScene with
    // an empty scene name is refused with its own warning.
    const Refused cases[] = {
        {"Action", "SetEntityPosition", "CreateNode class Vantor::ActionNode : type SetEntityPosition does not exist"},
        {"Action", "END", ""},
        {"Entity", "createEntity", "CreateNode class Vantor::EntityNode : type createEntity does not exist"},
        {"Entity", "END", ""},
        {"Utility", "Quit", "CreateNode class Vantor::UtilityNode : type Quit does not exist"},
        {"Utility", "END", ""},
        {"Gameplay", "ApplyDamage:", "CreateNode class Vantor::GameplayNode : type ApplyDamage: does not exist"},
        {"Gameplay", "END", ""},
        {"Camera", "SetFov", "NodeScript::CreateNode class Vantor::CameraNode : type SetFov does not exist"},
        {"Camera", "END", ""},
        {"Scene", "Load:Level2", "CreateNode class Vantor::SceneNode : type Load:Level2 does not exist"},
        {"Scene", "", "CreateNode class Vantor::SceneNode : type  does not exist"},
        {"Scene", "END:", "SceneNode::CreateNode - Invalid type!"},
        {"Scene", "GetScene", "CreateNode class Vantor::SceneNode : typeinfo (GetScene) corrupted"},
        {"Scene", "GetScene:A:B", "CreateNode class Vantor::SceneNode : typeinfo (GetScene:A:B) corrupted"},
        {"Scene", "GetScene:", "CreateNode class Vantor::SceneNode : Scene name is empty!"},
    };
    for (const Refused& row : cases)
    {
        SCOPED_TRACE(std::string(row.Category) + " " + row.Type);
        // Clearing the log per row makes Warnings hold only this row's messages.
        VantorTest::Log().Clear();
        // The id is handed straight back, so before is the id the next request would get. The
        // later GenerateID differs from it only if the refused Make consumed it.
        const uint32_t before = g_BlueprintManager->ElementIDs.GenerateID();
        g_BlueprintManager->ElementIDs.RetrieveID(before);
        EXPECT_EQ(Make(row.Category, row.Type), nullptr);
        // Checking the first character tests whether the warning text is non-empty.
        const std::vector<std::string> expected =
            *row.Warning ? std::vector<std::string>{row.Warning} : std::vector<std::string>{};
        EXPECT_EQ(Warnings(), expected);
        EXPECT_NE(g_BlueprintManager->ElementIDs.GenerateID(), before) << "the refused node took its id";
    }
}

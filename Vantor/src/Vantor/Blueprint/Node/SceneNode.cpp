/*
 * Builds scene nodes and gives each kind a script that works through the current project. The type
 * string is the kind's name; for GetScene it is followed by ":" and a scene name. Load and restart
 * only set requests on the project, NextScene and RestartRequested, for it to act on later. The
 * current-scene getter reads the project's scene name on every run, while GetScene outputs the
 * fixed name stored on the node. Without a project manager or a current project, every script does
 * nothing or outputs an empty string.
 */
#include "Vantor/Blueprint/Node/SceneNode.h"

#include <array>
#include <tuple>
#include <vector>

#include "Vantor/Blueprint/Node/KindTable.h"
#include "Vantor/NodeScript/NodeScript.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/Scene/Scene.h"

namespace Vantor
{
    namespace
    {
        using Kind = SceneNode::Type;

        // GetScene's title is its scene name, set when the node is made.
        const std::array<NodeKindRow, 4> s_Rows{{
            {"Load Scene", {{"", PinType::Flow}, {"Scene", PinType::String}}, {{"", PinType::Flow}}},
            {"Restart Scene", {{"", PinType::Flow}}, {{"", PinType::Flow}}},
            {"Get Current Scene", {}, {{"", PinType::String}}},
            {"", {}, {{"", PinType::String}}},
        }};

        // Null when there is no project manager or no project loaded.
        System::Project* CurrentProject()
        {
            return System::g_ProjectManager ? System::g_ProjectManager->CurrentProject.get() : nullptr;
        }

        // The project switches to the named scene after its play step; an
        // unknown name changes nothing.
        void RequestScene(const std::string& name)
        {
            System::Project* project = CurrentProject();
            if (!project)
                return;
            // Names are matched exactly against the project's Scenes map.
            auto found = project->Scenes.find(name);
            if (found != project->Scenes.end())
                project->NextScene = found->second.get();
        }

        void RequestRestart()
        {
            if (System::Project* project = CurrentProject())
                project->RestartRequested = true;
        }

        std::string CurrentSceneName()
        {
            System::Project* project = CurrentProject();
            // Empty when no project or no current scene is available.
            return project && project->CurrentScene ? project->CurrentScene->Name : std::string();
        }
    }

    Scope<Node> SceneNode::CreateNode(const std::string& typeString)
    {
        const uint32_t id = GenerateElementID();
        // For example, "GetScene:Level1" splits into "GetScene" and "Level1".
        const std::vector<std::string> pieces = Split(typeString, ":");
        const std::optional<Type> kind = EnumCast<Type>(pieces.front());
        if (!kind)
        {
            VANTOR_CORE_WARN("CreateNode {0} : type {1} does not exist", TypeName<SceneNode>(), typeString);
            return nullptr;
        }
        if (*kind == Type::END)
        {
            VANTOR_CORE_WARN("SceneNode::CreateNode - Invalid type!");
            return nullptr;
        }
        // Only the first piece is checked for the other kinds, so anything after a colon is
        // ignored for them.
        if (*kind != Type::GetScene)
            return BuildKindNode<SceneNode>(id, NodeCategory::Scene, *kind, RowOf<SceneNode>(s_Rows, *kind));

        // Exactly one scene name is required, so "GetScene" alone and "GetScene:a:b" are both
        // rejected.
        if (pieces.size() != 2)
        {
            WarnCorruptedTypeInfo<SceneNode>(typeString);
            return nullptr;
        }
        if (pieces[1].empty())
        {
            VANTOR_CORE_WARN("CreateNode {0} : Scene name is empty!", TypeName<SceneNode>());
            return nullptr;
        }
        auto node = BuildKindNode<SceneNode>(id, NodeCategory::Scene, *kind, RowOf<SceneNode>(s_Rows, *kind));
        // The row's empty title is replaced by the scene name, which also becomes the text shown
        // on the node.
        node->Name = pieces[1];
        node->SceneName = pieces[1];
        return node;
    }

    NodeScript::INodeScript* SceneNode::CreateScript(uint32_t entity)
    {
        using namespace NodeScript;
        Scope<INodeScript> script;
        switch (Kind)
        {
        case Type::LoadScene:
            script = MakeNodeScript<void(std::string)>([](const std::string& name) { RequestScene(name); });
            break;
        case Type::RestartScene:
            script = MakeNodeScript<void()>([] { RequestRestart(); });
            break;
        case Type::GetCurrentScene:
            script = MakeConstexprScript<std::tuple<std::string>()>(
                [] { return std::tuple<std::string>(CurrentSceneName()); });
            break;
        case Type::GetScene:
            // Outputs the SceneName parsed in CreateNode.
            script = CreateScope<DataNodeScript<std::string>>(SceneName);
            break;
        case Type::END:
            // END leaves the script null.
            break;
        }
        return RegisterNodeScript(entity, ID, std::move(script));
    }

    // Writes the form CreateNode reads back. For example, GetScene with SceneName "Level1" gives
    // "GetScene:Level1".
    std::string SceneNode::GetTypeInString() const { return std::string(EnumName(Kind)) + ":" + SceneName; }
}

/*
 * Finds the open scene through the global project manager and keeps the editor state tied to it
 * (undo stack, selection, clipboard) in step. ClearEditingState empties that state and records
 * which project and scene it belongs to. FollowCurrentScene compares the current ones against that
 * record and clears only when either differs, so repeated calls after one switch clear once.
 */
#include "Entity/EditingState.h"

#include "Action/ActionStack.h"
#include "Entity/Clipboard.h"
#include "Entity/Selection.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/Scene/Scene.h"

namespace UI
{
    namespace
    {
        // These are only compared, never dereferenced. Both start null, so the first
        // FollowCurrentScene call made with a scene open clears.
        const Vantor::System::Project* s_SeenProject = nullptr;
        const Vantor::System::Scene* s_SeenScene = nullptr;
    }

    Vantor::System::Scene* CurrentScene()
    {
        const auto& manager = Vantor::System::g_ProjectManager;
        if (!manager || !manager->CurrentProject)
            return nullptr;
        return manager->CurrentProject->CurrentScene;
    }

    Vantor::System::EntityPool* CurrentEntityPool()
    {
        Vantor::System::Scene* scene = CurrentScene();
        return scene ? scene->EntityPool : nullptr;
    }

    void ClearEditingState()
    {
        if (Action::g_ActionStack)
            Action::g_ActionStack->Clear();
        if (g_SelectedEntities)
            g_SelectedEntities->clear();
        if (g_Clipboard)
        {
            g_Clipboard->CopiedIds.clear();
            g_Clipboard->Pruned = false;
        }
        const auto& manager = Vantor::System::g_ProjectManager;
        // Recorded after clearing, so the next FollowCurrentScene sees no change until another
        // switch.
        s_SeenProject = manager ? manager->CurrentProject.get() : nullptr;
        s_SeenScene = CurrentScene();
    }

    void FollowCurrentScene()
    {
        const auto& manager = Vantor::System::g_ProjectManager;
        const Vantor::System::Project* project = manager ? manager->CurrentProject.get() : nullptr;
        if (project != s_SeenProject || CurrentScene() != s_SeenScene)
            ClearEditingState();
    }
}

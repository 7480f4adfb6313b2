/*
 * Draws the asset manager's blueprint and prefab sections, as a side-bar list and as a grid, and
 * handles their right-click menus for edit, delete, rename and create. Each change to a registry
 * is made first and then recorded with Action::PushAction, and deleted entries are moved into that
 * action. The menus run in the middle of a walk over the registry they change, so the walks either
 * copy keys first or look the entry up again after each menu and stop or skip. Rename goes in two
 * steps: a menu sets renameState, renameBuffer and renameFrom, and a later field commits through
 * RenameBlueprint or RenamePrefab.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "Action/ActionStack.h"
#include "Action/Actions.h"
#include "Entity/Selection.h"
#include "Interface/IconGlyphs.h"
#include "Interface/ItemProbe.h"
#include "Interface/Payloads.h"
#include "Vantor/Blueprint/Blueprint.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Log.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Window/AssetManager/AssetManagerWindow.h"
#include "Window/AssetManager/AssetWidgets.h"
#include "Window/Blueprint/BlueprintRenderer.h"

namespace UI
{
    namespace
    {
        using Vantor::g_BlueprintManager;
        using Vantor::g_PrefabManager;

        // Whether a typed blueprint or prefab name can name its file; a refused
        // one is reported.
        bool AcceptName(const char* kind, const std::string& name)
        {
            // The typed text is checked as it stands; on a refused name nothing is renamed and the
            // warning is the only trace.
            if (Assets::IsUsableFileName(name))
                return true;
            VANTOR_CORE_WARN("AssetManagerWindow - Refused {0} name \"{1}\"", kind, name);
            return false;
        }
    }

    // --------------------------------------------------------------- blueprints

    void AssetManagerWindow::ShowBlueprints()
    {
        ShowSectionLabel("Blueprints", BlueprintsSection, blueprintsOpen, [this] {
            if (Assets::MenuItem("Create Blueprint"))
                CreateBlueprint();
        });
        if (!blueprintsOpen || !g_BlueprintManager)
            return;
        ImGui::Indent(25.0f);
        for (const auto& [key, blueprint] : g_BlueprintManager->Blueprints)
        {
            if (!blueprint)
                continue;
            // A copy: a deletion from the menu frees the map's entry.
            const Vantor::BlueprintID id = key;
            // Each row gets its own ID scope, so two blueprints with the same name still get
            // separate selectables and menus.
            ImGui::PushID(static_cast<int>(id));
            Assets::Selectable(blueprint->Name.c_str(), false);
            // The context menu attaches to the selectable just drawn, so a right-click on the name
            // opens it.
            ShowBlueprintItemPopup(*blueprint);
            ImGui::PopID();
            // A deletion from the menu changes the map: the walk ends here.
            if (!g_BlueprintManager->GetBlueprint(id))
                break;
        }
        ImGui::Unindent(25.0f);
    }

    void AssetManagerWindow::ShowBlueprintGrid()
    {
        if (!Assets::TabItem("Blueprints"))
            return;
        BeginGrid();
        if (g_BlueprintManager)
        {
            for (const auto& [id, blueprint] : g_BlueprintManager->Blueprints)
            {
                if (!blueprint)
                    continue;
                // A separator starts each new row of the grid.
                if (ImGui::GetColumnIndex() == 0)
                    ImGui::Separator();
                const Vantor::BlueprintID blueprintId = id;
                ImGui::PushID(static_cast<int>(blueprintId));
                GridButton(jsonIcon, blueprint->Name);
                if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceAllowNullID))
                {
                    // The payload is a copy of the id taken into this stack variable, so a drop
                    // target reads a valid id even if the map changes later.
                    ImGui::SetDragDropPayload(Payload::AddBlueprint, &blueprintId, sizeof(blueprintId));
                    ImGui::Text(ICON_F1C6 "%s", blueprint->Name.c_str());
                    ImGui::EndDragDropSource();
                }
                Vantor::Blueprint& shown = *blueprint;
                ShowBlueprintItemPopup(shown);
                // After a delete the blueprint reference is gone, so the rename field is skipped;
                // PopID runs before the break to keep ImGui's ID stack balanced, and the Columns
                // and EndTabItem calls below still run.
                if (!g_BlueprintManager->GetBlueprint(blueprintId))
                {
                    ImGui::PopID();
                    break;
                }
                // The lambda holds a reference to the blueprint, which the check above has shown
                // to be still in the map in this frame.
                ShowBlueprintRenameField(shown, blueprintId);
                ImGui::PopID();
                ImGui::NextColumn();
            }
        }
        ImGui::Columns(1);
        ImGui::EndTabItem();
    }

    void AssetManagerWindow::ShowBlueprintItemPopup(Vantor::Blueprint& blueprint)
    {
        if (!ImGui::BeginPopupContextItem())
            return;
        const Vantor::BlueprintID id = blueprint.ID;
        if (Assets::MenuItem(ICON_F044 " Edit") && g_BlueprintRenderer)
        {
            auto& open = g_BlueprintRenderer->OpenBlueprints;
            // Edit adds the id to the open list only once; indexing OpenGraphs creates an empty
            // graph list for a new id, which then gets "Event Graph" once.
            if (std::find(open.begin(), open.end(), id) == open.end())
                open.push_back(id);
            auto& graphs = g_BlueprintRenderer->OpenGraphs[id];
            if (std::find(graphs.begin(), graphs.end(), "Event Graph") == graphs.end())
                graphs.push_back("Event Graph");
        }
        Assets::SpacedSeparator();
        if (Assets::MenuItem(ICON_F1F8 " Delete") && g_BlueprintManager)
        {
            // Ownership of the blueprint moves out of the map and into the pushed action; an empty
            // second means the id was no longer present and nothing is recorded.
            auto entry = g_BlueprintManager->ExtractBlueprint(id);
            if (entry.second)
                Action::PushAction<Action::DeleteBlueprint>(std::move(entry.second), id);
        }
        if (Assets::MenuItem(ICON_F044 " Rename"))
        {
            // The buffer starts with the current name, and renameFrom keeps that name for the
            // field drawn after the menu.
            renameState = RenameRequested;
            renameBuffer = blueprint.Name;
            renameFrom = blueprint.Name;
        }
        ImGui::EndPopup();
    }

    void AssetManagerWindow::ShowBlueprintRenameField(Vantor::Blueprint& blueprint, uint32_t id)
    {
        ShowRenameField(blueprint.Name, renameBuffer, renameFrom, renameState, m_RenameFocusWait, false,
                        [this, &blueprint, id] { RenameBlueprint(blueprint, id); });
    }

    void AssetManagerWindow::CreateBlueprint()
    {
        if (!g_BlueprintManager)
            return;
        const Vantor::BlueprintID id = g_BlueprintManager->BlueprintIDs.GenerateID();
        if (id == 0)
            return; // no id left: the id manager reported it
        const std::string name = g_BlueprintManager->GetUniqueName("Blueprint");
        // The blueprint is stored before the action is pushed, and the action records only its id.
        g_BlueprintManager->Blueprints[id] = std::make_unique<Vantor::Blueprint>(id, name);
        Action::PushAction<Action::CreateBlueprint>(id);
    }

    void AssetManagerWindow::RenameBlueprint(Vantor::Blueprint& blueprint, uint32_t id)
    {
        // The old name is copied first, since RenameBlueprint may change the Name that this
        // reference points to.
        const std::string earlier = blueprint.Name;
        if (g_BlueprintManager && AcceptName("blueprint", renameBuffer))
        {
            const std::string result = g_BlueprintManager->RenameBlueprint(id, renameBuffer);
            // No action when the name came back unchanged or empty; for example renaming
            // "Blueprint" to "Blueprint" returns "Blueprint" and leaves the stack alone.
            if (result != earlier && !result.empty())
                Action::PushAction<Action::RenameBlueprint>(id, result, earlier);
        }
        // The rename state is cleared whether the name was refused, unchanged or applied.
        ResetRename();
    }

    // ------------------------------------------------------------------ prefabs

    void AssetManagerWindow::ShowPrefabs()
    {
        ShowSectionLabel(
            "Prefabs", PrefabsSection, prefabsOpen,
            [this] {
                if (Assets::MenuItem("Create Empty Prefab", ""))
                    CreateEmptyPrefab();
            },
            "Actions");
        if (!prefabsOpen || !g_PrefabManager)
            return;
        ImGui::Indent(25.0f);
        // Names first: a click changes the selection, never the map.
        std::vector<std::string> names;
        for (const auto& [name, prefab] : g_PrefabManager->Prefabs)
            names.push_back(name);
        for (const std::string& name : names)
        {
            ImGui::TextUnformatted(ICON_F15B);
            ImGui::SameLine();
            const bool selected = IsPrefabSelected(name);
            // A click toggles: a selected prefab is deselected and any other one is selected.
            if (Assets::Selectable(name.c_str(), selected))
            {
                if (selected)
                    DeselectPrefab(name);
                else
                    SelectPrefab(name);
            }
        }
        ImGui::Unindent(25.0f);
    }

    void AssetManagerWindow::ShowPrefabGrid()
    {
        BeginGrid();
        if (g_PrefabManager)
        {
            // The walk goes over the names of this frame: a menu item may
            // take a prefab out of the map or rename it.
            std::vector<std::string> names;
            for (const auto& [name, prefab] : g_PrefabManager->Prefabs)
                names.push_back(name);
            for (const std::string& name : names)
            {
                // Looked up again by name, since a menu on an earlier item may have deleted or
                // renamed this one.
                Vantor::ECS::Entity* prefab = g_PrefabManager->GetPrefab(name);
                if (!prefab)
                    continue;
                ImGui::PushID(static_cast<int>(prefab->ID));
                GridButton(imageIcon, name);
                ShowPrefabItemPopup(*prefab);
                // The pointer is refreshed after the menu: a Delete extracts the entry, and then
                // no rename field is drawn for it.
                if ((prefab = g_PrefabManager->GetPrefab(name)) != nullptr)
                    ShowPrefabRenameField(*prefab);
                ImGui::PopID();
                ImGui::NextColumn();
            }
        }
        ImGui::Columns(1);
    }

    void AssetManagerWindow::ShowPrefabItemPopup(Vantor::ECS::Entity& prefab)
    {
        // The fixed popup id "Edit" is kept apart per prefab by the ID scope pushed in the grid.
        if (!ImGui::BeginPopupContextItem("Edit"))
            return;
        // A copy, because Delete extracts the entry that holds this entity and Rename stores the
        // name in the buffers.
        const std::string name = prefab.Name;
        if (Assets::MenuItem("Edit##Prefabs"))
            SelectPrefab(name);
        if (Assets::MenuItem("Deselect##Prefabs"))
            DeselectPrefab(name);
        Assets::SpacedSeparator();
        if (Assets::MenuItem(ICON_F1F8 " Delete") && g_PrefabManager)
        {
            // The node handle takes the entity out of the map and is moved into the action; it is
            // empty when the name is no longer a key.
            auto entry = g_PrefabManager->Prefabs.extract(name);
            if (!entry.empty())
                Action::PushAction<Action::DeletePrefab>(std::move(entry), name);
        }
        if (Assets::MenuItem(ICON_F044 " Rename"))
        {
            renameState = RenameRequested;
            renameBuffer = name;
            renameFrom = name;
        }
        ImGui::EndPopup();
    }

    void AssetManagerWindow::ShowPrefabRenameField(Vantor::ECS::Entity& prefab)
    {
        // The name is copied before the field is drawn, so the field does not read prefab.Name
        // while the commit below renames that prefab.
        const std::string name = prefab.Name;
        ShowRenameField(name, renameBuffer, renameFrom, renameState, m_RenameFocusWait, false,
                        [this, &prefab] { RenamePrefab(prefab); });
    }

    void AssetManagerWindow::CreateEmptyPrefab()
    {
        if (!g_PrefabManager)
            return;
        // The template is made from a temporary entity named "Prefab", which
        // goes again once copied.
        const std::string name = g_PrefabManager->CreatePrefab(std::string("Prefab"));
        // An empty name means no prefab was made, and then no action is pushed.
        if (!name.empty())
            Action::PushAction<Action::CreatePrefab>(name);
    }

    void AssetManagerWindow::RenamePrefab(Vantor::ECS::Entity& prefab)
    {
        // The old name is kept, since it is the key RenamePrefab looks up and the value an undo
        // entry needs.
        const std::string old = prefab.Name;
        if (g_PrefabManager && AcceptName("prefab", renameBuffer))
        {
            const std::string result = g_PrefabManager->RenamePrefab(old, renameBuffer);
            // An action is pushed only when the returned name is non-empty and differs from the
            // old one.
            if (result != old && !result.empty())
                Action::PushAction<Action::RenamePrefab>(result, result, old);
        }
        ResetRename();
    }
}

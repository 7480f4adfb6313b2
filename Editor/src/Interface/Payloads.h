#pragma once

// Drag-and-drop payload types exchanged between the editor windows.
namespace UI::Payload
{
    // A reference to a cached material (one pointer), from the material grid to material fields.
    inline constexpr const char* MaterialRef = "MATERIAL_REF";
    // A blueprint id, from the blueprint grid to the Script block.
    inline constexpr const char* AddBlueprint = "ADD_BLUEPRINT";
    // An animation-group id, from the animation-group list to the Animator block.
    inline constexpr const char* AddAnimation = "ADD_ANIMATION";
    // A variable dragged from the blueprint editor's side bar onto its canvas.
    inline constexpr const char* AddVariableNode = "ADD_VARIABLE_NODE";
    // A hierarchy row being moved (one pointer to the dragged row's record).
    inline constexpr const char* MoveEntity = "MOVE_ENTITY";
    // A prefab's entity (one pointer), from the prefab grid onto a layer of the hierarchy.
    inline constexpr const char* AddPrefabToEntity = "ADD_PREFAB_TO_ENTITY";
    // A scene of the asset manager; no window accepts it.
    inline constexpr const char* SceneRef = "SCENE_REF";
    // A texture; accepted (and ignored) by the Audio Source block, offered by no window.
    inline constexpr const char* TextureRef = "TEXTURE_REF";
}

#pragma once

namespace Vantor::System
{
    class EntityPool;
    class Scene;
}

namespace UI
{
    // The current project's current scene, or null while none is open.
    Vantor::System::Scene* CurrentScene();
    // The entity pool of the current scene, or null.
    Vantor::System::EntityPool* CurrentEntityPool();

    // Forgets what refers to the scene's entities: the undo and redo lists,
    // the selection and the clipboard's copied ids.
    void ClearEditingState();
    // Clears the editing state when the current project or its current scene
    // is another one than at the last call.
    void FollowCurrentScene();
}

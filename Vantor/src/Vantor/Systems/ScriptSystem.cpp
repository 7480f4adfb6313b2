/*
 * Turns Script components into built blueprints. Build hands the blueprint and entity to the
 * blueprint manager and marks the script built. OnBeginPlay builds scripts that name a blueprint,
 * and OnUpdate builds any script not yet marked. Ending play clears the node script manager.
 */
#include "Vantor/Systems/ScriptSystem.h"

#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Script.h"
#include "Vantor/Events/Event.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"

namespace Vantor::ECS
{
    namespace
    {
        void Build(Script& script, EntityID entity)
        {
            if (g_BlueprintManager)
                g_BlueprintManager->Build(script.blueprint, entity);
            // The flag is set even without a blueprint manager, so such a script is not retried
            // every frame.
            script.built = true;
        }
    }

    void ScriptSystem::OnBeginPlay(ComponentManager& components)
    {
        for (EntityID entity : Entities)
        {
            Script* script = components.GetComponent<Script>(entity);
            if (script && script->blueprint != NULL_BLUEPRINT)
                Build(*script, entity);
        }
    }

    void ScriptSystem::OnEndPlay(ComponentManager& components)
    {
        // Clearing here drops every node script built during play, not only those of this system's
        // entities.
        if (NodeScript::g_NodeScriptManager)
            NodeScript::g_NodeScriptManager->Clear();
    }

    void ScriptSystem::OnUpdate(float dt, ComponentManager& components)
    {
        for (EntityID entity : Entities)
        {
            Script* script = components.GetComponent<Script>(entity);
            // Scripts added after begin play, or skipped there, are built on the first update that
            // sees them; the built flag keeps them from being rebuilt.
            if (script && !script->built)
                Build(*script, entity);
        }
    }

    void ScriptSystem::OnRender(float dt, ComponentManager& components) {}

    void ScriptSystem::OnEvent(Event& event) {}
}

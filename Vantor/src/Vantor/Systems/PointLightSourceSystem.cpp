#include "Vantor/Systems/PointLightSourceSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/Systems/SpriteSystem.h"

namespace Vantor::ECS
{
    void PointLightSourceSystem::OnBeginPlay(ComponentManager& components) {}

    void PointLightSourceSystem::OnEndPlay(ComponentManager& components) {}

    void PointLightSourceSystem::OnUpdate(float dt, ComponentManager& components) {}

    void PointLightSourceSystem::OnRender(float dt, ComponentManager& components)
    {
        if (!gv::g_RenderController)
            return;
        ForEachActive<Transform, PointLightSource>(
            Entities, components, [](const Transform& transform, const PointLightSource& light) {
                gv::g_RenderController->SubmitLightSource(transform, light);
            });
    }

    void PointLightSourceSystem::OnEvent(Event& event) {}
}

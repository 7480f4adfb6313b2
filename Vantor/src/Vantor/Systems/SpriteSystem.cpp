#include "Vantor/Systems/SpriteSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Graphics/RenderController.h"

namespace Vantor::ECS
{
    bool IsEntityActive(EntityID entity, ComponentManager& components)
    {
        if (!components.IsRegistered<Meta>())
            return true;
        ComponentArray<Meta>& metas = *components.GetComponentArray<Meta>();
        if (const Meta* meta = metas.GetData(entity))
            return meta->Active;
        metas.AddData(entity, Meta{});
        return true;
    }

    void SpriteSystem::OnBeginPlay(ComponentManager& components) {}

    void SpriteSystem::OnEndPlay(ComponentManager& components) {}

    void SpriteSystem::OnUpdate(float dt, ComponentManager& components) {}

    void SpriteSystem::OnRender(float dt, ComponentManager& components)
    {
        if (!gv::g_RenderController)
            return;
        ForEachActive<Transform, Sprite>(Entities, components, [](const Transform& transform, const Sprite& sprite) {
            gv::g_RenderController->SubmitSprite(transform, sprite, sprite.Material);
        });
    }

    void SpriteSystem::OnEvent(Event& event) {}
}

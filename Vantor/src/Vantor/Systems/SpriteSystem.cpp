/*
 * Animates sprites and submits them for drawing. OnUpdate moves each sprite through its frames by
 * its per-frame durations. OnRender hands each active entity's Transform and Sprite to the current
 * submission frame. IsEntityActive counts an entity as active when Meta is not registered. It
 * gives an entity without a Meta a default one, and that Meta's Active decides every later call.
 */
#include "Vantor/Systems/SpriteSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Graphics/FrameState.h"
#include "Vantor/Graphics/Submissions.h"

namespace Vantor::ECS
{
    bool IsEntityActive(EntityID entity, ComponentManager& components)
    {
        if (!components.IsRegistered<Meta>())
            return true;
        ComponentArray<Meta>& metas = *components.GetComponentArray<Meta>();
        if (const Meta* meta = metas.GetData(entity))
            return meta->Active;
        // Side effect: the entity gains a default Meta here.
        metas.AddData(entity, Meta{});
        return true;
    }

    void SpriteSystem::OnBeginPlay(ComponentManager& components) {}

    void SpriteSystem::OnEndPlay(ComponentManager& components) {}

    void SpriteSystem::OnUpdate(float dt, ComponentManager& components)
    {
        ForEach<Sprite>(Entities, components, [dt](EntityID, Sprite& sprite) {
            if (sprite.Frames.empty())
                return;
            const uint64_t count = sprite.Frames.size();
            // A frame index from a file or a shortened frame list wraps
            // instead of reading past the frames.
            sprite.CurrentFrame %= count;
            if (count < 2)
                return;
            // FrameTimer counts milliseconds, matching FrameDuration.
            sprite.FrameTimer += dt * 1000.0f;
            const float duration = sprite.Frames[sprite.CurrentFrame].FrameDuration;
            if (sprite.FrameTimer > duration)
            {
                sprite.CurrentFrame = (sprite.CurrentFrame + 1) % count;
                // At most one frame per update: with duration 100 and a timer of 250, the sprite
                // moves one frame and keeps 150, so it catches up over the following updates.
                sprite.FrameTimer -= duration;
            }
        });
    }

    void SpriteSystem::OnRender(float dt, ComponentManager& components)
    {
        gv::FrameState* frame = gv::SubmissionFrame();
        // Without a submission frame, nothing is submitted this render.
        if (!frame)
            return;
        ForEachActive<const Transform, const Sprite>(Entities, components, [frame](const Transform& transform, const Sprite& sprite) {
            frame->SubmitSprite(transform, sprite, sprite.Material);
        });
    }

    void SpriteSystem::OnEvent(Event& event) {}
}

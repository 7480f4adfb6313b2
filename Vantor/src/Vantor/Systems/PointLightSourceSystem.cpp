/*
 * Sends every active entity's point light to the current submission frame each render, paired with
 * its Transform. The other hooks do nothing.
 */
#include "Vantor/Systems/PointLightSourceSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Graphics/FrameState.h"
#include "Vantor/Graphics/Submissions.h"
#include "Vantor/Systems/SpriteSystem.h"

namespace Vantor::ECS
{
    void PointLightSourceSystem::OnBeginPlay(ComponentManager& components) {}

    void PointLightSourceSystem::OnEndPlay(ComponentManager& components) {}

    void PointLightSourceSystem::OnUpdate(float dt, ComponentManager& components) {}

    void PointLightSourceSystem::OnRender(float dt, ComponentManager& components)
    {
        gv::FrameState* frame = gv::SubmissionFrame();
        // With no submission frame there is nothing to submit into, so no lights are sent for this
        // render.
        if (!frame)
            return;
        // The frame pointer is captured by value, so each visited light goes to the frame fetched
        // above.
        ForEachActive<const Transform, const PointLightSource>(
            Entities, components,
            [frame](const Transform& transform, const PointLightSource& light) { frame->SubmitLightSource(transform, light); });
    }

    void PointLightSourceSystem::OnEvent(Event& event) {}
}

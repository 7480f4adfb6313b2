/*
 * Hands each entity's directional light, together with its transform, to the submission frame
 * during rendering, so lights are gathered afresh on each render pass; begin play, end play,
 * update and events do nothing.
 */
#include "Vantor/Systems/DirectionalLightSourceSystem.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/DirectionalLightSource.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Graphics/FrameState.h"
#include "Vantor/Graphics/Submissions.h"

namespace Vantor::ECS
{
    void DirectionalLightSourceSystem::OnBeginPlay(ComponentManager& components) {}

    void DirectionalLightSourceSystem::OnEndPlay(ComponentManager& components) {}

    void DirectionalLightSourceSystem::OnUpdate(float dt, ComponentManager& components) {}

    void DirectionalLightSourceSystem::OnRender(float dt, ComponentManager& components)
    {
        gv::FrameState* frame = gv::SubmissionFrame();
        // Without a submission frame nothing is submitted on this pass.
        if (!frame)
            return;
        // Lights of inactive entities light the scene too.
        for (EntityID entity : Entities)
        {
            const Transform* transform = components.ReadComponent<Transform>(entity);
            const DirectionalLightSource* light = components.GetComponent<DirectionalLightSource>(entity);
            if (transform && light)
                frame->SubmitDirectionalLight(*transform, *light);
        }
    }

    void DirectionalLightSourceSystem::OnEvent(Event& event) {}
}

// The sprite and light systems hand their components to the renderer's
// frame state.

#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "Vantor/ECS/Components/DirectionalLightSource.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/Entity.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/Systems/DirectionalLightSourceSystem.h"
#include "Vantor/Systems/PointLightSourceSystem.h"
#include "Vantor/Systems/SpriteSystem.h"
#include "support/EngineFixtures.h"

namespace
{
    // Two entities get the same sprite and both kinds of light, and only one of them is switched
    // off through its Meta component. Each system then renders over both IDs, and the frame queues
    // show which systems honour the active flag.
    TEST(SystemSubmission, ActiveSpritesAndLightsAreSubmitted)
    {
        ASSERT_TRUE(RenderTest::HasGL());
        gv::RenderController& controller = RenderTest::Controller();
        // The queues are emptied first so that the counts below hold only what this test submits.
        controller.ClearFrame();
        VantorTest::MakeMainWorld();
        Vantor::ECS::ComponentManager& components = Vantor::ECS::g_ECSManager->GetComponentManager();

        gv::Material material;
        Vantor::ECS::Entity shown("Shown");
        Vantor::ECS::Entity hidden("Hidden");
        Vantor::ECS::Sprite sprite;
        // The sprite gets one default frame and a material pointer. The material is a local, so it
        // must outlive the OnRender calls below.
        sprite.Frames.emplace_back();
        sprite.Material = &material;
        for (Vantor::ECS::Entity* entity : {&shown, &hidden})
        {
            components.AddComponent(entity->ID, sprite);
            components.AddComponent(entity->ID, Vantor::ECS::PointLightSource{});
            components.AddComponent(entity->ID, Vantor::ECS::DirectionalLightSource{});
        }
        // Only the hidden entity is switched off. Its sprite and lights stay attached, so any
        // difference in the counts comes from the flag alone.
        components.GetComponent<Vantor::ECS::Meta>(hidden.ID)->Active = false;

        Vantor::ECS::SpriteSystem sprites;
        Vantor::ECS::PointLightSourceSystem points;
        Vantor::ECS::DirectionalLightSourceSystem directionals;
        for (Vantor::ECS::System* system : {static_cast<Vantor::ECS::System*>(&sprites),
                                            static_cast<Vantor::ECS::System*>(&points),
                                            static_cast<Vantor::ECS::System*>(&directionals)})
        {
            // The entity list is set by hand, so each system iterates exactly these two IDs.
            system->Entities = {shown.ID, hidden.ID};
            system->OnRender(0.0f, components);
        }

        // Of two submissions each, the sprite and the point light arrive only for the shown
        // entity, while both directional lights arrive.
        EXPECT_EQ(controller.opaqueQueue.size(), 1u);
        EXPECT_EQ(controller.pointLights.size(), 1u);
        EXPECT_EQ(controller.directionalLights.size(), 2u) << "directional lights ignore the active flag";
        // Cleared again so that later tests in the same program start with empty queues.
        controller.ClearFrame();
    }
}

// The light and text systems' submissions, and the prefab system's
// temporary layer.

#include "SystemTestSupport.h"

#include "Vantor/ECS/Components/DirectionalLightSource.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/PointLightSource.h"
#include "Vantor/ECS/Components/Text.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/Entity.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Systems/DirectionalLightSourceSystem.h"
#include "Vantor/Systems/PointLightSourceSystem.h"
#include "Vantor/Systems/PrefabSystem.h"
#include "Vantor/Systems/TextSystem.h"
#include "support/TestSupport.h"

namespace
{
    using LightSystemTest = SystemTest::Fixture;
    using TextSystemTest = SystemTest::Fixture;
    using PrefabSystemTest = SystemTest::Fixture;

    // The font file under the source tree. It is loaded both by the fixture's renderer, which the
    // system submits to, and by the separate renderer that builds the expected vertices.
    std::string FontPath() { return VantorTest::SourceDir() + "/Editor/res/Fonts/Boogaloo.ttf"; }
}

// Two entities each carry both light kinds, and one is made inactive. Point lights submit only the
// active entity, while directional lights submit both.
TEST_F(LightSystemTest, InactiveEntitiesKeepDirectionalButNotPointLights)
{
    const Vantor::ECS::EntityID shown = MakeEntity();
    const Vantor::ECS::EntityID hidden = MakeEntity();
    for (Vantor::ECS::EntityID entity : {shown, hidden})
    {
        // The x position comes from the entity id, so the two lights differ.
        Components().GetComponent<Vantor::ECS::Transform>(entity)->Translation = {float(entity), 2.0f, 3.0f};
        Components().AddComponent(entity, Vantor::ECS::PointLightSource{});
        Components().AddComponent(entity, Vantor::ECS::DirectionalLightSource{});
    }
    Components().GetComponent<Vantor::ECS::Meta>(hidden)->Active = false;

    Vantor::ECS::PointLightSourceSystem points;
    Vantor::ECS::DirectionalLightSourceSystem directionals;
    Attach(points, {shown, hidden});
    Attach(directionals, {shown, hidden});
    points.OnRender(0.0f, Components());
    directionals.OnRender(0.0f, Components());

    ASSERT_EQ(frame.pointLights.size(), 1u);
    EXPECT_EQ(frame.directionalLights.size(), 2u);
}

TEST_F(TextSystemTest, TextIsPlacedAtItsOffsetAndScale)
{
    ASSERT_TRUE(text.LoadFont(FontPath()));
    const Vantor::ECS::EntityID written = MakeEntity();
    const Vantor::ECS::EntityID blank = MakeEntity();
    const Vantor::ECS::EntityID hidden = MakeEntity();
    Vantor::ECS::Text label;
    label.font = FontPath();
    label.String = "Hi";
    label.Offset = {0.0f, 1.0f, 0.0f};
    label.Scale = {2.0f, 2.0f, 1.0f};
    for (Vantor::ECS::EntityID entity : {written, blank, hidden})
    {
        Vantor::ECS::Transform& transform = *Components().GetComponent<Vantor::ECS::Transform>(entity);
        transform.Translation = {3.0f, 4.0f, 0.0f};
        transform.Scale = {5.0f, 5.0f, 5.0f};
        Components().AddComponent(entity, label);
    }
    // Of the three copies of the label, one gets an empty string and one an inactive Meta, so only
    // the first should draw.
    Components().GetComponent<Vantor::ECS::Text>(blank)->String.clear();
    Components().GetComponent<Vantor::ECS::Meta>(hidden)->Active = false;

    Vantor::ECS::TextSystem system;
    Attach(system, {written, blank, hidden});
    system.OnRender(0.0f, Components());

    // The expected batch comes from a second renderer. It is given the entity translation plus the
    // offset, (3, 4) + (0, 1) = (3, 5), and the label's own scale instead of the entity's 5.
    gv::TextRenderer expected;
    ASSERT_TRUE(expected.LoadFont(FontPath()));
    Vantor::ECS::Transform at;
    at.Translation = {3.0f, 5.0f, 0.0f};
    at.Scale = label.Scale;
    ASSERT_GT(expected.SubmitText(at, label), 0);
    EXPECT_EQ(text.GetWorldBatch().commands.size(), 1u) << "one string: blank and inactive texts draw nothing";
    EXPECT_EQ(text.GetWorldBatch().vertices, expected.GetWorldBatch().vertices);
    // The text goes only to the world batch, so the screen batch stays empty.
    EXPECT_TRUE(text.GetScreenBatch().vertices.empty());
}

TEST_F(PrefabSystemTest, EachBeginOfPlayLeavesOneTempLayerAndEndOfPlayRemovesIt)
{
    Vantor::System::EntityPool& pool = *Vantor::System::g_EntityPool;
    Vantor::ECS::Entity sceneLayer("Scene Layer");
    const Vantor::ECS::EntityID scene = sceneLayer.ID;
    // The scene layer is placed at index 0. After each begin play the temporary layer is at the
    // front and the scene layer at the back.
    pool.AddLayer(std::move(sceneLayer), 0);
    const size_t before = pool.Layers.size();
    Vantor::ECS::PrefabSystem system;

    // Begin play runs twice, to check that the second run does not add a second temporary layer.
    for (int play = 1; play <= 2; ++play)
    {
        SCOPED_TRACE(play);
        system.OnBeginPlay(Components());
        ASSERT_EQ(pool.Layers.size(), before + 1) << "at most one temporary layer";
        const Vantor::ECS::EntityID layer = pool.Layers.front();
        EXPECT_EQ(pool.GetEntity(layer).Name, "Temp Layer");
        EXPECT_EQ(pool.Layers.back(), scene);
        // Disabled: only the systems of every entity keep it.
        for (Vantor::ECS::System* any : Vantor::ECS::g_ECSManager->GetSystems())
            EXPECT_TRUE(!any->Entities.contains(layer) || dynamic_cast<Vantor::ECS::PrefabSystem*>(any));
    }

    // End play removes the temporary layer, leaving the layer list holding exactly the scene
    // layer.
    system.OnEndPlay(Components());
    EXPECT_EQ(pool.Layers.size(), before);
    for (Vantor::ECS::EntityID layer : pool.Layers)
        EXPECT_NE(pool.GetEntity(layer).Name, "Temp Layer");
    EXPECT_EQ(pool.Layers, std::vector<Vantor::ECS::EntityID>{scene});
}

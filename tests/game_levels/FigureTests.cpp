// How the fighters of each boss level are drawn: one quad each, from their
// animation, turned to face the camera so that the steep view does not slant
// them.

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "LevelFixture.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Prefab/PrefabManager.h"

namespace GameTest
{
    namespace
    {
        using namespace Vantor::ECS;

        class Figures : public Level
        {
        };
    }

    TEST_F(Figures, TheBossAndThePlayerFaceTheCameraAndTheBossIsDrawnOnce)
    {
        for (const char* scene : {"Level_1", "Level_2", "Level_3"})
        {
            SCOPED_TRACE(scene);
            Start(scene);
            // The camera looks along the conjugate of its orientation applied to -z.
            const glm::quat orientation = glm::normalize(Vantor::Graphics::g_Camera->Orientation);
            const glm::vec3 view = glm::conjugate(orientation) * glm::vec3(0.0f, 0.0f, -1.0f);
            for (EntityID figure : {boss, player})
            {
                SCOPED_TRACE(Name(figure));
                Transform transform = *Get<Transform>(figure);
                transform.UpdateModelMatrix();
                const glm::vec3 facing = glm::normalize(glm::vec3(transform.model[2]));
                EXPECT_GT(glm::dot(facing, -view), 0.9999f);
            }
            // The animation draws the boss; a sprite of its whole sheet would
            // be drawn over it.
            EXPECT_NE(Get<Animator>(boss), nullptr);
            EXPECT_EQ(Get<Sprite>(boss), nullptr);
        }
        // The figures the bosses call up stand the same way.
        for (const char* prefab : {"Boss2Clone", "Boss3Minion"})
        {
            SCOPED_TRACE(prefab);
            Vantor::ECS::Entity* figure = Vantor::g_PrefabManager->GetPrefab(prefab);
            ASSERT_NE(figure, nullptr);
            EXPECT_EQ(figure->GetComponent<Sprite>(), nullptr);
            EXPECT_FLOAT_EQ(figure->GetComponent<Transform>()->Rotation.x, Get<Transform>(boss)->Rotation.x);
        }
    }
}

#include "Vantor/Systems/Scripting/Boss3System.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Boss3.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Systems/Scripting/BossFrame.h"

namespace Vantor::ECS
{
    void Boss3System::OnBeginPlay(ComponentManager& components)
    {
        const EntitySet walk = Entities;
        for (EntityID entity : walk)
        {
            CompleteEnemyComponents(components, entity, false);
            SetGlobal("GAMEOVER", false);
            if (Boss3* boss = components.GetComponent<Boss3>(entity))
                CompleteProjectilePrefab(boss->projectilePrefab, "Boss3Projectile");
        }
    }

    void Boss3System::OnEndPlay(ComponentManager& components) {}

    void Boss3System::OnUpdate(float dt, ComponentManager& components)
    {
        RunBossFrame<Boss3>(
            *this, dt, components,
            [this](Boss3& boss, EntityID entity, ComponentManager& world) {
                if (boss.phase == 0)
                    PHASE1(boss, entity, world);
                else if (boss.phase == 1)
                    PHASE2(boss, entity, world);
                else if (boss.phase == 2)
                    PHASE3(boss, entity, world);
            },
            "GAMEOVER");
    }

    void Boss3System::PHASE1(Boss3& boss, EntityID entity, ComponentManager& components) {}

    void Boss3System::PHASE2(Boss3& boss, EntityID entity, ComponentManager& components) {}

    void Boss3System::PHASE3(Boss3& boss, EntityID entity, ComponentManager& components) {}

    void Boss3System::OnRender(float dt, ComponentManager& components) {}

    void Boss3System::OnEvent(Event& event) {}
}

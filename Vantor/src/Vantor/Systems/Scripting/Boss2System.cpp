#include "Vantor/Systems/Scripting/Boss2System.h"

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Boss2.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Systems/Scripting/BossFrame.h"

namespace Vantor::ECS
{
    void Boss2System::OnBeginPlay(ComponentManager& components)
    {
        BeginEnemyPlay(Entities, components, &Boss2::meteorPrefab, "Boss2Projectile", false);
    }

    void Boss2System::OnEndPlay(ComponentManager& components) {}

    void Boss2System::OnUpdate(float dt, ComponentManager& components)
    {
        // These two keep running while the game is paused, like stateTimer.
        blurTimer += dt;
        teleportTimer += dt;
        RunBossFrame<Boss2>(*this, dt, components, [this](Boss2& boss, EntityID entity, ComponentManager& world) {
            if (boss.phase == 0)
                PHASE1(boss, entity, world);
            else if (boss.phase == 1)
                PHASE2(boss, entity, world);
        });
    }

    void Boss2System::PHASE1(Boss2& boss, EntityID entity, ComponentManager& components) {}

    void Boss2System::PHASE2(Boss2& boss, EntityID entity, ComponentManager& components) {}

    void Boss2System::OnRender(float dt, ComponentManager& components) {}

    void Boss2System::OnEvent(Event& event) {}
}

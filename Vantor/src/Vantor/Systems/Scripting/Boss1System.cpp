#include "Vantor/Systems/Scripting/Boss1System.h"

#include "Vantor/AI/GridMesh.h"
#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Boss1.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Systems/Scripting/BossFrame.h"

namespace Vantor::ECS
{
    void Boss1System::OnBeginPlay(ComponentManager& components)
    {
        const EntitySet walk = Entities;
        for (EntityID entity : walk)
        {
            // The first boss's arena replaces the project's grid.
            if (AI::g_GridMesh)
            {
                AI::g_GridMesh->position = {-20.0f, 0.0f, -48.5f};
                AI::g_GridMesh->cellHalfSize = {1.0f, 1.0f};
                AI::g_GridMesh->rows = 30;
                AI::g_GridMesh->columns = 30;
                AI::g_GridMesh->CreateGrid();
            }
            CompleteEnemyComponents(components, entity, false);
            if (Boss1* boss = components.GetComponent<Boss1>(entity))
                CompleteProjectilePrefab(boss->projectilePrefab, "Boss1Projectile");
        }
    }

    void Boss1System::OnEndPlay(ComponentManager& components) {}

    void Boss1System::OnUpdate(float dt, ComponentManager& components)
    {
        RunBossFrame<Boss1>(*this, dt, components, [this](Boss1& boss, EntityID entity, ComponentManager& world) {
            if (boss.phase == 0)
                PHASE1(boss, entity, world);
            else if (boss.phase == 1)
                PHASE2(boss, entity, world);
        });
    }

    void Boss1System::PHASE1(Boss1& boss, EntityID entity, ComponentManager& components) {}

    void Boss1System::PHASE2(Boss1& boss, EntityID entity, ComponentManager& components) {}

    void Boss1System::OnRender(float dt, ComponentManager& components) {}

    void Boss1System::OnEvent(Event& event) {}
}

/*
 * Runs a per-minion state machine over states 0 idle, 1 attack, 5 dying and 6 dead, with a stage
 * field in each minion. Stage 0 is a state's entry (start its clip and set the agent's mode),
 * stage 1 is its running pass, and stage 2 is an exit pass that each handler returns from at once.
 * A handler only writes nextState. On the following update OnUpdate sees the difference, runs the
 * exit pass, then copies nextState into state with stage 0, so the new state's entry runs one
 * update after that. Idle turns to attack when the target is in range and the attack timer exceeds
 * 2. Attack fires one shot during frames 23 to 25 and returns to idle when its clip finishes. Zero
 * health leads to dying, then dead.
 */
#include "Vantor/Systems/Scripting/MinionSystem.h"

#include <cmath>

#include "Vantor/ECS/ComponentManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Minion.h"
#include "Vantor/ECS/Components/NavAgent.h"
#include "Vantor/ECS/Components/Projectile.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Events/Event.h"
#include "Vantor/Log.h"
#include "Vantor/Systems/Scripting/BossFrame.h"

namespace Vantor::ECS
{
    namespace
    {
        // The values are the stored state numbers; any other state falls to the switch's default
        // and does nothing.
        enum MinionState : int32_t
        {
            kIdle = 0,
            kAttack = 1,
            kDying = 5,
            kDead = 6,
        };

        // The minion's animator, agent and transforms, any of which may be missing.
        struct MinionRecords
        {
            Animator* animator;
            NavAgent* agent;
            const Transform* transform;
            const Transform* target; // the agent's target, when it is live
        };

        // The records are fetched afresh on every handler call.
        MinionRecords RecordsOf(ComponentManager& components, EntityID entity)
        {
            MinionRecords records{components.GetComponent<Animator>(entity), components.GetComponent<NavAgent>(entity),
                                  components.ReadComponent<Transform>(entity), nullptr};
            // The target's Transform is read only while its id is live, so a deleted target leaves
            // target null and idle stops testing range.
            if (records.agent && IsLive(records.agent->target))
                records.target = components.ReadComponent<Transform>(records.agent->target);
            return records;
        }

        // Clip start and the hold mode of the state entries.
        void Enter(MinionRecords& records, uint64_t clip, bool finished)
        {
            if (records.animator)
                StartClip(*records.animator, clip, finished);
            if (records.agent)
                records.agent->mode = 1;
        }

        // Faces the target: the sprite is flipped while the target stands at
        // a greater x.
        void FaceTarget(MinionRecords& records)
        {
            if (records.animator && records.target && records.transform)
                records.animator->flip =
                    records.target->GetGlobalPosition().x - records.transform->GetGlobalPosition().x > 0.0f;
        }

        // An entity without Health never counts as dead.
        bool IsDead(ComponentManager& components, EntityID entity)
        {
            const Health* health = components.GetComponent<Health>(entity);
            return health && health->CurrentHealth <= 0.0f;
        }

        void SetSide(ComponentManager& components, EntityID entity, EntityType side)
        {
            if (Collision* collision = components.GetComponent<Collision>(entity))
                collision->EntityType = side;
        }
    }

    void MinionSystem::OnBeginPlay(ComponentManager& components)
    {
        BeginEnemyPlay(Entities, components, &Minion::skill_prefab, "Boss1Projectile", true);
    }

    void MinionSystem::OnEndPlay(ComponentManager& components) {}

    void MinionSystem::OnUpdate(float dt, ComponentManager& components)
    {
        deltaTime = dt;
        stateTimer += dt;
        const EntitySet walk = Entities;
        for (EntityID entity : walk)
        {
            Minion* minion = components.GetComponent<Minion>(entity);
            if (!minion)
                continue;
            // The attack timer advances before the pause check, so it keeps counting while
            // GLOBAL_PAUSE is set. The handlers and the state switch are skipped during the pause.
            minion->attack_timer += dt;
            const int32_t state = minion->state;
            // changed compares the values held at the start of this update, so a nextState written
            // by a handler this update is acted on only in the next one.
            const bool changed = minion->nextState != state;
            if (GlobalFlag("GLOBAL_PAUSE"))
                continue;
            VANTOR_CORE_INFO("stateChanged1 {0}", changed);
            // Stage 2 makes the current handler run its exit pass and return.
            if (changed)
                minion->stateStage = 2;
            switch (state)
            {
            case kIdle:
                IDLE(*minion, entity, components);
                break;
            case kAttack:
                ATTACK(*minion, entity, components);
                break;
            case kDying:
                DYING(*minion, entity, components);
                break;
            case kDead:
                DEAD(*minion, entity, components);
                break;
            default:
                break;
            }
            VANTOR_CORE_INFO("stateChanged2 {0}", changed);
            // The Minion is fetched again after the handler, and the switch is skipped when the
            // entity no longer has one.
            minion = components.GetComponent<Minion>(entity);
            if (changed && minion)
            {
                VANTOR_CORE_INFO("Setting next state");
                minion->state = minion->nextState;
                minion->stateStage = 0;
            }
        }
    }

    void MinionSystem::IDLE(Minion& minion, EntityID entity, ComponentManager& components)
    {
        MinionRecords records = RecordsOf(components, entity);
        if (minion.stateStage == 0)
        {
            Enter(records, 0, true);
            VANTOR_CORE_INFO("MINION INIT IDLE");
            minion.stateStage = 1;
            return;
        }
        if (minion.stateStage == 2)
        {
            VANTOR_CORE_INFO("EXIT");
            return;
        }
        FaceTarget(records);
        if (IsDead(components, entity))
        {
            minion.nextState = kDying;
            return;
        }
        if (!records.target || !records.transform)
            return;
        // The distance runs from the target's local Translation to the minion's world position, in
        // all three axes. For d = (3, 0, 4) it is 5, compared with attack_range.
        const vek::Vector3<float> d = records.target->Translation - records.transform->GetGlobalPosition();
        if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= minion.attack_range && minion.attack_timer > 2.0f)
        {
            // The timer is zeroed on the move to attack, so the next attack needs another two
            // seconds.
            minion.nextState = kAttack;
            minion.attack_timer = 0.0f;
            VANTOR_CORE_INFO("attack");
        }
    }

    void MinionSystem::ATTACK(Minion& minion, EntityID entity, ComponentManager& components)
    {
        VANTOR_CORE_INFO("ATTACK");
        MinionRecords records = RecordsOf(components, entity);
        if (minion.stateStage == 0)
        {
            Enter(records, 1, false);
            VANTOR_CORE_INFO("MINION INIT ATK");
            minion.stateStage = 1;
            return;
        }
        if (minion.stateStage == 2)
            return;
        FaceTarget(records);
        if (IsDead(components, entity))
        {
            minion.nextState = kDying;
            return;
        }
        if (!records.animator)
            return;
        const uint64_t frame = records.animator->currentFrame;
        // The window spans three frames and may last several updates. shotCount of 0 allows a
        // single shot per attack until it is reset when the clip finishes.
        if (frame >= 23 && frame <= 25 && minion.shotCount == 0 && records.target && records.transform)
        {
            PlayCue("BossFire", 0.5f);
            minion.shotCount += 1;
            targetPosition = records.target->GetGlobalPosition();
            const vek::Vector3<float> m = records.transform->GetGlobalPosition();
            const vek::Vector3<float> d = targetPosition - m;
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // The shot starts 2 units from the minion toward the target. For a minion at (0, 0, 0)
            // and a target at (6, 0, 8), the length is 10 and from is (1.2, 0, 1.6). When the two
            // positions coincide, it starts at the minion.
            const vek::Vector3<float> from = length > 0.0f ? m + d * (2.0f / length) : m;
            Shoot(minion, from, targetPosition);
        }
        if (records.animator->finished)
        {
            minion.shotCount = 0;
            minion.nextState = kIdle;
        }
    }

    void MinionSystem::Shoot(const Minion& minion, const vek::Vector3<float>& from, const vek::Vector3<float>& to)
    {
        const float speed = minion.shotSpeed;
        SpawnPrefab(minion.skill_prefab, [&](Entity& shot) {
            if (Transform* transform = shot.GetComponent<Transform>())
            {
                transform->Translation = from;
                transform->Translation.y = 1.2f;
                transform->Scale.x = 2.0f;
                transform->Scale.y = 2.0f;
                transform->Rotation.x = -0.7853982f;
                transform->Rotation.y = 0.0f;
            }
            const float dx = to.x - from.x;
            const float dz = to.z - from.z;
            // The added 1 keeps the root at least 1, so the division never fails. It also makes
            // the horizontal speed a little below shotSpeed. For dx = 3 and dz = 4, h = 1/sqrt(26)
            // and the speed is shotSpeed times 5/sqrt(26), about 0.98 of it.
            const float h = 1.0f / std::sqrt(dx * dx + 1.0f + dz * dz);
            if (RigidBody* body = shot.GetComponent<RigidBody>())
                body->Velocity = {speed * h * dx, 0.0f, speed * h * dz};
            if (Projectile* projectile = shot.GetComponent<Projectile>())
            {
                projectile->ScaleModifier = 0.0f;
                projectile->EnableGravity = false;
                projectile->homing = false;
                projectile->alignToVelocity = false;
                projectile->damage = 10.0f;
                projectile->impactSound = "Explosion";
            }
        });
    }

    void MinionSystem::DYING(Minion& minion, EntityID entity, ComponentManager& components)
    {
        VANTOR_CORE_INFO("DYING");
        MinionRecords records = RecordsOf(components, entity);
        if (minion.stateStage == 0)
        {
            // The minion and its first child are switched to the FRIENDLY side when dying begins.
            if (const Meta* meta = components.GetComponent<Meta>(entity); meta && !meta->children.empty())
                SetSide(components, meta->children.front(), EntityType::FRIENDLY);
            SetSide(components, entity, EntityType::FRIENDLY);
            Enter(records, 3, false);
            minion.stateStage = 1;
            return;
        }
        if (minion.stateStage == 2)
            return;
        // Clip 4 starts as soon as the dying clip finishes. DEAD's entry starts it again one
        // update later.
        if (records.animator && records.animator->finished)
        {
            minion.nextState = kDead;
            StartClip(*records.animator, 4, true);
        }
    }

    void MinionSystem::DEAD(Minion& minion, EntityID entity, ComponentManager& components)
    {
        // Only the entry does work here. No nextState is ever written, so dead is final.
        if (minion.stateStage != 0)
            return;
        MinionRecords records = RecordsOf(components, entity);
        Enter(records, 4, true);
        minion.stateStage = 1;
    }

    void MinionSystem::OnRender(float dt, ComponentManager& components) {}

    void MinionSystem::OnEvent(Event& event) {}
}

#pragma once

// A boss level of the shipped game, loaded and started: the boss and the
// player by name, the spawns below the first layer, the boss's clips.

#include <stdexcept>
#include <string>
#include <vector>

#include "support/GameFixture.h"
#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/EntityPool/EntityPool.h"

namespace GameTest
{
    class Level : public Game
    {
    protected:
        void Start(const std::string& scene)
        {
            Load();
            Play(scene);
            boss = Named("Boss");
            player = Named("Player");
            ASSERT_NE(boss, Vantor::ECS::NULL_ENTITY);
            ASSERT_NE(player, Vantor::ECS::NULL_ENTITY);
        }

        // The main world's system of that type.
        template <typename S>
        static S& SystemOf()
        {
            for (Vantor::ECS::System* system : Vantor::ECS::g_ECSManager->GetSystems())
                if (auto* found = dynamic_cast<S*>(system))
                    return *found;
            throw std::logic_error("no such system");
        }

        // The inner face of the named arena wall along its axis (x, or z when
        // not alongX), facing the arena: side 1 for its high face, -1 for its low.
        static float WallFace(const char* wall, bool alongX, float side)
        {
            const Vantor::ECS::EntityID id = Named(wall);
            const auto* at = Get<Vantor::ECS::Transform>(id);
            const auto* collision = Get<Vantor::ECS::Collision>(id);
            const auto* box = collision ? std::get_if<Vantor::ECS::AABBShape>(&collision->Collider) : nullptr;
            if (!at || !box)
                return 0.0f;
            return alongX ? at->Translation.x + side * box->Extents.x : at->Translation.z + side * box->Extents.y;
        }

        float PlayerHealth() const { return Get<Vantor::ECS::Health>(player)->CurrentHealth; }

        // Enemy projectiles touching the player no longer hurt it (its
        // blueprint's hit cooldown never runs out), so that only the attack a
        // test looks at deals damage.
        void WithoutContactDamage() const
        {
            Vantor::VariableData* cooldown = Vantor::g_VariableManager->GetLocalVariable(player, "HitCooldown");
            ASSERT_NE(cooldown, nullptr);
            cooldown->Value = 1e9f;
        }

        // A still box of the arena's kind (a copy of its north wall's
        // collider and body) with its centre and half extents on the ground.
        EntityID AddWall(const std::string& name, float x, float z, float halfX, float halfZ)
        {
            const EntityID model = Named("WallNorth");
            const EntityID wall = Vantor::System::g_EntityPool->CreateEntity(
                Vantor::System::g_EntityPool->Layers.front(), VantorTest::kEnd, name);
            Vantor::ECS::Collision collision = *Get<Vantor::ECS::Collision>(model);
            collision.Collider = Vantor::ECS::AABBShape{.Extents = {halfX, halfZ}};
            collision.Offset = {0.0f, 0.0f, 0.0f};
            Vantor::ECS::g_ECSManager->AddComponent(wall, collision);
            Vantor::ECS::g_ECSManager->AddComponent(wall, *Get<Vantor::ECS::RigidBody>(model));
            Place(wall, {x, Get<Vantor::ECS::Transform>(model)->Translation.y, z});
            return wall;
        }

        // Live entities below the first layer (where spawns go) that carry a
        // projectile record.
        static size_t Projectiles()
        {
            const Vantor::ECS::EntityID layer = Vantor::System::g_EntityPool->Layers.front();
            size_t count = 0;
            for (Vantor::ECS::EntityID child : Get<Vantor::ECS::Meta>(layer)->children)
                count += Get<Vantor::ECS::Projectile>(child) != nullptr;
            return count;
        }

        struct Clip
        {
            size_t Number;
            size_t Frames; // at least
        };

        // The entity's animation group has each clip with at least its frames.
        static void ExpectClips(Vantor::ECS::EntityID entity, std::initializer_list<Clip> needs)
        {
            const auto group = Get<Vantor::ECS::Animator>(entity)->group;
            ASSERT_TRUE(Vantor::System::g_AnimationManager->HasAnimationGroup(group));
            const auto& clips = Vantor::System::g_AnimationManager->AnimationGroups.at(group).Animations;
            for (const Clip& need : needs)
            {
                SCOPED_TRACE(need.Number);
                ASSERT_LT(need.Number, clips.size());
                EXPECT_GE(clips[need.Number].Frames.size(), need.Frames);
            }
        }

        // Nothing the fight looked up was missing or of another type.
        static void ExpectNoGameplayWarnings()
        {
            for (const std::string& warning : ProjectTest::Warnings())
                EXPECT_NE(warning.rfind("Gameplay", 0), 0u) << warning;
        }

        Vantor::ECS::EntityID boss = Vantor::ECS::NULL_ENTITY;
        Vantor::ECS::EntityID player = Vantor::ECS::NULL_ENTITY;
    };
}

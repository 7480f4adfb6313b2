#pragma once

#include <array>
#include <cstddef>

#include <imgui.h>

#include "Vantor/ECS/Types.h"
#include "Window/Window.h"

namespace Vantor::ECS
{
    class Entity;
}

namespace UI
{
    // Shows what each selected entity and prefab is made of, in a docked
    // sub-window per selection: its name and id, whether an entity is
    // active, a collapsible block for every component it has, always in the
    // same order (closing a block deletes that component), and a menu that
    // gives it more components with default values. A selection whose entity
    // or prefab is gone is dropped.
    class InspectorWindow : public Window
    {
    public:
        // The component kinds that have a shown flag, in the order of the flags.
        enum Kind : size_t
        {
            TransformKind,
            SpriteKind,
            CollisionKind,
            AnimatorKind,
            ParticleEmitterKind,
            RigidBodyKind,
            AudioSourceKind,
            AudioListenerKind,
            PointLightSourceKind,
            DirectionalLightSourceKind,
            TextKind,
            NavAgentKind,
            ButtonKind,
            HealthKind,
            ScriptKind,
            Boss1Kind,
            Boss2Kind,
            Boss3Kind,
            ProjectileKind,
            MinionKind,
            MarkerKind,
            PlayerDeadKind,
            PlayerKind,
            Boss1DeadKind,
            Boss2DeadKind,
            Boss3DeadKind,
            GameEndingKind,
            KindCount
        };

        InspectorWindow() : Window("Inspector") {}

        void Init() override;
        void Show() override;
        void Shutdown() override;

        void ShowEntity(Vantor::ECS::Entity& entity);
        void ShowPrefab(Vantor::ECS::Entity& prefab);
        // Draws a block per component of the entity. Deleting a component of a
        // prefab's entity keeps that entity out of every system.
        void ShowComponents(Vantor::ECS::Entity& entity, bool prefab = false);
        void ShowAddComponentMenu(Vantor::ECS::Entity& entity);
        void ShowAddPrefabComponentMenu(Vantor::ECS::Entity& prefab);

        // Each puts a menu entry that gives the entity that component on a
        // click; the entry is ticked, and does nothing, while *shown is set.
        static void AddParticles(Vantor::ECS::Entity& entity, const bool* shown);
        static void AddBoss2(Vantor::ECS::Entity& entity, const bool* shown);
        static void AddBoss3(Vantor::ECS::Entity& entity, const bool* shown);
        static void AddProjectile(Vantor::ECS::Entity& entity, const bool* shown);
        static void AddPrefabParticles(Vantor::ECS::Entity& prefab, const bool* shown);
        static void AddPrefabBoss1(Vantor::ECS::Entity& prefab, const bool* shown);
        static void AddPrefabBoss2(Vantor::ECS::Entity& prefab, const bool* shown);
        static void AddPrefabBoss3(Vantor::ECS::Entity& prefab, const bool* shown);
        static void AddPrefabProjectile(Vantor::ECS::Entity& prefab, const bool* shown);
        static void AddPrefabMinion(Vantor::ECS::Entity& prefab, const bool* shown);

        // The id of the dock space the sub-windows dock into.
        ImGuiID DockSpaceId = 0;
        // Whether the entity drawn last has each kind of component; shared by
        // every sub-window, cleared when a component's block is closed.
        std::array<bool, KindCount> Shown{};

    private:
        // The menu of an entity (prefab false) or a prefab.
        void AddComponentMenu(Vantor::ECS::Entity& entity, bool prefab);
    };
}

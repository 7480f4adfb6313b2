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
    // The components of every selected entity and prefab, one docked
    // sub-window each: name and id, the active check box (entities only), one
    // pane per component in a fixed order, whose close button removes the
    // component, and a menu that adds components with their starting values.
    // Selected ids and names that no longer exist leave the selection.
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
        // The panes of the entity's components. A prefab's entity stays out of
        // every system when a pane removes one of its components.
        void ShowComponents(Vantor::ECS::Entity& entity, bool prefab = false);
        void ShowAddComponentMenu(Vantor::ECS::Entity& entity);
        void ShowAddPrefabComponentMenu(Vantor::ECS::Entity& prefab);

        // Menu items that add one component when it is absent and the item is
        // clicked; the flag tells whether it is present.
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
        // every sub-window, cleared by a pane's close button.
        std::array<bool, KindCount> Shown{};

    private:
        // The menu of an entity (prefab false) or a prefab.
        void AddComponentMenu(Vantor::ECS::Entity& entity, bool prefab);
    };
}

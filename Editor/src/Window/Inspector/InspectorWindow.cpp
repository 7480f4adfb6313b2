/*
 * Draws the inspector: one window with a dock space, and one docked sub-window for each selected
 * entity still in the entity pool and each selected prefab name the prefab manager knows. Each
 * sub-window lists the entity's components through ComponentBlock, which writes into the member
 * array Shown whether each kind is present. The add-component menu drawn after it in the same
 * frame ticks entries from those same flags, so Shown always reflects the entity currently drawn
 * even though all sub-windows share it. Adding or removing a component on a prefab disables its
 * entity again, and selections whose target is gone are dropped after the loops.
 */
#include "Window/Inspector/InspectorWindow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Entity/Selection.h"
#include "Interface/IconGlyphs.h"
#include "Interface/ItemProbe.h"
#include "Kits/Docking/Docking.h"
#include "Vantor/AI/GridMesh.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/Entity.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Window/DrawComponent/DrawComponent.h"
#include "Window/DrawComponent/BlockRows.h"

namespace UI
{
    namespace
    {
        using namespace Vantor::ECS;

        // Colour of the prefab labels and of the prefab glyph in ShowPrefab.
        const ImVec4 s_PrefabColour(255.0f / 255.0f, 131.0f / 255.0f, 130.0f / 255.0f, 224.0f / 255.0f);

        // Looks T up through the global ECS manager; callers treat a null result as "the entity
        // has no T".
        template <typename T>
        T* ComponentOf(EntityID entity)
        {
            return g_ECSManager->GetComponentManager().GetComponent<T>(entity);
        }

        // A sprite of one plain frame with the "DEFAULT" material (none when
        // that is not loaded).
        Sprite StartingSprite()
        {
            Sprite sprite;
            sprite.Frames.emplace_back();
            sprite.Material = Vantor::System::ResourceManager<gv::Material, std::string>::Get("DEFAULT");
            return sprite;
        }

        // A menu entry, ticked while the entity has a T. A left click on an
        // unticked entry in this frame gives the entity the T that make
        // builds; a prefab's entity is disabled again afterwards, so that no
        // system picks it up. True when a T was added.
        template <typename T, typename Make>
        bool AddItem(const char* label, Entity& entity, bool shown, bool prefab, Make&& make)
        {
            ImGui::MenuItem(label, nullptr, shown, true);
            Probe::Item(label);
            // The entry is inert when already ticked, when it was not left-clicked this frame, or
            // when the entity is NULL_ENTITY. MenuItem's own return value is unused; the click is
            // read from the last item after the probe has recorded it.
            if (shown || !ImGui::IsItemClicked(ImGuiMouseButton_Left) || entity.ID == NULL_ENTITY)
                return false;
            // make runs only here, so a factory such as StartingSprite does its resource lookup
            // only when a component is really added.
            entity.AddComponent<T>(make());
            if (prefab)
                g_ECSManager->DisableEntity(entity.ID);
            return true;
        }

        // Same entry, adding a value-initialised T.
        template <typename T>
        bool AddItem(const char* label, Entity& entity, bool shown, bool prefab)
        {
            return AddItem<T>(label, entity, shown, prefab, [] { return T{}; });
        }

        // Draws the entity's T, if it has one. Closing its header clears
        // `shown`; the T is then deleted, once beforeRemoval has released
        // what the record holds (an audio source's channel).
        template <typename T, typename Draw, typename BeforeRemoval>
        void ComponentBlock(EntityID entity, bool& shown, bool prefab, Draw&& draw, BeforeRemoval&& beforeRemoval)
        {
            // shown is rewritten from the component's presence every call, so a flag left over
            // from another entity never survives into this one.
            T* component = ComponentOf<T>(entity);
            shown = component != nullptr;
            if (!component)
                return;
            // The draw callback may clear shown through the pointer when its header's close button
            // is used; removal then follows in this same frame.
            draw(*component, &shown);
            if (shown)
                return;
            // beforeRemoval still sees the live component, since RemoveComponent comes only after
            // it.
            beforeRemoval(*component);
            g_ECSManager->RemoveComponent<T>(entity);
            if (prefab)
                g_ECSManager->DisableEntity(entity);
        }

        // Same block with nothing to release before removal.
        template <typename T, typename Draw>
        void ComponentBlock(EntityID entity, bool& shown, bool prefab, Draw&& draw)
        {
            ComponentBlock<T>(entity, shown, prefab, std::forward<Draw>(draw), [](T&) {});
        }

        // Components without fields: only a header that can be closed.
        template <typename T>
        void TagBlock(EntityID entity, bool& shown, bool prefab, const char* label)
        {
            ComponentBlock<T>(entity, shown, prefab,
                             [label](T&, bool* open) { DrawComponent::Rows::Header(label, open, true); });
        }

        // For an entity "Enemy" with ID 12 this gives "Enemy: 12###12". ImGui uses only the text
        // after "###" as the window id, so a rename keeps the same window, dock slot and position.
        std::string SubWindowLabel(const Entity& entity)
        {
            const std::string id = std::to_string(entity.ID);
            return entity.Name + ": " + id + "###" + id;
        }

        // Begins the "Add Component(s)" menu; true while it is open. The test
        // probe records the entry only while the menu is closed, because an
        // open menu is itself the current window.
        bool BeginAddMenu()
        {
            const bool open = ImGui::BeginMenu("Add Component(s)");
            if (!open)
                Probe::Item("Add Component(s)");
            return open;
        }

        // Removes only the first match and does nothing when the id is absent.
        void EraseFirst(std::vector<EntityID>& list, EntityID entity)
        {
            const auto found = std::find(list.begin(), list.end(), entity);
            if (found != list.end())
                list.erase(found);
        }
    }

    void InspectorWindow::Init() {}

    void InspectorWindow::Shutdown() {}

    void InspectorWindow::Show()
    {
        // A closed inspector skips both Begin and End, keeping them paired.
        if (!Open)
            return;
        if (ImGui::Begin(Name.c_str(), nullptr, Flags))
        {
            // The id comes from the string inside this window's id stack, so it is the same every
            // frame and every sub-window docks into one place.
            DockSpaceId = ImGui::GetID("InspectorDockSpace");
            Docking::DockSpace(DockSpaceId);

            // With no pool, every selected id counts as stale and the selection empties this
            // frame.
            Vantor::System::EntityPool* pool = Vantor::System::g_EntityPool.get();
            if (g_SelectedEntities)
            {
                std::vector<EntityID>& selection = *g_SelectedEntities;
                // Gone ids are collected and erased only after the loop, so the indices used while
                // iterating stay valid. An id listed twice is collected twice and therefore erased
                // twice.
                std::vector<EntityID> stale;
                for (size_t index = 0; index < selection.size(); ++index)
                {
                    const EntityID id = selection[index];
                    if (pool && pool->HasEntity(id))
                    {
                        // Must come right before ShowEntity's Begin, because it applies only to
                        // the next window begun.
                        Docking::SetNextWindowDock(DockSpaceId);
                        ShowEntity(pool->GetEntity(id));
                    }
                    else
                        stale.push_back(id);
                }
                for (EntityID id : stale)
                    EraseFirst(selection, id);
            }

            if (g_SelectedPrefabs)
            {
                std::vector<std::string>& selection = *g_SelectedPrefabs;
                std::vector<std::string> stale;
                for (size_t index = 0; index < selection.size(); ++index)
                {
                    Docking::SetNextWindowDock(DockSpaceId);
                    // Without a prefab manager every selected name is stale and gets removed.
                    Entity* prefab = Vantor::g_PrefabManager ? Vantor::g_PrefabManager->GetPrefab(selection[index])
                                                             : nullptr;
                    if (prefab)
                        ShowPrefab(*prefab);
                    else
                        stale.push_back(selection[index]);
                }
                // One erase per stale entry, again first occurrence only.
                for (const std::string& name : stale)
                    if (const auto found = std::find(selection.begin(), selection.end(), name);
                        found != selection.end())
                        selection.erase(found);
            }
        }
        // ImGui requires End after every Begin, whatever Begin returned.
        ImGui::End();
    }

    void InspectorWindow::ShowEntity(Entity& entity)
    {
        const std::string label = SubWindowLabel(entity);
        if (ImGui::Begin(label.c_str(), nullptr, Flags))
        {
            ImGui::TextUnformatted("Entity Name: ");
            ImGui::SameLine();
            ImGui::TextUnformatted(entity.Name.c_str());
            // Puts the active checkbox 40 pixels left of the content region's right edge, on the
            // name's line.
            ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 40.0f);

            // An entity without Meta is given one built from NULL_ENTITY, an empty value and true.
            // It is then looked up again, because AddComponent's return is not used.
            Meta* meta = ComponentOf<Meta>(entity.ID);
            if (!meta)
            {
                entity.AddComponent<Meta>(Meta{NULL_ENTITY, {}, true});
                meta = ComponentOf<Meta>(entity.ID);
            }
            if (meta)
            {
                ImGui::PushID("");
                // The edit goes to a local copy, and SetActive runs only on frames when the
                // checkbox reports a change, rather than writing Active directly.
                bool active = meta->Active;
                if (ImGui::Checkbox("##active_checkbox", &active))
                    meta->SetActive(active);
                Probe::Item("##active_checkbox");
                ImGui::PopID();
            }
            else
                ImGui::NewLine();

            ImGui::TextUnformatted("ID:          ");
            ImGui::SameLine();
            ImGui::Text("%u", entity.ID);

            // Must run before the add menu, which reads the Shown flags this call refreshes.
            ShowComponents(entity);

            ImGui::Dummy(ImVec2(0.0f, 0.5f));
            if (BeginAddMenu())
            {
                ShowAddComponentMenu(entity);
                ImGui::EndMenu();
            }
        }
        ImGui::End();
    }

    void InspectorWindow::ShowPrefab(Entity& prefab)
    {
        const std::string label = SubWindowLabel(prefab);
        if (ImGui::Begin(label.c_str(), nullptr, Flags))
        {
            ImGui::TextColored(s_PrefabColour, "Prefab Name: ");
            ImGui::SameLine();
            ImGui::TextUnformatted(prefab.Name.c_str());
            // The prefab glyph sits 10 pixels left of the content region's right edge.
            ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 10.0f);
            ImGui::TextColored(s_PrefabColour, ICON_F24D);
            ImGui::TextColored(s_PrefabColour, "ID:          ");
            ImGui::SameLine();
            ImGui::Text("%u", prefab.ID);

            // With prefab true, every component removal here disables the prefab's entity again.
            ShowComponents(prefab, true);

            ImGui::Dummy(ImVec2(0.0f, 0.5f));
            if (BeginAddMenu())
            {
                ShowAddPrefabComponentMenu(prefab);
                ImGui::EndMenu();
            }
        }
        ImGui::End();
    }

    void InspectorWindow::ShowComponents(Entity& entity, bool prefab)
    {
        namespace Block = DrawComponent;
        // Generic lambdas shared by many kinds. withId also hands the entity id to the draw
        // functions that take one.
        const EntityID id = entity.ID;
        const auto plain = [](auto& component, bool* open) { Block::visit(component, open); };
        const auto withId = [id](auto& component, bool* open) { Block::visit(component, id, open); };

        // Transform's draw ignores the open pointer, so its flag stays true and a Transform is
        // never removed from this window.
        ComponentBlock<Transform>(id, Shown[TransformKind], prefab,
                                 [](Transform& transform, bool*) { Block::visit(transform); });
        ComponentBlock<Sprite>(id, Shown[SpriteKind], prefab, withId);
        ComponentBlock<RigidBody>(id, Shown[RigidBodyKind], prefab, plain);
        ComponentBlock<ParticleEmitter>(id, Shown[ParticleEmitterKind], prefab, withId);
        // Before the Collision goes, its entity is taken out of the physics engine's root, the
        // counterpart of the Insert in AddComponentMenu.
        ComponentBlock<Collision>(id, Shown[CollisionKind], prefab, plain, [id](Collision&) {
            if (g_PhysicsEngine)
                g_PhysicsEngine->root.Remove(id);
        });
        // The source lets go of its channel as it goes; the stop request is
        // set first, so that the channel stops whatever becomes of the record.
        ComponentBlock<AudioSource>(id, Shown[AudioSourceKind], prefab, plain, [](AudioSource& source) {
            if (Vantor::Audio::g_AudioEngine)
                Vantor::Audio::g_AudioEngine->RequestStop(source.channelId);
        });
        ComponentBlock<AudioListener>(id, Shown[AudioListenerKind], prefab, [](AudioListener&, bool* open) {
            if (!Block::Rows::Header("Audio Listener", open, false))
                return;
            ImGui::TextUnformatted("Nothing here at the moment");
            ImGui::TextUnformatted("Future:");
            ImGui::TextUnformatted("Attenuation Position (Probably yes)");
            ImGui::TextUnformatted("Relative Position (should be achievable with child)");
        });
        ComponentBlock<PointLightSource>(id, Shown[PointLightSourceKind], prefab, plain);
        ComponentBlock<DirectionalLightSource>(id, Shown[DirectionalLightSourceKind], prefab, plain);
        ComponentBlock<Text>(id, Shown[TextKind], prefab, plain);
        // Before removal, the first occurrence of the id leaves the grid's agent list, matching
        // the push_back on add.
        ComponentBlock<NavAgent>(id, Shown[NavAgentKind], prefab, plain, [id](NavAgent&) {
            if (Vantor::AI::g_GridMesh)
                EraseFirst(Vantor::AI::g_GridMesh->agents, id);
        });
        ComponentBlock<Animator>(id, Shown[AnimatorKind], prefab, plain);
        ComponentBlock<Button>(id, Shown[ButtonKind], prefab, plain);
        ComponentBlock<Health>(id, Shown[HealthKind], prefab, plain);
        ComponentBlock<Script>(id, Shown[ScriptKind], prefab, plain);
        ComponentBlock<Boss1>(id, Shown[Boss1Kind], prefab, plain);
        ComponentBlock<Boss2>(id, Shown[Boss2Kind], prefab, withId);
        ComponentBlock<Boss3>(id, Shown[Boss3Kind], prefab, plain);
        ComponentBlock<Projectile>(id, Shown[ProjectileKind], prefab, plain);
        // Tag components have no fields. The "##" suffix is part of the header's id only and is
        // not shown.
        TagBlock<Minion>(id, Shown[MinionKind], prefab, "Minion##Minion");
        TagBlock<Marker>(id, Shown[MarkerKind], prefab, "Marker##Marker");
        TagBlock<PlayerDead>(id, Shown[PlayerDeadKind], prefab, "PlayerDead##PlayerDead");
        TagBlock<Player>(id, Shown[PlayerKind], prefab, "Player##Player");
        TagBlock<Boss1Dead>(id, Shown[Boss1DeadKind], prefab, "Boss1Dead##Boss1Dead");
        TagBlock<Boss2Dead>(id, Shown[Boss2DeadKind], prefab, "Boss2Dead##Boss2Dead");
        TagBlock<Boss3Dead>(id, Shown[Boss3DeadKind], prefab, "Boss3Dead##Boss3Dead");
        TagBlock<GameEnding>(id, Shown[GameEndingKind], prefab, "GameEnding##GameEnding");
    }

    void InspectorWindow::ShowAddComponentMenu(Entity& entity)
    {
        AddComponentMenu(entity, false);
    }

    void InspectorWindow::ShowAddPrefabComponentMenu(Entity& prefab)
    {
        AddComponentMenu(prefab, true);
    }

    // Entries appear in this order. Each ticks from the Shown flag of the entity whose
    // ShowComponents ran earlier in the same frame.
    void InspectorWindow::AddComponentMenu(Entity& entity, bool prefab)
    {
        const EntityID id = entity.ID;
        AddItem<Transform>("Transform", entity, Shown[TransformKind], prefab);
        // A new Sprite starts from StartingSprite rather than an empty value.
        AddItem<Sprite>("Sprite", entity, Shown[SpriteKind], prefab, StartingSprite);
        // A prefab's entity joins neither the quadtree nor the grid's agents.
        if (AddItem<Collision>("Collision", entity, Shown[CollisionKind], prefab) && !prefab && g_PhysicsEngine)
            g_PhysicsEngine->root.Insert(id);
        AddItem<Animator>("Animator", entity, Shown[AnimatorKind], prefab);
        // Particles and the boss, projectile and minion kinds go through helpers that fix the
        // prefab flag for their entry.
        if (prefab)
            AddPrefabParticles(entity, &Shown[ParticleEmitterKind]);
        else
            AddParticles(entity, &Shown[ParticleEmitterKind]);
        AddItem<RigidBody>("RigidBody", entity, Shown[RigidBodyKind], prefab);
        AddItem<AudioSource>("Audio Source", entity, Shown[AudioSourceKind], prefab);
        AddItem<AudioListener>("Audio Listener", entity, Shown[AudioListenerKind], prefab);
        AddItem<PointLightSource>("Point Light Source", entity, Shown[PointLightSourceKind], prefab);
        AddItem<DirectionalLightSource>("Directional Light Source", entity, Shown[DirectionalLightSourceKind],
                                        prefab);
        AddItem<Text>("Text", entity, Shown[TextKind], prefab);
        // Only a scene entity, and only on the frame its Nav Agent was added, joins the grid's
        // agents.
        if (AddItem<NavAgent>("Nav Agent", entity, Shown[NavAgentKind], prefab) && !prefab && Vantor::AI::g_GridMesh)
            Vantor::AI::g_GridMesh->agents.push_back(id);
        AddItem<Button>("Button", entity, Shown[ButtonKind], prefab);
        // Health's bar sprite starts the same way as a newly added Sprite.
        AddItem<Health>("Health", entity, Shown[HealthKind], prefab, [] {
            Health health;
            health.barSprite = StartingSprite();
            return health;
        });
        AddItem<Script>("Blueprint Script", entity, Shown[ScriptKind], prefab);
        if (prefab)
        {
            AddPrefabBoss1(entity, &Shown[Boss1Kind]);
            AddPrefabBoss2(entity, &Shown[Boss2Kind]);
            AddPrefabBoss3(entity, &Shown[Boss3Kind]);
            AddPrefabProjectile(entity, &Shown[ProjectileKind]);
            AddPrefabMinion(entity, &Shown[MinionKind]);
        }
        else
        {
            // Boss 1 and Minion are added inline with prefab false, doing what AddPrefabBoss1 and
            // AddPrefabMinion do with prefab true.
            AddItem<Boss1>("Boss 1", entity, Shown[Boss1Kind], false);
            AddBoss2(entity, &Shown[Boss2Kind]);
            AddBoss3(entity, &Shown[Boss3Kind]);
            AddProjectile(entity, &Shown[ProjectileKind]);
            AddItem<Minion>("Minion", entity, Shown[MinionKind], false);
        }
        AddItem<Marker>("Marker", entity, Shown[MarkerKind], prefab);
        AddItem<PlayerDead>("PlayerDead", entity, Shown[PlayerDeadKind], prefab);
        AddItem<Player>("Player", entity, Shown[PlayerKind], prefab);
        AddItem<Boss1Dead>("Boss1Dead", entity, Shown[Boss1DeadKind], prefab);
        AddItem<Boss2Dead>("Boss2Dead", entity, Shown[Boss2DeadKind], prefab);
        AddItem<Boss3Dead>("Boss3Dead", entity, Shown[Boss3DeadKind], prefab);
        AddItem<GameEnding>("GameEnding", entity, Shown[GameEndingKind], prefab);
    }

    // Each helper dereferences shown, so it must point at a Shown entry. The entity is a scene
    // one, so nothing is disabled after the add.
    void InspectorWindow::AddParticles(Entity& entity, const bool* shown)
    {
        AddItem<ParticleEmitter>("Particles", entity, *shown, false);
    }

    void InspectorWindow::AddBoss2(Entity& entity, const bool* shown)
    {
        AddItem<Boss2>("Boss 2", entity, *shown, false);
    }

    void InspectorWindow::AddBoss3(Entity& entity, const bool* shown)
    {
        AddItem<Boss3>("Boss 3", entity, *shown, false);
    }

    void InspectorWindow::AddProjectile(Entity& entity, const bool* shown)
    {
        AddItem<Projectile>("Projectile", entity, *shown, false);
    }

    // Prefab helpers pass prefab true, so AddItem disables the prefab's entity after adding the
    // component.
    void InspectorWindow::AddPrefabParticles(Entity& prefab, const bool* shown)
    {
        AddItem<ParticleEmitter>("Particles", prefab, *shown, true);
    }

    void InspectorWindow::AddPrefabBoss1(Entity& prefab, const bool* shown)
    {
        AddItem<Boss1>("Boss 1", prefab, *shown, true);
    }

    void InspectorWindow::AddPrefabBoss2(Entity& prefab, const bool* shown)
    {
        AddItem<Boss2>("Boss 2", prefab, *shown, true);
    }

    void InspectorWindow::AddPrefabBoss3(Entity& prefab, const bool* shown)
    {
        AddItem<Boss3>("Boss 3", prefab, *shown, true);
    }

    void InspectorWindow::AddPrefabProjectile(Entity& prefab, const bool* shown)
    {
        AddItem<Projectile>("Projectile", prefab, *shown, true);
    }

    void InspectorWindow::AddPrefabMinion(Entity& prefab, const bool* shown)
    {
        AddItem<Minion>("Minion", prefab, *shown, true);
    }
}

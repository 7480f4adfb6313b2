/*
 * Checks the Entity handle: construction creates an entity with a default Transform and Meta,
 * moving transfers ownership, and destruction of the owning handle destroys the entity. Copy
 * assignment makes a new enabled entity that carries only some component types, gets a fresh Meta
 * and drops the audio channel; Clone is such a copy whose Meta parent is the source. The remaining
 * tests cover AddComponentDisabled, which keeps the entity out of every system it would otherwise
 * join until EnableEntity; handles made while the world is full, which stay empty and log
 * warnings; and GetChildren's failed check when Meta is missing. The CopyRow table pairs each
 * component type with a CopyOf probe and the expected result.
 */
#include "PoolTestSupport.h"

#include <functional>

#include "Vantor/PhysicSystem/PhysicSystem.h"
#include "Vantor/Systems/AnimationSystem.h"

using namespace PoolTest;
using namespace Vantor::ECS;

namespace
{
    using HandleTest = PoolFixture;

    struct CopyRow
    {
        std::string Type;
        std::function<bool()> CopyHasIt; // adds the record to a source, copies, looks at the copy
        // This is the expected answer of CopyHasIt for the type.
        bool Copied;
    };

    template <typename T>
    std::function<bool()> CopyOf()
    {
        // Each probe builds its own source when it is run, so the rows do not share entities.
        return [] {
            Entity source("Source");
            // Transform already exists on a new handle, so it is added only when absent.
            if (!source.GetComponent<T>())
                source.AddComponent(T{});
            // The copy is default-constructed and then assigned, which exercises copy assignment
            // rather than copy construction.
            Entity copy;
            copy = source;
            return copy.GetComponent<T>() != nullptr;
        };
    }
}

TEST_F(HandleTest, NewHandleOwnsEntityWithDefaultTransformAndMeta)
{
    const uint32_t before = Living();
    {
        Entity cube("Cube");
        // A new handle gets a live id, Expanded true, EditorValue -1, EditorFlag false, an
        // identity model matrix marked dirty, and an active Meta with no parent or children.
        ASSERT_NE(cube.ID, NULL_ENTITY);
        EXPECT_EQ(cube.Name, "Cube");
        EXPECT_TRUE(cube.Expanded);
        EXPECT_EQ(cube.EditorValue, -1);
        EXPECT_FALSE(cube.EditorFlag);
        const Transform* transform = cube.GetComponent<Transform>();
        ASSERT_NE(transform, nullptr);
        EXPECT_EQ(transform->model, glm::mat4(1.0f));
        EXPECT_TRUE(transform->dirty);
        const Meta* meta = cube.GetComponent<Meta>();
        ASSERT_NE(meta, nullptr);
        EXPECT_EQ(meta->parent, NULL_ENTITY);
        EXPECT_TRUE(meta->children.empty());
        EXPECT_TRUE(meta->Active);
        EXPECT_EQ(Living(), before + 1);

        const EntityID id = cube.ID;
        {
            // Move construction hands the id to the new handle, which becomes the one that
            // destroys it.
            Entity taken(std::move(cube));
            EXPECT_EQ(taken.ID, id);
            EXPECT_EQ(taken.Name, "Cube");
            // The emptied source holds NULL_ENTITY, the name "undefined" and no components.
            EXPECT_EQ(cube.ID, NULL_ENTITY);
            EXPECT_EQ(cube.Name, "undefined");
            EXPECT_EQ(cube.GetComponent<Transform>(), nullptr);
        }
        // The new owner destroyed it; the emptied source destroys nothing.
        EXPECT_FALSE(Alive(id));
        EXPECT_EQ(Living(), before);
    }
    // Destroying the emptied source at the end of the scope changes nothing.
    EXPECT_EQ(Living(), before);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(HandleTest, CopyAssignmentCopiesExactlyTheTravellingComponents)
{
    // Seventeen types travel with a copy and twelve do not; each row runs its own source and copy.
    const std::vector<CopyRow> rows = {
        {"Transform", CopyOf<Transform>(), true},
        {"Health", CopyOf<Health>(), true},
        {"Sprite", CopyOf<Sprite>(), true},
        {"RigidBody", CopyOf<RigidBody>(), true},
        {"Collision", CopyOf<Collision>(), true},
        {"ParticleEmitter", CopyOf<ParticleEmitter>(), true},
        {"Animator", CopyOf<Animator>(), true},
        {"Button", CopyOf<Button>(), true},
        {"Text", CopyOf<Text>(), true},
        {"NavAgent", CopyOf<NavAgent>(), true},
        {"Script", CopyOf<Script>(), true},
        {"AudioSource", CopyOf<AudioSource>(), true},
        {"Projectile", CopyOf<Projectile>(), true},
        {"Skill", CopyOf<Skill>(), true},
        {"Minion", CopyOf<Minion>(), true},
        {"DirectionalLightSource", CopyOf<DirectionalLightSource>(), true},
        {"PointLightSource", CopyOf<PointLightSource>(), true},
        {"AudioListener", CopyOf<AudioListener>(), false},
        {"SpotlightSource", CopyOf<SpotlightSource>(), false},
        {"Boss1", CopyOf<Boss1>(), false},
        {"Boss2", CopyOf<Boss2>(), false},
        {"Boss3", CopyOf<Boss3>(), false},
        {"Marker", CopyOf<Marker>(), false},
        {"PlayerDead", CopyOf<PlayerDead>(), false},
        {"Player", CopyOf<Player>(), false},
        {"Boss1Dead", CopyOf<Boss1Dead>(), false},
        {"Boss2Dead", CopyOf<Boss2Dead>(), false},
        {"Boss3Dead", CopyOf<Boss3Dead>(), false},
        {"GameEnding", CopyOf<GameEnding>(), false},
    };
    for (const CopyRow& row : rows)
        EXPECT_EQ(row.CopyHasIt(), row.Copied) << row.Type;
}

TEST_F(HandleTest, CopyIsANewEnabledEntityWithValuesButAFreshMeta)
{
    EntityID layer = AddLayer("Layer");
    EntityID parent = Pool().CreateEntity(layer, kEnd, "Parent");
    Entity& source = Pool().GetEntity(parent);
    source.AddComponent(Sprite{});
    source.AddComponent(Boss1{});
    Pool().CreateEntity(parent, kEnd, "Child");
    Transform* transform = source.GetComponent<Transform>();
    transform->Translation = {1.0f, 2.0f, 3.0f};
    // The matrix cell and the dirty flag are set by hand to show that the copy carries the stored
    // values as they are and does not recompute them.
    transform->model[3][0] = 7.0f;
    transform->dirty = false;
    // The source is made inactive and disabled, so the copy can show that it starts active and
    // enabled.
    source.GetComponent<Meta>()->Active = false;
    g_ECSManager->DisableEntity(parent);
    ASSERT_FALSE(InSpriteSystem(parent));

    Entity copy;
    copy = source;
    ASSERT_NE(copy.ID, NULL_ENTITY);
    EXPECT_NE(copy.ID, parent);
    EXPECT_EQ(copy.Name, "Parent");
    const Transform* copied = copy.GetComponent<Transform>();
    EXPECT_EQ(copied->Translation, (vek::Vector3<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(copied->model[3][0], 7.0f);
    EXPECT_FALSE(copied->dirty);
    const Meta* meta = copy.GetComponent<Meta>();
    // The copy's Meta is new: no parent, no children, active, even though the source has a child.
    EXPECT_EQ(meta->parent, NULL_ENTITY);
    EXPECT_TRUE(meta->children.empty());
    EXPECT_TRUE(meta->Active);
    // Boss1 is among the types that copies leave behind.
    EXPECT_EQ(copy.GetComponent<Boss1>(), nullptr);
    EXPECT_TRUE(InSpriteSystem(copy.ID));
    // The source is untouched.
    EXPECT_EQ(Children(parent).size(), 1u);
    EXPECT_FALSE(Get<Meta>(parent)->Active);
}

TEST_F(HandleTest, CopyAssigningIntoAnOwningHandleReleasesTheOwnedEntityFirst)
{
    Entity source("Source");
    source.AddComponent(Sprite{});
    Entity target("Target");
    const EntityID owned = target.ID;
    const uint32_t before = Living();

    // Target already owns an entity, which must be destroyed as part of the assignment.
    target = source;

    EXPECT_NE(target.ID, source.ID);
    EXPECT_NE(target.ID, owned); // freed ids are reused first in, first out
    EXPECT_FALSE(Alive(owned));
    EXPECT_EQ(target.Name, "Source");
    EXPECT_NE(target.GetComponent<Sprite>(), nullptr);
    EXPECT_EQ(target.GetComponent<Meta>()->parent, NULL_ENTITY);
    // One entity went, one came: the old one is not leaked beside the copy.
    EXPECT_EQ(Living(), before);
    EXPECT_TRUE(Criticals().empty());

    // Assigning a handle to itself changes nothing.
    const EntityID id = target.ID;
    Entity& alias = target;
    // Self-assignment through an alias must keep the id and must not destroy the entity.
    target = alias;
    EXPECT_EQ(target.ID, id);
    EXPECT_EQ(Living(), before);
}

TEST_F(HandleTest, AudioSourceCopyCarriesNoChannelAndNeverStopsTheOriginals)
{
    Vantor::Audio::g_AudioEngine = Vantor::CreateScope<Vantor::Audio::AudioEngine>();
    auto& engine = *Vantor::Audio::g_AudioEngine;
    const int64_t sound = engine.RegisterSound({});
    AudioSource playing;
    playing.soundId = sound;
    playing.channelId = engine.PlaySound(sound, {});
    const int64_t channel = playing.channelId;

    Entity source("Speaker");
    // The AudioSource goes in through the manager with a channel that is already playing.
    g_ECSManager->AddComponent<AudioSource>(source.ID, std::move(playing));
    ASSERT_EQ(source.GetComponent<AudioSource>()->channelId, channel);
    {
        Entity copy;
        copy = source;
        ASSERT_NE(copy.GetComponent<AudioSource>(), nullptr);
        // The copy keeps the sound but has channel -1, so it does not share the playing channel.
        EXPECT_EQ(copy.GetComponent<AudioSource>()->channelId, -1);
        EXPECT_EQ(copy.GetComponent<AudioSource>()->soundId, sound);
        Entity clone = source.Clone();
        EXPECT_EQ(clone.GetComponent<AudioSource>()->channelId, -1);
    }
    // Neither the copying nor the destruction of the copies stopped the channel.
    EXPECT_FALSE(engine.Channels.at(channel)->StopRequested);
    EXPECT_EQ(source.GetComponent<AudioSource>()->channelId, channel);
}

TEST_F(HandleTest, CloneIsACopyWhoseParentIsTheSource)
{
    Entity source("Goblin");
    source.AddComponent(Health{});
    source.GetComponent<Health>()->MaxHealth = 42.0f;
    // A made-up child id is pushed into the source's Meta to show that Clone does not copy the
    // children list.
    source.GetComponent<Meta>()->children.push_back(12345);

    Entity clone = source.Clone();
    ASSERT_NE(clone.ID, NULL_ENTITY);
    EXPECT_NE(clone.ID, source.ID);
    EXPECT_EQ(clone.Name, "Goblin");
    // The clone's parent is the source's id.
    EXPECT_EQ(clone.GetComponent<Meta>()->parent, source.ID);
    EXPECT_TRUE(clone.GetComponent<Meta>()->children.empty());
    EXPECT_EQ(clone.GetComponent<Health>()->MaxHealth, 42.0f);
    // The made-up child is removed again before the source goes out of scope.
    source.GetComponent<Meta>()->children.clear();
}

// Prefab templates gain components without joining the systems that would
// run them; enabling the entity later lets it into every system its whole
// signature matches.
TEST_F(HandleTest, AddComponentDisabledKeepsTheEntityOutOfEverySystemUntilEnabled)
{
    // Membership is read straight from each system's Entities set.
    const auto inSystem = [](auto* system, EntityID id) { return system->Entities.count(id) != 0; };
    auto* physics = FindSystem<PhysicSystem>();
    auto* animation = FindSystem<AnimationSystem>();
    auto* prefabs = FindSystem<PrefabSystem>();
    Entity bolt("Bolt");
    bolt.AddComponent(Sprite{});
    // With a Sprite on an enabled entity, the entity is in the sprite system to begin with.
    ASSERT_TRUE(InSpriteSystem(bolt.ID));

    Entity& returned = bolt.AddComponentDisabled(Collision{});
    // It returns the same handle, so calls can be chained.
    EXPECT_EQ(&returned, &bolt);
    // A second add goes through the full-signature announcement and must
    // leave the entity disabled all the same.
    bolt.AddComponentDisabled(Animator{});
    ASSERT_NE(bolt.GetComponent<Collision>(), nullptr);
    ASSERT_NE(bolt.GetComponent<Animator>(), nullptr);
    const Signature mask = g_ECSManager->GetEntityManager().GetMask(bolt.ID);
    const ComponentManager& components = g_ECSManager->GetComponentManager();
    EXPECT_TRUE(mask.test(components.GetComponentType<Collision>()));
    EXPECT_TRUE(mask.test(components.GetComponentType<Animator>()));
    EXPECT_FALSE(inSystem(physics, bolt.ID));
    EXPECT_FALSE(inSystem(animation, bolt.ID));
    // A disabled add also takes the entity out of the sprite system it was already in.
    EXPECT_FALSE(InSpriteSystem(bolt.ID));
    // Only the prefab system keeps the entity while it is disabled.
    EXPECT_TRUE(inSystem(prefabs, bolt.ID));

    // Enabling it puts the entity into every system its full mask matches.
    g_ECSManager->EnableEntity(bolt.ID);
    EXPECT_TRUE(inSystem(physics, bolt.ID));
    EXPECT_TRUE(inSystem(animation, bolt.ID));
    EXPECT_TRUE(InSpriteSystem(bolt.ID));
    EXPECT_TRUE(inSystem(prefabs, bolt.ID));
}

TEST_F(HandleTest, FullWorldLeavesHandlesEmptyWithAWarning)
{
    std::vector<EntityID> filler;
    // The world is filled through the manager directly, so the pool's Entities map stays empty.
    while (g_ECSManager->GetEntityManager().LivingCount() < MAX_ENTITIES)
        filler.push_back(g_ECSManager->CreateEntity());
    // The log is cleared so only the warnings from the refused handles are compared.
    VantorTest::Log().Clear();

    Entity refused("Straw");
    EXPECT_EQ(refused.ID, NULL_ENTITY);
    refused.AddComponent(Sprite{});
    EXPECT_EQ(refused.GetComponent<Sprite>(), nullptr);
    // Nothing to disable either: no check fails on the id -1.
    refused.AddComponentDisabled(Collision{});
    EXPECT_EQ(refused.GetComponent<Collision>(), nullptr);
    // Pool creation fails the same way and reports through the Entity constructor's warning.
    EXPECT_EQ(Pool().CreateEntity(NULL_ENTITY, kEnd, "Hay"), NULL_ENTITY);
    EXPECT_TRUE(Pool().Entities.empty());

    // The fillers are destroyed so the world is not left full.
    for (EntityID id : filler)
        g_ECSManager->DestroyEntity(id);

    const std::vector<std::string> warnings = Warnings();
    // The second AddComponent line comes from the AddComponentDisabled call.
    const std::vector<std::string> expected = {
        "Entity::Entity - Unable to create entity Straw: the world is full",
        "Entity::AddComponent - Straw holds no entity",
        "Entity::AddComponent - Straw holds no entity",
        "Entity::Entity - Unable to create entity Hay: the world is full",
    };
    EXPECT_EQ(warnings, expected);
    // The sprite array holds no record for the id -1.
    EXPECT_EQ(Get<Sprite>(NULL_ENTITY), nullptr);
}

TEST_F(HandleTest, ChildrenOfAnEntityWithoutMetaFailTheCheck)
{
    Entity bare("Bare");
    g_ECSManager->RemoveComponent<Meta>(bare.ID);
    // A failed check stops through a thrown VantorTest::AssertionStop, so reaching the next line
    // means no check fired.
    try
    {
        bare.GetChildren();
        ADD_FAILURE() << "no assertion";
    }
    catch (const VantorTest::AssertionStop&)
    {
    }
    // The critical log line names the entity id.
    EXPECT_EQ(Criticals(), std::vector<std::string>{"Assertion Failed: Entity " + std::to_string(bare.ID) +
                                                    " has no Meta component"});
}

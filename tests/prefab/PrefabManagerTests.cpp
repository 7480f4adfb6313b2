// The prefab manager: template names, instances, renames and the prefab folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Vantor/ECS/Components/Components.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/Entity.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/Systems/HealthSystem.h"
#include "Vantor/Systems/SpriteSystem.h"
#include "support/EngineFixtures.h"
#include "support/TestSupport.h"

namespace
{
    namespace fs = std::filesystem;
    using Vantor::PrefabManager;
    using Vantor::ECS::Entity;
    using Vantor::ECS::EntityID;
    using namespace Vantor::ECS;

    using VantorTest::WriteFile;

    // Each test runs against a fresh global prefab manager and a cleared log. TearDown checks that
    // the living-entity count is back where SetUp found it, so any entity a test leaves alive
    // fails that test.
    class Prefabs : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { VantorTest::MakeMainWorld(); }

        void SetUp() override
        {
            // Recorded before the new manager exists, so the count holds no templates and matches
            // what TearDown sees once the manager is dropped.
            m_LivingAtStart = Living();
            // Replacing the global gives each test an empty Prefabs map, because CreatePrefab,
            // Load and Instantiate all work through g_PrefabManager.
            Vantor::g_PrefabManager = Vantor::CreateScope<PrefabManager>();
            // Cleared so that Warnings() returns only this test's messages, since the load tests
            // count exact lines.
            VantorTest::Log().Clear();
        }

        void TearDown() override
        {
            // Dropping the manager destroys every template.
            Vantor::g_PrefabManager.reset();
            // Fails if a template, instance or source entity from the test is still alive.
            EXPECT_EQ(Living(), m_LivingAtStart);
        }

        static PrefabManager& Manager() { return *Vantor::g_PrefabManager; }
        static uint32_t Living() { return g_ECSManager->GetEntityManager().LivingCount(); }

        template <typename T>
        static T* Get(EntityID id)
        {
            // Null when the entity lacks T, so tests assert non-null before they dereference the
            // result.
            return g_ECSManager->GetComponentManager().GetComponent<T>(id);
        }

        // Every component type the entity has, by its bit.
        static std::string Signature(EntityID id) { return g_ECSManager->GetEntityManager().GetMask(id).to_string(); }
        // Builds the mask a given set of component types would set, for comparison with
        // Signature(); for example, Transform and Meta set just their two bits.
        static std::string SignatureOf(std::initializer_list<ComponentType> types)
        {
            Vantor::ECS::Signature signature;
            for (ComponentType type : types)
                signature.set(type);
            return signature.to_string();
        }

        template <typename S>
        static bool InSystem(EntityID id)
        {
            // Answers for the first registered system of type S only, and gives false when no such
            // system exists.
            for (System* system : g_ECSManager->GetSystems())
                if (dynamic_cast<S*>(system))
                    return system->Entities.count(id) != 0;
            return false;
        }

        // Sorted so that comparisons do not depend on the map's iteration order.
        static std::vector<std::string> Keys()
        {
            std::vector<std::string> keys;
            for (const auto& [key, entity] : Manager().Prefabs)
                keys.push_back(key);
            std::sort(keys.begin(), keys.end());
            return keys;
        }

        static std::vector<std::string> Warnings() { return VantorTest::Log().Messages(spdlog::level::warn); }

        uint32_t m_LivingAtStart = 0;
    };
}

// Three sources all named Prefab become Prefab, Prefab1 and Prefab2: the first keeps its name and
// each later one gets the next free number.
TEST_F(Prefabs, CreatingEmptyPrefabsGivesNumberedKeysOfDisabledBareTemplates)
{
    const std::string transformAndMeta =
        SignatureOf({g_ECSManager->GetComponentType<Transform>(), g_ECSManager->GetComponentType<Meta>()});
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i)
    {
        Entity source("Prefab"); // as "Create Empty Prefab" does
        names.push_back(Manager().CreatePrefab(source));
    }

    EXPECT_EQ(names, (std::vector<std::string>{"Prefab", "Prefab1", "Prefab2"}));
    EXPECT_EQ(Keys(), names);
    EXPECT_EQ(Living(), m_LivingAtStart + 3); // the sources went with their handles
    for (const std::string& name : names)
    {
        const Entity* prefab = Manager().GetPrefab(name);
        ASSERT_NE(prefab, nullptr);
        EXPECT_EQ(prefab->Name, name);
        // Only Transform and Meta, the two components a freshly made Entity carries.
        EXPECT_EQ(Signature(prefab->ID), transformAndMeta) << name;
        // Templates have no parent; only instances point back to a template through Meta.parent.
        EXPECT_EQ(Get<Meta>(prefab->ID)->parent, NULL_ENTITY);
    }
    EXPECT_EQ(Manager().GetPrefab("Prefab3"), nullptr);
    EXPECT_TRUE(Manager().HasPrefab("Prefab1"));
    // Lookups are case-sensitive.
    EXPECT_FALSE(Manager().HasPrefab("prefab1"));
}

TEST_F(Prefabs, UniqueNamesAppendTheNumberToTheNameAsGiven)
{
    for (const char* name : {"Prefab", "Prefab1", "Cube", "Cube1", "Cube2"})
        Manager().CreatePrefab(std::string(name));

    // Prefab1 becomes Prefab11, not Prefab2, because the number is appended to the whole name as
    // given and existing digits are not parsed. A name that is not taken, and the empty name, come
    // back unchanged.
    const struct
    {
        const char* name;
        const char* unique;
    } cases[] = {
        {"Other", "Other"},
        {"Prefab", "Prefab2"},
        {"Prefab1", "Prefab11"},
        {"Cube", "Cube3"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Manager().GetUniqueName(c.name), c.unique) << c.name;
}

TEST_F(Prefabs, RenameFollowsItsRules)
{
    // Every case starts from the keys Prefab, Prefab1 and Enemy. A rename to the same name, from a
    // missing key or to the empty name leaves the keys as they were and returns the name shown in
    // the third column.
    const struct
    {
        const char* from;
        const char* to;
        const char* result;
        std::vector<std::string> keys;
    } cases[] = {
        // The unique name is chosen while the entry still stands under its old key.
        {"Prefab1", "Prefab", "Prefab2", {"Enemy", "Prefab", "Prefab2"}},
        {"Enemy", "Enemy", "Enemy", {"Enemy", "Prefab", "Prefab1"}},
        {"Enemy", "Boss", "Boss", {"Boss", "Prefab", "Prefab1"}},
        {"Missing", "Boss", "Missing", {"Enemy", "Prefab", "Prefab1"}},
        {"Enemy", "", "", {"Enemy", "Prefab", "Prefab1"}},
    };
    for (const auto& c : cases)
    {
        // Reset to the same three keys before each case, so one case's rename cannot shift
        // another's numbering.
        Manager().Prefabs.clear();
        for (const char* name : {"Prefab", "Prefab1", "Enemy"})
            Manager().CreatePrefab(std::string(name));
        const Entity* before = Manager().GetPrefab(c.from);
        // Kept so that after the rename the new key can be checked to hold the same entity, not a
        // fresh copy.
        const EntityID id = before ? before->ID : NULL_ENTITY;

        EXPECT_EQ(Manager().RenamePrefab(c.from, c.to), c.result) << c.from << " -> " << c.to;
        EXPECT_EQ(Keys(), c.keys) << c.from << " -> " << c.to;
        if (id != NULL_ENTITY && Manager().HasPrefab(c.result))
        {
            // The same template, named as its key.
            EXPECT_EQ(Manager().GetPrefab(c.result)->ID, id);
            EXPECT_EQ(Manager().GetPrefab(c.result)->Name, c.result);
        }
    }
}

TEST_F(Prefabs, InstancesAreEnabledCopiesAndUnknownNamesGiveADefaultEntity)
{
    {
        Entity source("Bolt");
        source.GetComponent<Transform>()->Translation = {1.0f, 2.0f, 3.0f};
        source.AddComponent(Sprite{});
        Projectile projectile;
        projectile.damage = 7.5f;
        source.AddComponent(projectile);
        Manager().CreatePrefab(source);
    }
    Entity* prefab = Manager().GetPrefab("Bolt");
    ASSERT_NE(prefab, nullptr);
    // Completed as the boss systems complete their templates: add, then disable again.
    prefab->AddComponent(Boss1{});
    g_ECSManager->DisableEntity(prefab->ID);
    // Once disabled, the template is not in SpriteSystem's entity set.
    EXPECT_FALSE(InSystem<SpriteSystem>(prefab->ID));

    // Makes a new, enabled entity carrying copies of the template's Transform, Sprite and
    // Projectile.
    Entity instance = Manager().Instantiate("Bolt");

    EXPECT_NE(instance.ID, prefab->ID);
    EXPECT_EQ(instance.Name, "Bolt");
    EXPECT_TRUE(InSystem<SpriteSystem>(instance.ID));
    EXPECT_FALSE(InSystem<SpriteSystem>(prefab->ID));
    EXPECT_EQ(Get<Transform>(instance.ID)->Translation, (vek::Vector3<float>{1.0f, 2.0f, 3.0f}));
    ASSERT_NE(Get<Projectile>(instance.ID), nullptr);
    EXPECT_EQ(Get<Projectile>(instance.ID)->damage, 7.5f);
    // Boss1, added to the template after creation, does not reach the instance.
    EXPECT_EQ(Get<Boss1>(instance.ID), nullptr);
    EXPECT_NE(Get<Boss1>(prefab->ID), nullptr);
    // The instance's Meta.parent names its template, and the instance starts with no children.
    EXPECT_EQ(Get<Meta>(instance.ID)->parent, prefab->ID);
    EXPECT_TRUE(Get<Meta>(instance.ID)->children.empty());

    // An unknown name still returns an entity: a bare one named Default, with only Transform and
    // Meta and no parent.
    Entity unknown = Manager().Instantiate("Arrow");
    EXPECT_EQ(unknown.Name, "Default");
    EXPECT_EQ(Signature(unknown.ID),
              SignatureOf({g_ECSManager->GetComponentType<Transform>(), g_ECSManager->GetComponentType<Meta>()}));
    EXPECT_EQ(Get<Meta>(unknown.ID)->parent, NULL_ENTITY);
}

// Bolt.json is keyed by its file name, although its Name field says Arrow. The empty, unparsable
// and non-prefab files and the nested folder are each warned about once and skipped, and
// Inner.json inside the folder is never read.
TEST_F(Prefabs, LoadingAFolderKeepsPrefabFilesAndSkipsTheRestWithTheirWarnings)
{
    const fs::path folder = VantorTest::MakeTempDir("prefab_load");
    WriteFile(folder / "Bolt.json", R"({"Metadata": {"Type": "Prefab"}, "Name": "Arrow",
        "Transform": {"Translation": [0.0, 4.0, 0.0], "Rotation": [0.0, 0.0, 0.0], "Scale": [1.0, 1.0, 1.0],
                      "InScreenSpace": false},
        "Health": {"CurrentHealth": 3.0, "MaxHealth": 9.0}})");
    WriteFile(folder / "Prefabs.json", "{}");
    WriteFile(folder / "broken.json", "{\"Metadata\": ");
    WriteFile(folder / "empty.json", "");
    WriteFile(folder / "Layer.json", R"({"Metadata": {"Type": "Layer", "Index": 0}, "Entities": []})");
    fs::create_directories(folder / "nested");
    WriteFile(folder / "nested" / "Inner.json", R"({"Metadata": {"Type": "Prefab"}, "Name": "Inner"})");
    Manager().CreatePrefab(std::string("Layer")); // a key taken before the load stays

    Manager().Load(folder);

    EXPECT_EQ(Keys(), (std::vector<std::string>{"Bolt", "Layer"}));
    Entity* bolt = Manager().GetPrefab("Bolt");
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->Name, "Arrow");
    EXPECT_EQ(Get<Transform>(bolt->ID)->Translation, (vek::Vector3<float>{0.0f, 4.0f, 0.0f}));
    ASSERT_NE(Get<Health>(bolt->ID), nullptr);
    EXPECT_EQ(Get<Health>(bolt->ID)->CurrentHealth, 3.0f);
    EXPECT_EQ(Get<Health>(bolt->ID)->MaxHealth, 9.0f);
    EXPECT_FALSE(InSystem<HealthSystem>(bolt->ID)); // disabled again after the read

    const auto warnings = Warnings();
    auto logged = [&warnings](const std::string& message) {
        return std::count(warnings.begin(), warnings.end(), message);
    };
    for (const char* unreadable : {"broken.json", "empty.json", "nested"})
        EXPECT_EQ(logged("PrefabManager::Load - Error reading prefab file at " + (folder / unreadable).string()), 1)
            << unreadable;
    EXPECT_EQ(logged("PrefabManager::Load - metatype [] is not Prefab"), 1);      // Prefabs.json
    EXPECT_EQ(logged("PrefabManager::Load - metatype [Layer] is not Prefab"), 1); // Layer.json
    // Comes from Prefabs.json: its empty object has no Metadata.Type, so the reader warns and the
    // type is reported empty.
    EXPECT_EQ(logged("JsonReader::Member - Unable to find member Type when loading std::string"), 1);

    // The key is the file's name, the entity's name is the file's "Name".
    Entity fromKey = Manager().Instantiate("Bolt");
    EXPECT_EQ(fromKey.Name, "Arrow");
    // The instance is enabled and so joins HealthSystem, unlike its template.
    EXPECT_TRUE(InSystem<HealthSystem>(fromKey.ID));
    // Instantiate looks up keys only, so the entity name Arrow finds nothing and gives the default
    // entity.
    Entity fromName = Manager().Instantiate("Arrow");
    EXPECT_EQ(fromName.Name, "Default");

    // Loading the folder again keeps the templates and numbers the new keys.
    Manager().Load(folder);
    // The second read of Bolt.json gets Bolt1 because Bolt is taken, while Layer.json is skipped
    // again.
    EXPECT_EQ(Keys(), (std::vector<std::string>{"Bolt", "Bolt1", "Layer"}));
}

TEST_F(Prefabs, AMissingFolderLoadsNothing)
{
    // A subfolder that was never created: Load adds nothing and logs exactly one warning.
    const fs::path folder = fs::path(VantorTest::MakeTempDir("prefab_missing")) / "Prefabs";
    Manager().Load(folder);
    EXPECT_TRUE(Manager().Prefabs.empty());
    EXPECT_EQ(Warnings(),
              std::vector<std::string>{"PrefabManager::Load - path : " + folder.string() + " does not exists!"});
}

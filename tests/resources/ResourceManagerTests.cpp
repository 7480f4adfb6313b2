/*
 * Exercises the static per-type ResourceManager registry with a counting Probe and with Material.
 * Load and Create make one object per name, Get only looks up, GetName searches by pointer, Clear
 * destroys every object, and iteration follows key order. The registries are static and outlive
 * each test, so every test starts and ends with them cleared and the counters zeroed. Log messages
 * are compared in order, so the warn "Asset loaded" and trace "Asset retrieved" lines are part of
 * what is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "support/TestSupport.h"

using Vantor::System::ResourceManager;

namespace
{
    // A resource that counts how often it is made and destroyed.
    struct Probe
    {
        // Load builds the object from its key alone through this constructor. Create forwards its
        // extra arguments to the two-argument one.
        explicit Probe(const std::string& key) : Key(key) { ++Made; }
        Probe(int a, std::string b) : Key(std::move(b)), Value(a) { ++Made; }
        ~Probe() { ++Destroyed; }

        std::string Key;
        int Value = 0;
        // Inline statics count across all instances; SetUp zeroes them before each test.
        static inline int Made = 0;
        static inline int Destroyed = 0;
    };

    using Probes = ResourceManager<Probe, std::string>;
    using Materials = ResourceManager<gv::Material, std::string>;

    class RegistryTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            Probes::Clear();
            Materials::Clear();
            // Zeroed after the Clear calls, so that destructions caused by clearing are not
            // counted.
            Probe::Made = Probe::Destroyed = 0;
            VantorTest::Log().Clear();
        }
        void TearDown() override
        {
            Probes::Clear();
            Materials::Clear();
        }

        // Reduces the captured lines to level and message, so a whole sequence compares in one
        // EXPECT_EQ.
        static std::vector<std::pair<spdlog::level::level_enum, std::string>> Logged()
        {
            std::vector<std::pair<spdlog::level::level_enum, std::string>> out;
            for (const auto& line : VantorTest::Log().Lines())
                out.emplace_back(line.Level, line.Message);
            return out;
        }
    };
}

TEST_F(RegistryTest, LoadTwiceGivesOneObjectAndBothMessages)
{
    Probe* first = Probes::Load("../res/white.png");
    Probe* second = Probes::Load("../res/white.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->Key, "../res/white.png");
    EXPECT_EQ(Probe::Made, 1);
    // The first Load constructs the object and logs at warn; the second finds it and logs only a
    // trace.
    EXPECT_EQ(Logged(), (std::vector<std::pair<spdlog::level::level_enum, std::string>>{
                            {spdlog::level::warn, "Asset loaded: ../res/white.png"},
                            {spdlog::level::trace, "Asset retrieved: ../res/white.png"}}));
}

TEST_F(RegistryTest, CreateUnderARegisteredNameIgnoresTheArguments)
{
    // The later Create and the Load both find "p" and construct nothing. Value stays 7 and Key
    // stays "from args", which shows the registry key is separate from the object's own Key.
    Probe* made = Probes::Create("p", 7, "from args");
    Probe* again = Probes::Create("p", 9, "other");
    Probe* loaded = Probes::Load("p");
    EXPECT_EQ(made, again);
    EXPECT_EQ(made, loaded);
    EXPECT_EQ(made->Value, 7);
    EXPECT_EQ(made->Key, "from args");
    EXPECT_EQ(Probe::Made, 1);
    EXPECT_EQ(Logged(), (std::vector<std::pair<spdlog::level::level_enum, std::string>>{
                            {spdlog::level::warn, "Asset loaded: p"},
                            {spdlog::level::trace, "Asset retrieved: p"},
                            {spdlog::level::trace, "Asset retrieved: p"}}));

    // Create with only a name default-constructs the material. A later Create under the same name
    // returns that edited object, not a fresh default.
    gv::Material* material = Materials::Create("DEFAULT");
    material->Roughness = 0.9f;
    EXPECT_EQ(Materials::Create("DEFAULT"), material);
    EXPECT_EQ(material->Roughness, 0.9f);
}

TEST_F(RegistryTest, CreatedMaterialHasTheDefaults)
{
    const gv::Material* m = Materials::Create("PARTICLE_DEFAULT");
    EXPECT_EQ(m->AlbedoMap, nullptr);
    EXPECT_EQ(m->EmissiveMap, nullptr);
    EXPECT_EQ(m->NormalMap, nullptr);
    EXPECT_EQ(m->Transparency, 1.0f);
    EXPECT_EQ(m->Emissive, 0.0f);
    EXPECT_EQ(m->Roughness, 0.5f);
    EXPECT_EQ(m->Metalness, 0.5f);
    EXPECT_FALSE(m->IsTransparent);
    EXPECT_TRUE(m->CastShadow);
}

TEST_F(RegistryTest, GetOfAnUnknownNameIsNullAndSilent)
{
    Materials::Create("DEFAULT");
    EXPECT_NE(Materials::Get("DEFAULT"), nullptr);
    // Lookups are exact and case-sensitive: "default" misses "DEFAULT", and the empty name misses
    // too, all without throwing.
    EXPECT_NO_THROW({
        EXPECT_EQ(Materials::Get("Missing"), nullptr);
        EXPECT_EQ(Materials::Get(""), nullptr);
        EXPECT_EQ(Materials::Get("default"), nullptr);
    });
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn), std::vector<std::string>{"Asset loaded: DEFAULT"});
    EXPECT_EQ(Materials::Registry().size(), 1u) << "Get must not register anything";
}

TEST_F(RegistryTest, GetNameFindsTheKeyOrWarns)
{
    gv::Material* a = Materials::Create("Stone");
    gv::Material* b = Materials::Create("Grass");
    gv::Material stray;
    // Cleared after the Creates, so only messages from GetName remain to be checked.
    VantorTest::Log().Clear();
    EXPECT_EQ(Materials::GetName(a), "Stone");
    EXPECT_EQ(Materials::GetName(b), "Grass");
    EXPECT_TRUE(VantorTest::Log().Messages().empty());

    // A null pointer and an unregistered object both give an empty string, with one warning each.
    EXPECT_EQ(Materials::GetName(nullptr), "");
    EXPECT_EQ(Materials::GetName(&stray), "");
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn),
              (std::vector<std::string>{"ResourceManager: Could not find name from ptr",
                                        "ResourceManager: Could not find name from ptr"}));
}

TEST_F(RegistryTest, ClearDestroysEveryObject)
{
    Probes::Load("a");
    Probes::Load("b");
    Probes::Clear();
    // Clear runs both destructors and empties the registry. Made reaching 3 after the reload shows
    // a new object was constructed.
    EXPECT_EQ(Probe::Destroyed, 2);
    EXPECT_EQ(Probes::Get("a"), nullptr);
    EXPECT_EQ(Probes::Get("b"), nullptr);
    EXPECT_TRUE(Probes::Registry().empty());
    // A name loaded again after the clear is a new object.
    VantorTest::Log().Clear();
    Probes::Load("a");
    EXPECT_EQ(Probe::Made, 3);
    EXPECT_EQ(VantorTest::Log().Messages(), std::vector<std::string>{"Asset loaded: a"});
}

TEST_F(RegistryTest, IterationIsInByteOrderOfTheNames)
{
    for (const char* name : {"apple", "Zebra", "DEFAULT", "_under", "PARTICLE_DEFAULT", "a", "Apple", "10", "9"})
        Materials::Create(name);
    std::vector<std::string> names;
    for (const auto& [name, material] : Materials::Registry())
        names.push_back(name);
    // Names compare byte by byte: digits come before upper case, '_' sits between upper and lower
    // case, and "10" precedes "9" because '1' < '9'. The registry therefore keeps its names
    // sorted.
    EXPECT_EQ(names, (std::vector<std::string>{"10", "9", "Apple", "DEFAULT", "PARTICLE_DEFAULT", "Zebra", "_under",
                                               "a", "apple"}));
}

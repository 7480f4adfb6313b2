// Animation groups: ids, unique names, renaming and extraction, and reading
// the group files of a folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "support/TestSupport.h"

using Vantor::AnimationGroup;
using Vantor::AnimationGroupID;
using Vantor::System::AnimationManager;

namespace
{
    using Materials = Vantor::System::ResourceManager<gv::Material, std::string>;

    // Each test gets a fresh manager, a material registry holding only DEFAULT and Brick, and an
    // emptied test log; the registry is cleared again afterwards so materials do not carry over
    // into the next test.
    class AnimationGroups : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Clearing first matters because the registry is static and shared; a material from an
            // earlier test would change which "Material" names in a group file resolve.
            Materials::Clear();
            Materials::Create("DEFAULT");
            Materials::Create("Brick");
            VantorTest::Log().Clear();
        }
        void TearDown() override { Materials::Clear(); }

        // Only warn-level lines of the shared test log are returned, in the order they were
        // logged.
        static std::vector<std::string> Warnings() { return VantorTest::Log().Messages(spdlog::level::warn); }

        // The id of the first group with that name, or -1.
        static AnimationGroupID Find(const AnimationManager& manager, const std::string& name)
        {
            for (const auto& [id, group] : manager.AnimationGroups)
                if (group.Name == name)
                    return id;
            return Vantor::NULL_ANIMATION_GROUP;
        }

        AnimationManager manager;
    };
}

// Traced: the first "Walk" is free and takes id 0; the next two get the first free suffix, Walk1
// and Walk2; asking for "Walk1" then appends to "Walk1" itself, giving Walk11. The empty name
// follows the same rule: "", then "1", "2". Ids rise by one per creation whatever the name.
TEST_F(AnimationGroups, CreatedGroupsGetUniqueNamesAndFreshIds)
{
    struct Step
    {
        const char* Requested;
        const char* Expected;
        AnimationGroupID Id;
    };
    const Step steps[] = {
        {"Walk", "Walk", 0}, {"Walk", "Walk1", 1}, {"Walk", "Walk2", 2},
        // The number is always appended to the name passed in.
        {"Walk1", "Walk11", 3}, {"", "", 4}, {"", "1", 5}, {"", "2", 6},
    };
    for (const Step& step : steps)
    {
        const AnimationGroupID id = manager.CreateAnimationGroup(step.Requested);
        EXPECT_EQ(id, step.Id) << step.Expected;
        ASSERT_TRUE(manager.HasAnimationGroup(id));
        EXPECT_EQ(manager.AnimationGroups.at(id).Name, step.Expected);
        EXPECT_EQ(manager.AnimationGroups.at(id).EntryAnimation, 0u);
        EXPECT_TRUE(manager.AnimationGroups.at(id).Animations.empty());
    }
    // A name no group holds comes back unchanged, and a brand-new manager has no groups, so even
    // "Walk" is free there.
    EXPECT_EQ(manager.GetUniqueName("Run"), "Run");
    EXPECT_EQ(AnimationManager().GetUniqueName("Walk"), "Walk");
}

// Three groups take ids 0, 1 and 2; extracting id 0 frees its name but not its id, so the next
// creation gets id 3.
TEST_F(AnimationGroups, IdsAreNeverReusedAndExtractedGroupsGoBackUnchanged)
{
    const AnimationGroupID first = manager.CreateAnimationGroup("Walk");
    manager.CreateAnimationGroup("Walk");
    manager.CreateAnimationGroup("Walk");

    // The extracted node owns both the key and the group, and the manager no longer reports the
    // id.
    AnimationManager::GroupMap::node_type entry = manager.ExtractAnimationGroup(first);
    ASSERT_FALSE(entry.empty());
    EXPECT_EQ(entry.key(), first);
    EXPECT_EQ(entry.mapped().Name, "Walk");
    EXPECT_FALSE(manager.HasAnimationGroup(first));
    EXPECT_EQ(manager.GetAnimationGroup(first), nullptr);

    // The name is free again; the id is not.
    const AnimationGroupID again = manager.CreateAnimationGroup("Walk");
    EXPECT_EQ(again, 3u);
    EXPECT_EQ(manager.AnimationGroups.at(again).Name, "Walk");

    // An unknown id and the null id both give an empty node rather than an error.
    EXPECT_TRUE(manager.ExtractAnimationGroup(42).empty());
    EXPECT_TRUE(manager.ExtractAnimationGroup(Vantor::NULL_ANIMATION_GROUP).empty());

    // Putting the node back restores the group under its old id; this bypasses name checking, so
    // ids 0 and 3 are now both named "Walk".
    manager.AnimationGroups.insert(std::move(entry));
    ASSERT_TRUE(manager.HasAnimationGroup(first));
    EXPECT_EQ(manager.GetAnimationGroup(first)->Name, "Walk");
    EXPECT_FALSE(manager.HasAnimationGroup(Vantor::NULL_ANIMATION_GROUP));
}

// Renaming to the group's own name or to "" keeps the current name, and a name held by another
// group gets a suffix. Traced: run → "Walk" is taken by walk, so it becomes Walk1; walk → "Walk1"
// is now taken by run, so it becomes Walk11. An unknown id returns "" and adds no group.
TEST_F(AnimationGroups, RenameKeepsOwnOrEmptyNameAndMakesOthersUnique)
{
    const AnimationGroupID walk = manager.CreateAnimationGroup("Walk");
    const AnimationGroupID run = manager.CreateAnimationGroup("Run");
    struct Case
    {
        AnimationGroupID Id;
        const char* Name;
        const char* Result;
    };
    const Case cases[] = {
        {run, "Run", "Run"}, {run, "", "Run"}, {run, "Walk", "Walk1"}, {walk, "Walk1", "Walk11"},
        {99, "Jump", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager.RenameAnimationGroup(c.Id, c.Name), c.Result) << c.Name;
    EXPECT_EQ(manager.AnimationGroups.at(run).Name, "Walk1");
    EXPECT_EQ(manager.AnimationGroups.at(walk).Name, "Walk11");
    EXPECT_EQ(manager.AnimationGroups.size(), 2u);
}

// Animation names inside one group follow the same suffix rule as group names. A new animation has
// no frames, an opaque white start colour and no material.
TEST_F(AnimationGroups, AddedAnimationsGetUniqueNamesAndDefaults)
{
    AnimationGroup group;
    EXPECT_EQ(group.AddAnimation("Idle"), "Idle");
    EXPECT_EQ(group.AddAnimation("Idle"), "Idle1");
    EXPECT_EQ(group.AddAnimation("Idle"), "Idle2");
    EXPECT_EQ(group.AddAnimation(""), "");
    ASSERT_EQ(group.Animations.size(), 4u);
    const Vantor::Animation& added = group.Animations[1];
    EXPECT_EQ(added.Name, "Idle1");
    EXPECT_TRUE(added.Frames.empty());
    EXPECT_EQ(added.StartColour, (vek::Vector4<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(added.Material, nullptr);
}

// The folder name is appended to a fresh temp path that is never created, so Load finds nothing,
// warns once with this exact text and adds no groups.
TEST_F(AnimationGroups, MissingFolderIsReported)
{
    const std::string folder = VantorTest::MakeTempDir("anim-missing") + "Animations";
    manager.Load(folder);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"AnimationManager::Load - path : " + folder +
                                                    " does not exists!"});
    EXPECT_TRUE(manager.AnimationGroups.empty());
}

// The listing is read in sorted order: Hero.json (the capital sorts first), a_run, b_broken,
// c_prefab, d_folder, d_link and e_twin. With id 0 already taken, the four readable files get ids
// 1 to 3 in that order, while the broken JSON, the Prefab type, the sub-folder and the dangling
// link each cost one warning and no id.
TEST_F(AnimationGroups, LoadReadsEveryGroupFileAndSkipsTheBadOnes)
{
    namespace fs = std::filesystem;
    const fs::path folder = VantorTest::MakeTempDir("anim-load");
    VantorTest::WriteFile(folder / "Hero.json",
              R"({"Metadata": {"Type": "AnimationGroup"}, "AnimationGroup": {"EntryAnimation": 0, "Animations": []}})");
    VantorTest::WriteFile(folder / "a_run.json", R"({"Metadata": {"Type": "AnimationGroup"}, "AnimationGroup": {
        "Name": "Run", "EntryAnimation": 1, "Animations": [
          {"Name": "Idle", "Offset": [1.0, 2.0, 3.0],
           "Frames": [{"FrameDuration": 50.0, "Colour": [0.5, 0.5, 0.5, 1.0], "TexMin": [0.25, 0.0],
                       "TexMax": [0.5, 1.0], "Flipped": true}, {}],
           "Ranges": [{"StartRange": 0, "EndRange": 2}, {"EndRange": 7}],
           "StartColour": [1.0, 0.0, 0.0, 1.0], "EndColour": [0.0, 0.0, 1.0, 1.0], "Material": "Brick"},
          {"Name": "Go", "Offset": [0.0, 0.0, 0.0], "Frames": [], "Ranges": [],
           "StartColour": [1.0, 1.0, 1.0, 1.0], "EndColour": [1.0, 1.0, 1.0, 1.0]},
          {"Name": "Lost", "Offset": [0.0, 0.0, 0.0], "Frames": [], "Ranges": [],
           "StartColour": [1.0, 1.0, 1.0, 1.0], "EndColour": [1.0, 1.0, 1.0, 1.0], "Material": "Nope"}]}})");
    VantorTest::WriteFile(folder / "b_broken.json", R"({"Metadata": {"Type": "AnimationGroup"}, )");
    VantorTest::WriteFile(folder / "c_prefab.json",
                          R"({"Metadata": {"Type": "Prefab"}, "AnimationGroup": {"Name": "X"}})");
    fs::create_directory(folder / "d_folder");
    fs::create_symlink(folder / "gone.json", folder / "d_link.json"); // names nothing
    // A second file may carry a name that is already in use.
    VantorTest::WriteFile(folder / "e_twin.json",
              R"({"Metadata": {"Type": "AnimationGroup"}, "AnimationGroup": {"Name": "Run", "EntryAnimation": 0,
                 "Animations": []}})");

    // The log is cleared after the manual creation so that only Load's own messages are counted
    // below.
    manager.CreateAnimationGroup("Hero"); // id 0: the file's group becomes Hero1
    VantorTest::Log().Clear();
    manager.Load(folder);

    // Ids follow the sorted listing; skipped entries take none.
    EXPECT_EQ(manager.NextID, 4u);
    // The pre-made Hero at id 0 plus three loaded groups; the two "Run" groups show that Load
    // keeps a name from the file even when another group already uses it.
    ASSERT_EQ(manager.AnimationGroups.size(), 4u);
    EXPECT_EQ(manager.AnimationGroups.at(1).Name, "Hero1");
    EXPECT_EQ(manager.AnimationGroups.at(2).Name, "Run");
    EXPECT_EQ(manager.AnimationGroups.at(3).Name, "Run");

    // Id 2 is a_run.json, the only file with animations; its EntryAnimation of 1 is within its
    // three animations, so it is kept.
    const AnimationGroup& run = manager.AnimationGroups.at(2);
    EXPECT_EQ(run.EntryAnimation, 1u);
    ASSERT_EQ(run.Animations.size(), 3u);
    const Vantor::Animation& idle = run.Animations[0];
    EXPECT_EQ(idle.Name, "Idle");
    EXPECT_EQ(idle.Offset, (vek::Vector3<float>{1.0f, 2.0f, 3.0f}));
    ASSERT_EQ(idle.Frames.size(), 2u);
    EXPECT_EQ(idle.Frames[0].FrameDuration, 50.0f);
    EXPECT_EQ(idle.Frames[0].Colour, (vek::Vector4<float>{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(idle.Frames[0].TexMin, (vek::Vector2<float>{0.25f, 0.0f}));
    EXPECT_EQ(idle.Frames[0].TexMax, (vek::Vector2<float>{0.5f, 1.0f}));
    EXPECT_TRUE(idle.Frames[0].Flipped);
    // The second frame was written as {} and keeps every default, here 100 for the duration.
    EXPECT_EQ(idle.Frames[1].FrameDuration, 100.0f); // an empty frame keeps the defaults
    ASSERT_EQ(idle.Ranges.size(), 2u);
    EXPECT_EQ(idle.Ranges[0].EndRange, 2u);
    // This range omitted StartRange, so it keeps 0 while EndRange is read.
    EXPECT_EQ(idle.Ranges[1].StartRange, 0u);
    EXPECT_EQ(idle.Ranges[1].EndRange, 7u);
    EXPECT_EQ(idle.StartColour, (vek::Vector4<float>{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(idle.EndColour, (vek::Vector4<float>{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(idle.Material, Materials::Get("Brick"));
    EXPECT_EQ(run.Animations[1].Material, Materials::Get("DEFAULT")); // missing means DEFAULT
    EXPECT_EQ(run.Animations[2].Material, nullptr);                   // unknown means none

    // Each skipped entry gets the loader's one warning, and nothing else: a
    // sub-folder or a link to nothing is not handed to the file reader.
    const std::vector<std::string> warnings = Warnings();
    // No message may start with the JSON reader's own warning prefix, which shows that the loader
    // filtered those entries itself; messages starting with "AnimationManager::Load" are the skip
    // notices, in listing order.
    std::vector<std::string> skipped;
    for (const std::string& message : warnings)
    {
        EXPECT_NE(message.rfind("JsonSerialzier::GetJson", 0), 0u) << message;
        if (message.rfind("AnimationManager::Load", 0) == 0)
            skipped.push_back(message);
    }
    ASSERT_EQ(skipped.size(), 4u);
    EXPECT_NE(skipped[0].find((folder / "b_broken.json").string()), std::string::npos) << skipped[0];
    EXPECT_NE(skipped[1].find("Prefab"), std::string::npos) << skipped[1];
    EXPECT_NE(skipped[2].find((folder / "d_folder").string()), std::string::npos) << skipped[2];
    EXPECT_NE(skipped[3].find((folder / "d_link.json").string()), std::string::npos) << skipped[3];
    // The group of Hero.json has no "Name".
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "JsonReader::Member - Unable to find member Name when loading std::string"),
              warnings.end());
}

// An entry animation outside the group's animations would send animators past
// the end of the list: it is reset to 0 when the file is read.
TEST_F(AnimationGroups, EntryAnimationOutsideTheAnimationsIsReset)
{
    // An expected value of 0 together with a warning means the value in the file was replaced. The
    // last case is the largest uint64 value, so the range check has to hold even at the top of the
    // type.
    struct Case
    {
        const char* Group;
        uint64_t Expected;
        bool Warned;
    };
    const Case cases[] = {
        {R"("EntryAnimation": 1, "Animations": [{}, {}])", 1, false},
        {R"("EntryAnimation": 2, "Animations": [{}, {}])", 0, true},
        {R"("EntryAnimation": 5, "Animations": [])", 0, true},
        {R"("EntryAnimation": 18446744073709551615, "Animations": [{}])", 0, true},
    };
    const std::filesystem::path root = VantorTest::MakeTempDir("anim-entry");
    int n = 0;
    for (const Case& c : cases)
    {
        // Each case gets its own folder and a fresh manager, so Load sees a single file and the
        // group always lands at id 0.
        const std::filesystem::path folder = root / std::to_string(n++);
        std::filesystem::create_directory(folder);
        VantorTest::WriteFile(folder / "Group.json", std::string(R"({"Metadata": {"Type": "AnimationGroup"},
            "AnimationGroup": {"Name": "G", )") + c.Group + "}}");
        AnimationManager local;
        VantorTest::Log().Clear();
        local.Load(folder);
        ASSERT_EQ(local.AnimationGroups.size(), 1u) << c.Group;
        EXPECT_EQ(local.AnimationGroups.at(0).EntryAnimation, c.Expected) << c.Group;
        bool warned = false;
        // The warning is matched by its prefix only, so the rest of its text can change.
        for (const std::string& message : Warnings())
            warned |= message.rfind("AnimationGroup operator& - EntryAnimation", 0) == 0;
        EXPECT_EQ(warned, c.Warned) << c.Group;
    }
}

// Values of the wrong kind are not read and the rest of the file is skipped.
TEST_F(AnimationGroups, ValueOfTheWrongKindStopsTheRestOfTheFile)
{
    // Entry is the expected EntryAnimation, Animations the expected array length, and
    // FirstDuration the first frame's duration, which is checked only when there are animations.
    struct Case
    {
        const char* Group;
        uint64_t Entry;
        std::size_t Animations;
        float FirstDuration;
    };
    // In the second case the arrays keep their written lengths of two frames and two animations,
    // but every value after the text duration keeps its default: Flipped stays false and the
    // second animation's name stays empty.
    const Case cases[] = {
        // "EntryAnimation" as 1.0 is not an integer: "Animations" then reads as missing.
        {R"("EntryAnimation": 1.0, "Animations": [{"Frames": [{}]}])", 0, 0, 0.0f},
        // A duration written as text keeps 100 ms and ends the read there.
        {R"("EntryAnimation": 0, "Animations": [{"Frames": [{"FrameDuration": "50", "Flipped": true}, {}]}, {"Name": "Second"}])", 0,
         2, 100.0f},
    };
    const std::filesystem::path root = VantorTest::MakeTempDir("anim-kind");
    int n = 0;
    for (const Case& c : cases)
    {
        const std::filesystem::path folder = root / std::to_string(n++);
        std::filesystem::create_directory(folder);
        VantorTest::WriteFile(folder / "Group.json", std::string(R"({"Metadata": {"Type": "AnimationGroup"},
            "AnimationGroup": {"Name": "G", )") + c.Group + "}}");
        AnimationManager local;
        local.Load(folder);
        ASSERT_EQ(local.AnimationGroups.size(), 1u) << c.Group;
        const AnimationGroup& group = local.AnimationGroups.at(0);
        EXPECT_EQ(group.EntryAnimation, c.Entry) << c.Group;
        ASSERT_EQ(group.Animations.size(), c.Animations) << c.Group;
        // Without animations the first case has no frames to inspect, so its FirstDuration of 0 is
        // never compared.
        if (c.Animations > 0)
        {
            ASSERT_EQ(group.Animations[0].Frames.size(), 2u);
            EXPECT_EQ(group.Animations[0].Frames[0].FrameDuration, c.FirstDuration);
            EXPECT_FALSE(group.Animations[0].Frames[0].Flipped);
            // Nothing after the broken frame was read.
            EXPECT_EQ(group.Animations[1].Name, "");
        }
    }
}

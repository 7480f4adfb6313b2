/*
 * Covers the shared utility helpers. The enum helpers map values to names and back, and a value
 * that has no enumerator gets an empty name. TypeName gives printable type names. The path helpers
 * turn backslashes into forward slashes, and folder listings come back sorted and warn when the
 * folder cannot be opened. VANTOR_ASSERT logs a critical line and then reaches the test support
 * handler, which throws AssertionStop.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Vantor/Assert.h"
#include "Vantor/Utilities/EnumNames.h"
#include "Vantor/Utilities/FileSystem.h"
#include "Vantor/Utilities/TypeName.h"
#include "support/TestSupport.h"

namespace Vantor::TestTypes
{
    // The jump from 1 to 5 leaves unnamed values in between, which the lookup checks use.
    enum class ColliderKind
    {
        SID_CIRCLE,
        SID_POLYGON,
        SID_BOX = 5,
    };
    // An unscoped enum with a narrow underlying type, to show the helpers work with it too.
    enum Plain : unsigned char
    {
        PlainA = 1,
        PlainB,
    };
    struct Record
    {
        int Value = 0;
    };
    class Polymorphic
    {
    public:
        virtual ~Polymorphic() = default;
    };
}

using namespace Vantor;

TEST(EnumNames, NamesValuesAndLookups)
{
    using TestTypes::ColliderKind;
    EXPECT_EQ(EnumName(ColliderKind::SID_POLYGON), "SID_POLYGON");
    EXPECT_EQ(EnumName(ColliderKind::SID_BOX), "SID_BOX");
    // Value 3 lies in the gap between SID_POLYGON and SID_BOX, so its name is empty. The same
    // holds for a far-out value such as 1000.
    EXPECT_EQ(EnumName(static_cast<ColliderKind>(3)), "");
    EXPECT_EQ(EnumName(static_cast<ColliderKind>(1000)), "");
    ASSERT_EQ(EnumValues<ColliderKind>().size(), 3u);
    EXPECT_EQ(EnumValues<ColliderKind>()[2], ColliderKind::SID_BOX);
    EXPECT_EQ(EnumCast<ColliderKind>("SID_CIRCLE"), ColliderKind::SID_CIRCLE);
    EXPECT_FALSE(EnumCast<ColliderKind>("SID_NONE").has_value());
    EXPECT_EQ(EnumName(TestTypes::PlainB), "PlainB");
    EXPECT_EQ(EnumCount<TestTypes::Plain>(), 2u);
}

TEST(TypeName, ClassStructAndString)
{
    // The expected strings keep the struct or class keyword and the full namespace, while
    // std::string appears under its short name.
    EXPECT_EQ(TypeName<TestTypes::Record>(), "struct Vantor::TestTypes::Record");
    EXPECT_EQ(TypeName<TestTypes::Polymorphic>(), "class Vantor::TestTypes::Polymorphic");
    EXPECT_EQ(TypeName<std::string>(), "std::string");
    EXPECT_EQ(TypeName<std::filesystem::path>(), "class std::filesystem::path");
    EXPECT_EQ(TypeName<int>(), "int");
}

TEST(Paths, Normalisation)
{
    struct Case
    {
        // Path is the expected NormalizePath result. Folder is the expected NormalizeFolder
        // result, which adds a trailing slash only when one is missing, so empty input gives "/".
        std::string In, Path, Folder;
    } cases[] = {
        {"..\\Orlinde\\Orlinde.json", "../Orlinde/Orlinde.json", "../Orlinde/Orlinde.json/"},
        {"C:\\a\\b\\", "C:/a/b/", "C:/a/b/"},
        {"a/b", "a/b", "a/b/"},
        {"", "", "/"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Utilities::NormalizePath(c.In), c.Path) << c.In;
        EXPECT_EQ(Utilities::NormalizeFolder(c.In), c.Folder) << c.In;
    }
}

TEST(Paths, FolderListingIsSortedAndMissingFolderWarns)
{
    std::string dir = VantorTest::MakeTempDir("listing");
    for (const char* name : {"b.json", "A.json", "a.json", "_x.json"})
        std::ofstream(dir + name) << "{}";
    std::vector<std::filesystem::directory_entry> entries;
    ASSERT_TRUE(Utilities::ListFolder(dir, entries, "Test::List"));
    std::vector<std::string> names;
    for (auto& e : entries)
        names.push_back(e.path().filename().string());
    // The order is by character code: 'A' (0x41), then '_' (0x5F), then the lowercase names.
    EXPECT_EQ(names, (std::vector<std::string>{"A.json", "_x.json", "a.json", "b.json"}));

    VantorTest::Log().Clear();
    // A failed listing clears the output vector and writes one warning that starts with the
    // caller's tag.
    EXPECT_FALSE(Utilities::ListFolder(dir + "missing", entries, "Test::List"));
    EXPECT_TRUE(entries.empty());
    auto warnings = VantorTest::Log().Messages(spdlog::level::warn);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Test::List - Unable to open folder " + dir + "missing");

    // The quiet listing gives the same entries and says nothing.
    VantorTest::Log().Clear();
    std::vector<std::filesystem::directory_entry> quiet;
    ASSERT_TRUE(Utilities::ListFolderQuietly(dir, quiet));
    ASSERT_TRUE(Utilities::ListFolder(dir, entries, "Test::List"));
    // Both listings return identical entries, which a directory_entry comparison checks path by
    // path.
    EXPECT_EQ(quiet, entries);
    EXPECT_FALSE(Utilities::ListFolderQuietly(dir + "missing", quiet));
    EXPECT_TRUE(quiet.empty());
    EXPECT_TRUE(VantorTest::Log().Messages().empty());
}

TEST(Assertions, LogTheTextAndReachTheHandler)
{
    VantorTest::Log().Clear();
    // The message is formatted fmt-style, so {0} takes "x.png". It is logged at critical level
    // with the "Assertion Failed: " prefix before the handler throws.
    EXPECT_THROW(VANTOR_ASSERT(1 + 1 == 3, "Failed to load image! {0}", "x.png"), VantorTest::AssertionStop);
    auto lines = VantorTest::Log().Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Level, spdlog::level::critical);
    EXPECT_EQ(lines[0].Message, "Assertion Failed: Failed to load image! x.png");
    // A passing assertion neither logs nor throws.
    EXPECT_NO_THROW(VANTOR_ASSERT(true, "never"));
}

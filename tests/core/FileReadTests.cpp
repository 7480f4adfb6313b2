// Reading a whole file through a held folder: the text is what the file
// holds, laid in one room of the file's size rather than grown piece by
// piece (each growth copied the text read so far onto fresh memory, which
// made a scene's large layer files cost more to read than to parse).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Vantor/Utilities/FileSystem.h"
#include "support/TestSupport.h"

namespace
{
    namespace fs = std::filesystem;
    namespace U = Vantor::Utilities;

    // Text of that many bytes that differs from piece to piece of a read, a
    // zero byte and line breaks among them.
    std::string Pattern(size_t size)
    {
        std::string text(size, '\0');
        for (size_t i = 0; i < size; ++i)
            text[i] = i % 61 == 60 ? '\n' : static_cast<char>('0' + (i * 7 + i / 4096) % 75);
        return text;
    }

    struct ReadCase
    {
        const char* Name;
        size_t Size;
    };
}

TEST(FileReads, AFileIsReadWholeIntoRoomOfItsSize)
{
    const fs::path dir = VantorTest::MakeTempDir("FileReads.Whole");
    U::HeldFolder held;
    ASSERT_TRUE(held.HoldFollowingLinks(dir));
    const ReadCase cases[] = {
        {.Name = "empty", .Size = 0},
        {.Name = "one byte", .Size = 1},
        {.Name = "one piece of a copy", .Size = 64 * 1024},
        {.Name = "one byte past a piece", .Size = 64 * 1024 + 1},
        {.Name = "a large layer file", .Size = 3 * 1024 * 1024 + 7},
    };
    for (const ReadCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string written = Pattern(c.Size);
        VantorTest::WriteFile(dir / "Layer.json", written);
        std::string text = "left from before";
        ASSERT_EQ(U::ReadWholeFile(held, "Layer.json", text), U::FileRead::Done);
        EXPECT_TRUE(text == written) << "read " << text.size() << " bytes of " << written.size();
        // Grown by doubling, the text of a file one byte past a piece took
        // twice its size, and that of 3 MiB took 4 MiB.
        EXPECT_LE(text.capacity(), std::max<size_t>(c.Size + c.Size / 8, 64));
    }
}

// A file whose size the system gives as 0 (as the files of /proc do) is
// read to its end all the same.
TEST(FileReads, AFileOfNoGivenSizeIsReadToItsEnd)
{
    U::HeldFolder held;
    ASSERT_TRUE(held.HoldFollowingLinks("/proc/self"));
    std::string text;
    ASSERT_EQ(U::ReadWholeFile(held, "status", text), U::FileRead::Done);
    EXPECT_EQ(text.rfind("Name:", 0), 0u);
    EXPECT_NE(text.find("\nPid:"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

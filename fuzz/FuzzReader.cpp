// One libFuzzer target per project reader: the input bytes stand for the
// target's file in a small project, which is then loaded whole. The target
// is chosen when the program is built (VANTOR_FUZZ_TARGET, a name of
// tests/readers/ReaderTargets.h). See README.md beside this file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "readers/ReaderTargets.h"
#include "support/EngineFixtures.h"

namespace
{
    VantorTest::ReaderTarget g_Target = VantorTest::ReaderTarget::Project;
    std::filesystem::path g_Folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_Target = *VantorTest::ReaderTargetNamed(VANTOR_FUZZ_TARGET);
    g_Folder = std::filesystem::temp_directory_path() /
               ("vantor-fuzz-" + std::to_string(::getpid())) / "P";
    // The engine logger is not set up, so loading logs nothing.
    VantorTest::MakeMainWorld();
    VantorTest::MakeEngineObjects(VantorTest::EngineLevel::Project);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VantorTest::LoadProjectWith(g_Target, std::string_view(reinterpret_cast<const char*>(data), size), g_Folder);
    return 0;
}

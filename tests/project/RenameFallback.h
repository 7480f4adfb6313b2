#pragma once

// A file system that cannot rename without replacing, and another program's
// act at the moment of a rename: the test program's own renameat2, renameat
// and rename (FileCallSwap.cpp), found before the C library's by the engine
// (a shared library here), ask the hooks below.

#include <filesystem>
#include <functional>

namespace ProjectTest
{
    // While this lives, renameat2 refuses RENAME_NOREPLACE with EINVAL, as on
    // a file system without the flag (unless forced is false); beforeRename
    // runs once, just before the first rename whose new name is place (a name
    // relative to a folder descriptor taken where that folder is).
    class RenameFallbackScope
    {
    public:
        explicit RenameFallbackScope(const std::filesystem::path& place = {}, std::function<void()> beforeRename = {},
                                     bool forced = true);
        // The same for the first rename whose new name isPlace takes: a
        // place whose name the program makes up (a temporary's).
        RenameFallbackScope(std::function<bool(const std::filesystem::path& to)> isPlace,
                            std::function<void()> beforeRename, bool forced);
        ~RenameFallbackScope();
        RenameFallbackScope(const RenameFallbackScope&) = delete;
        RenameFallbackScope& operator=(const RenameFallbackScope&) = delete;

        // How many renames without replacing were refused so far.
        int Refused() const;
    };
}

namespace ProjectTest::RenameFallbackHooks
{
    // Whether a rename of those flags is refused with EINVAL now (counted).
    bool RefusesNoReplace(unsigned int flags);
    // Runs the test's act before a rename to that name, where it is due.
    void BeforeRename(int toFolder, const char* to);
}

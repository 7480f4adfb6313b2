#pragma once

// This test program's own renameat2 and rename, found before the C
// library's by the engine (a shared library here): they let a test take the
// path of a file system that cannot rename without replacing, and act as
// another program would at the moment of its rename.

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

/*
 * Keeps one shared state that a scope object fills and clears, and that the test program's own
 * rename functions consult through the hooks. The state says whether a rename that asks not to
 * replace is refused, and counts each refusal. It also holds an act to run once, before the first
 * rename whose target matches. Because the state is one global, a second scope overwrites the
 * first one's state, and destroying either scope clears it.
 */
#include "RenameFallback.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace
{
    struct FallbackState
    {
        bool Forced = false;
        int Refused = 0;
        std::function<bool(const std::filesystem::path& to)> IsPlace;
        std::function<void()> BeforeRename;
    };
    FallbackState s_State;

    // The path that a name relative to a folder descriptor stands for.
    std::filesystem::path PathAt(int folder, const char* name)
    {
        // AT_FDCWD or an absolute name stands for itself. Otherwise the folder's path is read from
        // its /proc/self/fd link.
        if (folder == AT_FDCWD || name[0] == '/')
            return std::filesystem::path(name).lexically_normal();
        // If the link cannot be read, base is empty and the name is used as it is.
        std::error_code error;
        const std::filesystem::path base =
            std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(folder), error);
        return (base / name).lexically_normal();
    }

    // Runs the test's act once, just before the first rename to its place.
    void BeforeRenameTo(int folder, const char* to)
    {
        // IsPlace is consulted only while an act is pending. std::exchange empties BeforeRename
        // before calling it, so the act runs once, even if it renames to the place itself.
        if (s_State.BeforeRename && s_State.IsPlace(PathAt(folder, to)))
            std::exchange(s_State.BeforeRename, {})();
    }
}

namespace ProjectTest::RenameFallbackHooks
{
    bool RefusesNoReplace(unsigned int flags)
    {
        // A rename is refused only when forced and RENAME_NOREPLACE is set. For example, flags 0
        // are never refused or counted.
        if (!s_State.Forced || (flags & RENAME_NOREPLACE) == 0)
            return false;
        ++s_State.Refused;
        return true;
    }

    void BeforeRename(int toFolder, const char* to)
    {
        BeforeRenameTo(toFolder, to);
    }
}

namespace ProjectTest
{
    // The place is normalized once, so that it compares equal to the normalized paths PathAt
    // gives.
    RenameFallbackScope::RenameFallbackScope(const std::filesystem::path& place, std::function<void()> beforeRename,
                                             bool forced)
        : RenameFallbackScope(
              [place = place.lexically_normal()](const std::filesystem::path& to) { return to == place; },
              std::move(beforeRename), forced)
    {
    }

    RenameFallbackScope::RenameFallbackScope(std::function<bool(const std::filesystem::path& to)> isPlace,
                                             std::function<void()> beforeRename, bool forced)
    {
        s_State = {.Forced = forced, .Refused = 0, .IsPlace = std::move(isPlace),
                   .BeforeRename = std::move(beforeRename)};
    }

    RenameFallbackScope::~RenameFallbackScope()
    {
        // Clears every field, so once the scope ends no hook refuses a rename or runs an act.
        s_State = {};
    }

    int RenameFallbackScope::Refused() const
    {
        return s_State.Refused;
    }
}

#include "RenameFallback.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace
{
    struct FallbackState
    {
        bool Forced = false;
        int Refused = 0;
        std::filesystem::path Place;
        std::function<void()> BeforeRename;
    };
    FallbackState s_State;
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    if (s_State.Forced && (flags & RENAME_NOREPLACE) != 0)
    {
        ++s_State.Refused;
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    if (s_State.BeforeRename && std::filesystem::path(to).lexically_normal() == s_State.Place)
        std::exchange(s_State.BeforeRename, {})();
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace ProjectTest
{
    RenameFallbackScope::RenameFallbackScope(const std::filesystem::path& place, std::function<void()> beforeRename)
    {
        s_State = {.Forced = true, .Refused = 0, .Place = place.lexically_normal(),
                   .BeforeRename = std::move(beforeRename)};
    }

    RenameFallbackScope::~RenameFallbackScope()
    {
        s_State = {};
    }

    int RenameFallbackScope::Refused() const
    {
        return s_State.Refused;
    }
}

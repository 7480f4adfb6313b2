/*
 * Intercepts the C library's file calls (open, mkdir, rename, unlink, stat and others) so a test
 * can watch and disturb what the engine does on disk. Each wrapper asks Before or BeforeRemoval
 * whether the call counts, which may run the pending swap or refuse the call with errno set, and
 * then hands the call to the next definition through PassOn. State lives in s_Swap and
 * s_MadeOwner, which FileCallSwap and MadeFolderOwner fill in their constructors and reset in
 * their destructors. Only the arming thread's calls count, and t_Inside keeps calls made by a
 * passed-on call or by the swap out of the count.
 */
#include "FileCallSwap.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <utility>

#include "RenameFallback.h"

namespace
{
    // One shared instance (s_Swap) is live at a time; a second FileCallSwap overwrites the first
    // one's settings.
    struct SwapState
    {
        bool Armed = false;
        pthread_t Thread{};
        // Matched as a substring anywhere in the path, not as a path prefix.
        std::string Below;
        // Index of the next counted call, and after the act the number counted.
        size_t Calls = 0;
        size_t SwapAt = ProjectTest::FileCallSwap::kNever;
        std::function<void()> Swap;
        bool Swapped = false;
        // kNever disables it; otherwise every counted changing call with an index at or past this
        // value is refused.
        size_t FailFrom = ProjectTest::FileCallSwap::kNever;
        int FailError = 0;
        // Bare file names; they match in any folder.
        std::set<std::string> Unremovable;
        int RemovalError = 0;
        // Counts only counted removals, separately from Calls.
        size_t Removals = 0;
        size_t FailRemoval = ProjectTest::FileCallSwap::kNever;
        int FailRemovalError = 0;
    };
    SwapState s_Swap;
    // The owner MadeFolderOwner gives folders made, and on which thread.
    struct MadeOwner
    {
        bool Set = false;
        pthread_t Thread{};
        uid_t Owner = 0;
    };
    MadeOwner s_MadeOwner;
    // Set while a call is being passed on or the swap runs: the calls made
    // meanwhile are not the engine's own.
    thread_local bool t_Inside = false;

    // The C library's (or the sanitizer's) definition of the function.
    template <typename Function>
    Function Next(const char* name)
    {
        return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
    }

    // A call counts when its path holds Below, or when the path is relative to a real folder
    // descriptor. For example, openat(fd, "L0.json") counts, but a relative path with AT_FDCWD
    // counts only if it contains Below.
    bool Counts(int folder, const char* path)
    {
        if (!s_Swap.Armed || t_Inside || !pthread_equal(s_Swap.Thread, pthread_self()) || !path)
            return false;
        return (folder != AT_FDCWD && path[0] != '/') ||
               std::string_view(path).find(s_Swap.Below) != std::string_view::npos;
    }

    // Counts the call, and does the other program's deed before the one due.
    // True, with errno set, when the call changes an entry and is refused.
    bool Before(int folder, const char* path, bool changes = false, bool removes = false)
    {
        if (!Counts(folder, path))
            return false;
        // Post-increment makes the first counted call index 0, so SwapAt 2 runs the swap just
        // before the third counted call.
        const size_t call = s_Swap.Calls++;
        if (call == s_Swap.SwapAt && s_Swap.Swap)
        {
            t_Inside = true;
            s_Swap.Swapped = true;
            // The callback is emptied before it runs, so it runs at most once; t_Inside keeps its
            // own file calls from being counted or refused.
            std::exchange(s_Swap.Swap, {})();
            t_Inside = false;
        }
        // Checked before FailFrom, so the chosen removal fails with FailRemovalError even when a
        // FailFrom error would also apply. Removals advances only for counted removals.
        if (removes && s_Swap.Removals++ == s_Swap.FailRemoval)
        {
            errno = s_Swap.FailRemovalError;
            return true;
        }
        // Calls that only read (stat, access, opendir) are never refused. With FailFrom 3, calls 0
        // to 2 pass and changing calls from index 3 on fail.
        if (!changes || call < s_Swap.FailFrom || s_Swap.FailFrom == ProjectTest::FileCallSwap::kNever)
            return false;
        errno = s_Swap.FailError;
        return true;
    }

    // Counts a removal, and refuses it (errno set) when it is the one
    // FailRemovalAt names or its entry's name is among those that cannot be
    // removed.
    bool BeforeRemoval(int folder, const char* path)
    {
        if (Before(folder, path, true, true))
            return true;
        // Only the last path element is compared: "Big/Notes" matches the name "Notes".
        if (!Counts(folder, path) || !s_Swap.Unremovable.count(std::filesystem::path(path).filename().string()))
            return false;
        errno = s_Swap.RemovalError;
        return true;
    }

    // Gives the folder just made (in folder) the owner MadeFolderOwner set.
    void GiveMadeFolder(int folder, const char* path)
    {
        if (s_MadeOwner.Set && !t_Inside && pthread_equal(s_MadeOwner.Thread, pthread_self()))
            ::fchownat(folder, path, s_MadeOwner.Owner, static_cast<gid_t>(s_MadeOwner.Owner), AT_SYMLINK_NOFOLLOW);
    }

    // Whether an open of those flags may make or change a file.
    bool Changes(int flags)
    {
        // O_TMPFILE shares bits with O_DIRECTORY, so all its bits are required; a plain
        // O_DIRECTORY open does not count as a change.
        return (flags & (O_CREAT | O_TRUNC | O_WRONLY | O_RDWR)) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    }

    // Passes a call on with the swap's counting kept out of it.
    template <typename Call>
    auto PassOn(Call&& call)
    {
        // The outer value is restored afterwards, so nested PassOn calls leave t_Inside as they
        // found it.
        const bool outer = std::exchange(t_Inside, true);
        auto result = call();
        // errno is saved and put back so the caller sees the passed-on call's errno, not any
        // change from the bookkeeping.
        const int saved = errno;
        t_Inside = outer;
        errno = saved;
        return result;
    }

    mode_t ModeOf(int flags, va_list& arguments)
    {
        // The mode argument exists only with O_CREAT or O_TMPFILE. It is read as int because
        // varargs promote mode_t.
        return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(arguments, int))
                                                                          : 0;
    }
}

extern "C"
{
    int open(const char* path, int flags, ...)
    {
        va_list arguments;
        va_start(arguments, flags);
        const mode_t mode = ModeOf(flags, arguments);
        va_end(arguments);
        // A refused open returns -1 without reaching the C library, so nothing is created.
        if (Before(AT_FDCWD, path, Changes(flags)))
            return -1;
        // Resolved once, on the first call, and kept for later calls.
        static const auto next = Next<int (*)(const char*, int, ...)>("open");
        return PassOn([&] { return next(path, flags, mode); });
    }

    int openat(int folder, const char* path, int flags, ...)
    {
        va_list arguments;
        va_start(arguments, flags);
        const mode_t mode = ModeOf(flags, arguments);
        va_end(arguments);
        if (Before(folder, path, Changes(flags)))
            return -1;
        static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
        return PassOn([&] { return next(folder, path, flags, mode); });
    }

    int mkdir(const char* path, mode_t mode)
    {
        if (Before(AT_FDCWD, path, true))
            return -1;
        static const auto next = Next<int (*)(const char*, mode_t)>("mkdir");
        const int made = PassOn([&] { return next(path, mode); });
        // Ownership is changed only when the folder was actually made.
        if (made == 0)
            GiveMadeFolder(AT_FDCWD, path);
        return made;
    }

    int mkdirat(int folder, const char* path, mode_t mode)
    {
        if (Before(folder, path, true))
            return -1;
        static const auto next = Next<int (*)(int, const char*, mode_t)>("mkdirat");
        const int made = PassOn([&] { return next(folder, path, mode); });
        if (made == 0)
            GiveMadeFolder(folder, path);
        return made;
    }

    int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
    {
        if (Before(fromFolder, from, true))
            return -1;
        // When the hook says these flags are not supported, the call fails with EINVAL before
        // anything is renamed.
        if (ProjectTest::RenameFallbackHooks::RefusesNoReplace(flags))
        {
            errno = EINVAL;
            return -1;
        }
        return PassOn([&] {
            // Runs inside PassOn, so any file calls the hook makes are not counted.
            ProjectTest::RenameFallbackHooks::BeforeRename(toFolder, to);
            // The system call is made directly, so whatever the C library's renameat2 does is
            // bypassed.
            return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
        });
    }

    int renameat(int fromFolder, const char* from, int toFolder, const char* to)
    {
        if (Before(fromFolder, from, true))
            return -1;
        return PassOn([&] {
            ProjectTest::RenameFallbackHooks::BeforeRename(toFolder, to);
            // Flags 0 make renameat2 act as a plain renameat, with the same hook before it.
            return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, 0u));
        });
    }

    int rename(const char* from, const char* to)
    {
        // Routed through renameat so a rename is counted once and gets the same hook.
        return renameat(AT_FDCWD, from, AT_FDCWD, to);
    }

    int unlinkat(int folder, const char* path, int flags)
    {
        if (BeforeRemoval(folder, path))
            return -1;
        static const auto next = Next<int (*)(int, const char*, int)>("unlinkat");
        return PassOn([&] { return next(folder, path, flags); });
    }

    int unlink(const char* path)
    {
        if (BeforeRemoval(AT_FDCWD, path))
            return -1;
        static const auto next = Next<int (*)(const char*)>("unlink");
        return PassOn([&] { return next(path); });
    }

    int rmdir(const char* path)
    {
        if (BeforeRemoval(AT_FDCWD, path))
            return -1;
        static const auto next = Next<int (*)(const char*)>("rmdir");
        return PassOn([&] { return next(path); });
    }

    int stat(const char* path, struct stat* status)
    {
        // The result is ignored: reads are counted and can trigger the swap, but they are never
        // refused.
        Before(AT_FDCWD, path);
        static const auto next = Next<int (*)(const char*, struct stat*)>("stat");
        return PassOn([&] { return next(path, status); });
    }

    int lstat(const char* path, struct stat* status)
    {
        Before(AT_FDCWD, path);
        static const auto next = Next<int (*)(const char*, struct stat*)>("lstat");
        return PassOn([&] { return next(path, status); });
    }

    int fstatat(int folder, const char* path, struct stat* status, int flags)
    {
        Before(folder, path);
        static const auto next = Next<int (*)(int, const char*, struct stat*, int)>("fstatat");
        return PassOn([&] { return next(folder, path, status, flags); });
    }

    ssize_t readlink(const char* path, char* text, size_t size)
    {
        Before(AT_FDCWD, path);
        static const auto next = Next<ssize_t (*)(const char*, char*, size_t)>("readlink");
        return PassOn([&] { return next(path, text, size); });
    }

    ssize_t readlinkat(int folder, const char* path, char* text, size_t size)
    {
        Before(folder, path);
        static const auto next = Next<ssize_t (*)(int, const char*, char*, size_t)>("readlinkat");
        return PassOn([&] { return next(folder, path, text, size); });
    }

    int access(const char* path, int mode)
    {
        Before(AT_FDCWD, path);
        static const auto next = Next<int (*)(const char*, int)>("access");
        return PassOn([&] { return next(path, mode); });
    }

    int faccessat(int folder, const char* path, int mode, int flags)
    {
        Before(folder, path);
        static const auto next = Next<int (*)(int, const char*, int, int)>("faccessat");
        return PassOn([&] { return next(folder, path, mode, flags); });
    }

    DIR* opendir(const char* path)
    {
        Before(AT_FDCWD, path);
        static const auto next = Next<DIR* (*)(const char*)>("opendir");
        return PassOn([&] { return next(path); });
    }
}

namespace ProjectTest
{
    std::optional<std::pair<dev_t, ino_t>> Identity(const std::filesystem::path& path)
    {
        struct stat status = {};
        // Goes through the lstat wrapper above, so it is counted when a FileCallSwap is armed on
        // this thread.
        if (::lstat(path.c_str(), &status) != 0)
            return std::nullopt;
        return std::make_pair(status.st_dev, status.st_ino);
    }

    std::set<std::string> EntryNames(const std::filesystem::path& folder)
    {
        std::set<std::string> names;
        std::error_code error;
        // The error_code form means an unlistable folder yields an empty set instead of throwing.
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, error))
            names.insert(entry.path().filename().string());
        return names;
    }

    FileCallSwap::FileCallSwap(const std::filesystem::path& below, size_t swapAt, std::function<void()> swap)
    {
        // Fields not named here reset to their defaults, which clears any fail settings and
        // unremovable names left from before.
        s_Swap = {.Armed = true, .Thread = pthread_self(), .Below = below.string(), .Calls = 0, .SwapAt = swapAt,
                  .Swap = std::move(swap), .Swapped = false};
    }

    FileCallSwap::~FileCallSwap()
    {
        // Disarms counting and clears every setting, so calls after this pass through untouched.
        s_Swap = {};
    }

    void FileCallSwap::FailChangesFrom(size_t call, int error)
    {
        s_Swap.FailFrom = call;
        s_Swap.FailError = error;
    }

    void FileCallSwap::RefuseRemovalOf(const std::string& name, int error)
    {
        s_Swap.Unremovable.insert(name);
        // A single error is kept for all names; the last call's error applies to every name.
        s_Swap.RemovalError = error;
    }

    void FileCallSwap::FailRemovalAt(size_t removal, int error)
    {
        s_Swap.FailRemoval = removal;
        s_Swap.FailRemovalError = error;
    }

    size_t FileCallSwap::Calls() const
    {
        return s_Swap.Calls;
    }

    size_t FileCallSwap::Removals() const
    {
        return s_Swap.Removals;
    }

    bool FileCallSwap::Swapped() const
    {
        return s_Swap.Swapped;
    }
}

namespace ProjectTest
{
    MadeFolderOwner::MadeFolderOwner(uid_t owner)
    {
        // Only folders made on this thread are given away, so other threads' mkdir calls are left
        // alone.
        s_MadeOwner = {.Set = true, .Thread = pthread_self(), .Owner = owner};
    }

    MadeFolderOwner::~MadeFolderOwner()
    {
        s_MadeOwner = {};
    }

    bool MadeFolderOwner::Works()
    {
        // Giving files to another owner needs root, which is taken here to mean an effective uid
        // of 0.
        return ::geteuid() == 0;
    }
}

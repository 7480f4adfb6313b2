#pragma once

// The file-system calls the engine makes through the C library (open,
// openat, mkdir, mkdirat, rename, renameat, renameat2, unlink, unlinkat,
// rmdir, stat, lstat, fstatat, readlink, readlinkat, access, faccessat,
// opendir), seen by this test program before each is made: its own
// definitions are found before the C library's by the engine (a shared
// library here) and by the standard library, and pass every call on.
// A test counts the calls of an act, then runs the act again once for each
// call and does another program's deed just before that call (or ends the
// process there), or refuses every change from that call on, as a file
// system remounted read-only would.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace ProjectTest
{
    // An entry's identity, links not followed; none when nothing is there.
    std::optional<std::pair<dev_t, ino_t>> Identity(const std::filesystem::path& path);
    // The names of a folder's entries; none when it cannot be listed.
    std::set<std::string> EntryNames(const std::filesystem::path& folder);

    // While this lives, the calls made on this thread that name an entry
    // below the folder below (a path holding it, or any name relative to a
    // folder descriptor) are counted, and before the call of index SwapAt
    // (from 0) swap runs once. Calls made while swap runs, or on other
    // threads, are passed on uncounted.
    class FileCallSwap
    {
    public:
        static constexpr size_t kNever = static_cast<size_t>(-1);

        explicit FileCallSwap(const std::filesystem::path& below, size_t swapAt = kNever,
                              std::function<void()> swap = {});
        ~FileCallSwap();
        FileCallSwap(const FileCallSwap&) = delete;
        FileCallSwap& operator=(const FileCallSwap&) = delete;

        // From the counted call of index call on, every call that makes,
        // renames or removes an entry, or opens one to make or write it,
        // fails with error, and is not passed on.
        void FailChangesFrom(size_t call, int error);
        // Every counted removal (unlink, unlinkat, rmdir) of an entry of
        // that name, in whichever folder, fails with error and is not passed
        // on, as for a file another user owns in a folder of the sticky bit.
        void RefuseRemovalOf(const std::string& name, int error);
        // The counted removal (unlink, unlinkat or rmdir) of index removal,
        // counted from 0 among removals only, fails with error and is not
        // passed on: an entry that cannot be removed (a read-only folder,
        // another user's file, an I/O error).
        void FailRemovalAt(size_t removal, int error);
        // How many calls were counted so far.
        size_t Calls() const;
        // How many of them were removals.
        size_t Removals() const;
        // Whether swap has run.
        bool Swapped() const;
    };

    // While this lives, every folder made on this thread (mkdir, mkdirat) is
    // given owner as its user and group just after it is made, as a file
    // system that gives every folder made one owner does (sshfs without id
    // mapping, NFS with root squashed, a CIFS or FAT mount of a fixed
    // owner). Needs the right to give files away: Works() says whether it
    // has it.
    class MadeFolderOwner
    {
    public:
        explicit MadeFolderOwner(uid_t owner);
        ~MadeFolderOwner();
        MadeFolderOwner(const MadeFolderOwner&) = delete;
        MadeFolderOwner& operator=(const MadeFolderOwner&) = delete;

        static bool Works();
    };
}

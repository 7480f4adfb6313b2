#include "Vantor/Utilities/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <string>
#include <vector>

#include "Vantor/Log.h"
#include "Vantor/Utilities/FileSteps.h"

namespace Vantor::Utilities
{
    using namespace FileSteps;

    namespace
    {
        // The descriptor of a held folder, or of none: every *at call on -1
        // fails with EBADF, so a folder not held is never written.
        int FolderOf(const HeldFolder& folder)
        {
            return folder.Descriptor();
        }

        // The held folder as the file steps take it.
        FolderAt At(const HeldFolder& folder)
        {
            return {folder.Descriptor(), folder.Path()};
        }

        bool IsSameIdentity(const struct stat& a, const struct stat& b)
        {
            return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
        }

        // Whether the entry (in folder) is the held folder, or a link that
        // leads to it.
        bool LeadsToHeld(const HeldFolder& held, int folder, const std::filesystem::path& entry)
        {
            struct stat mine = {};
            struct stat there = {};
            return held.IsHeld() && ::fstat(held.Descriptor(), &mine) == 0 &&
                   ::fstatat(folder, entry.c_str(), &there, 0) == 0 && IsSameIdentity(mine, there);
        }

        enum MoveReason : int
        {
            OtherFolderThere = 1,
            OtherFolderLeft = 2,
            FileThere = 3,
            LinkThere = 4,
            NothingThere = 5,
            OtherEntryThere = 6,
            MadeFolderFilled = 7,
        };

        class MoveCategory : public std::error_category
        {
        public:
            const char* name() const noexcept override { return "folder move"; }
            std::string message(int value) const override
            {
                switch (value)
                {
                case OtherFolderThere: return "another folder is at its place";
                case OtherFolderLeft: return "another folder took its place, and could not be put back";
                case FileThere: return "a file is at its place";
                case LinkThere: return "a link is at its place";
                case NothingThere: return "nothing is at its place";
                case MadeFolderFilled: return "another program put entries into the folder made";
                default: return "an entry that is no folder is at its place";
                }
            }
        };
        const MoveCategory s_MoveCategory;

        // The reason a step that did not find its folder at the entry (in
        // folder) gives: what is there instead, links not followed.
        std::error_code WhatIsAt(int folder, const std::filesystem::path& entry)
        {
            struct stat there = {};
            if (::fstatat(folder, entry.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0)
                return errno == ENOENT ? std::error_code(NothingThere, s_MoveCategory) : LastError();
            if (S_ISDIR(there.st_mode))
                return {OtherFolderThere, s_MoveCategory};
            if (S_ISLNK(there.st_mode))
                return {LinkThere, s_MoveCategory};
            return {S_ISREG(there.st_mode) ? FileThere : OtherEntryThere, s_MoveCategory};
        }

        // SyncChanged of folder, and of other when it is another folder.
        void SyncChanged(int folder, int other)
        {
            FileSteps::SyncChanged(folder);
            struct stat first = {};
            struct stat second = {};
            if (::fstat(folder, &first) == 0 && ::fstat(other, &second) == 0 && !IsSameIdentity(first, second))
                FileSteps::SyncChanged(other);
        }

        // The folder at path's parent, as the path names it; -1 when it
        // cannot be opened.
        int OpenParent(const std::filesystem::path& path)
        {
            return ::open(FolderHolding(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }

        // MoveHeldFolder from path to a free temporary's name beside it, as
        // temporary makes one: a removal's (RemovalTemporaryPath), which a
        // listing removes once its process has ended, or a move's
        // (MoveTemporaryPath), which a listing puts back.
        std::error_code MoveAside(HeldFolder& held, const std::filesystem::path& path,
                                  std::filesystem::path (*temporary)(const std::filesystem::path&))
        {
            std::error_code error = std::make_error_code(std::errc::file_exists);
            for (int attempt = 0; attempt < kTemporaryAttempts && error == std::errc::file_exists; ++attempt)
                error = MoveHeldFolder(held, path, temporary(path));
            return error;
        }

        // Moves the held folder from the temporary's name aside back to path
        // (PutBackAtFreePlace: at a ".kept" name beside it should an entry
        // have taken path). Path() names where it is: still aside when no
        // move back could be made.
        void PutBack(HeldFolder& held, const std::filesystem::path& aside, const std::filesystem::path& path)
        {
            std::filesystem::path place;
            PutBackAtFreePlace(
                path, [&](const std::filesystem::path& to) { return MoveHeldFolder(held, aside, to); }, place);
        }

        // MoveHeldFolder between two names that other programs may know, in
        // two moves through a free name of a move's temporary beside from.
        // Each has a name no other program knows at one end, so the check
        // after each rename knows whose act came between: a folder put at
        // from before the first is what went aside, and goes back; one found
        // at to after the second was put there after the move, and nothing
        // moves again. A second move that fails otherwise puts the folder
        // back at from. A folder left aside, by the end of the process
        // between the two moves or by a move back that failed, is never
        // removed: a listing puts it back (RemoveLeftTemporaries).
        std::error_code MoveThroughTemporary(HeldFolder& held, const std::filesystem::path& from,
                                             const std::filesystem::path& to)
        {
            std::error_code error = MoveAside(held, from, MoveTemporaryPath);
            if (error)
                return error;
            const std::filesystem::path aside = held.Path();
            error = MoveHeldFolder(held, aside, to);
            if (error && !IsNotTheHeldFolder(error))
                PutBack(held, aside, from);
            return error;
        }
    }

    HeldFolder::~HeldFolder()
    {
        Release();
    }

    HeldFolder::HeldFolder(HeldFolder&& other) noexcept
        : m_Descriptor(std::exchange(other.m_Descriptor, -1)), m_Path(std::move(other.m_Path))
    {
        other.m_Path.clear();
    }

    HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            m_Descriptor = std::exchange(other.m_Descriptor, -1);
            m_Path = std::move(other.m_Path);
            other.m_Path.clear();
        }
        return *this;
    }

    bool HeldFolder::HoldFollowingLinks(const std::filesystem::path& folder)
    {
        Release();
        // O_PATH: nothing is read through the descriptor itself; it keeps the
        // folder's identity and is the directory the *at calls act in.
        m_Descriptor = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_Descriptor >= 0)
            m_Path = folder;
        return m_Descriptor >= 0;
    }

    bool HeldFolder::HoldWithoutFollowing(const HeldFolder& parent, const std::filesystem::path& name)
    {
        Release();
        // O_DIRECTORY with O_NOFOLLOW: a link at the name fails the open.
        m_Descriptor = ::openat(parent.Descriptor(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (m_Descriptor >= 0)
            m_Path = parent.Path() / name;
        return m_Descriptor >= 0;
    }

    bool HeldFolder::HoldListed(const HeldFolder& parent, const std::filesystem::path& name, std::error_code* reason)
    {
        Release();
        const auto fail = [reason](std::error_code error) {
            if (reason)
                *reason = error;
            return false;
        };
        struct stat listed = {};
        if (::fstatat(parent.Descriptor(), name.c_str(), &listed, AT_SYMLINK_NOFOLLOW) != 0)
            return fail(LastError());
        if (!S_ISLNK(listed.st_mode))
            return HoldWithoutFollowing(parent, name) || fail(LastError());
        // O_PATH with O_NOFOLLOW opens the link itself: its identity tells
        // whether the entry followed is still the link looked at.
        FileSteps::Descriptor link(::openat(parent.Descriptor(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (link.Value < 0)
            return fail(LastError());
        struct stat opened = {};
        if (::fstat(link.Value, &opened) != 0 || !IsSameIdentity(listed, opened))
            return fail(WhatIsAt(parent.Descriptor(), name));
        m_Descriptor = ::openat(parent.Descriptor(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_Descriptor < 0)
            return fail(LastError());
        m_Path = parent.Path() / name;
        return true;
    }

    void HeldFolder::Release()
    {
        if (m_Descriptor >= 0)
            ::close(m_Descriptor);
        m_Descriptor = -1;
        m_Path.clear();
    }

    bool HeldFolder::IsAt(const std::filesystem::path& path) const
    {
        struct stat held = {};
        struct stat there = {};
        return m_Descriptor >= 0 && ::fstat(m_Descriptor, &held) == 0 && ::stat(path.c_str(), &there) == 0 &&
               IsSameIdentity(held, there);
    }

    bool HeldFolder::IsSameFolder(const HeldFolder& other) const
    {
        struct stat mine = {};
        struct stat theirs = {};
        return IsHeld() && other.IsHeld() && ::fstat(m_Descriptor, &mine) == 0 &&
               ::fstat(other.m_Descriptor, &theirs) == 0 && IsSameIdentity(mine, theirs);
    }

    std::error_code MakeFolder(const HeldFolder& parent, const std::filesystem::path& name, HeldFolder& held)
    {
        held.Release();
        const int folder = FolderOf(parent);
        if (::mkdirat(folder, name.c_str(), 0777) != 0)
            return PlaceError();
        // The folder made is known by its identity just after the make, never
        // by its owner: a file system may give every folder made another
        // owner (sshfs without id mapping, NFS with root squashed, a CIFS or
        // FAT mount of a fixed owner). A look that needs no descriptor, so
        // that a make whose opens fail (no descriptor left, no memory) can
        // still remove what it made.
        struct stat made = {};
        if (::fstatat(folder, name.c_str(), &made, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? WhatIsAt(folder, name) : LastError();
        if (!S_ISDIR(made.st_mode))
            return WhatIsAt(folder, name);
        // Removes the folder made, while the name still holds it (and it is
        // empty: a removal of a folder removes no entry), and gives the
        // step's own error: the next listing finds no folder that no scene
        // was made for.
        const auto removeMade = [&](std::error_code error) {
            struct stat there = {};
            if (::fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && IsSameIdentity(made, there) &&
                S_ISDIR(there.st_mode) && ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0)
                SyncChanged(folder);
            return error;
        };
        // What is at the name now is taken only while it is the folder made,
        // opened without following a link, still at the name and empty.
        // Anything another program put there instead, or put into it, is
        // left as it is. An open or a listing that fails for the system's
        // own reason removes the folder made and names that reason.
        Descriptor opened(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (opened.Value < 0)
        {
            if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)
                return WhatIsAt(folder, name);
            return removeMade(LastError());
        }
        struct stat status = {};
        struct stat there = {};
        if (::fstat(opened.Value, &status) != 0)
            return removeMade(LastError());
        if (!IsSameIdentity(made, status))
            return WhatIsAt(folder, name);
        std::vector<std::string> names;
        if (const std::error_code error = NamesIn(opened.Value, ".", names))
            return removeMade(error);
        if (!names.empty())
            return {MadeFolderFilled, s_MoveCategory};
        if (::fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 || !IsSameIdentity(status, there))
            return WhatIsAt(folder, name);
        held.m_Descriptor = ::openat(opened.Value, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (held.m_Descriptor < 0)
            return removeMade(LastError());
        held.m_Path = parent.Path() / name;
        SyncChanged(folder);
        return {};
    }

    std::error_code MakeFolder(const std::filesystem::path& folder, HeldFolder& held)
    {
        held.Release();
        HeldFolder parent;
        if (!parent.HoldFollowingLinks(FolderHolding(folder)))
            return LastError();
        const std::error_code error = MakeFolder(parent, folder.filename(), held);
        // Shown as the path gives it.
        if (!error)
            held.m_Path = folder;
        return error;
    }

    std::error_code FlushFolder(const HeldFolder& folder)
    {
        return SyncFolder(FolderOf(folder), ".");
    }

    FileSave SaveWholeFile(const HeldFolder& folder, const std::filesystem::path& file, std::string_view content,
                           const char* caller, std::error_code* reason)
    {
        return SaveContent(At(folder), file, content, caller, reason, true);
    }

    FileRead ReadWholeFile(const HeldFolder& folder, const std::filesystem::path& file, std::string& content)
    {
        return ReadFileAt(FolderOf(folder), file, content);
    }

    bool KeepOriginal(const HeldFolder& folder, const std::filesystem::path& file, const char* caller)
    {
        return KeepOriginalAt(At(folder), file, caller);
    }

    bool ListFolder(const HeldFolder& folder, std::vector<std::string>& names, const char* caller,
                    std::error_code* reason)
    {
        const std::error_code error = ListNames(At(folder), ".", names, caller);
        if (error && reason)
            *reason = error;
        return !error;
    }

    std::error_code RemoveEntry(const HeldFolder& folder, const std::filesystem::path& entry)
    {
        const std::error_code error = RemoveWithoutFollowing(FolderOf(folder), entry);
        if (!error)
            SyncChanged(FolderOf(folder));
        return error;
    }

    bool IsRegularFile(const HeldFolder& folder, const std::filesystem::path& name)
    {
        return IsRegularFileAt(FolderOf(folder), name);
    }

    bool ListFolderQuietly(const HeldFolder& folder, std::vector<std::string>& names)
    {
        return !ListNames(At(folder), ".", names, nullptr);
    }

    bool HasEntry(const HeldFolder& folder, const std::filesystem::path& entry)
    {
        return HasEntryAt(FolderOf(folder), entry);
    }

    std::error_code RenameToFreePlace(const HeldFolder& folder, const std::filesystem::path& from,
                                      const std::filesystem::path& to)
    {
        const std::error_code error = RenameAt(FolderOf(folder), from, FolderOf(folder), to);
        if (!error)
            SyncChanged(FolderOf(folder));
        return error;
    }

    bool IsSameEntry(const HeldFolder& folder, const std::filesystem::path& a, const std::filesystem::path& b)
    {
        if (a == b)
            return true;
        struct stat first = {};
        struct stat second = {};
        return ::fstatat(FolderOf(folder), a.c_str(), &first, 0) == 0 &&
               ::fstatat(FolderOf(folder), b.c_str(), &second, 0) == 0 && first.st_dev == second.st_dev &&
               first.st_ino == second.st_ino;
    }

    std::error_code WhyNotAt(const HeldFolder& held, const std::filesystem::path& path)
    {
        Descriptor parent(OpenParent(path));
        if (parent.Value < 0)
            return LastError();
        const std::filesystem::path name = path.filename();
        if (LeadsToHeld(held, parent.Value, name))
            return {};
        return WhatIsAt(parent.Value, name);
    }

    std::error_code NotTheHeldFolder()
    {
        return {1, s_MoveCategory};
    }

    std::error_code ForeignFolderLeft()
    {
        return {2, s_MoveCategory};
    }

    bool IsNotTheHeldFolder(std::error_code error)
    {
        return error.category() == s_MoveCategory && error.value() != OtherFolderLeft;
    }

    std::error_code MoveHeldFolder(HeldFolder& held, const std::filesystem::path& from, const std::filesystem::path& to)
    {
        if (!IsSaveTemporary(from.filename()) && !IsSaveTemporary(to.filename()))
            return MoveThroughTemporary(held, from, to);
        // The folders that hold the two entries, each opened once: the
        // check, the move and the check after it all look at the same ones.
        Descriptor fromParent(OpenParent(from));
        if (fromParent.Value < 0)
            return LastError();
        Descriptor toParent(OpenParent(to));
        if (toParent.Value < 0)
            return LastError();
        const std::filesystem::path fromName = from.filename();
        const std::filesystem::path toName = to.filename();
        if (!LeadsToHeld(held, fromParent.Value, fromName))
            return WhatIsAt(fromParent.Value, fromName);
        if (std::error_code error = RenameAt(fromParent.Value, fromName, toParent.Value, toName))
            return error;
        SyncChanged(fromParent.Value, toParent.Value);
        if (LeadsToHeld(held, toParent.Value, toName))
        {
            held.m_Path = to;
            return {};
        }
        // The held folder is not what the rename left at to. A rename goes by
        // name, and one of the two names is a temporary's, which no other
        // program knows: moving from one, the held folder was moved and
        // another program then put its own at to, and nothing moves again;
        // moving to one, another program put its folder at from after the
        // check above, that folder was moved, and it goes back to from, never
        // over an entry made there since. (Should a program guess the
        // temporary's name, this guess is wrong.)
        if (IsSaveTemporary(fromName))
            return NotTheHeldFolder();
        if (RenameAt(toParent.Value, toName, fromParent.Value, fromName))
            return ForeignFolderLeft();
        SyncChanged(fromParent.Value, toParent.Value);
        return NotTheHeldFolder();
    }

    std::error_code RemoveHeldFolder(HeldFolder& held, const std::filesystem::path& at)
    {
        // The path as the call names it: a caller may name it by
        // held.Path(), which the move aside changes.
        const std::filesystem::path path = at;
        // The folder goes aside under a removal's temporary's name before
        // anything in it is removed: from then on whatever is put at path is
        // out of reach of the removal, and a folder half emptied is never
        // listed; should the process end from here on, the next listing
        // removes what is left, as this removal would have. The move itself
        // refuses another folder at path, and puts back one swapped in as it
        // moves.
        std::error_code error = MoveAside(held, path, RemovalTemporaryPath);
        if (error)
            return error;
        const std::filesystem::path aside = held.Path();
        const std::filesystem::path name = aside.filename();
        bool removedAny = false;
        Descriptor parent(OpenParent(aside));
        struct stat moved = {};
        if (parent.Value < 0 || ::fstatat(parent.Value, name.c_str(), &moved, AT_SYMLINK_NOFOLLOW) != 0)
            error = LastError();
        else if (!S_ISDIR(moved.st_mode))
        {
            // A link that led to the held folder went aside: it is removed as
            // a link, and the folder it led to stays where it is (an unlink
            // without AT_REMOVEDIR never removes a folder swapped in for it).
            if (::unlinkat(parent.Value, name.c_str(), 0) != 0)
                error = LastError();
            else
                SyncChanged(parent.Value);
        }
        else
        {
            // Emptied through its own descriptor, whatever its name now; the
            // entry goes by name, so only while that name still holds it.
            std::vector<std::string> names;
            error = NamesIn(held.Descriptor(), ".", names);
            for (auto entry = names.begin(); !error && entry != names.end(); ++entry)
                error = RemoveWithoutFollowing(held.Descriptor(), *entry, &removedAny);
            if (!error && !LeadsToHeld(held, parent.Value, name))
                error = WhatIsAt(parent.Value, name);
            if (!error && ::unlinkat(parent.Value, name.c_str(), AT_REMOVEDIR) != 0)
                error = LastError();
            if (!error)
                SyncChanged(parent.Value);
        }
        if (!error)
        {
            held.Release();
            return {};
        }
        // Once anything in it has gone, the removal is decided: the folder
        // stays aside, where a listing removes the rest, and is never put
        // back without what went. One from which nothing went goes back
        // where it was, or where Path() names; it too stays aside when no
        // move back could be made.
        if (!removedAny)
            PutBack(held, aside, path);
        return error;
    }
} // namespace Vantor::Utilities

#include "Vantor/Utilities/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "Vantor/Log.h"
#include "Vantor/Utilities/FileSteps.h"

namespace Vantor::Utilities
{
    using namespace FileSteps;

    HeldFolder::~HeldFolder()
    {
        Release();
    }

    bool HeldFolder::Hold(const std::filesystem::path& folder)
    {
        Release();
        // O_PATH: nothing is read through the descriptor itself; it keeps the
        // folder's identity and is the directory the *at calls act in.
        m_Descriptor = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_Descriptor >= 0)
            m_Path = folder;
        return m_Descriptor >= 0;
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
               held.st_dev == there.st_dev && held.st_ino == there.st_ino;
    }

    std::error_code MakeFolder(const std::filesystem::path& folder, HeldFolder& held)
    {
        held.Release();
        if (::mkdir(folder.c_str(), 0777) != 0)
            return PlaceError();
        if (held.Hold(folder))
            return {};
        return LastError();
    }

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

        bool IsHeldAt(const HeldFolder& held, int folder, const std::filesystem::path& entry)
        {
            struct stat mine = {};
            struct stat there = {};
            return held.IsHeld() && ::fstat(held.Descriptor(), &mine) == 0 &&
                   ::fstatat(folder, entry.c_str(), &there, 0) == 0 && mine.st_dev == there.st_dev &&
                   mine.st_ino == there.st_ino;
        }

        class MoveCategory : public std::error_category
        {
        public:
            const char* name() const noexcept override { return "folder move"; }
            std::string message(int value) const override
            {
                return value == 1 ? "another folder is at its place"
                                  : "another folder took its place, and could not be put back";
            }
        };
        const MoveCategory s_MoveCategory;
    } // namespace

    FileSave SaveWholeFile(const HeldFolder& folder, const std::filesystem::path& file, std::string_view content,
                           const char* caller, std::error_code* reason)
    {
        return SaveContent(At(folder), file, content, caller, reason, true);
    }

    FileRead ReadWholeFile(const HeldFolder& folder, const std::filesystem::path& file, std::string& content)
    {
        content.clear();
        // Only a regular file is read: a pipe would wait for a writer.
        Descriptor input;
        input.Value = ::openat(FolderOf(folder), file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat status = {};
        if (input.Value < 0)
            return errno == ENOENT || errno == ENOTDIR ? FileRead::NotAFile : FileRead::CannotOpen;
        if (::fstat(input.Value, &status) != 0 || !S_ISREG(status.st_mode))
            return FileRead::NotAFile;
        const std::error_code error = ReadToEnd(input.Value, content);
        if (!error)
            return FileRead::Done;
        content.clear();
        return FileRead::Failed;
    }

    bool KeepOriginal(const HeldFolder& folder, const std::filesystem::path& file, const char* caller)
    {
        return KeepOriginalAt(At(folder), file, caller);
    }

    bool ListFolder(const HeldFolder& folder, std::vector<std::string>& names, const char* caller)
    {
        std::vector<std::string> all;
        if (NamesIn(FolderOf(folder), ".", all))
        {
            names.clear();
            VANTOR_CORE_WARN("{0} - Unable to open folder {1}", caller, folder.Path().string());
            return false;
        }
        names.clear();
        std::vector<std::filesystem::path> temporaries;
        for (std::string& name : all)
        {
            if (!IsSaveTemporary(name))
                names.push_back(std::move(name));
            else
                temporaries.emplace_back(std::move(name));
        }
        std::sort(names.begin(), names.end());
        RemoveLeftTemporaries(temporaries, caller, At(folder));
        return true;
    }

    std::error_code RemoveEntry(const HeldFolder& folder, const std::filesystem::path& entry)
    {
        return RemoveWithoutFollowing(FolderOf(folder), entry);
    }

    bool HasEntry(const HeldFolder& folder, const std::filesystem::path& entry)
    {
        struct stat status = {};
        return ::fstatat(FolderOf(folder), entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    }

    std::error_code RenameToFreePlace(const HeldFolder& folder, const std::filesystem::path& from,
                                      const std::filesystem::path& to)
    {
        return RenameAt(FolderOf(folder), from, FolderOf(folder), to);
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

    std::error_code NotTheHeldFolder()
    {
        return {1, s_MoveCategory};
    }

    std::error_code ForeignFolderLeft()
    {
        return {2, s_MoveCategory};
    }

    std::error_code MoveHeldFolder(HeldFolder& held, const std::filesystem::path& from, const std::filesystem::path& to)
    {
        // The folders that hold the two entries, each opened once: the
        // check, the move and the check after it all look at the same ones.
        Descriptor fromParent;
        Descriptor toParent;
        fromParent.Value = ::open(FolderHolding(from).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fromParent.Value < 0)
            return LastError();
        toParent.Value = ::open(FolderHolding(to).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (toParent.Value < 0)
            return LastError();
        const std::filesystem::path fromName = from.filename();
        const std::filesystem::path toName = to.filename();
        if (!IsHeldAt(held, fromParent.Value, fromName))
            return NotTheHeldFolder();
        if (std::error_code error = RenameAt(fromParent.Value, fromName, toParent.Value, toName))
            return error;
        if (IsHeldAt(held, toParent.Value, toName))
        {
            held.m_Path = to;
            return {};
        }
        // Another program put its folder at from after the check: it goes
        // back where it was, never over an entry made there since.
        if (RenameAt(toParent.Value, toName, fromParent.Value, fromName))
            return ForeignFolderLeft();
        return NotTheHeldFolder();
    }

    std::error_code RemoveHeldFolder(HeldFolder& held, const std::filesystem::path& path)
    {
        // The folder goes aside under a name no one else uses before anything
        // in it is removed: from then on whatever is put at path is out of
        // reach of the removal, and a folder half emptied is never listed.
        // The move itself refuses another folder at path, and puts back one
        // swapped in as it moves.
        std::error_code error = std::make_error_code(std::errc::file_exists);
        for (int attempt = 0; attempt < kTemporaryAttempts && error == std::errc::file_exists; ++attempt)
            error = MoveHeldFolder(held, path, TemporaryPath(path));
        if (error)
            return error;
        const std::filesystem::path aside = held.Path();
        const std::filesystem::path name = aside.filename();
        Descriptor parent;
        parent.Value = ::open(FolderHolding(aside).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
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
        }
        else
        {
            // Emptied through its own descriptor, whatever its name now; the
            // entry goes by name, so only while that name still holds it.
            std::vector<std::string> names;
            error = NamesIn(held.Descriptor(), ".", names);
            for (auto entry = names.begin(); !error && entry != names.end(); ++entry)
                error = RemoveWithoutFollowing(held.Descriptor(), *entry);
            if (!error && !IsHeldAt(held, parent.Value, name))
                error = NotTheHeldFolder();
            if (!error && ::unlinkat(parent.Value, name.c_str(), AT_REMOVEDIR) != 0)
                error = LastError();
        }
        if (!error)
        {
            held.Release();
            return {};
        }
        // Back where it was, never over an entry made there since; should it
        // not go back, a listing after this process ends removes it.
        MoveHeldFolder(held, aside, path);
        return error;
    }
} // namespace Vantor::Utilities

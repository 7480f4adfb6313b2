#pragma once

// The steps the file-system files share (FileSystem.cpp, FileSave.cpp,
// TemporaryName.cpp, FolderListing.cpp, FolderCopy.cpp, HeldFolder.cpp); no
// other file includes this.

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Vantor/Utilities/FileSystem.h"

namespace Vantor::Utilities::FileSteps
{
    // How many free names a temporary is tried under before the step gives up.
    constexpr int kTemporaryAttempts = 100;

    // The error errno holds now.
    std::error_code LastError();

    // The error of a step that met an entry at its place (EEXIST, or
    // ENOTEMPTY from a rename onto a folder that holds something) is
    // file_exists; any other is as errno gives it.
    std::error_code PlaceError();

    // An open file descriptor, closed when it goes.
    struct Descriptor
    {
        int Value = -1;

        Descriptor() = default;
        explicit Descriptor(int value) : Value(value) {}
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        ~Descriptor() { Close(); }

        int Close();
    };

    // The folder a step acts in: its descriptor (AT_FDCWD, the working
    // directory, for a step by path), the entries named relative to it, and
    // the path messages show them under (empty for a step by path, whose
    // entries are shown as they are named).
    struct FolderAt
    {
        int Descriptor = AT_FDCWD;
        std::filesystem::path Shown{};

        // The entry as messages name it; "." is the folder itself.
        std::filesystem::path ShownEntry(const std::filesystem::path& entry) const
        {
            return entry == "." && !Shown.empty() ? Shown : Shown / entry;
        }
    };

    // Where a chain of links from path (in folder) ends: path itself when it
    // is no link, else the entry its last link names, which need not exist;
    // each link's text is taken from the folder that holds the link, as the
    // system takes it. A relative link never leaves folder unless its text
    // does. A chain longer than the system follows, or a link that cannot be
    // read, gives an empty path and the error.
    std::filesystem::path FollowLinks(int folder, const std::filesystem::path& path, std::error_code& error);

    // The folder that holds path's entry; "." for a bare name.
    std::filesystem::path FolderHolding(const std::filesystem::path& path);

    // Whether the real path inner is the real path outer or lies below it.
    bool StartsWith(const std::filesystem::path& inner, const std::filesystem::path& outer);

    // Makes an empty file at path (in folder), which must not exist (a link
    // there too), and gives its identity in made.
    std::error_code ClaimFile(int folder, const std::filesystem::path& path, struct stat& made);

    // Flushes a folder's entries to the disk, so that a file made or renamed
    // in it is still there after a power cut. A file system that cannot
    // flush folders (it refuses with EINVAL) keeps its entries as well as it
    // can, which is no failure. Counts against SaveFaults::FolderSyncLimit.
    std::error_code SyncFolder(int base, const std::filesystem::path& folder);

    // The faults SetSaveFaults set.
    const SaveFaults& CurrentSaveFaults();

    // RenameToFreePlace, each path relative to its folder descriptor.
    std::error_code RenameAt(int fromFolder, const std::filesystem::path& from, int toFolder,
                             const std::filesystem::path& to);

    // The names of the entries of the folder entry (relative to folder's
    // descriptor; "." for that folder itself), links followed, sorted by
    // byte order and without the temporaries of saves: the one listing every
    // ListFolder form gives. With a caller it is the listing of a load: a
    // folder that cannot be listed is warned of as "{caller} - Unable to open
    // folder {path}", and the temporaries that ended processes left are
    // removed from the very folder listed (RemoveLeftTemporaries); without
    // one it warns of nothing and removes nothing.
    std::error_code ListNames(const FolderAt& folder, const std::filesystem::path& entry,
                              std::vector<std::string>& names, const char* caller);

    // The names of the entries of the folder entry (relative to the
    // descriptor folder), unsorted, without "." and ".."; a link at entry is
    // followed.
    std::error_code NamesIn(int folder, const std::filesystem::path& entry, std::vector<std::string>& names);

    // Removes the entry (relative to the descriptor folder) with all it
    // holds; a link is removed, never followed. A missing entry is no error.
    // When given, removedAny is set once anything, the entry or one below
    // it, has been removed (and is left as it is otherwise).
    std::error_code RemoveWithoutFollowing(int folder, const std::filesystem::path& entry,
                                           bool* removedAny = nullptr);

    // A name for a temporary beside path that no earlier one of this process
    // had: "<name>.<host>.<namespace>.<process>.<number>.saving", the name
    // cut to kTemporaryNameRoom bytes (never inside a letter).
    std::filesystem::path TemporaryPath(const std::filesystem::path& path);
    // The same for a held folder between two moves:
    // "<name>.<host>.<namespace>.<process>.<number>.moving.saving", the name
    // whole: one longer than kTemporaryNameRoom makes a name the file system
    // refuses, so that no folder is moved aside under a name cut short.
    std::filesystem::path MoveTemporaryPath(const std::filesystem::path& path);
    // The same for a held folder its removal moved aside:
    // "<name>.<host>.<namespace>.<process>.<number>.removing.saving".
    std::filesystem::path RemovalTemporaryPath(const std::filesystem::path& path);

    // The one put-back of an entry moved aside: move takes it to the place
    // it is given, never over an entry there (failing with file_exists where
    // one is). Tried at name, then at the first free "<name>.kept",
    // "<name>.kept1" and so on (kTemporaryAttempts of them); place is where
    // it went, or the last place tried, and the error the last move's.
    std::error_code PutBackAtFreePlace(const std::filesystem::path& name,
                                       const std::function<std::error_code(const std::filesystem::path&)>& move,
                                       std::filesystem::path& place);

    // Removes the temporaries (names in folder) that a save or an import of
    // this host and process-id namespace left when its process ended before
    // it did; a temporary of a running process, of another host or
    // namespace, or of a name without those marks, stays. A held folder
    // that a move left under its temporary's name (IsMoveTemporary) is
    // never removed: once its mover has ended (its process is gone, or the
    // process of its id started clearly after the folder last changed, or
    // it is this process, no move of which is under way while it lists) it
    // is put back at the name it was moved from (PutBackAtFreePlace), with a
    // warning naming where; the names it takes go to putBack when given.
    // Only an empty one whose name is taken goes (a claim a move left). One
    // that stays is named, with why, by a warning at each listing. A folder
    // a removal moved aside (RemovalTemporaryPath) was decided to go: it is
    // removed once its process has ended, and at once when it is this
    // process's own.
    void RemoveLeftTemporaries(std::vector<std::filesystem::path>& temporaries, const char* caller,
                               const FolderAt& folder = {}, std::vector<std::string>* putBack = nullptr);

    // SaveWholeFile of file in folder; without flushFolder the folder's new
    // entry is left for the caller to flush.
    FileSave SaveContent(const FolderAt& folder, const std::filesystem::path& file, std::string_view content,
                         const char* caller, std::error_code* reason, bool flushFolder);
    // CopyWholeFile of source (in from) to file (in folder); without
    // flushFolder the folder's new entry is left for the caller to flush (a
    // folder copy flushes each folder once, after its last entry).
    FileSave CopyOneFile(const FolderAt& from, const std::filesystem::path& source, const FolderAt& folder,
                         const std::filesystem::path& file, const char* caller, std::error_code* reason,
                         bool flushFolder);
    // Flushes the entries of a folder (a descriptor) after a rename, move,
    // make or removal changed them, as well as the file system can: the step
    // is done whatever the flush gives, and it is no save's flush
    // (SaveFaults::FolderSyncLimit does not count it).
    void SyncChanged(int folder);
    // Opens the file (in folder) for reading, links followed, and takes it
    // only when what was opened is a regular file: its type is looked at on
    // the open descriptor, so nothing put at the name after a look is ever
    // read, and the open never waits on a pipe (O_NONBLOCK). The error: the
    // open's, or is_a_directory (a folder) or invalid_argument (any other
    // entry that is no regular file); status is the opened file's.
    std::error_code OpenRegularFile(int folder, const std::filesystem::path& file, Descriptor& opened,
                                    struct stat& status);
    // ReadWholeFile of file (in folder): the one body of both its forms.
    FileRead ReadFileAt(int folder, const std::filesystem::path& file, std::string& content,
                        std::error_code* reason = nullptr);
    // IsRegularFile and HasEntry of the entry (in folder): the one body of
    // both forms of each.
    bool IsRegularFileAt(int folder, const std::filesystem::path& entry);
    bool HasEntryAt(int folder, const std::filesystem::path& entry);
    // KeepOriginal of file in folder, its backup beside it there.
    bool KeepOriginalAt(const FolderAt& folder, const std::filesystem::path& file, const char* caller);
} // namespace Vantor::Utilities::FileSteps

#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Vantor::Utilities
{
    // Turns Windows separators into '/', so built-in and stored paths such as
    // "..\Orlinde\Orlinde.json" work here.
    std::string NormalizePath(std::string path);

    // A folder path as the project code keeps it: normalised and ending with '/'.
    std::string NormalizeFolder(std::string path);

    // A folder path normalised and without trailing separators ("a/b//" gives
    // "a/b"; "/" stays "/").
    std::string TrimFolder(std::string path);

    // How reading a whole file went.
    enum class FileRead
    {
        Done,
        NotAFile,   // missing, a folder, a pipe or anything but a regular file (or a link to one)
        CannotOpen, // a regular file that does not open
        Failed,     // opened, then a read failed
    };

    // The whole content of a file in one string; content is empty unless the
    // result is Done. Never throws, never blocks on a pipe: the file is
    // opened without waiting (O_NONBLOCK) and its type is the type of what
    // was opened, so a pipe or anything else put at the name after a look
    // is refused with NotAFile at once. When given, reason gets the cause of
    // any other result: the open's error (is_a_directory for a folder,
    // invalid_argument for a pipe or any other entry that is no regular
    // file), or the read's.
    FileRead ReadWholeFile(const std::filesystem::path& path, std::string& content,
                           std::error_code* reason = nullptr);

    // How saving a whole file went.
    enum class FileSave
    {
        Done,
        CannotOpen, // a folder or another non-file, a file the user may not write, or no temporary
                    // could be made beside it: nothing was written
        Failed,     // a write, the flush or the rename failed: the file is as it was
    };

    // Saves content as the whole of file: it is written to a temporary file
    // in the same folder, flushed to the disk and renamed over the file, so
    // the file holds either all of its old content or all of the new; then
    // the folder is flushed, so that the new entry outlasts a power cut. A
    // file reached through a link is replaced where the link leads, and keeps
    // its permissions; a link to nothing gets its target made, as a plain
    // write through it would (CannotOpen when the target's folder is
    // missing), and stays a link. On Failed the temporary is removed and the warning
    // "{caller} - Unable to write {file}: {reason}" is logged; CannotOpen is
    // the caller's to report. When given, reason gets the cause of either.
    // A flush of the folder that fails after the rename comes when the file
    // already holds the new content: the save is Done, with the warning
    // "{caller} - {file} is saved, but the flush of its folder failed:
    // {reason}" (a power cut may still take the new entry back). A null
    // caller logs neither warning: the caller reports the failure itself.
    FileSave SaveWholeFile(const std::filesystem::path& file, std::string_view content, const char* caller,
                           std::error_code* reason = nullptr);
    // The same with the content of source, read in pieces; a source that is
    // not a regular file or does not open gives CannotOpen.
    FileSave CopyWholeFile(const std::filesystem::path& source, const std::filesystem::path& file,
                           const char* caller, std::error_code* reason = nullptr);

    // Copies the folder source, with everything in it, to folder, which must
    // not exist: into a temporary folder beside it (named as a save's
    // temporary, so no listing shows it), every file whole as CopyWholeFile
    // copies it, then renamed into place once every file and folder is
    // flushed; so folder is made whole or not at all. An entry at folder's
    // place by then, an empty folder or a link too, is never replaced: the
    // copy fails with file_exists. When given, finish is done to the whole
    // copy in its temporary folder before the rename (the temporary folder is
    // flushed again after it), and its error fails the copy. Temporaries of
    // saves in source are left out. A link is followed where its chain of
    // links ends inside source (a relative link through ".." and back, or an
    // absolute one into it, too); one that ends outside, at an entry or at
    // none, fails the copy with LinkOutOfFolder (it would bring in whatever it
    // names), and a link back to a folder being copied fails it with
    // too_many_symbolic_link_levels. CannotOpen: the temporary folder
    // could not be made. Failed: a copy, finish, the rename or a flush
    // failed, and the temporary (or the folder just renamed) is removed
    // again; a failed file save has logged its warning under caller's name
    // (nothing with a null caller). When given, reason gets the cause and
    // failed the entry of source that could not be copied (a folder of
    // source when its flush failed; source itself for the temporary, finish,
    // the rename and the last flush). The copy acts in its folders through
    // their descriptors, as the form below that takes a held parent does.
    using FolderFinish = std::function<std::error_code(const std::filesystem::path& temporary)>;
    FileSave CopyWholeFolder(const std::filesystem::path& source, const std::filesystem::path& folder,
                             const char* caller, std::error_code* reason = nullptr,
                             std::filesystem::path* failed = nullptr, const FolderFinish& finish = {});

    // The temporaries of saves and folder copies (names ending with
    // ".saving", made as "<name>.<host>.<namespace>.<process>.<number>.saving"):
    // one cut short by the end of the program is left behind; no folder
    // listing shows it. A process id means something only on its host and in
    // its process-id namespace, so both are in the name: host is the host's
    // name as TemporaryHostMark gives it, namespace the identity (inode) of
    // the process-id namespace, 0 when it cannot be read.
    bool IsSaveTemporary(const std::filesystem::path& path);
    // The longest name a temporary's name holds whole: the marks after it
    // (".<host>.<namespace>.<process>.<number>.removing.saving", the
    // longest, at most 1 + 40 + 1 + 20 + 1 + 10 + 1 + 20 + 16 = 110 bytes)
    // must fit in a name of 255 bytes as well. A save's temporary of a longer name holds its
    // first letters (never part of a UTF-8 letter): it is only ever removed.
    // A move's temporary always holds the whole name, since a listing puts
    // the folder back under it: a longer name cannot be moved aside (the
    // file system refuses the temporary's name), and nothing moves.
    constexpr size_t kTemporaryNameRoom = 255 - 110;
    // Whether the path names a held folder's temporary between two moves
    // (MoveHeldFolder): "<name>.<host>.<namespace>.<process>.<number>.moving.saving",
    // a save temporary's name that no listing shows either, but whose folder
    // holds all it held and is never removed: ListFolder puts it back.
    bool IsMoveTemporary(const std::filesystem::path& path);
    // A host name as the temporaries' names hold it: ASCII letters, digits
    // and '-' as they are, every other byte as "%XX" (so no '.' or '/'), and
    // a name longer than 40 characters cut to 31 and followed by '~' and 8
    // hexadecimal digits of a hash of the whole name.
    std::string TemporaryHostMark(std::string_view host);
    // This process's marks as its temporaries hold them: "<host>.<namespace>".
    std::string TemporaryMarks();

    // Faults that every save meets while they are set, for tests of the
    // failure paths: a write past WriteLimit bytes of the temporary fails as
    // on a full disk; FailSync and FailRename make those steps fail; every
    // flush of a folder after the first FolderSyncLimit (counted from
    // SetSaveFaults) fails; FolderPlaceTaken makes an empty folder at a
    // folder copy's place just before its rename, as another program might;
    // BeforeReplace runs just before each save's temporary is renamed over
    // its file (given as the save names it), for another program's act at
    // that moment. With FaultedSave not 0, WriteLimit, FailSync and
    // FailRename meet only the file save of that number (each save or copy
    // of a file that gets as far as its temporary counts), counted from 1
    // from SetSaveFaults (a folder copy's rename of its folder meets
    // FailRename all the same). The default faults nothing.
    struct SaveFaults
    {
        size_t WriteLimit = std::numeric_limits<size_t>::max();
        bool FailSync = false;
        bool FailRename = false;
        size_t FaultedSave = 0;
        size_t FolderSyncLimit = std::numeric_limits<size_t>::max();
        bool FolderPlaceTaken = false;
        std::function<void(const std::filesystem::path& file)> BeforeReplace{};
    };
    void SetSaveFaults(const SaveFaults& faults);

    // The entries of a folder, sorted by file name (byte order), without the
    // temporaries of saves (one filter, every listing's, the held form's
    // too). A missing or unreadable folder logs
    // "{caller} - Unable to open folder {path}" as a warning and gives false
    // with an empty list. This is the listing of a folder the program loads:
    // a temporary of this host and process-id namespace whose process has
    // ended (no process of the id in its name runs) is removed, with the
    // info "{caller} - Removed {path}: left behind by a process that has
    // ended" (or the warning "{caller} - Unable to remove {path}: {reason}").
    // A folder a held folder's removal left aside (RemoveHeldFolder) goes as
    // well when this process left it: its removal was decided; the info
    // then says "{caller} - Removed {path}: left by a removal cut short".
    // Any other of a running process stays, and so does one of another host
    // or namespace, or whose name lacks those marks (made before names held
    // them, perhaps on another machine): its process id tells nothing here.
    // A move's temporary (IsMoveTemporary) is never removed. One of this
    // host and namespace whose mover has ended (no process of its id runs,
    // or the one that does has ended, a zombie its parent has not waited
    // for, or started clearly after the folder last changed, so after the
    // move), or that this process left, is put back at the name it was
    // moved from, or, that name taken, at the first free "<name>.kept",
    // "<name>.kept1" and so on, and listed there, with the warning
    // "{caller} - {path} was left by a move cut short: it is put back at
    // {place}" (or "{caller} - Unable to put back {path} at {place}:
    // {reason}"); only an empty folder whose name is taken goes. Any other
    // stays where it is, named at each listing with the warning "{caller} -
    // {path} is a folder a move left aside: it is not put back, since {why}",
    // why being "it was moved on another host ({host})", "it was moved in
    // another process-id namespace ({namespace})", "the process {process}
    // that moved it is still running" (the one of its id runs and started
    // before that change), "a process of id {process} runs" (one runs whose
    // start, or the folder's change, cannot be read, so whether it is the
    // mover cannot be told), "its name does not say who moved it" or "this
    // process's host or process-id namespace cannot be read".
    // Nothing is removed or put back when this process's own marks cannot be
    // read.
    bool ListFolder(const std::filesystem::path& folder, std::vector<std::filesystem::directory_entry>& entries,
                    const char* caller);
    // The same without the warning, and removing nothing.
    bool ListFolderQuietly(const std::filesystem::path& folder, std::vector<std::filesystem::directory_entry>& entries);

    // Where KeepOriginal keeps a file now: beside it, the first free name of
    // "<name>.bak", "<name>.1.bak", "<name>.2.bak" and so on, so that an
    // earlier backup is never replaced.
    std::filesystem::path BackupPath(const std::filesystem::path& file);
    // Whether the path names a backup: its extension is ".bak".
    bool IsBackup(const std::filesystem::path& path);

    // Before a save replaces a file whose read stopped early (the program
    // holds less than the file did), the original is copied to its backup
    // (BackupPath), with the warning "{caller} - {file} was not read whole:
    // the original is kept as {backup}". True when there is nothing to keep
    // (no such file) or the copy was made; false, with a warning, when the
    // copy failed, and the file must then not be replaced.
    bool KeepOriginal(const std::filesystem::path& file, const char* caller);

    // The reason a folder copy fails with at a link that leads out of the
    // folder copied; its message is "a link leading out of the folder copied".
    std::error_code LinkOutOfFolder();

    bool IsDirectory(const std::filesystem::path& path);
    bool IsRegularFile(const std::filesystem::path& path);
    bool Exists(const std::filesystem::path& path);
    // Whether an entry of any kind is at path, a link to nowhere too; false
    // when the name cannot be looked at.
    bool HasEntry(const std::filesystem::path& path);
    // Whether inner is outer itself or lies somewhere below it, each taken as
    // the real path it names (links resolved as far as entries exist); false
    // when either cannot be resolved.
    bool IsSameOrInside(const std::filesystem::path& inner, const std::filesystem::path& outer);
    // Renames the entry from to to, which must not exist: an entry there, an
    // empty folder or a link too, is never replaced (file_exists). Where the
    // file system cannot rename without replacing, the place is claimed
    // first, so that an entry another program makes there is never replaced
    // either; one it puts into the claimed folder stays and fails the rename
    // (file_exists).
    std::error_code RenameToFreePlace(const std::filesystem::path& from, const std::filesystem::path& to);

    // A folder held open: whether an entry is that very folder can be told
    // wherever the folder was moved, and while it is held no folder made
    // later takes its identity, even after it was removed.
    // The forms of the file steps below that take a held folder act in that
    // folder itself, through its descriptor: wherever it has moved, and
    // whatever another program put at its path before or meanwhile. Their
    // files are names in it, and their messages name them under the path
    // the folder was held at or moved to (Path). Each step has one body:
    // its form by path is that body acting at the working directory. Every rename, move and
    // removal through a held folder flushes the folders whose entries it
    // changed (as well as the file system can: a failed flush fails no step).
    class HeldFolder
    {
    public:
        HeldFolder() = default;
        ~HeldFolder();
        HeldFolder(HeldFolder&& other) noexcept;
        HeldFolder& operator=(HeldFolder&& other) noexcept;
        HeldFolder(const HeldFolder&) = delete;
        HeldFolder& operator=(const HeldFolder&) = delete;

        // Holds the folder at path, following links to where their chain
        // ends; false, holding nothing, when no folder is there.
        bool HoldFollowingLinks(const std::filesystem::path& folder);
        // Holds the folder named name in the held folder parent, never
        // following a link (a link there is no folder); shown under
        // parent's Path. False, holding nothing, when no folder is there.
        bool HoldWithoutFollowing(const HeldFolder& parent, const std::filesystem::path& name);
        // Holds what a listing of parent found at name: the folder there,
        // or where a link there leads when a link is what it found. An entry
        // put at the name between the look and the open, a link in place of
        // a folder among them, fails it. False, holding nothing, when no
        // folder is there; reason, when given, then says why (the system's
        // error of the look or the open, "Not a directory" for a file, or
        // what is there for an entry that changed meanwhile, as WhyNotAt
        // names it).
        bool HoldListed(const HeldFolder& parent, const std::filesystem::path& name,
                        std::error_code* reason = nullptr);
        void Release();
        bool IsHeld() const { return m_Descriptor >= 0; }
        // Whether the entry at path (links followed) is the folder held.
        bool IsAt(const std::filesystem::path& path) const;
        // Whether both hold the same folder.
        bool IsSameFolder(const HeldFolder& other) const;
        // Where the folder was held, or last moved by MoveHeldFolder.
        const std::filesystem::path& Path() const { return m_Path; }
        // The held descriptor (O_PATH), the directory of the *at calls; -1
        // when nothing is held.
        int Descriptor() const { return m_Descriptor; }

    private:
        friend std::error_code MoveHeldFolder(HeldFolder& held, const std::filesystem::path& from,
                                              const std::filesystem::path& to);
        friend std::error_code MakeFolder(const HeldFolder& parent, const std::filesystem::path& name,
                                          HeldFolder& held);
        friend std::error_code MakeFolder(const std::filesystem::path& folder, HeldFolder& held);

        int m_Descriptor = -1;
        std::filesystem::path m_Path;
    };

    // Flushes the entries of the held folder to the disk, as a save flushes
    // its file's folder (SaveFaults::FolderSyncLimit counts it): a file
    // renamed into it before is still there after a power cut.
    std::error_code FlushFolder(const HeldFolder& folder);
    // SaveWholeFile of the file named file in the held folder.
    FileSave SaveWholeFile(const HeldFolder& folder, const std::filesystem::path& file, std::string_view content,
                           const char* caller, std::error_code* reason = nullptr);
    // ReadWholeFile of the file named file in the held folder.
    FileRead ReadWholeFile(const HeldFolder& folder, const std::filesystem::path& file, std::string& content);
    // Whether the entry named name of the held folder is a regular file, or
    // a link to one.
    bool IsRegularFile(const HeldFolder& folder, const std::filesystem::path& name);
    // KeepOriginal of the file named file in the held folder, its backup
    // beside it there.
    bool KeepOriginal(const HeldFolder& folder, const std::filesystem::path& file, const char* caller);
    // ListFolder of the held folder, giving the entries' names; reason,
    // when given, says why a listing failed.
    bool ListFolder(const HeldFolder& folder, std::vector<std::string>& names, const char* caller,
                    std::error_code* reason = nullptr);
    // The same without the warning, and removing nothing.
    bool ListFolderQuietly(const HeldFolder& folder, std::vector<std::string>& names);
    // Removes the entry named entry of the held folder, with all it holds;
    // a link is removed, never followed. A missing entry is no error.
    std::error_code RemoveEntry(const HeldFolder& folder, const std::filesystem::path& entry);
    // HasEntry of the entry named entry of the held folder.
    bool HasEntry(const HeldFolder& folder, const std::filesystem::path& entry);
    // RenameToFreePlace of the entry named from of the held folder to to.
    std::error_code RenameToFreePlace(const HeldFolder& folder, const std::filesystem::path& from,
                                      const std::filesystem::path& to);
    // Whether the two names of the held folder name one entry (a file
    // system that ignores case opens ground.json for Ground.json).
    bool IsSameEntry(const HeldFolder& folder, const std::filesystem::path& a, const std::filesystem::path& b);
    // Moves the held folder from the path from to the path to, which must be
    // free (RenameToFreePlace), and only that folder: from must be the held
    // folder (else NotTheHeldFolder(), naming what is there instead, nothing
    // moved), and should another program put its own folder at from
    // between that check and the move, the folder moved is put back at from
    // and the move fails with NotTheHeldFolder(); should it not go back,
    // with ForeignFolderLeft(). A rename goes by name: that the held folder
    // is not what the move left at to can only be seen afterwards, and whose
    // act came between is told by the name no other program knows. Moving
    // from a save's temporary, another program put its folder at to after
    // the move: nothing moves again, and the move fails with
    // NotTheHeldFolder(), the held folder wherever that program put it.
    // Between two names neither of which is a temporary's, the folder goes
    // in two such moves through a free move's temporary's name beside from
    // (IsMoveTemporary), and a second move that fails otherwise puts it back
    // at from (or, should an entry have taken from, at the first free
    // "<from>.kept" name; or, should no move back be made, it stays aside),
    // and Path() names where it is. Whenever the process ends, the folder is
    // at from, at to, or aside, where the next listing puts it back.
    std::error_code MoveHeldFolder(HeldFolder& held, const std::filesystem::path& from,
                                   const std::filesystem::path& to);
    // Removes the held folder, which must be at path, with all it holds, and
    // nothing else. It is first moved aside to a free name of a removal's
    // temporary in its parent (MoveHeldFolder, which refuses another folder
    // at path and puts back one swapped in during the move; no listing shows
    // the temporary), then emptied through its own descriptor, links removed
    // and never followed, and its entry removed under that name only while
    // it is still the held folder. The move aside decides the removal: should
    // the process end from then on, the next listing removes what is left.
    // A link at path that leads to the held folder is removed as a link, and
    // the folder stays. A folder another
    // program puts at path, before or during, is never emptied or removed.
    // On success nothing is held. A failure once anything in the folder was
    // removed (an entry that cannot go, a folder another program fills as it
    // is emptied) leaves the removal decided, never undone in part: the
    // folder stays held aside, under the removal temporary's name that
    // Path() names, where the next listing removes the rest (at once in this
    // process, else once it has ended). A failure before anything was
    // removed puts the folder back at path, whole, and it stays held: should
    // an entry have taken path, it goes to the first free name of
    // "<path>.kept", "<path>.kept1" and so on (no listing removes it), and
    // Path() names where it is; should no move back be made (the file system
    // refusing every change), it stays aside, the removal decided as well.
    std::error_code RemoveHeldFolder(HeldFolder& held, const std::filesystem::path& path);
    // The reasons MoveHeldFolder, RemoveHeldFolder and MakeFolder fail with
    // when the folder is not where they look: what is there instead, "another
    // folder is at its place" (NotTheHeldFolder()), "a file is at its place",
    // "a link is at its place" or "nothing is at its place"; "another
    // folder took its place, and could not be put back"
    // (ForeignFolderLeft()); and MakeFolder's "another program put entries
    // into the folder made".
    std::error_code NotTheHeldFolder();
    std::error_code ForeignFolderLeft();
    // None when the entry at path is the held folder, or a link that leads
    // to it; else the reason above that names what is there instead.
    std::error_code WhyNotAt(const HeldFolder& held, const std::filesystem::path& path);
    // Whether error is one of the reasons above but ForeignFolderLeft().
    bool IsNotTheHeldFolder(std::error_code error);

    // Makes the folder named name in the held folder parent, which must not
    // exist, and holds it: it is opened without following a link and taken
    // only while it is the folder the make made (its identity just after
    // the make), still at name and empty, whatever owner the file system
    // gave it. An entry at name before (an empty folder or a link too)
    // fails with file_exists and is never taken; anything else at name
    // after the make fails with NotTheHeldFolder() naming it, and the folder
    // made that another program put entries into with "another program put
    // entries into the folder made"; either is left as it is. An open or
    // listing of the folder made that fails for the system's own reason
    // (no descriptor left: "Too many open files") removes the folder made,
    // while it is still at name and empty, and fails with that error. The
    // parent is flushed. (A program that removes the folder made and puts
    // an empty one of its own in the instant between the make and the look
    // at its identity cannot be told apart: that folder holds nothing to
    // lose.)
    std::error_code MakeFolder(const HeldFolder& parent, const std::filesystem::path& name, HeldFolder& held);
    // The same for the folder at path, in its parent held as the path names
    // it.
    std::error_code MakeFolder(const std::filesystem::path& folder, HeldFolder& held);

    // CopyWholeFolder into the folder named name in the held folder parent,
    // every step through descriptors: the temporary folder is made there as
    // MakeFolder makes a folder (only the empty folder made is taken), held,
    // filled and finished through its descriptor, and put in place as
    // MoveHeldFolder moves a held folder (another folder swapped in at the
    // temporary's name is never moved; nothing at name is ever replaced). A
    // failure removes the copy it made, from where it is held (emptied
    // through its descriptor should another program have moved it), and
    // nothing else; a removal that fails part-way leaves it aside, decided,
    // and one that fails before anything went leaves it whole where it was
    // (RemoveHeldFolder). On Done copy holds the folder made, at name.
    using HeldFolderFinish = std::function<std::error_code(const HeldFolder& temporary)>;
    FileSave CopyWholeFolder(const std::filesystem::path& source, const HeldFolder& parent,
                             const std::filesystem::path& name, HeldFolder& copy, const char* caller,
                             std::error_code* reason = nullptr, std::filesystem::path* failed = nullptr,
                             const HeldFolderFinish& finish = {});
}

#include "Vantor/Utilities/FileSystem.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "Vantor/Log.h"
#include "Vantor/Utilities/FileSteps.h"

namespace Vantor::Utilities::FileSteps
{
    namespace
    {
        constexpr std::string_view kTemporaryExtension = ".saving";
        // What marks a held folder's temporary name between two moves, before
        // the extension.
        constexpr std::string_view kMoveMark = ".moving";
        // What marks the name a held folder's removal moves it aside to.
        constexpr std::string_view kRemoveMark = ".removing";
        // The longest host mark; a longer host name is cut and hashed.
        constexpr size_t kHostMarkRoom = 40;
        constexpr size_t kHostMarkCut = 31;

        std::atomic<uint64_t> s_TemporaryCount{0};

        // What gives this process's id a meaning, as its temporaries' names
        // hold it; read once. Known is false when the host's name or the
        // process-id namespace could not be read: such a process removes no
        // temporary, since it cannot tell which are its host's.
        struct ProcessMarks
        {
            std::string Host;
            std::string Namespace;
            bool Known = false;
        };

        const ProcessMarks& OwnMarks()
        {
            static const ProcessMarks marks = [] {
                ProcessMarks own;
                char host[256] = {};
                const bool hostKnown = ::gethostname(host, sizeof(host) - 1) == 0 && host[0] != '\0';
                own.Host = hostKnown ? TemporaryHostMark(host) : std::string("%");
                struct stat space = {};
                const bool spaceKnown = ::stat("/proc/self/ns/pid", &space) == 0;
                own.Namespace = std::to_string(spaceKnown ? space.st_ino : 0);
                own.Known = hostKnown && spaceKnown;
                return own;
            }();
            return marks;
        }

        bool IsDigits(std::string_view text)
        {
            return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        }

        bool IsHostMark(std::string_view text)
        {
            return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                       c == '%' || c == '~';
            });
        }

        // Who made a temporary, read from its name
        // "<name>.<host>.<namespace>.<process>.<number>[.moving].saving" (or
        // ".removing" in place of ".moving"), and the name it was made
        // beside; Process is 0 when the name has not that form (the older
        // form "<name>.<process>.<number>.saving" among them).
        struct TemporaryOwner
        {
            std::string Host;
            std::string Namespace;
            pid_t Process = 0;
            std::string Name;
        };

        TemporaryOwner OwnerOf(const std::filesystem::path& temporary)
        {
            const std::string whole = temporary.filename().string();
            std::string_view name = whole;
            if (!name.ends_with(kTemporaryExtension))
                return {};
            name.remove_suffix(kTemporaryExtension.size());
            if (name.ends_with(kMoveMark))
                name.remove_suffix(kMoveMark.size());
            else if (name.ends_with(kRemoveMark))
                name.remove_suffix(kRemoveMark.size());
            // The number, the process, the namespace and the host, from the
            // end: the file's own name may hold dots and digits.
            std::string_view parts[4];
            for (std::string_view& part : parts)
            {
                const size_t dot = name.rfind('.');
                if (dot == std::string_view::npos || dot == 0)
                    return {};
                part = name.substr(dot + 1);
                name = name.substr(0, dot);
            }
            if (!IsDigits(parts[0]) || !IsDigits(parts[1]) || !IsDigits(parts[2]) || !IsHostMark(parts[3]))
                return {};
            pid_t process = 0;
            const auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), process);
            if (error != std::errc() || end != parts[1].data() + parts[1].size() || process <= 0)
                return {};
            return {std::string(parts[3]), std::string(parts[2]), process, std::string(name)};
        }

        // Whether the temporary is a held folder's that its removal moved
        // aside (RemovalTemporaryPath).
        bool IsRemovalTemporary(const std::filesystem::path& temporary)
        {
            return IsSaveTemporary(temporary) && temporary.stem().extension() == kRemoveMark;
        }

        // Whether no process of that id runs (one that this program may not
        // signal still runs).
        bool ProcessIsGone(pid_t process)
        {
            return ::kill(process, 0) != 0 && errno == ESRCH;
        }

        // How far apart a process's start and a change of an entry must be
        // for the start to count as after it: a file system may keep change
        // times to 2 seconds (FAT), and a start read from the tick count may
        // be a tick early, never late.
        constexpr int64_t kClearlyAfterNanoseconds = 2'000'000'000;
        constexpr int64_t kNanoseconds = 1'000'000'000;

        int64_t NanosecondsOf(const timespec& time)
        {
            return static_cast<int64_t>(time.tv_sec) * kNanoseconds + time.tv_nsec;
        }

        // What /proc/<process>/stat says of a process: its state (field 3:
        // 'R', 'S', ..., 'Z' for a zombie whose parent has not waited for
        // it, 'X' for a dead one), how many threads it has (field 20) and
        // when it started, in clock ticks since boot (field 22).
        struct ProcessStat
        {
            char State = '\0';
            uint64_t Threads = 0;
            uint64_t StartTicks = 0;
        };

        bool ReadNumber(std::string_view text, uint64_t& number)
        {
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
            return error == std::errc() && end == text.data() + text.size();
        }

        // False when the process's stat cannot be read or has not that form.
        bool ReadProcessStat(pid_t process, ProcessStat& stat)
        {
            const std::string file = "/proc/" + std::to_string(process) + "/stat";
            Descriptor opened(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
            if (opened.Value < 0)
                return false;
            char text[1024];
            size_t size = 0;
            while (size < sizeof(text))
            {
                const ssize_t got = ::read(opened.Value, text + size, sizeof(text) - size);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    return false;
                if (got == 0)
                    break;
                size += static_cast<size_t>(got);
            }
            // The fields after the command's name, which is in parentheses
            // and may hold spaces and parentheses itself: the state is the
            // first of them (field 3), the threads the 18th (field 20), the
            // start the 20th (field 22).
            std::string_view rest(text, size);
            const size_t close = rest.rfind(')');
            if (close == std::string_view::npos)
                return false;
            rest.remove_prefix(close + 1);
            std::string_view fields[20];
            for (std::string_view& field : fields)
            {
                const size_t begin = rest.find_first_not_of(' ');
                if (begin == std::string_view::npos)
                    return false;
                rest.remove_prefix(begin);
                field = rest.substr(0, rest.find_first_of(" \n"));
                rest.remove_prefix(field.size());
            }
            if (fields[0].size() != 1 || !ReadNumber(fields[17], stat.Threads) ||
                !ReadNumber(fields[19], stat.StartTicks))
                return false;
            stat.State = fields[0][0];
            return true;
        }

        // Whether the process has ended: a zombie (its parent has not yet
        // waited for it) or dead. A zombie with more than its one thread is
        // a process whose first thread ended while others still run.
        bool HasEnded(const ProcessStat& stat)
        {
            return stat.State == 'X' || (stat.State == 'Z' && stat.Threads <= 1);
        }

        // When the process started, in the clock's time (CLOCK_REALTIME, as
        // file systems stamp changes): its start in ticks since boot after
        // the boot's time (the clock now less the time since boot). False
        // when the clocks cannot be read.
        bool StartTime(const ProcessStat& stat, int64_t& start)
        {
            const long perSecond = ::sysconf(_SC_CLK_TCK);
            timespec now = {};
            timespec sinceBoot = {};
            if (perSecond <= 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0 ||
                ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
                return false;
            const auto hz = static_cast<uint64_t>(perSecond);
            start = NanosecondsOf(now) - NanosecondsOf(sinceBoot) +
                    static_cast<int64_t>(stat.StartTicks / hz) * kNanoseconds +
                    static_cast<int64_t>((stat.StartTicks % hz) * kNanoseconds / hz);
            return true;
        }

        // What a process of a move's mover's id, one that a signal finds,
        // tells of that mover.
        enum class MoverIs
        {
            // Ended: the process has ended (a zombie its parent has not
            // waited for), or went meanwhile, or started clearly after the
            // temporary last changed. A move's temporary changed as it was
            // moved aside (or later, should something have changed in it),
            // so a process started after that cannot be its mover: the
            // mover's id was free again when it started, its mover had ended.
            Ended,
            // Running: the process started before that change, or too near
            // it to be told after it: it is taken for the mover.
            Running,
            // Unknown: its start or the temporary's change cannot be read
            // (a /proc that hides the process, say), so whether it is the
            // mover cannot be told.
            Unknown,
        };

        MoverIs MoverOf(pid_t process, int folder, const std::filesystem::path& temporary)
        {
            ProcessStat stat;
            if (!ReadProcessStat(process, stat))
                return ProcessIsGone(process) ? MoverIs::Ended : MoverIs::Unknown;
            if (HasEnded(stat))
                return MoverIs::Ended;
            struct stat status = {};
            int64_t start = 0;
            if (::fstatat(folder, temporary.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !StartTime(stat, start))
                return MoverIs::Unknown;
            return start > NanosecondsOf(status.st_ctim) + kClearlyAfterNanoseconds ? MoverIs::Ended
                                                                                    : MoverIs::Running;
        }

        // Why a move's temporary (in folder) is not put back, its owner read
        // from its name: empty when its mover has ended (MoverOf), or is
        // this process, no move of which is under way while it lists (one of
        // its own was left by a move that failed).
        std::string WhyLeftAside(const TemporaryOwner& owner, const ProcessMarks& marks, const FolderAt& folder,
                                 const std::filesystem::path& temporary)
        {
            if (owner.Process == 0)
                return "its name does not say who moved it";
            if (!marks.Known)
                return "this process's host or process-id namespace cannot be read";
            if (owner.Host != marks.Host)
                return "it was moved on another host (" + owner.Host + ")";
            if (owner.Namespace != marks.Namespace)
                return "it was moved in another process-id namespace (" + owner.Namespace + ")";
            if (owner.Process == ::getpid() || ProcessIsGone(owner.Process))
                return {};
            switch (MoverOf(owner.Process, folder.Descriptor, temporary))
            {
            case MoverIs::Ended:
                return {};
            case MoverIs::Running:
                return "the process " + std::to_string(owner.Process) + " that moved it is still running";
            case MoverIs::Unknown:
                break;
            }
            return "a process of id " + std::to_string(owner.Process) + " runs";
        }

        // Puts a held folder that a move left under its temporary's name back
        // at name, the name it was moved from (PutBackAtFreePlace). Warned
        // either way: "{caller} - {temporary} was left by a move cut short:
        // it is put back at {place}"; one that does not move stays where it
        // is, with the warning "{caller} - Unable to put back {temporary} at
        // {place}: {reason}". An empty folder whose name is taken goes
        // instead, with the info "{caller} - Removed {temporary}: an empty
        // folder left by a move cut short".
        void PutBackLeftMove(const std::filesystem::path& temporary, const std::string& name, const char* caller,
                             const FolderAt& folder, std::vector<std::string>* putBack)
        {
            const int at = folder.Descriptor;
            const std::string shown = folder.ShownEntry(temporary).string();
            // An empty folder holds nothing to keep: one that a move cut
            // short left beside its folder (a place claimed on a file system
            // that cannot rename without replacing) goes.
            if (HasEntryAt(at, name) && ::unlinkat(at, temporary.c_str(), AT_REMOVEDIR) == 0)
            {
                SyncChanged(at);
                VANTOR_CORE_INFO("{0} - Removed {1}: an empty folder left by a move cut short", caller, shown);
                return;
            }
            std::filesystem::path place;
            const std::error_code error = PutBackAtFreePlace(
                name, [&](const std::filesystem::path& to) { return RenameAt(at, temporary, at, to); }, place);
            const std::string shownPlace = folder.ShownEntry(place).string();
            if (error)
            {
                VANTOR_CORE_WARN("{0} - Unable to put back {1} at {2}: {3}", caller, shown, shownPlace,
                                 error.message());
                return;
            }
            SyncChanged(at);
            VANTOR_CORE_WARN("{0} - {1} was left by a move cut short: it is put back at {2}", caller, shown,
                             shownPlace);
            if (putBack)
                putBack->push_back(place.string());
        }

        // The first bytes of name that fit in room, never part of a UTF-8
        // letter: a cut before a continuation byte (10xxxxxx) moves back to
        // the letter's first byte.
        std::string_view LettersWithin(std::string_view name, size_t room)
        {
            if (name.size() <= room)
                return name;
            size_t end = room;
            while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
                --end;
            return name.substr(0, end);
        }

        // "<name>.<host>.<namespace>.<process>.<number><extension>" beside
        // path.
        std::filesystem::path TemporaryBeside(const std::filesystem::path& path, std::string_view name,
                                              std::string_view extension)
        {
            const ProcessMarks& marks = OwnMarks();
            return path.parent_path() / (std::string(name) + "." + marks.Host + "." + marks.Namespace + "." +
                                         std::to_string(::getpid()) + "." + std::to_string(s_TemporaryCount++) +
                                         std::string(extension));
        }
    } // namespace

    std::error_code PutBackAtFreePlace(const std::filesystem::path& name,
                                       const std::function<std::error_code(const std::filesystem::path&)>& move,
                                       std::filesystem::path& place)
    {
        place = name;
        std::error_code error = move(place);
        for (int n = 0; error == std::errc::file_exists && n < kTemporaryAttempts; ++n)
        {
            place = name;
            place += ".kept" + (n == 0 ? std::string() : std::to_string(n));
            error = move(place);
        }
        return error;
    }

    std::filesystem::path TemporaryPath(const std::filesystem::path& path)
    {
        const std::string name = path.filename().string();
        return TemporaryBeside(path, LettersWithin(name, kTemporaryNameRoom), kTemporaryExtension);
    }

    std::filesystem::path MoveTemporaryPath(const std::filesystem::path& path)
    {
        // The whole name, whatever its length: the listing puts the folder
        // back under the name its temporary holds.
        return TemporaryBeside(path, path.filename().string(),
                               std::string(kMoveMark) + std::string(kTemporaryExtension));
    }

    std::filesystem::path RemovalTemporaryPath(const std::filesystem::path& path)
    {
        const std::string name = path.filename().string();
        return TemporaryBeside(path, LettersWithin(name, kTemporaryNameRoom),
                               std::string(kRemoveMark) + std::string(kTemporaryExtension));
    }

    void RemoveLeftTemporaries(std::vector<std::filesystem::path>& temporaries, const char* caller,
                               const FolderAt& folder, std::vector<std::string>* putBack)
    {
        const ProcessMarks& marks = OwnMarks();
        std::sort(temporaries.begin(), temporaries.end());
        for (const std::filesystem::path& temporary : temporaries)
        {
            const TemporaryOwner owner = OwnerOf(temporary);
            const std::filesystem::path shown = folder.ShownEntry(temporary);
            if (IsMoveTemporary(temporary))
            {
                // A folder between two names holds all it held, a scene
                // perhaps: it is never removed, but put back where a listing
                // finds it; one that stays aside is named at each listing.
                const std::string why = WhyLeftAside(owner, marks, folder, temporary);
                if (why.empty())
                    PutBackLeftMove(temporary, owner.Name, caller, folder, putBack);
                else
                    VANTOR_CORE_WARN("{0} - {1} is a folder a move left aside: it is not put back, since {2}",
                                     caller, shown.string(), why);
                continue;
            }
            if (!marks.Known || owner.Process == 0 || owner.Host != marks.Host || owner.Namespace != marks.Namespace)
                continue;
            // What a removal left aside was decided to go: no removal of this
            // process is under way while it lists, so one of its own goes
            // too, not only once the process has ended.
            const bool removal = IsRemovalTemporary(temporary);
            if (!(removal && owner.Process == ::getpid()) && !ProcessIsGone(owner.Process))
                continue;
            if (const std::error_code ec = RemoveWithoutFollowing(folder.Descriptor, temporary))
                VANTOR_CORE_WARN("{0} - Unable to remove {1}: {2}", caller, shown.string(), ec.message());
            else if (removal)
                VANTOR_CORE_INFO("{0} - Removed {1}: left by a removal cut short", caller, shown.string());
            else
                VANTOR_CORE_INFO("{0} - Removed {1}: left behind by a process that has ended", caller, shown.string());
        }
    }
} // namespace Vantor::Utilities::FileSteps

namespace Vantor::Utilities
{
    using namespace FileSteps;

    bool IsSaveTemporary(const std::filesystem::path& path)
    {
        return path.extension() == kTemporaryExtension;
    }

    bool IsMoveTemporary(const std::filesystem::path& path)
    {
        return IsSaveTemporary(path) && path.stem().extension() == kMoveMark;
    }

    std::string TemporaryHostMark(std::string_view host)
    {
        constexpr char kHex[] = "0123456789ABCDEF";
        std::string mark;
        for (const char c : host)
        {
            const auto byte = static_cast<unsigned char>(c);
            if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-')
                mark.push_back(c);
            else
                mark += {'%', kHex[byte >> 4], kHex[byte & 15]};
        }
        if (mark.size() <= kHostMarkRoom)
            return mark;
        // FNV-1a: the same on every host and in every build.
        uint32_t hash = 2166136261u;
        for (const char c : host)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        mark.resize(kHostMarkCut);
        mark.push_back('~');
        for (int shift = 28; shift >= 0; shift -= 4)
            mark.push_back(kHex[(hash >> shift) & 15]);
        return mark;
    }

    std::string TemporaryMarks()
    {
        return OwnMarks().Host + "." + OwnMarks().Namespace;
    }

} // namespace Vantor::Utilities

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Vantor/Core.h"

namespace Vantor::Profile
{
    // One scope site: told apart by file and line alone; category and name are
    // those of the first begin at the site.
    struct FunctionKey
    {
        std::string Category;
        std::string Name;
        std::string File;
        uint32_t Line = 0;

        bool operator==(const FunctionKey& other) const { return Line == other.Line && File == other.File; }
    };

    // A site as a scope names it, for look-ups that build no strings.
    struct FunctionSite
    {
        std::string_view File;
        uint32_t Line = 0;
    };

    struct FunctionKeyHash
    {
        using is_transparent = void;

        std::size_t operator()(const FunctionKey& key) const { return Hash(key.File, key.Line); }
        std::size_t operator()(const FunctionSite& site) const { return Hash(site.File, site.Line); }

        // The string hash of the file combined by exclusive-or with the line
        // (std::string and std::string_view hash alike).
        static std::size_t Hash(std::string_view file, uint32_t line)
        {
            return std::hash<std::string_view>{}(file) ^ static_cast<std::size_t>(line);
        }
    };

    struct FunctionKeyEqual
    {
        using is_transparent = void;

        bool operator()(const FunctionKey& a, const FunctionKey& b) const { return a == b; }
        bool operator()(const FunctionSite& a, const FunctionKey& b) const { return a.Line == b.Line && a.File == b.File; }
        bool operator()(const FunctionKey& a, const FunctionSite& b) const { return a.Line == b.Line && a.File == b.File; }
    };

    // Transparent string hash, so that categories are found by their text
    // without building a string.
    struct CategoryHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    struct FunctionRecord
    {
        FunctionKey Key;
        uint64_t Calls = 0;
        uint64_t Time = 0; // self time in ns
    };

    struct ScopeEvent
    {
        const FunctionKey* Key = nullptr; // the key stored in the functions map
        int64_t Time = 0;
        bool Begin = false;
    };

    struct FrameRecord
    {
        std::vector<ScopeEvent> Events;
        int64_t Duration = 0;
        int64_t Start = 0;
    };

    // The frame profiler: nested, categorised timing scopes with call counts
    // and self times, and the begin and end events of every recorded frame.
    // Main thread only.
    class Profiler
    {
    public:
        enum State : int32_t
        {
            Idle = 0,
            Recording = 1,
            Resetting = 2,
        };

        // Logs "Profiler Online", then installs a fresh, reset, idle profiler
        // in g_Profiler (replacing any earlier one).
        static void Init();

        void BeginScope(const char* category, const char* name, const char* file, uint32_t line);
        // Ends the innermost open scope (called by ProfileScope::End).
        void EndScope();
        void Reset();
        // The frame step: starts, continues or stops recording and stores the
        // events of the frame that just ended.
        void NextFrame();

        // Current performance-counter time in nanoseconds.
        static int64_t Now();

        // Source file of the profiler itself: the root record's file.
        static const char* const RootFile;

        std::unordered_map<std::string, int32_t, CategoryHash, std::equal_to<>> Categories;
        std::unordered_map<FunctionKey, FunctionRecord, FunctionKeyHash, FunctionKeyEqual> Functions;
        std::vector<const FunctionKey*> Stack;
        std::vector<const FunctionKey*> FunctionList;
        std::vector<ScopeEvent> Events;
        std::vector<FrameRecord> Frames;
        uint64_t ScopeCount = 0;
        uint64_t FrameCount = 0;
        int32_t CategoryCounter = 0;
        int64_t CaptureStart = 0;
        int64_t CaptureTime = 0;
        int64_t LastStamp = 0;
        int64_t TotalTime = 0;
        int64_t FrameStart = 0;
        int64_t FrameDuration = 0;
        int32_t CurrentState = Idle;
        bool IsRecording = false;
        bool RecordOnPlay = false;
        bool History = false;

    private:
        // Charges the time since the last stamp to the innermost open scope.
        void ChargeInnermost(int64_t now);
        void RecordFrame(int64_t now, int64_t oldFrameStart);
    };

    // Guard of one profiled scope; harmless while no profiler exists.
    class ProfileScope
    {
    public:
        ProfileScope() = default;
        ProfileScope(const char* category, const char* name, const char* file, uint32_t line);
        ~ProfileScope() { End(); }
        ProfileScope(const ProfileScope&) = delete;
        ProfileScope& operator=(const ProfileScope&) = delete;

        void End();

        bool Active = false;
    };

    extern Scope<Profiler> g_Profiler;
}

#define VANTOR_PROFILE_CONCAT_INNER(a, b) a##b
#define VANTOR_PROFILE_CONCAT(a, b) VANTOR_PROFILE_CONCAT_INNER(a, b)
// Opens a profiler scope that ends with the enclosing block.
#define VANTOR_PROFILE_SCOPE(category, name)                                                         \
    ::Vantor::Profile::ProfileScope VANTOR_PROFILE_CONCAT(vantorProfileScope, __LINE__)(category, name, __FILE__, \
                                                                                     __LINE__)
// Opens a named guard that can be ended early with guard.End().
#define VANTOR_PROFILE_SCOPE_NAMED(guard, category, name)                                            \
    ::Vantor::Profile::ProfileScope guard(category, name, __FILE__, __LINE__)

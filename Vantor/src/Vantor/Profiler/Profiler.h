#pragma once

#include <cstdint>
#include <string>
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

    struct FunctionKeyHash
    {
        std::size_t operator()(const FunctionKey& key) const
        {
            return std::hash<std::string>{}(key.File) ^ static_cast<std::size_t>(key.Line);
        }
    };

    struct FunctionRecord
    {
        FunctionKey Key;
        uint64_t Calls = 0;
        uint64_t Time = 0; // self time in ns
    };

    struct ScopeEvent
    {
        const FunctionKey* Key = nullptr;
        int64_t Time = 0;
        bool Begin = false;
    };

    struct FrameRecord
    {
        std::vector<ScopeEvent> Events;
        int64_t Duration = 0;
        int64_t Start = 0;
    };

    class Profiler
    {
    public:
        enum State : int32_t
        {
            Idle = 0,
            Recording = 1,
            Resetting = 2,
        };

        static void Init();

        void BeginScope(const char* category, const char* name, const char* file, uint32_t line);
        void EndScope();
        void Reset();
        void NextFrame();

        // Current performance-counter time in nanoseconds.
        static int64_t Now();

        std::unordered_map<std::string, int32_t> Categories;
        std::unordered_map<FunctionKey, FunctionRecord, FunctionKeyHash> Functions;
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

/*
 * Measures nested, categorised scopes by charging the time since the last stamp to the innermost
 * open scope, which gives self times per source site. NextFrame files each frame's begin and end
 * events away. Stack, FunctionList and every event point at keys of the Functions map, so Reset
 * clears them all together. A Root record at the bottom of the stack takes the time spent outside
 * any scope. NextFrame resets and starts recording when IsRecording is set while idle, and goes
 * idle once it is cleared.
 */
#include "Vantor/Profiler/Profiler.h"

#include "Platform/Time.h"
#include "Vantor/Log.h"

namespace Vantor::Profile
{
    Scope<Profiler> g_Profiler;

    const char* const Profiler::RootFile = __FILE__;

    void Profiler::Init()
    {
        VANTOR_CORE_INFO("Profiler Online");
        auto profiler = CreateScope<Profiler>();
        profiler->Reset();
        g_Profiler = std::move(profiler);
    }

    int64_t Profiler::Now() { return Platform::NowNanoseconds(); }

    // Example: LastStamp 1,000 and now 1,500 add 500 ns to the innermost scope's Time and to
    // TotalTime; with no scope open, that scope is Root.
    void Profiler::ChargeInnermost(int64_t now)
    {
        if (Stack.empty())
            return;
        auto it = Functions.find(*Stack.back());
        if (it == Functions.end())
            return;
        const int64_t elapsed = now - LastStamp;
        it->second.Time += static_cast<uint64_t>(elapsed);
        TotalTime += elapsed;
    }

    void Profiler::BeginScope(const char* category, const char* name, const char* file, uint32_t line)
    {
        if (CurrentState == Idle)
            return;

        // A null category or name counts as the empty string. Categories get ids 1, 2, ... in the
        // order first seen, with 0 being NONE.
        const std::string_view categoryText = category ? category : "";
        if (Categories.find(categoryText) == Categories.end())
            Categories.emplace(std::string(categoryText), ++CategoryCounter);

        const int64_t now = Now();
        // The current innermost scope is charged up to now before the new one is pushed, so a
        // scope's time excludes its children.
        ChargeInnermost(now);

        const FunctionSite site{file ? file : "", line};
        auto it = Functions.find(site);
        const bool isNew = it == Functions.end();
        if (isNew)
        {
            FunctionKey key{std::string(categoryText), name ? name : "", std::string(site.File), line};
            FunctionRecord record{key, 0, 0};
            it = Functions.emplace(std::move(key), std::move(record)).first;
        }

        ++ScopeCount;
        ++it->second.Calls;
        const FunctionKey* key = &it->first;
        Stack.push_back(key);
        Events.push_back(ScopeEvent{key, now, true});
        if (isNew)
            FunctionList.push_back(key);

        // Stamp again so that the bookkeeping above is charged to nobody.
        LastStamp = Now();
    }

    void Profiler::EndScope()
    {
        if (CurrentState == Idle)
            return;
        // Only the root is open: the scope began before the last reset, so
        // there is nothing of it to close.
        if (Stack.size() <= 1)
            return;

        const int64_t now = Now();
        ChargeInnermost(now);
        Events.push_back(ScopeEvent{Stack.back(), now, false});
        Stack.pop_back();
        LastStamp = Now();
    }

    void Profiler::Reset()
    {
        Categories.clear();
        Stack.clear();
        Functions.clear();
        FunctionList.clear();
        Events.clear();
        Frames.clear();

        CategoryCounter = 0;
        ScopeCount = 0;
        FrameCount = 0;
        CaptureTime = 0;
        TotalTime = 0;

        Categories.emplace("NONE", 0);

        FunctionKey rootKey{"NONE", "Root", RootFile, 0};
        FunctionRecord rootRecord{rootKey, 0, 0};
        auto root = Functions.emplace(std::move(rootKey), std::move(rootRecord)).first;
        // Root stays at the bottom of the stack, since EndScope never pops the last entry.
        Stack.push_back(&root->first);

        Frames.push_back(FrameRecord{});

        CaptureStart = Now();
        LastStamp = Now();
    }

    void Profiler::RecordFrame(int64_t now, int64_t oldFrameStart)
    {
        if (!IsRecording)
        {
            // Recording stopped: everything recorded stays until the next reset.
            CurrentState = Idle;
            return;
        }
        ++FrameCount;
        CaptureTime = now - CaptureStart;
        FrameRecord frame;
        // Events is moved into the frame and then cleared, so the next frame starts from an empty
        // list whatever the move left behind.
        frame.Events = std::move(Events);
        frame.Duration = FrameDuration;
        frame.Start = oldFrameStart;
        Events.clear();
        Frames.push_back(std::move(frame));
    }

    void Profiler::NextFrame()
    {
        const int64_t now = Now();
        FrameDuration = now - FrameStart;
        const int64_t oldFrameStart = FrameStart;
        FrameStart = now;

        switch (CurrentState)
        {
        case Idle:
            if (!IsRecording)
                return;
            // From idle, a set IsRecording resets everything and records at once. The first stored
            // frame holds no events, since Reset cleared them.
            CurrentState = Resetting;
            Reset();
            CurrentState = Recording;
            break;
        case Resetting:
            Reset();
            CurrentState = Recording;
            break;
        default:
            break;
        }
        RecordFrame(now, oldFrameStart);
    }

    ProfileScope::ProfileScope(const char* category, const char* name, const char* file, uint32_t line) : Active(true)
    {
        if (g_Profiler)
            g_Profiler->BeginScope(category, name, file, line);
    }

    void ProfileScope::End()
    {
        // Active makes End run at most once, so an early End followed by the destructor closes
        // only one scope.
        if (!Active)
            return;
        if (g_Profiler)
            g_Profiler->EndScope();
        Active = false;
    }
}

#include "Vantor/Profiler/Profiler.h"

#include "Platform/Time.h"

namespace Vantor::Profile
{
    Scope<Profiler> g_Profiler;

    // Placeholder bodies: scopes are accepted and ignored until the recorder is built.
    void Profiler::Init() { g_Profiler = CreateScope<Profiler>(); }
    void Profiler::BeginScope(const char*, const char*, const char*, uint32_t) {}
    void Profiler::EndScope() {}
    void Profiler::Reset() {}
    void Profiler::NextFrame() {}

    int64_t Profiler::Now() { return Platform::NowNanoseconds(); }

    ProfileScope::ProfileScope(const char* category, const char* name, const char* file, uint32_t line) : Active(true)
    {
        if (g_Profiler)
            g_Profiler->BeginScope(category, name, file, line);
    }

    void ProfileScope::End()
    {
        if (!Active)
            return;
        if (g_Profiler)
            g_Profiler->EndScope();
        Active = false;
    }
}

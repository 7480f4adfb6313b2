/*
 * Swaps in a fresh recording profiler for the lifetime of a RecordedScopes and turns the begin and
 * end events it records into an indented outline.
 */
#include "support/ProfileOutline.h"

#include "Vantor/Profiler/Profiler.h"

namespace VantorTest
{
    RecordedScopes::RecordedScopes() : m_Previous(std::move(Vantor::Profile::g_Profiler))
    {
        Vantor::Profile::Profiler::Init();
        Vantor::Profile::g_Profiler->IsRecording = true;
        Vantor::Profile::g_Profiler->NextFrame();
    }

    RecordedScopes::~RecordedScopes() { Vantor::Profile::g_Profiler = std::move(m_Previous); }

    std::vector<std::string> RecordedScopes::Outline() const
    {
        std::vector<std::string> lines;
        size_t depth = 0;
        for (const Vantor::Profile::ScopeEvent& event : Vantor::Profile::g_Profiler->Events)
        {
            if (!event.Begin)
            {
                // An end event with no open begin leaves depth at zero instead of wrapping the
                // unsigned counter.
                depth -= depth > 0 ? 1 : 0;
                continue;
            }
            lines.push_back(std::string(depth * 2, ' ') + event.Key->Category + " / " + event.Key->Name);
            ++depth;
        }
        return lines;
    }
}

/*
 * Defines the log reports that the script header's nesting guard, input pulls and While loops call
 * when a run hits the nesting bound, reads a mismatched type, or exceeds the loop limit.
 */
#include "Vantor/NodeScript/NodeScript.h"

#include "Vantor/Log.h"

namespace Vantor::NodeScript::Detail
{
    // Called by NestingGuard once per abandoned run, when depth reaches MaxNesting.
    void ReportNestingLimit()
    {
        VANTOR_CORE_ERROR("NodeScript - flow runs and pulls nested deeper than {0} calls; the run is abandoned",
                          MaxNesting);
    }

    void ReportTypeMismatch(uint64_t sourceOutput, const std::type_info& held, const std::string& expected)
    {
        // The held type's raw name is demangled so that it reads like the expected type name.
        VANTOR_CORE_WARN("NodeScript::GetInput - source output {0} hands out {1} where {2} is read; the input "
                         "reads as unbound",
                         sourceOutput, Vantor::Detail::Demangle(held.name()), expected);
    }

    void ReportLoopLimit()
    {
        VANTOR_CORE_WARN("NodeScript - a While loop ran {0} rounds without its condition turning false; the loop "
                         "is left",
                         MaxLoopRounds);
    }
}

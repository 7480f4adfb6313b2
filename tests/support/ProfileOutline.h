#pragma once

// Records the profiler scopes that the enclosed code opens, for tests that
// check which scopes a function opens and how they nest.

#include <memory>
#include <string>
#include <vector>

namespace Vantor::Profile
{
    class Profiler;
}

namespace VantorTest
{
    // Installs a fresh profiler that records from construction on; the one
    // installed before comes back on destruction.
    class RecordedScopes
    {
    public:
        RecordedScopes();
        ~RecordedScopes();
        RecordedScopes(const RecordedScopes&) = delete;
        RecordedScopes& operator=(const RecordedScopes&) = delete;

        // The scopes begun so far, one line "category / name" each, indented
        // two spaces per enclosing scope.
        std::vector<std::string> Outline() const;

    private:
        std::unique_ptr<Vantor::Profile::Profiler> m_Previous;
    };
}

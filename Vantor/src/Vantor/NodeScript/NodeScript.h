#pragma once

#include <any>
#include <cstdint>

namespace Vantor::NodeScript
{
    // The run-time script of one node for one entity. Control flow is pushed
    // (a script runs its successor), data is pulled (a script asks its sources).
    class INodeScript
    {
    public:
        virtual ~INodeScript() = default;
        // Executes the script.
        virtual void Run() = 0;
        // The value of a data output.
        virtual std::any operator[](uint64_t output) = 0;
        // Binds a data input to an output of another script.
        virtual INodeScript* SetInput(uint64_t input, INodeScript* source, uint64_t sourceOutput) = 0;
        // Sets a flow successor.
        virtual INodeScript* SetNext(INodeScript* next, uint64_t branch) = 0;
    };
}

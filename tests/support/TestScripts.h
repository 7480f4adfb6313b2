#pragma once

// Node scripts that stand in for compiled blueprints in tests.

#include <any>
#include <functional>
#include <utility>

#include "Vantor/Core.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"

namespace VantorTest
{
    // A node script whose run calls a test function; it has no inputs or
    // outputs of its own.
    class FunctionScript : public Vantor::NodeScript::INodeScript
    {
    public:
        explicit FunctionScript(std::function<void()> body) : m_Body(std::move(body)) {}
        void Run() override
        {
            if (m_Body)
                m_Body();
        }
        std::any operator[](uint64_t) override { return {}; }
        INodeScript* SetInput(uint64_t, INodeScript*, uint64_t) override { return this; }
        INodeScript* SetNext(INodeScript*, uint64_t) override { return this; }

    private:
        std::function<void()> m_Body;
    };

    // A node script that counts its runs in the given counter.
    inline Vantor::Scope<Vantor::NodeScript::INodeScript> CountingScript(int& runs)
    {
        return Vantor::CreateScope<FunctionScript>([&runs] { ++runs; });
    }
}

// A flow chain of 1,000 node scripts, each pulling two data inputs, run
// through the node-script manager as an event listener runs it.
//  - SumChain: input 0 is a constant, input 1 the previous script's stored
//    result; every script adds them (Int).
//  - PureInputs: both inputs come from pure data scripts that compute on
//    every pull (a Float product of a constant and a variable's value).

#include <benchmark/benchmark.h>

#include <tuple>
#include <vector>

#include "Vantor/Core.h"
#include "Vantor/NodeScript/NodeScript.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"

namespace
{
    using namespace Vantor;
    using namespace Vantor::NodeScript;

    // Scripts in each chain; it is also the sum SumChain expects and the factor in PureInputs'
    // expected total.
    constexpr int kChain = 1000;
    // Every script is registered under this one entity.
    constexpr uint32_t kEntity = 1;

    // Creates the global manager for one benchmark and resets it when the benchmark returns, so no
    // scripts carry over into the next case.
    struct Manager
    {
        Manager() { g_NodeScriptManager = CreateScope<NodeScriptManager>(); }
        ~Manager() { g_NodeScriptManager.reset(); }
    };

    void SumChain(benchmark::State& state)
    {
        Manager manager;
        // Id 1 goes to the constant. The chain takes ids node + i, 2 to 1001, and node is not
        // advanced, so RunScript(kEntity, node) starts at the chain's head, id 2.
        uint64_t node = 1;
        INodeScript* one = g_NodeScriptManager->AddScript(kEntity, node++, CreateScope<DataNodeScript<int>>(1));
        INodeScript* previous = nullptr;
        for (int i = 0; i < kChain; ++i)
        {
            INodeScript* script = g_NodeScriptManager->AddScript(
                kEntity, node + i,
                MakeNodeScript<std::tuple<int>(int, int)>([](int a, int b) { return std::tuple<int>(a + b); }));
            // Input 0 of every link is the constant 1; each link after the first also reads the
            // previous link's output 0 as input 1, so every link adds 1 to the running sum.
            script->SetInput(0, one, 0);
            if (previous)
            {
                script->SetInput(1, previous, 0);
                // The flow link from each script to the next lets a single RunScript walk the
                // whole chain.
                previous->SetNext(script, 0);
            }
            previous = script;
        }
        for (auto _ : state)
            g_NodeScriptManager->RunScript(kEntity, node);
        // The last link's stored output 0 must equal kChain after the runs.
        if (std::any_cast<int>((*previous)[0]) != kChain)
            state.SkipWithError("wrong sum");
        state.SetItemsProcessed(state.iterations() * kChain);
    }
    BENCHMARK(SumChain);

    void PureInputs(benchmark::State& state)
    {
        Manager manager;
        auto speed = CreateRef<float>(2.0f);
        uint64_t node = 1;
        INodeScript* half = g_NodeScriptManager->AddScript(kEntity, node++, CreateScope<DataNodeScript<float>>(0.5f));
        // Holds speed by reference, so each pull reads the shared float's current value.
        INodeScript* variable = g_NodeScriptManager->AddScript(kEntity, node++, CreateScope<DataNodeScript<float&>>(speed));
        using Product = std::tuple<float>(float, float);
        const auto multiply = [](float a, float b) { return std::tuple<float>(a * b); };
        INodeScript* a = g_NodeScriptManager->AddScript(kEntity, node++, MakeConstexprScript<Product>(multiply));
        INodeScript* b = g_NodeScriptManager->AddScript(kEntity, node++, MakeConstexprScript<Product>(multiply));
        // Gives a = 0.5 × 2 = 1 and b = 2 × 2 = 4; SetInput returns a script pointer, so the calls
        // chain.
        a->SetInput(0, half, 0)->SetInput(1, variable, 0);
        b->SetInput(0, variable, 0)->SetInput(1, variable, 0);

        float total = 0.0f;
        INodeScript* previous = nullptr;
        // Ids 1 to 4 went to the data scripts, so the chain starts at id 5.
        const uint64_t first = node;
        for (int i = 0; i < kChain; ++i)
        {
            INodeScript* script = g_NodeScriptManager->AddScript(
                kEntity, node++, MakeNodeScript<void(float, float)>([&total](float x, float y) { total += x + y; }));
            script->SetInput(0, a, 0)->SetInput(1, b, 0);
            if (previous)
                previous->SetNext(script, 0);
            previous = script;
        }
        for (auto _ : state)
        {
            // The lambda captures total by reference and only adds to it, so it is cleared before
            // each run.
            total = 0.0f;
            g_NodeScriptManager->RunScript(kEntity, first);
            benchmark::DoNotOptimize(total);
        }
        // Each link adds 1 + 4 = 5, so 1,000 links must give 5,000.
        if (total != 5.0f * kChain)
            state.SkipWithError("wrong total");
        state.SetItemsProcessed(state.iterations() * kChain);
    }
    BENCHMARK(PureInputs);
}

BENCHMARK_MAIN();

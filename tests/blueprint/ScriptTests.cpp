/*
 * Unit tests for node scripts: data scripts that hand out a value, constexpr scripts that compute
 * on each pull, flow scripts that keep their last result and run a successor, switch, branch and
 * while scripts, the nesting and loop-round limits, and the NodeScriptManager registry. Scripts
 * are wired with SetInput(input, source, sourceOutput) and SetNext(successor, slot), both
 * returning the script itself so calls chain, and read with operator[] by output index. The
 * helpers in the anonymous namespace build small scripts whose runs and pulls leave a trace the
 * tests compare.
 */
#include "BlueprintTestSupport.h"

#include <fmt/format.h>

#include "Vantor/NodeScript/NodeScript.h"
#include "support/TestScripts.h"

using namespace Vantor;
using namespace Vantor::NodeScript;

namespace BlueprintTest
{
    namespace
    {
        using IntSig = std::tuple<int>(int, int);

        // A data script; tests read it at output 0 and 7 and get the same value, so any index
        // hands it out.
        Scope<INodeScript> Constant(int value) { return CreateScope<DataNodeScript<int>>(value); }

        Scope<INodeScript> Add()
        {
            // Two int inputs, one int output; the body runs on every pull, and an unbound input
            // reads as int zero.
            return MakeConstexprScript<IntSig>([](int a, int b) { return std::tuple<int>(a + b); });
        }

        // A data source that records each pull and hands out the next value.
        class RecordingSource : public VantorTest::FunctionScript
        {
        public:
            // The base FunctionScript gets no body; only the pull through operator[] matters here.
            RecordingSource(std::string name, std::vector<std::string>& pulls, std::any value)
                : FunctionScript(nullptr), m_Name(std::move(name)), m_Pulls(pulls), m_Value(std::move(value))
            {
            }
            // Each pull, whatever the output index, logs the name and returns the same value;
            // std::any lets a test hand out a type the reader does not expect.
            std::any operator[](uint64_t) override
            {
                m_Pulls.push_back(m_Name);
                return m_Value;
            }

        private:
            std::string m_Name;
            // A reference: the vector must outlive the source.
            std::vector<std::string>& m_Pulls;
            std::any m_Value;
        };

        // A flow script that records its runs into a trace and can call a hook.
        Scope<INodeScript> Step(std::string name, std::string& trace, std::function<void()> hook = nullptr)
        {
            // name and hook are copied, trace is referenced, so the string must outlive the
            // script.
            return CreateScope<VantorTest::FunctionScript>([name, &trace, hook] {
                trace += name;
                if (hook)
                    hook();
            });
        }

        auto Condition(bool loop)
        {
            // The body passes the condition through as the single bool output the tests read at
            // index 0.
            auto body = [](bool condition) { return std::tuple<bool>(condition); };
            using Sig = std::tuple<bool>(bool);
            // loop false makes a branch, true makes a while, as the case names in the tests below
            // show.
            return CreateScope<ConditionScript<decltype(body), std::tuple<bool>, AllInputs<Sig>, InputNodes<Sig>>>(
                body, loop);
        }

        auto Switch3()
        {
            // The body returns the index of the successor to run; with 3 successors, any index
            // outside 0..2 runs the last one.
            auto body = [](int choice) { return choice; };
            return CreateScope<BranchingScript<decltype(body), 3, AllInputs<int(int)>, InputNodes<int(int)>>>(body);
        }
    }

    class ScriptTest : public Fixture
    {
    };

    TEST_F(ScriptTest, ConstexprScriptComputesOnEveryPullAndOnZerosWhenUnbound)
    {
        auto add = Add();
        // Nothing is bound, so both inputs read as 0 and the sum is 0.
        EXPECT_EQ(std::any_cast<int>((*add)[0]), 0);

        auto a = Constant(40);
        auto b = Constant(2);
        EXPECT_EQ(add->SetInput(0, a.get(), 0), add.get());
        add->SetInput(1, b.get(), 0);
        EXPECT_EQ(std::any_cast<int>((*add)[0]), 42);

        // Input 1 is pulled before input 0.
        std::vector<std::string> pulls;
        RecordingSource first("input 0", pulls, 1);
        RecordingSource second("input 1", pulls, 2);
        add->SetInput(0, &first, 0);
        add->SetInput(1, &second, 0);
        // Nothing is cached: each of the two pulls asks both sources again, giving four entries.
        EXPECT_EQ(std::any_cast<int>((*add)[0]), 3);
        EXPECT_EQ(std::any_cast<int>((*add)[0]), 3);
        EXPECT_EQ(pulls, (std::vector<std::string>{"input 1", "input 0", "input 1", "input 0"}));
    }

    TEST_F(ScriptTest, DataAndConstexprScriptsIgnoreWhatTheyDoNotHave)
    {
        auto value = Constant(7);
        auto add = Add();
        // A data script has no successors, so SetNext is ignored and still returns the script for
        // chaining.
        EXPECT_EQ(value->SetNext(add.get(), 0), value.get());
        // Unlike the constexpr script at the stop test, a data script takes an out-of-range input
        // without stopping.
        EXPECT_EQ(value->SetInput(3, add.get(), 0), value.get());
        EXPECT_EQ(add->SetNext(value.get(), 0), add.get());
        EXPECT_EQ(std::any_cast<int>((*value)[0]), 7);
        EXPECT_EQ(std::any_cast<int>((*value)[7]), 7);

        auto shared = CreateRef<int>(5);
        // The view holds the shared Ref and reads through it on each pull, so the later write of 9
        // is what it hands out.
        DataNodeScript<int&> view(shared);
        *shared = 9;
        EXPECT_EQ(std::any_cast<int>(view[3]), 9);
    }

    TEST_F(ScriptTest, FlowScriptKeepsItsResultAndRunsItsSuccessor)
    {
        int runs = 0;
        // Four outputs of different types check that each reads as its own type's zero before any
        // run.
        auto counter = MakeNodeScript<std::tuple<int, float, std::string, vek::Vector4<float>>()>([&runs] {
            ++runs;
            return std::tuple<int, float, std::string, vek::Vector4<float>>(runs, 0.5f, "run", {1, 2, 3, 4});
        });
        // Zeros before the first run.
        EXPECT_EQ(std::any_cast<int>((*counter)[0]), 0);
        EXPECT_EQ(std::any_cast<std::string>((*counter)[2]), "");
        EXPECT_EQ(std::any_cast<vek::Vector4<float>>((*counter)[3]), vek::Vector4<float>());

        std::string trace;
        auto next = Step("n", trace);
        // Slot 5 still wires the successor, as the trace "nn" after two runs shows.
        counter->SetNext(next.get(), 5);
        counter->Run();
        counter->Run();
        EXPECT_EQ(trace, "nn");
        // The outputs hold the result of the last run; pulling does not run the body again.
        EXPECT_EQ(std::any_cast<int>((*counter)[0]), 2);
        EXPECT_EQ(std::any_cast<float>((*counter)[1]), 0.5f);

        // A bound value is passed beside the pulled input.
        int seen = 0;
        uint32_t entity = 0;
        // The binder supplies 12u as the body's first argument and the pulled input 0 as its
        // second.
        auto store = MakeNodeScript<void(int)>([&](uint32_t e, int v) { entity = e, seen = v; },
                                               InputsBinder<uint32_t, Input<1>>(12u, {}));
        auto source = Constant(8);
        store->SetInput(0, source.get(), 0);
        store->Run();
        EXPECT_EQ(entity, 12u);
        EXPECT_EQ(seen, 8);
    }

    TEST_F(ScriptTest, ConsistencyChecksStop)
    {
        auto noOutput = MakeNodeScript<void()>([] {});
        // Each bad call logs a critical message and stops: no output at all, output 1 of a
        // one-output script, input 2 of a two-input script.
        EXPECT_THROW((*noOutput)[0], VantorTest::AssertionStop);
        auto add = Add();
        EXPECT_THROW((*add)[1], VantorTest::AssertionStop);
        EXPECT_THROW(add->SetInput(2, add.get(), 0), VantorTest::AssertionStop);
        EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical),
                  (std::vector<std::string>{"[] call on a node with no output!",
                                            "runtime_get: N is higher than tuple size!",
                                            "Assertion Failed: InputNodes.SetInput() out of bounds!"}));
    }

    TEST_F(ScriptTest, AValueOfAnotherTypeWarnsOnceAndReadsAsUnbound)
    {
        std::vector<std::string> pulls;
        RecordingSource wrong("float", pulls, 2.5f);
        auto value = Constant(40);
        auto add = Add();
        add->SetInput(0, &wrong, 0);
        add->SetInput(1, value.get(), 0);
        // The float cannot be read as int, so input 0 reads as 0 and the sum is just 40.
        EXPECT_EQ(std::any_cast<int>((*add)[0]), 40);
        EXPECT_EQ(std::any_cast<int>((*add)[0]), 40);
        // One pull over two reads: after the mismatch the source is not pulled again, and the
        // warning appears once.
        EXPECT_EQ(pulls.size(), 1u);
        EXPECT_EQ(Warnings(), std::vector<std::string>{"NodeScript::GetInput - source output 0 hands out float "
                                                       "where int is read; the input reads as unbound"});
    }

    TEST_F(ScriptTest, SwitchRunsTheChosenSuccessorAndTheLastForAnythingElse)
    {
        struct Case
        {
            // The unbound case leaves the input unset, which reads as 0, so it runs successor 0
            // like Choice 0.
            std::optional<int> Choice; // none: unbound
            std::string Runs;
            int HandedOut;
        };
        const Case cases[] = {
            {.Choice = std::nullopt, .Runs = "0", .HandedOut = 0},
            {.Choice = 0, .Runs = "0", .HandedOut = 0},
            {.Choice = 1, .Runs = "1", .HandedOut = 1},
            {.Choice = 2, .Runs = "2", .HandedOut = 2},
            {.Choice = -1, .Runs = "2", .HandedOut = 2},
            {.Choice = 9, .Runs = "2", .HandedOut = 2},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Choice ? std::to_string(*c.Choice) : "unbound");
            std::string trace;
            auto zero = Step("0", trace), one = Step("1", trace), two = Step("2", trace);
            auto choice = Constant(c.Choice.value_or(0));
            auto branching = Switch3();
            branching->SetNext(zero.get(), 0)->SetNext(one.get(), 1)->SetNext(two.get(), 2);
            // Slot 3 is past the three successors, so successor 1 is not rewired there.
            branching->SetNext(one.get(), 3); // beyond the successors: ignored
            if (c.Choice)
                branching->SetInput(0, choice.get(), 0);
            // Before a run the output is int zero.
            EXPECT_EQ(std::any_cast<int>((*branching)[0]), 0);
            branching->Run();
            EXPECT_EQ(trace, c.Runs);
            // The output hands out the index actually taken, so -1 and 9 both read as 2.
            EXPECT_EQ(std::any_cast<int>((*branching)[4]), c.HandedOut);
        }
    }

    TEST_F(ScriptTest, BranchAndWhileRunTheirSuccessorsAsTheConditionSays)
    {
        struct Case
        {
            const char* Name;
            bool Loop;
            bool Bound;
            bool TrueSet;
            bool FalseSet;
            int TrueRunsWhileTrue; // the condition holds until True ran this often
            std::string Runs;
        };
        const Case cases[] = {
            {"branch true, no False", false, true, true, false, 1000, "T"},
            {"branch stays true", false, true, true, true, 1000, "T"},
            {"branch false", false, true, true, true, 0, "F"},
            {"branch turned false by True", false, true, true, true, 1, "TF"},
            {"while turns false on the third run", true, true, true, true, 3, "TTTF"},
            {"while false at once", true, true, true, true, 0, "F"},
            {"while without True", true, true, false, true, 1000, ""},
            {"unbound", true, false, true, true, 1000, "F"},
            {"unbound, no False", false, false, true, false, 1000, ""},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Name);
            std::string trace;
            int trueRuns = 0;
            auto onTrue = Step("T", trace, [&] { ++trueRuns; });
            auto onFalse = Step("F", trace);
            auto limit = Constant(c.TrueRunsWhileTrue);
            // A non-owning Ref to trueRuns, so each pull of runs reads the current count; less is
            // true while True has run fewer times than the limit.
            auto runs = CreateScope<DataNodeScript<int&>>(Ref<int>(Ref<int>(), &trueRuns));
            auto less = MakeConstexprScript<std::tuple<bool>(int, int)>(
                [](int a, int b) { return std::tuple<bool>(a < b); });
            less->SetInput(0, runs.get(), 0)->SetInput(1, limit.get(), 0);

            auto condition = Condition(c.Loop);
            if (c.Bound)
                condition->SetInput(0, less.get(), 0);
            if (c.TrueSet)
                condition->SetNext(onTrue.get(), 0);
            if (c.FalseSet)
                condition->SetNext(onFalse.get(), 1);
            // Slot 2 is past True and False, so it changes nothing.
            condition->SetNext(onTrue.get(), 2); // ignored
            condition->Run();
            EXPECT_EQ(trace, c.Runs);
            // The output keeps the first evaluation: in "TF" and "TTTF" the condition ends false
            // but the output reads true.
            EXPECT_EQ(std::any_cast<bool>((*condition)[0]), c.Bound && c.TrueRunsWhileTrue > 0);
        }
        // The case table shows a branch that ran True still runs False once True turned the
        // condition false, and a while without True runs nothing and never warns.
        EXPECT_TRUE(Warnings().empty());
    }

    TEST_F(ScriptTest, EndlessWhileIsLeftAfterTheRoundLimit)
    {
        std::string trace;
        int rounds = 0;
        auto body = CreateScope<VantorTest::FunctionScript>([&] { ++rounds; });
        auto onFalse = Step("F", trace);
        auto always = CreateScope<DataNodeScript<bool>>(true);
        auto loop = Condition(true);
        loop->SetInput(0, always.get(), 0)->SetNext(body.get(), 0)->SetNext(onFalse.get(), 1);
        loop->Run();
        // The body runs exactly MaxLoopRounds times; then the loop is left without running False,
        // so the trace stays empty and one warning is logged.
        EXPECT_EQ(rounds, static_cast<int>(MaxLoopRounds));
        EXPECT_EQ(trace, "");
        EXPECT_EQ(Warnings(), std::vector<std::string>{fmt::format(
                                  "NodeScript - a While loop ran {} rounds without its condition turning false; "
                                  "the loop is left",
                                  MaxLoopRounds)});
    }

    TEST_F(ScriptTest, FlowCycleStopsAtTheNestingLimit)
    {
        int runsA = 0;
        int runsB = 0;
        auto a = MakeNodeScript<void()>([&] { ++runsA; });
        auto b = MakeNodeScript<void()>([&] { ++runsB; });
        a->SetNext(b.get(), 0);
        b->SetNext(a.get(), 0);
        a->Run();
        // a and b call each other, so runs nest one call deeper each time until the combined count
        // reaches MaxNesting, and the error is logged once.
        EXPECT_EQ(runsA + runsB, static_cast<int>(MaxNesting));
        const std::string limit =
            fmt::format("NodeScript - flow runs and pulls nested deeper than {} calls; the run is abandoned",
                        MaxNesting);
        EXPECT_EQ(Errors(), std::vector<std::string>{limit});

        // A script that is its own successor ends the same way.
        VantorTest::Log().Clear();
        int runsSelf = 0;
        auto self = MakeNodeScript<void()>([&] { ++runsSelf; });
        self->SetNext(self.get(), 0);
        self->Run();
        EXPECT_EQ(runsSelf, static_cast<int>(MaxNesting));
        EXPECT_EQ(Errors(), std::vector<std::string>{limit});

        // The next run starts afresh.
        int later = 0;
        auto single = MakeNodeScript<void()>([&] { ++later; });
        single->Run();
        EXPECT_EQ(later, 1);
        // A run that finishes normally leaves RunAbandoned false, so the earlier abandoned run
        // does not leak into it.
        EXPECT_FALSE(RunAbandoned());

        // A data cycle ends the same way, with the zeros of the type.
        VantorTest::Log().Clear();
        auto add = Add();
        // The script is its own input; pulling recurses to the nesting limit and yields int zero,
        // logging the limit error but no type warning.
        add->SetInput(0, add.get(), 0);
        EXPECT_EQ(std::any_cast<int>((*add)[0]), 0);
        EXPECT_EQ(Errors(), std::vector<std::string>{limit});
        EXPECT_TRUE(Warnings().empty());
    }

    TEST_F(ScriptTest, ManagerFindsRunsAndClearsScripts)
    {
        int runs = 0;
        // Scripts are keyed by entity and node; AddScript returns the stored pointer.
        auto* script = g_NodeScriptManager->AddScript(3, 8, VantorTest::CountingScript(runs));
        EXPECT_EQ(g_NodeScriptManager->GetScript(3, 8), script);
        EXPECT_EQ(g_NodeScriptManager->GetScript(3, 9), nullptr);
        EXPECT_EQ(g_NodeScriptManager->GetScript(4, 8), nullptr);
        // A null script is not registered and does not block a later one.
        EXPECT_EQ(g_NodeScriptManager->AddScript(3, 9, nullptr), nullptr);
        EXPECT_NE(g_NodeScriptManager->AddScript(3, 9, VantorTest::CountingScript(runs)), nullptr);
        g_NodeScriptManager->RunScript(3, 8);
        g_NodeScriptManager->RunScript(3, 99); // a node without a script
        g_NodeScriptManager->RunScript(5, 8);  // an entity without scripts
        // Only (3, 8) had a script to run; the missing entity and node are skipped without effect.
        EXPECT_EQ(runs, 1);

        g_NodeScriptManager->DeleteScripts(3);
        // The second call finds nothing for entity 3, so exactly one warning is logged.
        g_NodeScriptManager->DeleteScripts(3);
        EXPECT_EQ(Warnings(), std::vector<std::string>{"NodeScriptManager::DeleteScripts - Entity 3 has no scripts"});

        g_NodeScriptManager->AddScript(1, 1, VantorTest::CountingScript(runs));
        g_NodeScriptManager->AddScript(2, 1, VantorTest::CountingScript(runs));
        g_NodeScriptManager->Clear();
        EXPECT_TRUE(g_NodeScriptManager->Scripts.empty());
    }
}

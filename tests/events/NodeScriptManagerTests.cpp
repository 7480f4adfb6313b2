/*
 * Drives the global node-script manager through the fixture's AddScript and recorded runs: a run
 * reaches only the script stored for its exact entity and node, every RunScript call is profiled
 * even when nothing runs, a second script for a taken pair is destroyed while the first stays, and
 * deleting an entity's scripts destroys them and warns when repeated.
 */
#include "EventTestSupport.h"
#include "support/ProfileOutline.h"

using namespace Vantor;
using NodeScript::g_NodeScriptManager;

namespace
{
    class NodeScriptManagerTest : public EventTest::Fixture
    {
    };

    // Sets a flag when destroyed.
    class WatchedScript : public EventTest::FunctionScript
    {
    public:
        // Holds a reference to the caller's flag, so the flag must outlive the script; the
        // destructor sets it when the manager lets the script go.
        WatchedScript(bool& destroyed, std::function<void()> body)
            : FunctionScript(std::move(body)), m_Destroyed(destroyed)
        {
        }
        ~WatchedScript() override { m_Destroyed = true; }

    private:
        bool& m_Destroyed;
    };
}

TEST_F(NodeScriptManagerTest, RunsOnlyTheRegisteredScriptOfTheEntityAndNode)
{
    AddScript(1, 10);
    AddScript(1, 11);
    AddScript(2, 10);

    g_NodeScriptManager->RunScript(1, 11);
    g_NodeScriptManager->RunScript(2, 10);
    g_NodeScriptManager->RunScript(3, 10); // an entity without scripts
    g_NodeScriptManager->RunScript(2, 11); // a node the entity has no script for
    // Only the two registered pairs ran, in call order; the unmatched calls added nothing.
    EXPECT_EQ(runs, (EventTest::Runs{"1:11", "2:10"}));
    EXPECT_TRUE(VantorTest::Log().Messages().empty());
}

TEST_F(NodeScriptManagerTest, EveryRunIsProfiledAndARunStartedByAScriptNestsInsideIt)
{
    VantorTest::RecordedScopes scopes;
    AddScript(1, 10, [] { g_NodeScriptManager->RunScript(1, 11); });
    AddScript(1, 11);

    g_NodeScriptManager->RunScript(1, 10);
    g_NodeScriptManager->RunScript(3, 10); // an entity without scripts
    const std::string run = "NodeScript / Vantor::NodeScript::NodeScriptManager::RunScript";
    // Each RunScript call opens a scope, the nested run indented two spaces under its caller, and
    // the call for the scriptless entity still gets its own top-level scope.
    EXPECT_EQ(scopes.Outline(), (std::vector<std::string>{run, "  " + run, run}));
    EXPECT_EQ(runs, (EventTest::Runs{"1:10", "1:11"}));
}

TEST_F(NodeScriptManagerTest, SecondScriptForAPairIsDestroyedAndTheFirstKept)
{
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    int ran = 0;
    auto* first = g_NodeScriptManager->AddScript(
        4, 1, CreateScope<WatchedScript>(firstDestroyed, [&] { ran = 1; }));
    auto* again = g_NodeScriptManager->AddScript(
        4, 1, CreateScope<WatchedScript>(secondDestroyed, [&] { ran = 2; }));

    // A duplicate pair returns the script already stored, not the new one.
    EXPECT_EQ(again, first);
    EXPECT_TRUE(secondDestroyed);
    EXPECT_FALSE(firstDestroyed);
    g_NodeScriptManager->RunScript(4, 1);
    EXPECT_EQ(ran, 1);

    g_NodeScriptManager->DeleteScripts(4);
    EXPECT_TRUE(firstDestroyed);
}

TEST_F(NodeScriptManagerTest, DeletingScriptsTwiceWarnsTheSecondTime)
{
    AddScript(3, 1);
    AddScript(3, 2);
    AddScript(5, 1);

    g_NodeScriptManager->DeleteScripts(3);
    g_NodeScriptManager->RunScript(3, 1);
    g_NodeScriptManager->RunScript(5, 1);
    // Entity 3's scripts are gone and entity 5 is untouched, so this repeat finds nothing and logs
    // the single expected warning.
    g_NodeScriptManager->DeleteScripts(3);

    EXPECT_EQ(runs, EventTest::Runs{"5:1"});
    EXPECT_EQ(Warnings(), std::vector<std::string>{"NodeScriptManager::DeleteScripts - Entity 3 has no scripts"});
}

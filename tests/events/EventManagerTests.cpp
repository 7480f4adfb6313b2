/*
 * Exercises EventManager: the handler it creates for each type id, how it registers and removes
 * listeners, how Dispatch chooses a handler and which listeners run, and what a script sees when
 * it changes listeners during a dispatch. Listen registers listeners and AddScript pairs them with
 * scripts that append "entity:node" to runs, so each test compares run lists and the warning log.
 * Every test starts from the fresh manager the fixture fills with RegisterHandlers.
 */
#include "EventTestSupport.h"

#include <memory>

using namespace Vantor;
using EventTest::Runs;

namespace
{
    // Equals 12, as EventTextTests checks; the tests use the number and this name interchangeably.
    constexpr int32_t kPressed = KeyPressedEvent::StaticType;

    class EventManagerTest : public EventTest::Fixture
    {
    protected:
        // Arguments go to T's constructor as given. For these listeners the first argument matches
        // the node of AddScript and the second its entity, so Listen<InputEventListener>(12, 7u,
        // 1u, 'A') pairs with AddScript(1, 7) and runs as "1:7".
        template <typename T, typename... Args>
        void Listen(int32_t type, Args... args)
        {
            g_EventManager->RegisterListener(type, CreateScope<T>(args...));
        }

        // Clears runs first, so the result holds only what this dispatch ran, nested dispatches
        // included.
        Runs Dispatch(int32_t type, const Event& event)
        {
            runs.clear();
            g_EventManager->Dispatch(type, event);
            return runs;
        }
    };

    enum class Kind
    {
        Game,
        Gameplay,
        Input,
        UI,
        Collision,
    };

    // Identifies the EventHandler instantiation by trying each listener type in turn. An unmatched
    // handler records a non-fatal failure and returns Game, so the caller's comparison still runs.
    Kind KindOf(IEventHandler* handler)
    {
        if (dynamic_cast<EventHandler<GameEventListener>*>(handler))
            return Kind::Game;
        if (dynamic_cast<EventHandler<GameplayEventListener>*>(handler))
            return Kind::Gameplay;
        if (dynamic_cast<EventHandler<InputEventListener>*>(handler))
            return Kind::Input;
        if (dynamic_cast<EventHandler<UIListener>*>(handler))
            return Kind::UI;
        if (dynamic_cast<EventHandler<CollisionListener>*>(handler))
            return Kind::Collision;
        ADD_FAILURE() << "handler of an unexpected kind";
        return Kind::Game;
    }
}

TEST_F(EventManagerTest, EveryTypeIdFrom9To37HasItsHandlerKind)
{
    struct Range
    {
        int32_t First, Last;
        Kind Expected;
    };
    // Five contiguous ranges cover 9 to 37, which is 3 + 12 + 4 + 7 + 3 = 29 ids. That matches the
    // map size checked at the end, so no other id has a handler.
    const Range ranges[] = {
        {9, 11, Kind::Game}, {12, 23, Kind::Input}, {24, 27, Kind::Collision},
        {28, 34, Kind::UI},  {35, 37, Kind::Gameplay},
    };
    for (const Range& range : ranges)
        for (int32_t type = range.First; type <= range.Last; ++type)
        {
            auto handler = g_EventManager->Handlers.find(type);
            ASSERT_NE(handler, g_EventManager->Handlers.end()) << type;
            EXPECT_EQ(KindOf(handler->second.get()), range.Expected) << type;
            EXPECT_TRUE(handler->second->IsEmpty()) << type;
        }
    EXPECT_EQ(g_EventManager->Handlers.size(), 29u);
}

TEST_F(EventManagerTest, RegisteringHandlersAgainWarnsAndKeepsTheFirstOnes)
{
    Listen<InputEventListener>(12, 7u, 1u, uint8_t('A'));
    AddScript(1, 7);
    // The raw pointer lets the test show by identity that the handler was not replaced.
    IEventHandler* first = g_EventManager->Handlers.at(kPressed).get();

    // A second registration warns once per existing type, 29 times in all. It keeps each handler
    // object, so the listener added before still runs.
    g_EventManager->RegisterHandlers();

    const auto warnings = Warnings();
    ASSERT_EQ(warnings.size(), 29u);
    for (const auto& warning : warnings)
        EXPECT_EQ(warning, "EventManager::RegisterHandler<T> - Handler is already registered");
    EXPECT_EQ(g_EventManager->Handlers.at(kPressed).get(), first);
    EXPECT_EQ(Dispatch(kPressed, KeyPressedEvent('A', 0)), Runs{"1:7"});
}

TEST_F(EventManagerTest, ListenerForUnknownTypeIsDiscardedWithWarning)
{
    // 8 and 38 lie just outside 9 to 37, and -1 is negative. Each is refused with a warning, and
    // its listener is dropped.
    for (int32_t type : {8, 38, -1})
        Listen<GameEventListener>(type, 1u, 5u);

    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "EventManager::RegisterListener - Event type 8 is not registered",
                              "EventManager::RegisterListener - Event type 38 is not registered",
                              "EventManager::RegisterListener - Event type -1 is not registered",
                          }));
    // Nothing was recorded for the entity.
    VantorTest::Log().Clear();
    // With the log cleared, only this warning remains, which shows that an entity named only by
    // refused listeners counts as one that never listened.
    g_EventManager->RemoveListeners(5);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"EventManager::RemoveListeners - entity 5 is not a listener!"});
}

TEST_F(EventManagerTest, RemovingListenersWarnsOnlyForEntitiesThatNeverListened)
{
    Listen<GameEventListener>(11, 1u, 3u);
    AddScript(3, 1);

    // 4294967295 is the largest uint32_t and 0 the smallest. Neither listened, so both warn, while
    // both removals of entity 3 stay silent.
    g_EventManager->RemoveListeners(4294967295u);
    g_EventManager->RemoveListeners(0);
    g_EventManager->RemoveListeners(3);
    g_EventManager->RemoveListeners(3); // the index keeps the entity: no warning

    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "EventManager::RemoveListeners - entity 4294967295 is not a listener!",
                              "EventManager::RemoveListeners - entity 0 is not a listener!",
                          }));
    EXPECT_TRUE(Dispatch(OnTickEvent::StaticType, OnTickEvent()).empty());
    EXPECT_TRUE(g_EventManager->Handlers.at(OnTickEvent::StaticType)->IsEmpty());
}

TEST_F(EventManagerTest, DispatchUnderTypeWithoutHandlerWarnsAndRunsNothing)
{
    // With the key-press handler erased, a listener under 13 does not help, because Dispatch looks
    // up the handler by the type passed in, not by the event's class, and warns when none is
    // found.
    g_EventManager->Handlers.erase(12);
    Listen<InputEventListener>(13, 1u, 1u, uint8_t('A'));
    AddScript(1, 1);

    EXPECT_TRUE(Dispatch(kPressed, KeyPressedEvent('A', 0)).empty());
    // The same rule sends a key release under 99 to no handler at all, so it never reaches the
    // listener under 13.
    EXPECT_TRUE(Dispatch(99, KeyReleasedEvent('A')).empty());
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "EventManager::Dispatch - Event type 12 is not registered",
                              "EventManager::Dispatch - Event type 99 is not registered",
                          }));
}

TEST_F(EventManagerTest, OnlyListenersWhoseEntityKeyOrButtonMatchRunTheirScript)
{
    Listen<InputEventListener>(12, 10u, 1u, uint8_t('A'));
    Listen<InputEventListener>(12, 11u, 1u, uint8_t('B'));
    Listen<InputEventListener>(14, 12u, 1u, uint8_t('A'));
    Listen<MouseEventListener>(15, 20u, 2u, uint8_t(1));
    Listen<MouseEventListener>(15, 21u, 2u, uint8_t(0));
    Listen<MouseEventListener>(17, 22u, 2u, uint8_t(2));
    Listen<GameplayEventListener>(36, 30u, 3u);
    Listen<GameplayEventListener>(36, 40u, 4u);
    Listen<CollisionListener>(24, 50u, 5u);
    Listen<CollisionListener>(25, 51u, 5u);
    Listen<CollisionListener>(27, 52u, 5u);
    Listen<UIListener>(28, 60u, 6u);
    Listen<GameEventListener>(11, 70u, 7u);
    Listen<GameEventListener>(9, 71u, 7u);
    for (auto [entity, node] : std::vector<std::pair<uint32_t, uint64_t>>{
             {1, 10}, {1, 11}, {1, 12}, {2, 20}, {2, 21}, {2, 22}, {3, 30}, {4, 40},
             {5, 50}, {5, 51}, {5, 52}, {6, 60}, {7, 70}, {7, 71}})
        AddScript(entity, node);

    struct Case
    {
        const char* Name;
        int32_t Type;
        std::shared_ptr<Event> Sent;
        Runs Expected;
    };
    // The cases show the matching rules. Key listeners compare the key code and mouse listeners
    // the button. Gameplay and UI listeners compare the entity the event carries, and collision
    // listeners the first entity of the pair. Tick and begin-play listeners run for any event of
    // their type. Only the handler of the dispatched type is consulted, so entity 7's tick
    // listener stays idle on begin play, and an event of an unexpected class runs nothing.
    const Case cases[] = {
        {"key A pressed", 12, std::make_shared<KeyPressedEvent>('A', 0), {"1:10"}},
        {"key B pressed", 12, std::make_shared<KeyPressedEvent>('B', 0), {"1:11"}},
        {"key C pressed", 12, std::make_shared<KeyPressedEvent>('C', 0), {}},
        {"key A held", 14, std::make_shared<KeyPressedEvent>('A', 1), {"1:12"}},
        {"right button", 15, std::make_shared<MouseButtonPressedEvent>(1, 5.0f, 5.0f), {"2:20"}},
        {"left button", 15, std::make_shared<MouseButtonPressedEvent>(0, 5.0f, 5.0f), {"2:21"}},
        {"button code 2", 17, std::make_shared<MouseButtonHeldEvent>(2, 0.0f, 0.0f, 1.0f, 1.0f), {"2:22"}},
        {"damaged entity 4", 36, std::make_shared<OnDamagedEvent>(4), {"4:40"}},
        {"damaged entity 9", 36, std::make_shared<OnDamagedEvent>(9), {}},
        {"collision enter of 5", 24, std::make_shared<CollisionTrigger>(5, 9), {"5:50"}},
        {"collision reported for the other entity", 24, std::make_shared<CollisionTrigger>(9, 5), {}},
        {"collision stay of 5", 25, std::make_shared<CollisionTrigger>(5, 9), {"5:51"}},
        {"hit of 5", 27, std::make_shared<CollisionHit>(5, 9), {"5:52"}},
        {"button of entity 6", 28, std::make_shared<UIButtonPressedEvent>(6), {"6:60"}},
        {"button of entity 7", 28, std::make_shared<UIButtonPressedEvent>(7), {}},
        {"tick", 11, std::make_shared<OnTickEvent>(), {"7:70"}},
        {"begin play", 9, std::make_shared<BeginPlayEvent>(), {"7:71"}},
        {"a class the listener does not expect", 12, std::make_shared<BeginPlayEvent>(), {}},
        {"no listeners for the type", 13, std::make_shared<KeyReleasedEvent>('A'), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dispatch(c.Type, *c.Sent), c.Expected) << c.Name;
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(EventManagerTest, ListenersRunInRegistrationOrderAndRemovalKeepsTheRest)
{
    // Entity 2 registers twice with node 20, so its script runs twice, each time in registration
    // order.
    for (uint32_t entity : {1u, 2u, 3u, 2u, 4u})
    {
        Listen<InputEventListener>(12, uint64_t(entity * 10), entity, uint8_t('K'));
        AddScript(entity, entity * 10);
    }
    EXPECT_EQ(Dispatch(kPressed, KeyPressedEvent('K', 0)), (Runs{"1:10", "2:20", "3:30", "2:20", "4:40"}));

    // One removal drops every listener of the entity and keeps the others in their order.
    g_EventManager->RemoveListeners(2);
    EXPECT_EQ(Dispatch(kPressed, KeyPressedEvent('K', 0)), (Runs{"1:10", "3:30", "4:40"}));
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(EventManagerTest, OwningDispatchRunsListenersAndDestroysTheEvent)
{
    Listen<GameplayEventListener>(35, 1u, 8u);
    AddScript(8, 1);
    // The owning overload dispatches like the reference form. An empty Scope is accepted and runs
    // nothing, so exactly one run is recorded.
    g_EventManager->Dispatch(OnDeadEvent::StaticType, CreateScope<OnDeadEvent>(8));
    g_EventManager->Dispatch(OnDeadEvent::StaticType, Scope<Event>());
    EXPECT_EQ(runs, Runs{"8:1"});
}

// A script run by a listener may change the listeners of the handler that is
// dispatching. The dispatch in progress offers its event to the listeners
// present when it began; one removed before its turn is skipped; one added
// meanwhile first sees the next event.
TEST_F(EventManagerTest, ScriptsChangingListenersDoNotDisturbTheDispatchInProgress)
{
    struct Case
    {
        const char* Name;
        // What the script of entity 1 (the first listener) does, once.
        std::function<void(EventManager&)> Action;
        Runs FirstDispatch;
        Runs SecondDispatch;
    };
    // In the self-removal case entity 1 has already run, so the first dispatch is complete. In the
    // remove-all case, 2 to 4 are gone before their turn, which leaves only "1:1".
    const Case cases[] = {
        {"removes a later listener", [](EventManager& m) { m.RemoveListeners(3); },
         {"1:1", "2:2", "4:4"}, {"1:1", "2:2", "4:4"}},
        {"removes itself", [](EventManager& m) { m.RemoveListeners(1); },
         {"1:1", "2:2", "3:3", "4:4"}, {"2:2", "3:3", "4:4"}},
        {"removes every listener", [](EventManager& m) { for (uint32_t e : {1u, 2u, 3u, 4u}) m.RemoveListeners(e); },
         {"1:1"}, {}},
        {"adds listeners, growing the sequence",
         [](EventManager& m) {
             // The 64 listeners for entity 5 are appended during the first dispatch. None runs in
             // it, and all run after the first four in the second dispatch.
             for (int i = 0; i < 64; ++i)
                 m.RegisterListener(kPressed, CreateScope<InputEventListener>(5u, 5u, uint8_t('K')));
         },
         {"1:1", "2:2", "3:3", "4:4"},
         [] {
             Runs second{"1:1", "2:2", "3:3", "4:4"};
             second.insert(second.end(), 64, "5:5");
             return second;
         }()},
        {"rebuilds a later entity",
         [](EventManager& m) {
             // The re-added entity 3 goes to the end of the order, so the second dispatch runs it
             // last.
             m.RemoveListeners(3);
             m.RegisterListener(kPressed, CreateScope<InputEventListener>(3u, 3u, uint8_t('K')));
         },
         {"1:1", "2:2", "4:4"}, {"1:1", "2:2", "4:4", "3:3"}},
        {"removes a later listener and dispatches again inside",
         [](EventManager& m) {
             // Trace: entity 1 records "1:1", removes 2 and dispatches again. Inside, its action
             // has already fired, so it only records "1:1", and then 3 and 4 run. Back in the
             // outer dispatch, 2 is skipped and 3 and 4 run again.
             m.RemoveListeners(2);
             m.Dispatch(kPressed, KeyPressedEvent('K', 0));
         },
         {"1:1", "1:1", "3:3", "4:4", "3:3", "4:4"}, {"1:1", "3:3", "4:4"}},
    };

    for (const Case& c : cases)
    {
        // The fixture's SetUp already ran before the body. Calling it for each case rebuilds the
        // globals, so every case starts with fresh handlers and scripts, and the TearDown below
        // clears them.
        SetUp();
        // acted limits the action to the first run of entity 1's script, including when that run
        // happens inside a nested dispatch.
        bool acted = false;
        for (uint32_t entity : {1u, 2u, 3u, 4u})
        {
            Listen<InputEventListener>(12, uint64_t(entity), entity, uint8_t('K'));
            // AddScript records the run before calling the action, so "1:1" always precedes
            // whatever the action causes.
            AddScript(entity, entity, entity == 1 ? std::function<void()>([&] {
                if (!acted)
                {
                    acted = true;
                    c.Action(*g_EventManager);
                }
            })
                                                  : std::function<void()>());
        }
        // Gives the listeners that the action adds a script to run.
        AddScript(5, 5);

        EXPECT_EQ(Dispatch(kPressed, KeyPressedEvent('K', 0)), c.FirstDispatch) << c.Name;
        EXPECT_EQ(Dispatch(kPressed, KeyPressedEvent('K', 0)), c.SecondDispatch) << c.Name;
        // The handler is empty exactly when the second dispatch ran nothing, which happens only
        // after every listener was removed.
        EXPECT_EQ(g_EventManager->Handlers.at(kPressed)->IsEmpty(), c.SecondDispatch.empty()) << c.Name;
        TearDown();
    }
}

/*
 * Checks that event nodes, once built into scripts for an owner entity, run only for the events
 * meant for them. Each test creates nodes with Make, builds each one for an owner under a label
 * with Build, sends engine events through Dispatch, and reads back with TakeRuns the labels of the
 * scripts that ran, in order. Output reads the values a script exposes. The tests cover keys,
 * mouse buttons, game and health events, tick, overlap, hit and UI buttons under canvases. The
 * overlap and hit tests drive the physics engine's collision pass and contact list directly.
 */
#include "NodesEventSupport.h"

#include <any>
#include <tuple>

#include "Vantor/ECS/Components/Collision.h"
#include "Vantor/ECS/Components/RigidBody.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/GameState.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"

using namespace Vantor;

namespace NodesEventTest
{
    namespace
    {
        using Vec3 = vek::Vector3<float>;

        template <typename T>
        T Output(NodeScript::INodeScript& script, uint64_t output)
        {
            // Reads the output slot as a std::any through the script's subscript operator and
            // casts it to T. On a type mismatch the test fails, the message names the held type,
            // and a default T is returned so the test can go on.
            std::any value = script[output];
            const T* held = std::any_cast<T>(&value);
            EXPECT_NE(held, nullptr) << value.type().name();
            return held ? *held : T{};
        }
    }

    TEST_F(Fixture, KeyNodesRunOnTheirKeyOnly)
    {
        const ECS::EntityID hero = entities.emplace_back("Hero").ID;
        const ECS::EntityID other = entities.emplace_back("Other").ID;
        Scope<Node> pressed = Make("InputEvent", "KeyPressed:Spacebar");
        Scope<Node> held = Make("InputEvent", "KeyHold:Spacebar");
        Scope<Node> released = Make("InputEvent", "KeyReleased:Spacebar");
        // This second pressed node belongs to another entity. It still runs, because key nodes do
        // not filter by owner.
        Scope<Node> otherPressed = Make("InputEvent", "KeyPressed:Spacebar");
        Scope<Node> left = Make("InputEvent", "KeyPressed:Left");
        ASSERT_NE(Build(*pressed, hero, "pressed"), nullptr);
        ASSERT_NE(Build(*held, hero, "held"), nullptr);
        ASSERT_NE(Build(*released, hero, "released"), nullptr);
        ASSERT_NE(Build(*otherPressed, other, "other pressed"), nullptr);
        ASSERT_NE(Build(*left, hero, "left"), nullptr);

        // What the engine sends while the spacebar (32) is down for three
        // frames: the press, then a held event every frame from the first.
        Dispatch(KeyPressedEvent::StaticType, KeyPressedEvent(32, 0));
        for (int frame = 0; frame < 3; ++frame)
            Dispatch(KeyHeldEventType, KeyPressedEvent(32, 1));
        Dispatch(KeyReleasedEvent::StaticType, KeyReleasedEvent(32));
        // Pressed nodes run in the order they were built, hero before other. The Left node never
        // runs for code 32.
        EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"pressed", "other pressed", "held", "held", "held", "released"}));

        // Another key, and a mouse button carrying the same code.
        Dispatch(KeyPressedEvent::StaticType, KeyPressedEvent(37, 0));
        // The mouse event carries 32 but has a different event type, so no key node runs. The
        // event type must match as well as the code.
        Dispatch(MouseButtonPressedEvent::StaticType, MouseButtonPressedEvent(32, 1.0f, 1.0f));
        EXPECT_EQ(TakeRuns(), std::vector<std::string>{"left"});
    }

    TEST_F(Fixture, MouseNodesRunOnTheirButtonAndAction)
    {
        const ECS::EntityID hero = entities.emplace_back("Hero").ID;
        for (const char* type : {"LeftMousePressed", "LeftMouseHold", "RightMouseReleased", "MiddleMousePressed"})
        {
            Scope<Node> node = Make("MouseEvent", type);
            ASSERT_NE(Build(*node, hero, type), nullptr);
        }
        Dispatch(MouseButtonPressedEvent::StaticType, MouseButtonPressedEvent(0, 5.0f, 5.0f));
        Dispatch(MouseButtonHeldEvent::StaticType, MouseButtonHeldEvent(0, 5.0f, 5.0f, 0.0f, 0.0f));
        Dispatch(MouseButtonHeldEvent::StaticType, MouseButtonHeldEvent(0, 5.0f, 5.0f, 0.0f, 0.0f));
        Dispatch(MouseButtonReleasedEvent::StaticType, MouseButtonReleasedEvent(0, 5.0f, 5.0f));
        Dispatch(MouseButtonPressedEvent::StaticType, MouseButtonPressedEvent(1, 5.0f, 5.0f));
        Dispatch(MouseButtonReleasedEvent::StaticType, MouseButtonReleasedEvent(1, 5.0f, 5.0f));
        // A key event carrying a button's code reaches no mouse node.
        Dispatch(KeyPressedEvent::StaticType, KeyPressedEvent(0, 0));
        // A left release and a right press were sent, but no node exists for either, so nothing
        // runs for them. The key event with code 0 reaches no mouse node.
        EXPECT_EQ(TakeRuns(),
                  (std::vector<std::string>{"LeftMousePressed", "LeftMouseHold", "LeftMouseHold", "RightMouseReleased"}));
    }

    TEST_F(Fixture, GameEventsRunForEveryEntityAndHealthEventsForTheirOwn)
    {
        const ECS::EntityID a = entities.emplace_back("A").ID;
        const ECS::EntityID b = entities.emplace_back("B").ID;
        std::vector<Scope<Node>> nodes;
        for (const char* type : {"Event_BeginPlay", "Event_OnDamaged", "Event_OnRecovered", "Event_OnDead"})
        {
            for (ECS::EntityID owner : {a, b})
            {
                nodes.push_back(Make("GameEvent", type));
                ASSERT_NE(Build(*nodes.back(), owner, fmt::format("{} {}", type, owner == a ? "A" : "B")), nullptr);
            }
        }
        Scope<Node> endPlay = Make("GameEvent", "Event_EndPlay");
        ASSERT_NE(Build(*endPlay, a, "end"), nullptr);

        // The log is cleared so that Messages sees only what this dispatch writes.
        VantorTest::Log().Clear();
        Dispatch(BeginPlayEvent::StaticType, BeginPlayEvent());
        EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"Event_BeginPlay A", "Event_BeginPlay B"}));
        EXPECT_EQ(Messages(spdlog::level::info), (std::vector<std::string>{"Begin Play", "Begin Play"}));

        VantorTest::Log().Clear();
        // Each health event names one entity, and only that entity's node for the event runs.
        // Begin play, by contrast, ran the node of every owner.
        Dispatch(OnDamagedEvent::StaticType, OnDamagedEvent(b));
        Dispatch(OnRecoveredEvent::StaticType, OnRecoveredEvent(a));
        Dispatch(OnDeadEvent::StaticType, OnDeadEvent(b));
        EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"Event_OnDamaged B", "Event_OnRecovered A", "Event_OnDead B"}));
        EXPECT_EQ(Messages(spdlog::level::info), (std::vector<std::string>{"Damaged", "Recovered", "Dead"}));

        // Play never ends here, but the node is ready for the event.
        Dispatch(EndPlayEvent::StaticType, EndPlayEvent());
        EXPECT_EQ(TakeRuns(), std::vector<std::string>{"end"});
    }

    TEST_F(Fixture, TickGivesTheLatestFrameTime)
    {
        // The tick node reads its value from the global frame timer, so one is created here and
        // reset at the end. Later tests then do not see it.
        System::g_FrameTimer = CreateScope<System::FrameTimer>();
        const ECS::EntityID hero = entities.emplace_back("Hero").ID;
        Scope<Node> tick = Make("GameEvent", "Event_OnTick");
        NodeScript::INodeScript* script = Build(*tick, hero, "tick");
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(Output<float>(*script, 0), 0.0f);

        // The expected values imply a division by 1e9: 16'000'000 gives 0.016 and 5'000'000 gives
        // 0.005.
        System::g_FrameTimer->GameDelta = 16'000'000;
        Dispatch(OnTickEvent::StaticType, OnTickEvent());
        EXPECT_FLOAT_EQ(Output<float>(*script, 0), 0.016f);
        System::g_FrameTimer->GameDelta = 5'000'000;
        EXPECT_FLOAT_EQ(Output<float>(*script, 0), 0.016f); // kept until the next tick
        Dispatch(OnTickEvent::StaticType, OnTickEvent());
        EXPECT_FLOAT_EQ(Output<float>(*script, 0), 0.005f);
        EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"tick", "tick"}));
        System::g_FrameTimer.reset();
    }

    TEST_F(Fixture, OverlapNodesGiveTheOwnerAndWhatItTouched)
    {
        // The reservation keeps the trigger reference valid while the second entity is added.
        // Without it, a reallocation could leave the reference dangling.
        entities.reserve(2);
        ECS::Entity& trigger = entities.emplace_back("Trigger");
        ECS::Collision collision;
        // otherEntity is set beforehand, so the enter node's Other output reads 9 from the
        // component.
        collision.otherEntity = 9;
        trigger.AddComponent(collision);
        const ECS::EntityID bare = entities.emplace_back("Bare").ID;

        Scope<Node> enter = Make("Collision", "EventOverlapEnter");
        Scope<Node> staying = Make("Collision", "EventOverlapping");
        Scope<Node> bareEnter = Make("Collision", "EventOverlapEnter");
        NodeScript::INodeScript* enterScript = Build(*enter, trigger.ID, "enter");
        NodeScript::INodeScript* stayingScript = Build(*staying, trigger.ID, "staying");
        NodeScript::INodeScript* bareScript = Build(*bareEnter, bare, "bare");
        ASSERT_TRUE(enterScript && stayingScript && bareScript);
        EXPECT_EQ(Output<uint32_t>(*enterScript, 0), 0u); // before the first run

        Dispatch(CollisionTrigger::StaticType, CollisionTrigger(trigger.ID, 9));
        Dispatch(CollisionStayEventType, CollisionTrigger(trigger.ID, 9));
        // Here the owner is only the second id of the event. No node runs for it, since the event
        // must name the owner first.
        Dispatch(CollisionStayEventType, CollisionTrigger(7, trigger.ID)); // about another entity
        EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"enter", "staying"}));
        EXPECT_EQ(Output<uint32_t>(*enterScript, 0), trigger.ID);
        EXPECT_EQ(Output<uint32_t>(*enterScript, 1), 9u);
        EXPECT_EQ(Output<uint32_t>(*stayingScript, 1), 9u);

        // An owner without a collider reports it and gives no entities; the flow goes on.
        Dispatch(CollisionTrigger::StaticType, CollisionTrigger(bare, 9));
        EXPECT_EQ(TakeRuns(), std::vector<std::string>{"bare"});
        EXPECT_EQ(Messages(spdlog::level::err), std::vector<std::string>{"DOES NOT CONTAIN COLLISION COMPONENT"});
        EXPECT_EQ(Output<uint32_t>(*bareScript, 0), ECS::NULL_ENTITY);
        EXPECT_EQ(Output<uint32_t>(*bareScript, 1), ECS::NULL_ENTITY);
    }

    // The collision pass reports each contact as soon as it stores the
    // partner, so an owner touching two triggers in one pass gets each
    // trigger in turn as "Other", though its collider ends the pass naming
    // the last entity that touched it.
    TEST_F(Fixture, AnOwnerTouchingTwoTriggersInOnePassGetsEachAsOtherInTurn)
    {
        // The three placements go into reserved storage, so the vector does not reallocate while
        // the entities are being added.
        entities.reserve(3);
        // Places an entity on the x axis with a collider, marked as a trigger or not, and a rigid
        // body. The entity is also inserted into the physics engine's root tree, which the
        // collision pass searches.
        auto place = [this](const std::string& name, float x, bool trigger) {
            ECS::Entity& entity = entities.emplace_back(name);
            entity.GetComponent<ECS::Transform>()->Translation = {x, 0.0f, 0.0f};
            ECS::Collision collision;
            collision.IsTrigger = trigger;
            entity.AddComponent(collision);
            entity.AddComponent(ECS::RigidBody{});
            ECS::g_PhysicsEngine->root.Insert(entity.ID);
            return entity.ID;
        };
        // The owner between two triggers that do not touch each other; the
        // pass visits them in id order, one before the owner, one after.
        const ECS::EntityID before = place("Before", -0.8f, true);
        const ECS::EntityID owner = place("Owner", 0.0f, false);
        const ECS::EntityID after = place("After", 0.8f, true);

        std::vector<Scope<Node>> nodes;
        std::vector<std::pair<std::string, uint32_t>> seen;
        for (const char* kind : {"EventOverlapEnter", "EventOverlapping"})
        {
            // A recording successor follows each node. It stores the node's Other output at the
            // moment the flow reaches it, so each contact's value is seen before the pass
            // overwrites the collider.
            Scope<Node>& node = nodes.emplace_back(Make("Collision", kind));
            NodeScript::INodeScript* script = Build(*node, owner, kind);
            ASSERT_NE(script, nullptr);
            successors.push_back(CreateScope<VantorTest::FunctionScript>(
                [script, kind, &seen] { seen.emplace_back(kind, Output<uint32_t>(*script, 1)); }));
            script->SetNext(successors.back().get(), 0);
        }

        ECS::PhysicsEngine& physics = *ECS::g_PhysicsEngine;
        physics.DetectCollisions({before, owner, after});
        EXPECT_EQ(seen, (std::vector<std::pair<std::string, uint32_t>>{{"EventOverlapEnter", before},
                                                                       {"EventOverlapping", before},
                                                                       {"EventOverlapEnter", after},
                                                                       {"EventOverlapping", after}}));
        // Once the pass ends, the owner's collider names only the entity it met last.
        EXPECT_EQ(Get<ECS::Collision>(owner)->otherEntity, after);

        seen.clear();
        // In the second pass the pairs are already overlapping, so only the Overlapping nodes run.
        physics.DetectCollisions({before, owner, after});
        EXPECT_EQ(seen, (std::vector<std::pair<std::string, uint32_t>>{{"EventOverlapping", before},
                                                                       {"EventOverlapping", after}}));
    }

    TEST_F(Fixture, HitNodeGivesTheOwnersFirstContactOfThePass)
    {
        const ECS::EntityID owner = entities.emplace_back("Owner").ID;
        const ECS::EntityID wall = entities.emplace_back("Wall").ID;
        const ECS::EntityID rock = entities.emplace_back("Rock").ID;
        Scope<Node> hit = Make("Collision", "EventHit");
        Scope<Node> wallHit = Make("Collision", "EventHit");
        NodeScript::INodeScript* script = Build(*hit, owner, "owner hit");
        ASSERT_NE(script, nullptr);
        ASSERT_NE(Build(*wallHit, wall, "wall hit"), nullptr);

        // The pass's contacts: the owner second, then first twice.
        ECS::PhysicsEngine& physics = *ECS::g_PhysicsEngine;
        // The contacts are written by hand. The outputs come from contact 1, the first contact
        // with the owner as entityA. Contact 0, where the owner is entityB, is passed over.
        physics.contacts[0] = {.entityA = wall, .entityB = owner, .normal = {1.0f, 0.0f}, .point = {9.0f, 9.0f}};
        physics.contacts[1] = {.entityA = owner, .entityB = rock, .normal = {0.0f, -1.0f}, .point = {2.0f, 3.0f}};
        physics.contacts[2] = {.entityA = owner, .entityB = wall, .normal = {1.0f, 0.0f}, .point = {4.0f, 4.0f}};
        physics.contactCount = 3;

        Dispatch(CollisionHit::StaticType, CollisionHit(owner, rock));
        EXPECT_EQ(TakeRuns(), std::vector<std::string>{"owner hit"});
        EXPECT_EQ(Output<uint32_t>(*script, 0), owner);
        EXPECT_EQ(Output<uint32_t>(*script, 1), rock);
        // Back from the ground plane: (x, z) -> (x, 0, z).
        EXPECT_EQ(Output<Vec3>(*script, 2), (Vec3{2.0f, 0.0f, 3.0f}));
        EXPECT_EQ(Output<Vec3>(*script, 3), (Vec3{0.0f, 0.0f, -1.0f}));

        // Without a contact of its own the owner hit nothing the pass recorded.
        physics.contactCount = 1;
        Dispatch(CollisionHit::StaticType, CollisionHit(owner, rock));
        EXPECT_EQ(TakeRuns(), std::vector<std::string>{"owner hit"});
        EXPECT_EQ(Output<uint32_t>(*script, 0), owner);
        EXPECT_EQ(Output<uint32_t>(*script, 1), ECS::NULL_ENTITY);
        EXPECT_EQ(Output<Vec3>(*script, 2), Vec3{});
    }

    TEST_F(Fixture, OnlyButtonsInsideTheTopmostCanvasRun)
    {
        // Adds a root entity straight into the pool and records it as a canvas. The last canvas
        // added is the one the expectations treat as topmost.
        auto addRoot = [](const std::string& name) {
            ECS::Entity root(name);
            const ECS::EntityID id = root.ID;
            Pool().Entities.emplace(id, std::move(root));
            Pool().Canvases.push_back(id);
            return id;
        };
        const ECS::EntityID first = addRoot("First");
        const ECS::EntityID last = addRoot("Last");
        const ECS::EntityID back = Pool().CreateEntity(first, VantorTest::kEnd, "Back");
        const ECS::EntityID panel = Pool().CreateEntity(last, VantorTest::kEnd, "Panel");
        const ECS::EntityID play = Pool().CreateEntity(panel, VantorTest::kEnd, "Play");

        std::vector<Scope<Node>> nodes;
        for (const auto& [owner, label] : std::vector<std::pair<ECS::EntityID, std::string>>{
                 {back, "back"}, {play, "play"}, {last, "canvas"}})
        {
            nodes.push_back(Make("Button", "EventButtonPress"));
            ASSERT_NE(Build(*nodes.back(), owner, label), nullptr);
        }
        Scope<Node> hover = Make("Button", "EventButtonHoverEnter");
        ASSERT_NE(Build(*hover, play, "play hover"), nullptr);

        for (ECS::EntityID button : {back, play, last})
            Dispatch(UIButtonPressedEvent::StaticType, UIButtonPressedEvent(button));
        Dispatch(UIButtonHoverEnterEvent::StaticType, UIButtonHoverEnterEvent(play));
        // Only Play runs. It lies under Panel, which lies under Last. Back sits under the lower
        // canvas, and pressing the canvas entity itself runs nothing.
        EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"play", "play hover"}));

        // Without canvases every button runs its flows.
        const std::vector<ECS::EntityID> canvases = std::exchange(Pool().Canvases, {});
        for (ECS::EntityID button : {back, play, last})
            Dispatch(UIButtonPressedEvent::StaticType, UIButtonPressedEvent(button));
        EXPECT_EQ(TakeRuns(), (std::vector<std::string>{"back", "play", "canvas"}));
        Pool().Canvases = canvases;
    }
}

/*
 * Game event nodes. kGameKinds maps each kind to its title, its event type id and the message it
 * logs. CreateNode checks the type string and adds a Float "dt" output only for the tick kind.
 * CreateScript registers a listener for the kind's event: a GameplayEventListener for the health
 * kinds and a GameEventListener for the rest. It then registers a script that either gives the
 * frame time or logs the kind's message.
 */
#include "Vantor/Blueprint/Node/GameEventNode.h"

#include <tuple>

#include "Vantor/Blueprint/Node/EventNodes.h"
#include "Vantor/Events/Events.h"
#include "Vantor/GameState.h"

namespace Vantor
{
    namespace
    {
        struct GameKind
        {
            const char* Title;
            int32_t Event;
            const char* Message; // logged by each run; null for the tick
        };

        // By kind, in the order of GameEventNode::Type.
        constexpr GameKind kGameKinds[] = {
            {"Event BeginPlay ", BeginPlayEvent::StaticType, "Begin Play"},
            {"Event EndPlay ", EndPlayEvent::StaticType, "End Play"},
            {"Event OnTick", OnTickEvent::StaticType, nullptr},
            {"Event OnDamaged", OnDamagedEvent::StaticType, "Damaged"},
            {"Event OnRecovered", OnRecoveredEvent::StaticType, "Recovered"},
            {"Event OnDead", OnDeadEvent::StaticType, "Dead"},
        };

        // This relies on the three health kinds coming last before END. END also passes this test,
        // so callers exclude END first.
        bool IsHealthKind(GameEventNode::Type kind) { return kind >= GameEventNode::Type::Event_OnDamaged; }
    }

    Scope<Node> GameEventNode::CreateNode(const std::string& typeString)
    {
        const uint32_t id = GenerateElementID();
        const std::optional<Type> kind =
            FindEventKind<GameEventNode>(typeString, id, "Invalid GameEvent type for node {0}");
        if (!kind)
            return nullptr;
        // The row is indexed by kind, which is safe because FindEventKind never gives END.
        const char* title = kGameKinds[static_cast<size_t>(*kind)].Title;
        if (*kind == Type::Event_OnTick)
            return MakeEventNode<GameEventNode>(id, NodeCategory::GameEvent, *kind, title, {{"dt", PinType::Float}});
        return MakeEventNode<GameEventNode>(id, NodeCategory::GameEvent, *kind, title);
    }

    NodeScript::INodeScript* GameEventNode::CreateScript(uint32_t entity)
    {
        if (Kind == Type::END)
            return nullptr;
        const GameKind& row = kGameKinds[static_cast<size_t>(Kind)];
        // Each call registers one more listener for this node and owner.
        if (IsHealthKind(Kind))
            RegisterEventListener(row.Event, CreateScope<GameplayEventListener>(ID, entity));
        else
            RegisterEventListener(row.Event, CreateScope<GameEventListener>(ID, entity));

        Scope<NodeScript::INodeScript> script;
        if (Kind == Type::Event_OnTick)
        {
            // The latest frame's time; 0 before the first tick.
            script = NodeScript::MakeNodeScript<std::tuple<float>()>([] {
                // The output is 0 when there is no frame timer.
                return std::tuple<float>(System::g_FrameTimer ? System::g_FrameTimer->DeltaSeconds() : 0.0f);
            });
        }
        else
        {
            // Only the pointer is captured. It points at a string literal in the table, so it
            // stays valid for the program's lifetime.
            const char* message = row.Message;
            script = NodeScript::MakeNodeScript<void()>([message] { VANTOR_CORE_INFO("{0}", message); });
        }
        return RegisterNodeScript(entity, ID, std::move(script));
    }

    std::string GameEventNode::GetTypeInString() const { return std::string(EnumName(Kind)); }
}

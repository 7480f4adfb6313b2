/*
 * Makes Health nodes from a table with one row per kind, and gives each kind its script.
 * CreateNode hands the type string and the table to CreateKindNode. CreateScript later turns the
 * node's Kind into a script through MakeScript and registers it under the entity and the node id.
 * Flow kinds change the target's Health record and value kinds read it. GetTypeInString returns
 * the kind's enum name, so a saved node is rebuilt from the same row.
 */
#include "Vantor/Blueprint/Node/HealthNode.h"

#include "Vantor/Blueprint/Node/ComponentNodes.h"
#include "Vantor/ECS/Components/Health.h"

namespace Vantor
{
    namespace
    {
        using Kind = HealthNode::Type;
        using ECS::Health;
        using ECS::HealthState;
        using Vec4 = vek::Vector4<float>;

        using namespace KindPins;
        constexpr PinSpec UnnamedBool = Unnamed(PinType::Bool);

        // Rows follow the order of HealthNode::Type, so a kind that is added or moved needs its
        // row added or moved at the same place.
        const NodeKindTable<HealthNode> s_Kinds{{
            {"Set To Toggle Colour", {Flow, Target}, {Flow}},
            {"Set To Default Colour", {Flow, Target}, {Flow}},
            {"Toggle Healthbar", {Flow, Target, UnnamedBool}, {Flow}},
            {"Is Dead", {Target}, {UnnamedBool}},
            {"Is Alive", {Target}, {UnnamedBool}},
            {"Is Recovered", {Target}, {UnnamedBool}},
            {"Is Damaged", {Target}, {UnnamedBool}},
            {"Is Dead", {Target}, {UnnamedBool}}, // IsEnd shares the title of IsDead
            {"Deal Damage", {Flow, Target, {"Damage", PinType::Float}}, {Flow}},
            {"Regenerate Health Over Time",
             {Flow, Target, {"Amount", PinType::Float}, {"Duration", PinType::Float}},
             {Flow}},
            {"Get Current Health", {Unnamed(PinType::Entity)}, {Unnamed(PinType::Float)}},
            {"Get Max Health", {Unnamed(PinType::Entity)}, {Unnamed(PinType::Float)}},
            {"Pause Health", {Flow, Target}, {Flow}},
            {"Unpause Health", {Flow, Target}, {Flow}},
            {"Get Health Paused", {Target}, {{"Paused", PinType::Bool}}},
            {"Set Health Paused", {Flow, {"Paused", PinType::Bool}, Target}, {Flow, UnnamedBool}},
        }};

        // The state is held as int32_t, so the enum value is cast before the compare. For example,
        // IsDamaged is true only while state equals HealthState::DAMAGED.
        Scope<NodeScript::INodeScript> StateTest(HealthState state)
        {
            return ComponentValue<Health, bool>(
                [state](const Health& health) { return health.state == static_cast<int32_t>(state); });
        }

        // Every frame of the health bar takes the colour (all four channels).
        void PaintBar(Health& health, const Vec4& colour)
        {
            for (AnimationFrame& frame : health.barSprite.Frames)
                frame.Colour = colour;
        }

        // Maps a kind to a fresh script. END, or any value outside the enumerators, falls through
        // to null.
        Scope<NodeScript::INodeScript> MakeScript(Kind kind)
        {
            switch (kind)
            {
            case Kind::SetToToggleColour:
                // The two colour kinds differ only in which stored colour they paint: ToggleColour
                // or defaultColour.
                return ComponentFlow<Health>([](Health& health) { PaintBar(health, health.ToggleColour); });
            case Kind::SetToDefaultColour:
                return ComponentFlow<Health>([](Health& health) { PaintBar(health, health.defaultColour); });
            case Kind::ToggleHealthbar:
                // The bar's visibility takes the value of the row's unnamed Bool input.
                return ComponentFlow<Health, bool>([](Health& health, bool show) { health.ShowHealthBar = show; });
            case Kind::IsDead:
                return StateTest(HealthState::DYING);
            case Kind::IsAlive:
                return StateTest(HealthState::REGENERATING);
            case Kind::IsRecovered:
                return StateTest(HealthState::RECOVERING);
            case Kind::IsDamaged:
                return StateTest(HealthState::DAMAGED);
            // IsEnd tests DEAD while IsDead tests DYING; both rows carry the title "Is Dead".
            case Kind::IsEnd:
                return StateTest(HealthState::DEAD);
            case Kind::DealDamage:
                return ComponentFlow<Health, float>([](Health& health, float damage) { health.TakeDamage(damage); });
            case Kind::RegenerateHealthOverTime:
                // Only the amount, the duration and the flag are stored here; nothing in this
                // script changes CurrentHealth.
                return ComponentFlow<Health, float, float>([](Health& health, float amount, float duration) {
                    health.Regen = amount;
                    health.regenTimeLeft = duration;
                    health.regenOverTime = true;
                });
            case Kind::GetCurrentHealth:
                return ComponentValue<Health, float>([](const Health& health) { return health.CurrentHealth; });
            case Kind::GetMaxHealth:
                return ComponentValue<Health, float>([](const Health& health) { return health.MaxHealth; });
            case Kind::PauseHealth:
                return ComponentFlow<Health>([](Health& health) { health.paused = true; });
            case Kind::UnpauseHealth:
                return ComponentFlow<Health>([](Health& health) { health.paused = false; });
            case Kind::GetPauseHealth:
                return ComponentValue<Health, bool>([](const Health& health) { return health.paused; });
            case Kind::SetPauseHealth:
                return PausedSetter(&Health::paused);
            case Kind::END:
                break;
            }
            return nullptr;
        }
    }

    Scope<Node> HealthNode::CreateNode(const std::string& typeString)
    {
        return CreateKindNode<HealthNode>(typeString, NodeCategory::Health, s_Kinds);
    }

    NodeScript::INodeScript* HealthNode::CreateScript(uint32_t entity)
    {
        // A new script is built on every call, so each entity gets its own. The node's ID pairs
        // with the entity as the registration key.
        return RegisterNodeScript(entity, ID, MakeScript(Kind));
    }

    // The enumerator's name, e.g. "DealDamage", not the row's title "Deal Damage".
    std::string HealthNode::GetTypeInString() const { return std::string(EnumName(Kind)); }
}

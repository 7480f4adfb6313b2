/*
 * Builds variable getter and setter nodes from "<kind>:<pin type>:<variable name>" strings and
 * makes scripts bound to a variable held by the variable manager. CreateNode keeps the variable
 * name in Name as "Local:<name>" or "Global:<name>" and the pin type as the type of the last
 * output. GetTypeInString and CreateScript both recover the string from those two places.
 * CreateScript looks the variable up per entity when local, or by name when global.
 * BuildVariableScript then obtains the value as a shared Ref<T>, so a getter reads and a setter
 * writes the same storage.
 */
#include "Vantor/Blueprint/Node/VariableNode.h"

#include <tuple>

#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/NodeScript/NodeScript.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"

namespace Vantor
{
    namespace
    {
        // Kinds that look their variable up per entity rather than by name alone.
        bool IsLocal(VariableNode::Type kind)
        {
            return kind == VariableNode::Type::LocalGetter || kind == VariableNode::Type::LocalSetter;
        }

        // Setters get flow pins and a "Set" input; getters have only the value output.
        bool IsSetter(VariableNode::Type kind)
        {
            return kind == VariableNode::Type::LocalSetter || kind == VariableNode::Type::GlobalSetter;
        }

        // Calls visit(std::type_identity<T>{}) with the value type of a pin
        // type that variables can hold; false for Flow, END and Vector.
        template <typename Visit>
        bool VisitValueType(PinType type, Visit&& visit)
        {
            // Vector has a pin value type elsewhere, but variables cannot hold it, so it falls to
            // default.
            switch (type)
            {
            case PinType::Bool:
                visit(std::type_identity<bool>{});
                return true;
            case PinType::Byte:
                visit(std::type_identity<uint8_t>{});
                return true;
            case PinType::Int:
                visit(std::type_identity<int32_t>{});
                return true;
            case PinType::Int64:
                visit(std::type_identity<int64_t>{});
                return true;
            case PinType::Float:
                visit(std::type_identity<float>{});
                return true;
            case PinType::String:
                visit(std::type_identity<std::string>{});
                return true;
            case PinType::vec2:
                visit(std::type_identity<vek::Vector2<float>>{});
                return true;
            case PinType::vec3:
                visit(std::type_identity<vek::Vector3<float>>{});
                return true;
            case PinType::vec4:
                visit(std::type_identity<vek::Vector4<float>>{});
                return true;
            case PinType::Entity:
                visit(std::type_identity<uint32_t>{});
                return true;
            default:
                return false;
            }
        }

        // Shared by getters and setters: the missing-variable and
        // unsupported-type refusals, then registration of what make builds.
        template <typename Make>
        NodeScript::INodeScript* BuildVariableScript(PinType type, uint32_t entity, uint32_t node,
                                                     const Ref<VariableData>& variable, bool supported, Make&& make)
        {
            // A failed lookup is warned with the entity, not the variable name.
            if (!variable)
            {
                VANTOR_CORE_WARN("Variable at {0} could not be found!", entity);
                return nullptr;
            }
            Scope<NodeScript::INodeScript> script;
            // When supported is false, VisitValueType is never called and the call ends in the
            // type warning below; a null share from ShareValue leaves script empty for the check
            // after.
            if (!supported || !VisitValueType(type, [&]<typename T>(std::type_identity<T>) {
                    if (Ref<T> value = VariableManager::ShareValue<T>(variable, type, entity))
                        script = make(std::type_identity<T>{}, std::move(value));
                }))
            {
                VANTOR_CORE_WARN("Variable Type at {0} could not be found!", entity);
                return nullptr;
            }
            if (!script)
                return nullptr; // the variable holds another type (warned)
            return NodeScript::g_NodeScriptManager->AddScript(entity, node, std::move(script));
        }
    }

    NodeScript::INodeScript* CreateGetterScript(PinType type, uint32_t entity, uint32_t node,
                                                const Ref<VariableData>& variable)
    {
        // Getters accept every visitable type and have no input pins, so the script is a
        // DataNodeScript over the shared value.
        return BuildVariableScript(type, entity, node, variable, true,
                                   []<typename T>(std::type_identity<T>, Ref<T> value) -> Scope<NodeScript::INodeScript> {
                                       return CreateScope<NodeScript::DataNodeScript<T&>>(std::move(value));
                                   });
    }

    NodeScript::INodeScript* CreateSetterScript(PinType type, uint32_t entity, uint32_t node,
                                                const Ref<VariableData>& variable)
    {
        // An Entity setter is refused here, so it logs the type warning and yields null while an
        // Entity getter is built.
        return BuildVariableScript(
            type, entity, node, variable, type != PinType::Entity,
            []<typename T>(std::type_identity<T>, Ref<T> value) -> Scope<NodeScript::INodeScript> {
                // Writes through the shared value and then outputs the value set, which feeds the
                // setter's last output pin.
                return NodeScript::MakeNodeScript<std::tuple<T>(T)>([value = std::move(value)](T set) {
                    *value = set;
                    return std::tuple<T>(std::move(set));
                });
            });
    }

    Scope<Node> VariableNode::CreateNode(const std::string& typeString)
    {
        const uint32_t id = GenerateElementID();
        const std::vector<std::string> pieces = Split(typeString, ":");
        // Exactly three pieces are required, so the variable name cannot contain a colon; e.g.
        // "LocalSetter:Float:Speed" gives LocalSetter, Float and the name Speed.
        const std::optional<Type> kind = pieces.size() == 3 ? EnumCast<Type>(pieces[0]) : std::nullopt;
        const std::optional<PinType> type = pieces.size() == 3 ? EnumCast<PinType>(pieces[1]) : std::nullopt;
        if (!kind || !type)
        {
            WarnCorruptedTypeInfo<VariableNode>(typeString);
            return nullptr;
        }
        // END is a valid name but yields no node, without the corruption warning.
        if (*kind == Type::END)
            return nullptr;

        auto node = CreateScope<VariableNode>();
        node->ID = id;
        node->Category = NodeCategory::Variable;
        node->Kind = *kind;
        // Continuing the example, Name becomes "Local:Speed".
        node->Name = (IsLocal(*kind) ? "Local:" : "Global:") + pieces[2];
        if (IsSetter(*kind))
        {
            node->AddInput("", PinType::Flow);
            node->AddInput("Set", *type);
            node->AddOutput("", PinType::Flow);
        }
        // Added last for every kind, so Outputs.back() always carries the variable's type for
        // GetTypeInString and CreateScript.
        node->AddOutput("", *type);
        return node;
    }

    std::string VariableNode::GetTypeInString() const
    {
        // With no outputs, Flow stands in as the type name.
        const PinType type = Outputs.empty() ? PinType::Flow : Outputs.back().Type;
        std::string text = std::string(EnumName(Kind)) + ":" + std::string(EnumName(type)) + ":";
        const std::vector<std::string> pieces = Split(Name, ":");
        // A malformed Name is warned about, but its second piece is still appended when there is
        // one; e.g. "Local:Speed" gives "LocalSetter:Float:Speed".
        if (pieces.size() != 2)
            VANTOR_CORE_WARN("GetTypeInString {0} : name ({1}) corrupted", TypeName<VariableNode>(), Name);
        if (pieces.size() > 1)
            text += pieces[1];
        return text;
    }

    NodeScript::INodeScript* VariableNode::CreateScript(uint32_t entity)
    {
        const std::vector<std::string> pieces = Split(Name, ":");
        // These refusals return null silently, unlike the warnings in BuildVariableScript.
        if (pieces.size() != 2 || Outputs.empty() || !g_VariableManager || Kind == Type::END)
            return nullptr;
        const std::string& variableName = pieces[1];
        const PinType type = Outputs.back().Type;
        // Local variables are found by entity and name, global ones by name only; a miss gives
        // null, which BuildVariableScript warns about.
        const Ref<VariableData> variable = IsLocal(Kind) ? g_VariableManager->FindLocalVariable(entity, variableName)
                                                         : g_VariableManager->FindGlobalVariable(variableName);
        return IsSetter(Kind) ? CreateSetterScript(type, entity, ID, variable)
                              : CreateGetterScript(type, entity, ID, variable);
    }

    // Registers VariableNode::CreateNode as the creator for the Variable category.
    void RegisterVariableNodes() { RegisterNodeKind(NodeCategory::Variable, &VariableNode::CreateNode); }
}

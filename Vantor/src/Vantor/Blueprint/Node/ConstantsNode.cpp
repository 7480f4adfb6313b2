/*
 * Creates the constant nodes and their scripts. Each node has one unnamed output typed by its
 * kind, and its script is a data script holding the kind's fixed value. The six State kinds give
 * their offset from State0. Registration also adds the Group category's creator.
 */
#include "Vantor/Blueprint/Node/ConstantsNode.h"

#include "Vantor/Blueprint/Node/GroupNode.h"
#include "Vantor/NodeScript/NodeScript.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"

namespace Vantor
{
    namespace
    {
        // Pi rounded to float precision.
        constexpr float Pi = 3.1415927f;
        constexpr float Epsilon = 0.00001f;

        // The default covers the six State kinds, which output Int. END is rejected before this is
        // called.
        PinType OutputType(ConstantsNode::Type kind)
        {
            switch (kind)
            {
            case ConstantsNode::Type::Pi:
            case ConstantsNode::Type::Epsilon:
                return PinType::Float;
            case ConstantsNode::Type::vec2i:
            case ConstantsNode::Type::vec2j:
                return PinType::vec2;
            case ConstantsNode::Type::vec3i:
            case ConstantsNode::Type::vec3j:
            case ConstantsNode::Type::vec3k:
                return PinType::vec3;
            default:
                return PinType::Int;
            }
        }

        // Wraps the value in a DataNodeScript of its exact type T. The argument's type therefore
        // picks the float, vec2, vec3 or int script; Constant(Pi), for example, is a float script.
        template <typename T>
        Scope<NodeScript::INodeScript> Constant(T value)
        {
            return CreateScope<NodeScript::DataNodeScript<T>>(value);
        }
    }

    Scope<Node> ConstantsNode::CreateNode(const std::string& typeString)
    {
        // The id is drawn before the look-up, so an unknown type string still uses up an id.
        const uint32_t id = GenerateElementID();
        const std::optional<Type> kind = FindNodeVariant<ConstantsNode, Type>(typeString);
        if (!kind || *kind == Type::END)
            return nullptr;

        auto node = CreateScope<ConstantsNode>();
        node->ID = id;
        node->Category = NodeCategory::Constants;
        // The title is the type string itself, such as "vec3k", and not a separate display name.
        node->Name = typeString;
        node->Kind = *kind;
        node->AddOutput("", OutputType(*kind));
        return node;
    }

    NodeScript::INodeScript* ConstantsNode::CreateScript(uint32_t entity)
    {
        using Vec2 = vek::Vector2<float>;
        using Vec3 = vek::Vector3<float>;
        Scope<NodeScript::INodeScript> script;
        switch (Kind)
        {
        case Type::Pi:
            script = Constant(Pi);
            break;
        case Type::Epsilon:
            script = Constant(Epsilon);
            break;
        case Type::vec2i:
            script = Constant(Vec2(1.0f, 0.0f));
            break;
        case Type::vec2j:
            script = Constant(Vec2(0.0f, 1.0f));
            break;
        case Type::vec3i:
            script = Constant(Vec3(1.0f, 0.0f, 0.0f));
            break;
        case Type::vec3j:
            script = Constant(Vec3(0.0f, 1.0f, 0.0f));
            break;
        case Type::vec3k:
            script = Constant(Vec3(0.0f, 0.0f, 1.0f));
            break;
        case Type::State0:
        case Type::State1:
        case Type::State2:
        case Type::State3:
        case Type::State4:
        case Type::State5:
            // This relies on State0 to State5 being consecutive in the enum. For State3 it gives
            // 10 - 7 = 3.
            script = Constant(static_cast<int>(Kind) - static_cast<int>(Type::State0));
            break;
        case Type::END:
            return nullptr;
        }
        // The manager takes ownership of the script under the owner entity and this node's id.
        return NodeScript::g_NodeScriptManager->AddScript(entity, ID, std::move(script));
    }

    std::string ConstantsNode::GetTypeInString() const { return std::string(EnumName(Kind)); }

    void RegisterConstantsNodes()
    {
        RegisterNodeKind(NodeCategory::Constants, &ConstantsNode::CreateNode);
        // Group nodes are registered here, alongside the constants.
        RegisterNodeKind(NodeCategory::Group, &GroupNode::CreateNode);
    }
}

/*
 * Turns "<kind>:<key>" type strings into key event nodes and, at play time, into a key listener
 * plus a relay script. CreateNode checks the split, then the key, then the kind. It titles the
 * node with the kind's prefix followed by the key name. CreateScript resolves the stored name to a
 * key code and registers the listener for the kind's event type.
 */
#include "Vantor/Blueprint/Node/InputEventNode.h"

#include <vector>

#include "Vantor/Blueprint/Node/EventNodes.h"
#include "Vantor/Events/Events.h"
#include "Vantor/NodeScript/KeyboardKeyList.h"

namespace Vantor
{
    namespace
    {
        // A kind's title prefix, which ends in a space so the key name can be appended, and the
        // event type id its listener waits for.
        struct KeyKind
        {
            const char* Title;
            int32_t Event;
        };

        // By kind, in the order of InputEventNode::Type.
        constexpr KeyKind kKeyKinds[] = {
            {"On Key Hold ", KeyHeldEventType},
            {"On Key Pressed ", KeyPressedEvent::StaticType},
            {"On Key Released ", KeyReleasedEvent::StaticType},
        };
    }

    Scope<Node> InputEventNode::CreateNode(const std::string& typeString)
    {
        const uint32_t id = GenerateElementID();
        // "KeyPressed:Space" splits into two pieces; a missing colon or an extra one gives a count
        // other than two.
        const std::vector<std::string> pieces = Split(typeString, ":");
        if (pieces.size() != 2)
        {
            WarnCorruptedTypeInfo<InputEventNode>(typeString);
            return nullptr;
        }
        const std::optional<Type> kind = EnumCast<Type>(pieces[0]);
        const std::string& key = pieces[1];
        // The key is checked before the kind, so "Bogus:" is reported for its empty key.
        if (key.empty())
        {
            VANTOR_CORE_WARN("Create Node {0} : key ({1}) corrupted", TypeName<InputEventNode>(), key);
            return nullptr;
        }
        if (!kind)
        {
            VANTOR_CORE_WARN("CreateNode {0} : type {1} does not exist", TypeName<InputEventNode>(), typeString);
            return nullptr;
        }
        if (*kind == Type::END)
        {
            VANTOR_CORE_WARN("Invalid InputEvent type for node {0}", id);
            return nullptr;
        }

        // The kind indexes kKeyKinds, so "KeyPressed:Space" is titled "On Key Pressed Space".
        auto node = MakeEventNode<InputEventNode>(id, NodeCategory::InputEvent, *kind,
                                                  kKeyKinds[static_cast<size_t>(*kind)].Title + key);
        node->Key = key;
        return node;
    }

    NodeScript::INodeScript* InputEventNode::CreateScript(uint32_t entity)
    {
        const std::optional<NodeScript::KeyboardKey> key = NodeScript::FindKeyboardKey(Key);
        if (!key || Kind == Type::END)
        {
            VANTOR_CORE_WARN("Invalid key {0} stored inside of node {1} : id {2}", Key, Name, ID);
            return nullptr;
        }
        const uint8_t code = NodeScript::GetKeyCode(*key);
        if (code == 0) // END names no key; GetKeyCode has said so
            return nullptr;
        // The listener carries the node id, the entity and the key code. Kind was checked against
        // END above, so the index stays inside kKeyKinds.
        RegisterEventListener(kKeyKinds[static_cast<size_t>(Kind)].Event, CreateScope<InputEventListener>(ID, entity, code));
        return RegisterNodeScript(entity, ID, MakeRelayScript());
    }

    std::string InputEventNode::GetTypeInString() const { return std::string(EnumName(Kind)) + ":" + Key; }
}

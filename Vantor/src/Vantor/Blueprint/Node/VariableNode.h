#pragma once

#include <cstdint>
#include <string>

#include "Vantor/Blueprint/Node/Node.h"
#include "Vantor/Blueprint/Utilities/VariableData.h"

namespace Vantor
{
    // Reads (getter) or writes (setter) one script variable, local to the
    // entity being built or global. The node is tied to its variable only by
    // its name, "Local:" or "Global:" followed by the variable's name; the
    // value type is the type of its value pins.
    class VariableNode : public Node
    {
    public:
        enum class Type : int32_t
        {
            LocalGetter = 0,
            LocalSetter,
            GlobalGetter,
            GlobalSetter,
            END,
        };

        // Type strings: <kind>:<pin type>:<variable name>.
        static Scope<Node> CreateNode(const std::string& typeString);
        NodeScript::INodeScript* CreateScript(uint32_t entity) override;
        std::string GetTypeInString() const override;

        Type Kind = Type::END;
    };

    // Build the script of a getter or setter of the pin type bound to the
    // variable's value and register it under (entity, node); the registered
    // script, or null (warned) when the variable is missing or the pin type
    // has no such script. Scripts share the ownership of the value.
    NodeScript::INodeScript* CreateGetterScript(PinType type, uint32_t entity, uint32_t node,
                                                const Ref<VariableData>& variable);
    NodeScript::INodeScript* CreateSetterScript(PinType type, uint32_t entity, uint32_t node,
                                                const Ref<VariableData>& variable);

    void RegisterVariableNodes();
}

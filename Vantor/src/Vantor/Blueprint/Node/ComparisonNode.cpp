/*
 * Comparison nodes. CreateNode parses "<comparison>:<pin type>" into a node with lhs and rhs
 * inputs of that type and a Bool output. CreateScript visits the first input's type to pick a
 * compiled MakeScript, which wraps the matching standard comparison functor.
 */
#include "Vantor/Blueprint/Node/ComparisonNode.h"

#include <functional>

#include "Vantor/Blueprint/Node/ValueNodes.h"

namespace Vantor
{
    namespace
    {
        using Cmp = ComparisonNode::Type;

        // Wraps a binary predicate as a value script with two T inputs and one Bool output.
        template <typename T, typename Compare>
        Scope<NodeScript::INodeScript> Compare2(Compare compare)
        {
            return MakeValueScript<bool, T, T>([compare](T l, T r) { return compare(l, r); });
        }

        template <PinType P>
        Scope<NodeScript::INodeScript> MakeScript(Cmp comparison)
        {
            using T = PinValue<P>;
            switch (comparison)
            {
            case Cmp::Equal:
                // For Float, NaN is unequal to every value, so Equal gives false, NotEqual gives
                // true, and all the ordered comparisons give false.
                return Compare2<T>(std::equal_to<T>{});
            case Cmp::NotEqual:
                return Compare2<T>(std::not_equal_to<T>{});
            case Cmp::LessThan:
                return Compare2<T>(std::less<T>{});
            case Cmp::MoreThan:
                return Compare2<T>(std::greater<T>{});
            case Cmp::InclusiveLessThan:
                return Compare2<T>(std::less_equal<T>{});
            case Cmp::InclusiveMoreThan:
                return Compare2<T>(std::greater_equal<T>{});
            // END falls through and gives nullptr.
            case Cmp::END:
                break;
            }
            return nullptr;
        }
    }

    Scope<Node> ComparisonNode::CreateNode(const std::string& typeString)
    {
        const uint32_t id = GenerateElementID();
        const auto parsed = ParseVariantAndPinType<ComparisonNode, Type>(typeString);
        // A string that does not parse into a comparison and a pin type makes no node.
        if (!parsed)
            return nullptr;
        const auto [comparison, type] = *parsed;
        auto node = CreateScope<ComparisonNode>();
        node->ID = id;
        node->Category = NodeCategory::Comparison;
        node->Name = EnumName(comparison);
        node->Comparison = comparison;
        node->AddInput("lhs", type);
        node->AddInput("rhs", type);
        node->AddOutput("", PinType::Bool);
        return node;
    }

    NodeScript::INodeScript* ComparisonNode::CreateScript(uint32_t entity)
    {
        if (Inputs.empty())
            return nullptr;
        Scope<NodeScript::INodeScript> script;
        // Only these five scalar types are visited. For String, vectors or Entity, script stays
        // null and nullptr is registered.
        VisitPinType<PinType::Bool, PinType::Byte, PinType::Int, PinType::Int64, PinType::Float>(
            Inputs[0].Type, [&]<PinType P>(PinTag<P>) { script = MakeScript<P>(Comparison); });
        return RegisterNodeScript(entity, ID, std::move(script));
    }

    std::string ComparisonNode::GetTypeInString() const
    {
        // Inputs[0] carries the pin type, since both inputs share it; a node without inputs prints
        // END.
        return VariantAndPinTypeString(Comparison, Inputs.empty() ? PinType::END : Inputs[0].Type);
    }
}

/*
 * Holds the machinery shared by blueprint nodes: appending pins with fresh ids and data indices,
 * writing a node's editor data, splitting type strings, and a per-category table of creators.
 * NodeFactory maps a stored category name to its creator. The table is filled through
 * RegisterNodeKinds on first use. NodeFactory drops any node, or node with a pin, that got id 0.
 */
#include "Vantor/Blueprint/Node/Node.h"

#include <array>
#include <utility>

#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Serializer/Public/JsonWriter.h"

namespace Vantor
{
    namespace
    {
        // One slot per category plus one for END, so RegisterNodeKind accepts END's index too.
        constexpr size_t CategoryCount = static_cast<size_t>(NodeCategory::END) + 1;

        void AppendPin(Node& node, std::vector<Pin>& pins, uint8_t& dataCount, std::string name, PinType type,
                       PinKind kind)
        {
            // A pin with id 0 is still appended; NodeFactory rejects the whole node later.
            const uint32_t id = GenerateElementID();
            if (kind == PinKind::Input)
                VANTOR_CORE_INFO("Input {0}", id);
            else
                VANTOR_CORE_INFO("Output {0}", id);
            // The index is the data count before this pin. A Flow pin takes the current count
            // without advancing it, so Flow, Target, Damage get 0, 0, 1.
            pins.push_back(Pin{id, std::move(name), type, node.ID, dataCount, kind, {}});
            if (type != PinType::Flow)
                ++dataCount;
        }

        std::array<NodeCreator, CategoryCount>& FactoryTable()
        {
            // Built on the first call and shared by every later one; all slots start null.
            static std::array<NodeCreator, CategoryCount> table{};
            // The engine's kinds register through RegisterNodeKind, which comes
            // back here: the flag is set first so that the nested calls find
            // the table instead of re-entering the registration.
            static bool registered = false;
            if (!registered)
            {
                registered = true;
                RegisterNodeKinds();
            }
            return table;
        }
    }

    void Node::AddInput(std::string name, PinType type)
    {
        AppendPin(*this, Inputs, DataInputs, std::move(name), type, PinKind::Input);
    }

    void Node::AddOutput(std::string name, PinType type)
    {
        AppendPin(*this, Outputs, DataOutputs, std::move(name), type, PinKind::Output);
    }

    void Node::Serialize(JsonWriter& writer) const
    {
        writer.StartNodeObject();
        writer.Key("Name");
        writer.String(Name);
        writer.Key("Size");
        WriteVector2(writer, Size);
        writer.Key("Position");
        WriteVector2(writer, Position);
        writer.EndObject();
    }

    uint32_t GenerateElementID()
    {
        if (!g_BlueprintManager)
        {
            VANTOR_CORE_ERROR("GenerateElementID - there is no blueprint manager to draw ids from");
            return 0;
        }
        return g_BlueprintManager->ElementIDs.GenerateID();
    }

    std::vector<std::string> Split(std::string text, const std::string& delimiter)
    {
        std::vector<std::string> pieces;
        if (delimiter.empty())
        {
            pieces.push_back(std::move(text));
            return pieces;
        }
        size_t start = 0;
        // Each search starts after the previous delimiter, so "a::b" split on ":" gives "a", "",
        // "b". Text without the delimiter comes back as one piece.
        for (size_t found = text.find(delimiter); found != std::string::npos; found = text.find(delimiter, start))
        {
            pieces.push_back(text.substr(start, found - start));
            start = found + delimiter.size();
        }
        pieces.push_back(text.substr(start));
        return pieces;
    }

    NodeCreator RegisterNodeKind(NodeCategory category, NodeCreator creator)
    {
        const auto index = static_cast<size_t>(category);
        if (index >= CategoryCount)
            return nullptr;
        // std::exchange hands back the replaced creator, which is null when the slot was empty.
        return std::exchange(FactoryTable()[index], creator);
    }

    Scope<Node> NodeFactory(const std::string& category, const std::string& typeString)
    {
        const std::optional<NodeCategory> found = EnumCast<NodeCategory>(category);
        if (!found)
        {
            VANTOR_CORE_WARN("No Category");
            return nullptr;
        }
        // A category with no registered creator gives null without a warning.
        const NodeCreator create = FactoryTable()[static_cast<size_t>(*found)];
        if (!create)
            return nullptr;
        Scope<Node> node = create(typeString);
        if (!node)
            return nullptr;
        // A node, or one of its pins, that got no id (the id range was used
        // up, already reported) cannot take part in a graph.
        if (node->ID == 0)
            return nullptr;
        // A single pin with id 0 on either side rejects the whole node.
        for (const std::vector<Pin>* pins : {&node->Inputs, &node->Outputs})
            for (const Pin& pin : *pins)
                if (pin.ID == 0)
                    return nullptr;
        return node;
    }
}

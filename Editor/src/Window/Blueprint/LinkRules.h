#pragma once

#include <cstdint>
#include <optional>

#include <imgui.h>

#include "Vantor/Blueprint/Node/PinType.h"
#include "Vantor/Math/Vek.h"
#include "Vantor/Utilities/IDManager.h"

namespace Vantor
{
    class IGraph;
    class Node;
    struct Link;
    struct Pin;
}

// The rules by which the blueprint editor makes, refuses and deletes links,
// as plain functions on a graph: the canvas adapter of the blueprint editor
// asks them and answers the canvas.
namespace UI::LinkRules
{
    // What happens to a link dragged between two pins.
    enum class Outcome
    {
        Refuse,
        MakeLink,
        InsertCast,
    };

    // The verdict on a pin pair: the rule that decided (1 to 8), the hint
    // label and its background, the preview colour and thickness, and the
    // pair oriented from output (From) to input (To).
    struct Verdict
    {
        int Rule = 0;
        Outcome Result = Outcome::Refuse;
        const char* Label = "";
        ImVec4 LabelBackground;
        ImVec4 Colour;
        float Thickness = 1.0f;
        Vantor::Pin* From = nullptr;
        Vantor::Pin* To = nullptr;
    };

    inline const ImVec4 kRefusalBackground{45 / 255.0f, 32 / 255.0f, 32 / 255.0f, 180 / 255.0f};
    inline const ImVec4 kAcceptanceBackground{32 / 255.0f, 45 / 255.0f, 32 / 255.0f, 180 / 255.0f};

    // The first pin of the graph with the id (nodes in order, inputs then outputs), or null.
    Vantor::Pin* FindPin(Vantor::IGraph& graph, uint32_t id);
    // The first node of the graph with the id, or null.
    Vantor::Node* FindNode(Vantor::IGraph& graph, uint32_t id);

    // The label of the conversion from one pin type to another, or null when
    // the editor offers none (always null for equal types).
    const char* CastLabel(Vantor::PinType from, Vantor::PinType to);

    // The verdict on a drag from the start pin to the other pin; nothing when
    // either pin is not in the graph.
    std::optional<Verdict> Judge(Vantor::IGraph& graph, uint32_t startPin, uint32_t otherPin);

    // Appends a link from the output to the input in the output type's colour;
    // both pins list it.
    Vantor::Link& MakeLink(Vantor::IGraph& graph, Vantor::Pin& from, Vantor::Pin& to);

    // Adds a cast node from From's type to To's type at the position and links
    // From -> cast -> To, both links in From's type's colour. Null when the
    // cast node cannot be made (warned); nothing is linked then.
    Vantor::Node* InsertCast(Vantor::IGraph& graph, Vantor::Pin& from, Vantor::Pin& to,
                             const vek::Vector2<float>& position);

    // Removes the link from the graph and from its pins' lists; its id is not
    // given back. False when the graph has no such link.
    bool DeleteLink(Vantor::IGraph& graph, uint32_t link);

    // Removes the node from the graph and gives its id and its pins' ids back
    // to the id manager. False when the graph has no such node.
    bool DeleteNode(Vantor::IGraph& graph, uint32_t node, Vantor::Utilities::IDManager<unsigned int>& ids);
}

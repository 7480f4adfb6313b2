/*
 * Decides what a drag between two blueprint pins should do and carries that out on the graph.
 * Judge finds both pins by id, orients them from output to input and tries eight rules in a fixed
 * order; the first match gives the verdict, and CastLabel decides whether a type mismatch can be
 * bridged. The caller then applies MakeLink or InsertCast to the verdict's From and To. DeleteLink
 * and DeleteNode remove entries, and every lookup is a linear scan of graph.Nodes or graph.Links.
 */
#include "Window/Blueprint/LinkRules.h"

#include <algorithm>
#include <string>

#include "Vantor/Blueprint/Graph/IGraph.h"
#include "Vantor/Blueprint/Node/CastNode.h"
#include "Vantor/Log.h"
#include "Vantor/Utilities/EnumNames.h"
#include "Window/Blueprint/BlueprintRenderer.h"

namespace UI::LinkRules
{
    namespace
    {
        using Vantor::PinType;

        // Hard refusals (rules 1 to 3) use this colour, and soft refusals (rules 4, 5 and 8) use
        // the next one.
        const ImVec4 kHardRefusal{1.0f, 0.0f, 0.0f, 1.0f};
        const ImVec4 kSoftRefusal{1.0f, 128 / 255.0f, 128 / 255.0f, 1.0f};
        const ImVec4 kAcceptance{128 / 255.0f, 1.0f, 128 / 255.0f, 1.0f};

        // Bool and Byte count as scalars, so any of these five types may be cast to another of
        // them, to String or to Entity.
        bool IsScalar(PinType type)
        {
            return type == PinType::Bool || type == PinType::Byte || type == PinType::Int || type == PinType::Int64
                   || type == PinType::Float;
        }

        bool IsVector(PinType type) { return type == PinType::vec2 || type == PinType::vec3 || type == PinType::vec4; }

        // Int and Entity targets share one label, and any other type gives null, which CastLabel
        // passes on as "no cast".
        const char* LabelOf(PinType to)
        {
            switch (to)
            {
            case PinType::Bool: return "+ Cast to Bool";
            case PinType::Byte: return "+ Cast to Char";
            case PinType::Int:
            case PinType::Entity: return "+ Cast to Int";
            case PinType::Int64: return "+ Cast to Int64";
            case PinType::Float: return "+ Cast to Float";
            case PinType::String: return "+ Cast to String";
            case PinType::vec2: return "+ Cast to Vector2";
            case PinType::vec3: return "+ Cast to Vector3";
            case PinType::vec4: return "+ Cast to Vector4";
            default: return nullptr;
            }
        }

        // A pin counts as linked when it lists a link or a link of the graph
        // ends at it: graphs read from files leave the pins' lists empty.
        bool HasLink(const Vantor::IGraph& graph, const Vantor::Pin& pin)
        {
            return !pin.Links.empty()
                   || std::any_of(graph.Links.begin(), graph.Links.end(), [&pin](const Vantor::Link& link) {
                          return link.Start == pin.ID || link.End == pin.ID;
                      });
        }

        vek::Vector4<float> LinkColour(PinType type)
        {
            const ImVec4 colour = BlueprintRenderer::GetPinColour(type);
            return vek::Vector4<float>(colour.x, colour.y, colour.z, colour.w);
        }

        Verdict Refusal(int rule, const char* label, const ImVec4& colour, float thickness)
        {
            return Verdict{rule, Outcome::Refuse, label, kRefusalBackground, colour, thickness, nullptr, nullptr};
        }

        // Removes only one occurrence and does nothing when the value is absent.
        void EraseFirst(std::vector<uint32_t>& list, uint32_t value)
        {
            if (auto found = std::find(list.begin(), list.end(), value); found != list.end())
                list.erase(found);
        }
    }

    // Nodes are searched in graph order, each node's inputs before its outputs, so with a repeated
    // id the first match wins.
    Vantor::Pin* FindPin(Vantor::IGraph& graph, uint32_t id)
    {
        for (const Vantor::Scope<Vantor::Node>& node : graph.Nodes)
        {
            for (Vantor::Pin& pin : node->Inputs)
                if (pin.ID == id)
                    return &pin;
            for (Vantor::Pin& pin : node->Outputs)
                if (pin.ID == id)
                    return &pin;
        }
        return nullptr;
    }

    Vantor::Node* FindNode(Vantor::IGraph& graph, uint32_t id)
    {
        for (const Vantor::Scope<Vantor::Node>& node : graph.Nodes)
            if (node->ID == id)
                return node.get();
        return nullptr;
    }

    // Worked cases: Int to Float gives "+ Cast to Float"; Float to Entity gives "+ Cast to Int";
    // vec3 to vec2 gives "+ Cast to Vector2". vec2 to Float, Entity to Float, and anything from
    // String or Flow give null.
    const char* CastLabel(PinType from, PinType to)
    {
        if (from == to)
            return nullptr;
        if (IsScalar(from))
            return IsScalar(to) || to == PinType::String || to == PinType::Entity ? LabelOf(to) : nullptr;
        if (IsVector(from))
            return IsVector(to) || to == PinType::String ? LabelOf(to) : nullptr;
        if (from == PinType::Entity)
            return to == PinType::Int || to == PinType::String ? LabelOf(to) : nullptr;
        return nullptr;
    }

    std::optional<Verdict> Judge(Vantor::IGraph& graph, uint32_t startPin, uint32_t otherPin)
    {
        Vantor::Pin* start = FindPin(graph, startPin);
        Vantor::Pin* other = FindPin(graph, otherPin);
        if (!start || !other)
            return std::nullopt;

        // Orientation depends only on the start pin. When the start pin is not an output, the
        // other pin becomes From whatever its kind, and rule 2 then refuses a pair of two inputs.
        const bool startIsOutput = start->Kind == Vantor::PinKind::Output;
        Vantor::Pin& from = startIsOutput ? *start : *other;
        Vantor::Pin& to = startIsOutput ? *other : *start;

        Verdict verdict;
        // Rule 1 fires only when both ids name the same pin. Rule 4 comes before any type check,
        // so an input that already has a link is refused even when the types match. Rule 5 allows
        // a Flow output only one link, while data outputs may fan out.
        if (from.ID == to.ID)
            verdict = Refusal(1, "x Linking pin to itself", kHardRefusal, 2.0f);
        else if (from.Kind == to.Kind)
            verdict = Refusal(2, "x Incompatible Pin Kind", kHardRefusal, 2.0f);
        else if (from.NodeID == to.NodeID)
            verdict = Refusal(3, "x Cannot connect to self", kHardRefusal, 1.0f);
        else if (HasLink(graph, to))
            verdict = Refusal(4, "Too many inputs", kSoftRefusal, 1.0f);
        else if (from.Type == to.Type && from.Type == PinType::Flow && HasLink(graph, from))
            verdict = Refusal(5, "x Too many outputs!", kSoftRefusal, 1.0f);
        else if (from.Type == to.Type)
            verdict = Verdict{6, Outcome::MakeLink, "+ Create Link", kAcceptanceBackground, kAcceptance, 4.0f};
        else if (const char* cast = CastLabel(from.Type, to.Type))
            verdict = Verdict{7, Outcome::InsertCast, cast, kAcceptanceBackground, kAcceptance, 4.0f};
        else
            verdict = Refusal(8, "x Incompatible Pin Type", kSoftRefusal, 1.0f);
        verdict.From = &from;
        verdict.To = &to;
        return verdict;
    }

    Vantor::Link& MakeLink(Vantor::IGraph& graph, Vantor::Pin& from, Vantor::Pin& to)
    {
        // Both endpoint pins record the new id, so HasLink and DeleteLink find the link from
        // either side.
        Vantor::Link& link = graph.Links.emplace_back(from.ID, to.ID, LinkColour(from.Type));
        from.Links.push_back(link.ID);
        to.Links.push_back(link.ID);
        return link;
    }

    Vantor::Node* InsertCast(Vantor::IGraph& graph, Vantor::Pin& from, Vantor::Pin& to,
                             const vek::Vector2<float>& position)
    {
        // For example, an Int output to a Float input gives the type string "Int:Float".
        const std::string typeString =
            std::string(Vantor::EnumName(from.Type)) + ":" + std::string(Vantor::EnumName(to.Type));
        Vantor::Node* cast = graph.AddNode(Vantor::CastNode::CreateNode(typeString));
        // Only the cast node's first input and first output get wired, so it needs at least one of
        // each.
        if (!cast || cast->Inputs.empty() || cast->Outputs.empty())
        {
            VANTOR_CORE_WARN("Cast Node cannot be created! TypeInfo:{0}", typeString);
            return nullptr;
        }
        cast->Position = position;

        Vantor::Pin& castInput = cast->Inputs.front();
        Vantor::Pin& castOutput = cast->Outputs.front();
        const vek::Vector4<float> colour = LinkColour(from.Type);
        // Only each new link's id is kept, not a reference into graph.Links, before the second
        // link is appended.
        const uint32_t first = graph.Links.emplace_back(from.ID, castInput.ID, colour).ID;
        const uint32_t second = graph.Links.emplace_back(castOutput.ID, to.ID, colour).ID;
        from.Links.push_back(first);
        castInput.Links.push_back(first);
        castOutput.Links.push_back(second);
        to.Links.push_back(second);
        return cast;
    }

    bool DeleteLink(Vantor::IGraph& graph, uint32_t id)
    {
        auto link = std::find_if(graph.Links.begin(), graph.Links.end(),
                                 [id](const Vantor::Link& candidate) { return candidate.ID == id; });
        if (link == graph.Links.end())
            return false;
        // A missing end pin is skipped, and the link is still removed from the graph.
        if (Vantor::Pin* start = FindPin(graph, link->Start))
            EraseFirst(start->Links, id);
        if (Vantor::Pin* end = FindPin(graph, link->End))
            EraseFirst(end->Links, id);
        // Logged before the erase because the message reads through the iterator that the erase
        // invalidates.
        VANTOR_INFO("NodeEditor: Deleted link {0}, start: {1}, end: {2}", link->ID, link->Start, link->End);
        graph.Links.erase(link);
        return true;
    }

    bool DeleteNode(Vantor::IGraph& graph, uint32_t id, Vantor::Utilities::IDManager<unsigned int>& ids)
    {
        auto node = std::find_if(graph.Nodes.begin(), graph.Nodes.end(),
                                 [id](const Vantor::Scope<Vantor::Node>& candidate) { return candidate->ID == id; });
        if (node == graph.Nodes.end())
            return false;
        // The node's id and its pin ids are read from the owned node, so they go back to the
        // manager before the erase destroys it.
        VANTOR_INFO("NodeEditor: Deleted node {0}, {1}", (*node)->ID, (*node)->Name);
        ids.RetrieveID((*node)->ID);
        for (const Vantor::Pin& pin : (*node)->Inputs)
            ids.RetrieveID(pin.ID);
        for (const Vantor::Pin& pin : (*node)->Outputs)
            ids.RetrieveID(pin.ID);
        graph.Nodes.erase(node);
        return true;
    }
}

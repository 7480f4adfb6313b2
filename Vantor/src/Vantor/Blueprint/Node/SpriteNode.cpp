/*
 * Builds the three sprite node kinds from the s_Kinds table and makes their scripts, all of which
 * act through FirstFrameFlipped on the Flipped flag of the target's first sprite frame. CreateNode
 * hands the type string and table to CreateKindNode. CreateScript builds the kind's script with
 * MakeScript and registers it under the entity and this node's ID; END yields no script.
 */
#include "Vantor/Blueprint/Node/SpriteNode.h"

#include <tuple>

#include "Vantor/Blueprint/Node/ComponentNodes.h"
#include "Vantor/ECS/Components/Sprite.h"

namespace Vantor
{
    namespace
    {
        using Kind = SpriteNode::Type;
        using NodeScript::MakeNodeScript;
        using namespace KindPins;

        // Shared by all three kinds: the getter's output, the setter's input and the flip's
        // output.
        constexpr PinSpec FlippedPin{"Flipped", PinType::Bool};

        // Each row gives a kind's name, its input pins and its output pins, in the order of the
        // Type enum; the setter echoes the written value on an unnamed Bool output.
        const NodeKindTable<SpriteNode> s_Kinds{{
            {"Get Sprite Flipped", {Target}, {FlippedPin}},
            {"Set Sprite Flipped", {Flow, Target, FlippedPin}, {Flow, Unnamed(PinType::Bool)}},
            {"Flip Sprite", {Flow, Target}, {Flow, FlippedPin}},
        }};

        // The flag of the target's first sprite frame; null without a sprite
        // or without frames. The other frames are never touched.
        bool* FirstFrameFlipped(uint32_t target)
        {
            // A target without a sprite gives null here, so every script below reports false
            // instead of writing.
            ECS::Sprite* sprite = FindComponent<ECS::Sprite>(target);
            if (!sprite || sprite->Frames.empty())
                return nullptr;
            return &sprite->Frames.front().Flipped;
        }

        Scope<NodeScript::INodeScript> MakeScript(Kind kind)
        {
            switch (kind)
            {
            case Kind::GetSpriteFlipped:
                // Reads as false both when the flag is false and when there is no sprite or frame.
                return MakeValueScript<bool, uint32_t>([](uint32_t target) {
                    const bool* flipped = FirstFrameFlipped(target);
                    return flipped && *flipped;
                });
            case Kind::SetSpriteFlipped:
                // Writes the flag and outputs the stored value; with no frame nothing is written
                // and false is output.
                return MakeNodeScript<std::tuple<bool>(uint32_t, bool)>([](uint32_t target, bool value) {
                    bool* flipped = FirstFrameFlipped(target);
                    if (!flipped)
                        return std::tuple<bool>(false);
                    *flipped = value;
                    return std::tuple<bool>(*flipped);
                });
            case Kind::FlipSprite:
                // Toggles in place and outputs the new state, e.g. false becomes true and true is
                // output; with no frame the output is false.
                return MakeNodeScript<std::tuple<bool>(uint32_t)>([](uint32_t target) {
                    bool* flipped = FirstFrameFlipped(target);
                    if (!flipped)
                        return std::tuple<bool>(false);
                    *flipped = !*flipped;
                    return std::tuple<bool>(*flipped);
                });
            case Kind::END:
                break;
            }
            // END and any unlisted value give null, which RegisterNodeScript passes on without
            // registering.
            return nullptr;
        }
    }

    Scope<Node> SpriteNode::CreateNode(const std::string& typeString)
    {
        return CreateKindNode<SpriteNode>(typeString, NodeCategory::Sprite, s_Kinds);
    }

    NodeScript::INodeScript* SpriteNode::CreateScript(uint32_t entity)
    {
        return RegisterNodeScript(entity, ID, MakeScript(Kind));
    }

    std::string SpriteNode::GetTypeInString() const { return std::string(EnumName(Kind)); }
}

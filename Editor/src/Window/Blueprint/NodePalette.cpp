/*
 * Builds, once, the menus of nodes that the blueprint editor offers. Each PaletteTree pairs a
 * label and category with a node type's CreateNode factory and holds items, each pairing a display
 * name with a type string. Tree lists an enumeration's names flat. TreeOfSubTrees repeats one item
 * list under every sub-tree label and joins item and label into the type string. MakePalette
 * pushes the trees in a fixed order, and NodePalette caches the result in a function-local static.
 */
#include "Window/Blueprint/NodePalette.h"

#include <initializer_list>

#include "Vantor/Blueprint/Node/AINode.h"
#include "Vantor/Blueprint/Node/ActionNode.h"
#include "Vantor/Blueprint/Node/AnimationNode.h"
#include "Vantor/Blueprint/Node/ArithmeticNode.h"
#include "Vantor/Blueprint/Node/AudioNode.h"
#include "Vantor/Blueprint/Node/ButtonNode.h"
#include "Vantor/Blueprint/Node/CameraNode.h"
#include "Vantor/Blueprint/Node/CollisionNode.h"
#include "Vantor/Blueprint/Node/ComparisonNode.h"
#include "Vantor/Blueprint/Node/ConditionalNode.h"
#include "Vantor/Blueprint/Node/ConstantsNode.h"
#include "Vantor/Blueprint/Node/EntityNode.h"
#include "Vantor/Blueprint/Node/GameEventNode.h"
#include "Vantor/Blueprint/Node/HealthNode.h"
#include "Vantor/Blueprint/Node/InputEventNode.h"
#include "Vantor/Blueprint/Node/InterpolateNode.h"
#include "Vantor/Blueprint/Node/LogicNode.h"
#include "Vantor/Blueprint/Node/MouseEventNode.h"
#include "Vantor/Blueprint/Node/NumericalNode.h"
#include "Vantor/Blueprint/Node/ParticlesNode.h"
#include "Vantor/Blueprint/Node/PhysicsNode.h"
#include "Vantor/Blueprint/Node/RandomNode.h"
#include "Vantor/Blueprint/Node/SceneNode.h"
#include "Vantor/Blueprint/Node/SpriteNode.h"
#include "Vantor/Blueprint/Node/TimeNode.h"
#include "Vantor/Blueprint/Node/TrigNode.h"
#include "Vantor/Blueprint/Node/UtilityNode.h"
#include "Vantor/Blueprint/Node/VectorNode.h"
#include "Vantor/NodeScript/KeyboardKeyList.h"
#include "Vantor/Utilities/EnumNames.h"

namespace UI
{
    namespace
    {
        using Vantor::NodeCategory;

        // The names of an enumeration's values in order, END left out; at
        // most `count` of them.
        template <typename E>
        std::vector<std::string> NamesOf(size_t count = static_cast<size_t>(-1))
        {
            // END is skipped wherever it falls, and adding stops once count names are taken. The
            // default count, size_t(-1), is the largest size_t, so it means no limit; with count
            // 3, only the first three non-END values are listed.
            std::vector<std::string> names;
            for (E value : Vantor::EnumValues<E>())
                if (value != E::END && names.size() < count)
                    names.emplace_back(Vantor::EnumName(value));
            return names;
        }

        // A tree whose items are the kind names, which are also the type strings.
        template <typename Kind>
        PaletteTree Tree(const char* label, NodeCategory category, size_t count = static_cast<size_t>(-1))
        {
            // Each item's display name and type string are the same enumeration value name.
            PaletteTree tree{label, category, &Kind::CreateNode, {}, {}};
            for (const std::string& name : NamesOf<typename Kind::Type>(count))
                tree.Items.push_back({name, name});
            return tree;
        }

        // A tree with one sub-tree per label; an item's type string joins the
        // item and the sub-tree label (item first, or label first).
        template <typename Kind>
        PaletteTree TreeOfSubTrees(const char* label, NodeCategory category, std::initializer_list<const char*> subTrees,
                                   const std::vector<std::string>& items, bool labelFirst = false,
                                   bool (*leaveOut)(const std::string& subTree, const std::string& item) = nullptr)
        {
            // Example: for Arithmetic, item-first joining turns item "Mod" under sub-tree "Int"
            // into "Mod:Int". Input Events passes labelFirst, which gives "KeyPressed:" followed
            // by the key name. A sub-tree is created even when leaveOut drops all of its items.
            PaletteTree tree{label, category, &Kind::CreateNode, {}, {}};
            for (const char* subTree : subTrees)
            {
                // Items are appended through the reference that emplace_back returns, so they land
                // in the stored sub-tree rather than in a copy.
                PaletteSubTree& sub = tree.SubTrees.emplace_back(PaletteSubTree{subTree, {}});
                for (const std::string& item : items)
                    if (!leaveOut || !leaveOut(subTree, item))
                        sub.Items.push_back(
                            {item, labelFirst ? std::string(subTree) + ":" + item : item + ":" + subTree});
            }
            return tree;
        }

        // Compares sub-tree labels, which are plain strings here, not PinType values.
        bool IsVectorType(const std::string& type) { return type == "vec2" || type == "vec3" || type == "vec4"; }

        std::vector<PaletteTree> MakePalette()
        {
            using namespace Vantor;
            std::vector<PaletteTree> trees;
            trees.push_back(Tree<ActionNode>("Action", NodeCategory::Action));
            trees.push_back(Tree<AINode>("AI", NodeCategory::AI));
            trees.push_back(Tree<AnimationNode>("Animation", NodeCategory::Animation));
            // The lambda captures nothing, so it converts to the plain function pointer that
            // leaveOut takes. It drops Mod from the vec2, vec3 and vec4 sub-trees only.
            trees.push_back(TreeOfSubTrees<ArithmeticNode>(
                "Arithmetic", NodeCategory::Arithmetic, {"Int", "Int64", "Float", "vec2", "vec3", "vec4"},
                NamesOf<ArithmeticNode::Type>(), false,
                [](const std::string& type, const std::string& operation) {
                    return IsVectorType(type) && operation == "Mod";
                }));
            trees.push_back(Tree<AudioNode>("Audio", NodeCategory::Audio));
            trees.push_back(Tree<ButtonNode>("Button", NodeCategory::Button));
            trees.push_back(Tree<CameraNode>("Camera", NodeCategory::Camera));
            trees.push_back(Tree<CollisionNode>("Collision", NodeCategory::Collision));
            trees.push_back(Tree<ConditionalNode>("Conditional", NodeCategory::Conditional));
            // Comparison offers only the five scalar sub-trees and no vector ones.
            trees.push_back(TreeOfSubTrees<ComparisonNode>("Comparison", NodeCategory::Comparison,
                                                           {"Bool", "Byte", "Int", "Int64", "Float"},
                                                           NamesOf<ComparisonNode::Type>()));
            trees.push_back(Tree<ConstantsNode>("Constants", NodeCategory::Constants));
            trees.push_back(Tree<EntityNode>("Entity", NodeCategory::Entity));
            trees.push_back(Tree<GameEventNode>("Game Events", NodeCategory::GameEvent));
            trees.push_back(Tree<HealthNode>("Health", NodeCategory::Health));
            trees.push_back(Tree<MouseEventNode>("Mouse Events", NodeCategory::MouseEvent));
            trees.push_back(TreeOfSubTrees<InputEventNode>("Input Events", NodeCategory::InputEvent,
                                                           {"KeyHold", "KeyPressed", "KeyReleased"},
                                                           NamesOf<NodeScript::KeyboardKey>(), true));
            trees.push_back(Tree<InterpolateNode>("Interpolation", NodeCategory::Interpolate));
            trees.push_back(Tree<LogicNode>("Logic", NodeCategory::Logic));
            trees.push_back(Tree<NumericalNode>("Numerical", NodeCategory::Numerical));
            trees.push_back(Tree<PhysicsNode>("Physics", NodeCategory::Physics));
            trees.push_back(Tree<ParticlesNode>("Particles", NodeCategory::Particles));
            trees.push_back(Tree<RandomNode>("Random", NodeCategory::Random));
            // A GetScene node only comes from a loaded file.
            trees.push_back(Tree<SceneNode>("Scene", NodeCategory::Scene, 3));
            trees.push_back(Tree<SpriteNode>("Sprite", NodeCategory::Sprite));
            trees.push_back(Tree<TimeNode>("Time", NodeCategory::Time));
            trees.push_back(Tree<TrigNode>("Trigonometry", NodeCategory::Trig));
            trees.push_back(Tree<UtilityNode>("Utility", NodeCategory::Utility));
            trees.push_back(TreeOfSubTrees<VectorNode>("Vector Functions", NodeCategory::Vector,
                                                       {"vec2", "vec3", "vec4"}, NamesOf<VectorNode::Type>()));
            return trees;
        }
    }

    const std::vector<PaletteTree>& NodePalette()
    {
        // The palette is built on the first call only; C++11 runs this initialisation once even
        // with concurrent callers. The returned reference stays valid for the rest of the program.
        static const std::vector<PaletteTree> palette = MakePalette();
        return palette;
    }
}

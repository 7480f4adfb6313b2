/*
 * Registers the node creators for the seven component categories.
 */
#include "Vantor/Blueprint/Node/ComponentNodes.h"

#include "Vantor/Blueprint/Node/AINode.h"
#include "Vantor/Blueprint/Node/AnimationNode.h"
#include "Vantor/Blueprint/Node/AudioNode.h"
#include "Vantor/Blueprint/Node/HealthNode.h"
#include "Vantor/Blueprint/Node/ParticlesNode.h"
#include "Vantor/Blueprint/Node/PhysicsNode.h"
#include "Vantor/Blueprint/Node/SpriteNode.h"

namespace Vantor
{
    // Each call maps a category to its node class's CreateNode, which turns a type string into a
    // node or null. Sprite, Health, Physics, AI, Animation, Audio and Particles are registered
    // here.
    void RegisterComponentNodes()
    {
        RegisterNodeKind(NodeCategory::Sprite, &SpriteNode::CreateNode);
        RegisterNodeKind(NodeCategory::Health, &HealthNode::CreateNode);
        RegisterNodeKind(NodeCategory::Physics, &PhysicsNode::CreateNode);
        RegisterNodeKind(NodeCategory::AI, &AINode::CreateNode);
        RegisterNodeKind(NodeCategory::Animation, &AnimationNode::CreateNode);
        RegisterNodeKind(NodeCategory::Audio, &AudioNode::CreateNode);
        RegisterNodeKind(NodeCategory::Particles, &ParticlesNode::CreateNode);
    }
}

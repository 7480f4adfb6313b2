// The kind tables of the sprite, health, physics, AI, animation, audio and
// particles node kinds: title, category and pins of every kind, the type
// string, and what creation does with names that are no kind.

#include "ComponentNodeSupport.h"

#include "Vantor/Blueprint/BlueprintManager.h"

using namespace ComponentNodeTest;
using namespace Vantor;

namespace
{
    class KindTableTest : public Fixture
    {
    };

    // A pin as "name:type".
    Strings Pins(const std::vector<Pin>& pins)
    {
        // Pins run in the node's own order, so a row's lists are compared position by position; a
        // pin named Target of Entity type reads "Target:Entity", and an unnamed one reads ":Flow".
        Strings list;
        for (const Pin& pin : pins)
            list.push_back(pin.Name + ":" + std::string(EnumName(pin.Type)));
        return list;
    }

    // KindRow is one expected kind. Category and Type are the strings given to the factory, Title
    // is the node name expected back, and Inputs and Outputs are the pins in Pins' "name:type"
    // form, in order.
    struct KindRow
    {
        const char* Category;
        const char* Type;
        const char* Title;
        Strings Inputs;
        Strings Outputs;
    };

    // Rows are grouped by category. Each Type is also the string GetTypeInString must return, so a
    // row checks creation by name and the name back together. An empty list, as on GetPlayerID's
    // inputs or GetMasterVolume's inputs, means the node has no pin on that side at all.
    const std::vector<KindRow> kKinds = {
        {"Sprite", "GetSpriteFlipped", "Get Sprite Flipped", {"Target:Entity"}, {"Flipped:Bool"}},
        {"Sprite", "SetSpriteFlipped", "Set Sprite Flipped", {":Flow", "Target:Entity", "Flipped:Bool"}, {":Flow", ":Bool"}},
        {"Sprite", "FlipSprite", "Flip Sprite", {":Flow", "Target:Entity"}, {":Flow", "Flipped:Bool"}},

        {"Health", "SetToToggleColour", "Set To Toggle Colour", {":Flow", "Target:Entity"}, {":Flow"}},
        {"Health", "SetToDefaultColour", "Set To Default Colour", {":Flow", "Target:Entity"}, {":Flow"}},
        {"Health", "ToggleHealthbar", "Toggle Healthbar", {":Flow", "Target:Entity", ":Bool"}, {":Flow"}},
        {"Health", "IsDead", "Is Dead", {"Target:Entity"}, {":Bool"}},
        {"Health", "IsAlive", "Is Alive", {"Target:Entity"}, {":Bool"}},
        {"Health", "IsRecovered", "Is Recovered", {"Target:Entity"}, {":Bool"}},
        {"Health", "IsDamaged", "Is Damaged", {"Target:Entity"}, {":Bool"}},
        {"Health", "IsEnd", "Is Dead", {"Target:Entity"}, {":Bool"}},
        {"Health", "DealDamage", "Deal Damage", {":Flow", "Target:Entity", "Damage:Float"}, {":Flow"}},
        {"Health", "RegenerateHealthOverTime", "Regenerate Health Over Time",
         {":Flow", "Target:Entity", "Amount:Float", "Duration:Float"}, {":Flow"}},
        {"Health", "GetCurrentHealth", "Get Current Health", {":Entity"}, {":Float"}},
        {"Health", "GetMaxHealth", "Get Max Health", {":Entity"}, {":Float"}},
        {"Health", "PauseHealth", "Pause Health", {":Flow", "Target:Entity"}, {":Flow"}},
        {"Health", "UnpauseHealth", "Unpause Health", {":Flow", "Target:Entity"}, {":Flow"}},
        {"Health", "GetPauseHealth", "Get Health Paused", {"Target:Entity"}, {"Paused:Bool"}},
        {"Health", "SetPauseHealth", "Set Health Paused", {":Flow", "Paused:Bool", "Target:Entity"}, {":Flow", ":Bool"}},

        {"Physics", "AddVelocity", "AddVelocity", {":Flow", ":Entity", "Amt:vec3"}, {":Flow"}},
        {"Physics", "GetVelocity", "Get Velocity", {"Target:Entity"}, {"Val:vec3"}},
        {"Physics", "GetEntityType", "Get EntityType", {"Target:Entity"}, {"Val:Int"}},
        {"Physics", "IsFriendly", "Is Friendly", {"ID:Entity"}, {"Val:Bool"}},
        {"Physics", "IsEnemy", "Is Enemy", {"ID:Entity"}, {"Val:Bool"}},
        {"Physics", "IsMisc", "Is Misc", {"ID:Entity"}, {"Val:Bool"}},
        {"Physics", "IsFriendlyProjectile", "Is Fren Projectile", {"ID:Entity"}, {"Val:Bool"}},
        {"Physics", "IsEnemyProjectile", "Is Enemy Projectile", {"ID:Entity"}, {"Val:Bool"}},
        {"Physics", "AddImpulse", "Add Impulse", {":Flow", "Target:Entity", "Impulse:vec3"}, {":Flow"}},
        {"Physics", "SetVelocity", "SetVelocity", {":Flow", "Target:Entity", "Amt:vec3"}, {":Flow"}},
        {"Physics", "GenerateBoxCollider", "Generate Box",
         {":Flow", "size:vec2", "position:vec3", "ID:Entity", "Damage:Float"}, {":Flow", "Array:Vector"}},
        {"Physics", "GenerateCircleCollider", "Generate Circle",
         {":Flow", "Radius:Float", "Position:vec3", "ID:Entity", "Damage:Float"}, {":Flow", "Array:Vector"}},

        {"AI", "IsChasing", "Is Chasing", {"Entity:Entity"}, {"Output:Bool"}},
        {"AI", "IsReturning", "Is Returning", {"Entity:Entity"}, {"Output:Bool"}},
        {"AI", "IsAttacking", "Is Attacking", {"Entity:Entity"}, {"Output:Bool"}},
        {"AI", "IsPatrolling", "Is Patrolling", {"Entity:Entity"}, {"Output:Bool"}},
        {"AI", "IsIdling", "Is Idling", {"Entity:Entity"}, {"Output:Bool"}},
        {"AI", "IsPlayer", "Is Player", {"Entity:Entity"}, {"Output:Bool"}},
        {"AI", "IsEnemy", "Is Enemy", {"Entity:Entity"}, {"Output:Bool"}},
        {"AI", "SetAgentStateIdling", "Set Idling", {":Flow", "Entity:Entity"}, {":Flow"}},
        {"AI", "SetAgentStateChasing", "Set Chasing", {":Flow", "Entity:Entity"}, {":Flow"}},
        {"AI", "SetAgentStateReturning", "Set Returning", {":Flow", "Entity:Entity"}, {":Flow"}},
        {"AI", "SetAgentStateAttacking", "Set Attacking", {":Flow", "Entity:Entity"}, {":Flow"}},
        {"AI", "GetDistanceToPlayer", "Get Distance to Player", {"Entity:Entity"}, {"Distance:Float"}},
        {"AI", "GetPlayerID", "GetPlayer", {}, {"ID:Entity"}},

        {"Animation", "ForcePlayAnimation", "Force Play Animation", {":Flow", "Target:Entity", "Animation:Int"}, {":Flow"}},
        {"Animation", "SetNextAnimation", "Set Next Animation", {":Flow", "Target:Entity", "Animation:Int"}, {":Flow"}},
        {"Animation", "HasAnimationEnded", "Has Current Animation Ended", {"Target:Entity"}, {":Bool"}},
        {"Animation", "GetAnimationFlipped", "Is Animation Flipped? ", {"Target:Entity"}, {"Is Flipped:Bool"}},
        {"Animation", "SetAnimationFlipped", "Set Animation Flipped", {":Flow", "Target:Entity", ":Bool"},
         {":Flow", "Is Flipped:Bool"}},
        {"Animation", "FlipAnimation", "Flip Animation", {":Flow", "Target:Entity"}, {":Flow", "Is Flipped:Bool"}},
        {"Animation", "IsWithinAnimationRange", "Is Within Animation Range",
         {":Flow", "Target:Entity", "Animation:Int", "Range:Int"}, {":Flow", ":Bool"}},
        {"Animation", "SetAnimationColour", "Set Animation Colour", {":Flow", "Target:Entity", "Colour:vec4"}, {":Flow"}},
        {"Animation", "RemoveAnimationColour", "Remove Animation Colour", {":Flow", "Target:Entity"}, {":Flow"}},
        {"Animation", "PauseAnimation", "Pause Animation", {":Flow", "Target:Entity"}, {":Flow"}},
        {"Animation", "UnpauseAnimation", "Unpause Animation", {":Flow", "Target:Entity"}, {":Flow"}},
        {"Animation", "GetPauseAnimation", "Get Animation Paused", {"Target:Entity"}, {"Paused:Bool"}},
        {"Animation", "SetPauseAnimation", "Set Animation Paused", {":Flow", "Paused:Bool", "Target:Entity"},
         {":Flow", ":Bool"}},

        {"Audio", "PlayAudioClip", "Play Clip", {":Flow", "clip:String", "vol:Float"}, {":Flow"}},
        {"Audio", "PlayAudioSource", "Play Source", {":Flow", ":Entity"}, {":Flow"}},
        {"Audio", "StopAudioSource", "Stop Source", {":Flow", ":Entity"}, {":Flow"}},
        {"Audio", "StopAllSounds", "Stop all sounds", {":Flow"}, {":Flow"}},
        {"Audio", "GetMasterVolume", "Get Master Vol", {}, {"vol:Float"}},
        {"Audio", "SetMasterVolume", "Set Master Vol", {":Flow", "vol:Float"}, {":Flow"}},
        {"Audio", "GetSFXBus", "Get SFX Bus", {}, {":String"}},
        {"Audio", "GetBGMBus", "Get BGM Bus", {}, {":String"}},
        {"Audio", "GetBusVolume", "Get Bus Vol", {"bus:String"}, {"vol:Float"}},
        {"Audio", "SetBusVolume", "Set Bus Vol", {":Flow", "bus:String", "vol:Float"}, {":Flow"}},

        {"Particles", "SetEmissionRate", "Set Particle Emission Rate", {":Flow", ":Float", "Target:Entity"}, {":Flow"}},
        {"Particles", "SetStartColour1", "Set Particle Start Colour 1", {":Flow", ":vec4", "Target:Entity"}, {":Flow"}},
        {"Particles", "SetStartColour2", "Set Particle Start Colour 2", {":Flow", ":vec4", "Target:Entity"}, {":Flow"}},
        {"Particles", "SetEndColour", "Set Particle End Colour", {":Flow", ":vec4", "Target:Entity"}, {":Flow"}},
        {"Particles", "SetEmissionDirection", "Set Emission Direction", {":Flow", ":vec3", "Target:Entity"}, {":Flow"}},
        {"Particles", "SetSpeed", "Set Particle Speed", {":Flow", ":Float", "Target:Entity"}, {":Flow"}},
        {"Particles", "SetStartSize", "Set Particle Start Size", {":Flow", ":vec3", "Target:Entity"}, {":Flow"}},
        {"Particles", "SetEndSize", "Set Particle End Size", {":Flow", ":vec3", "Target:Entity"}, {":Flow"}},
        {"Particles", "SetEmitterRadius", "Set Emitter Radius", {":Flow", ":Float", "Target:Entity"}, {":Flow"}},
    };
}

TEST_F(KindTableTest, EveryKindHasItsTitlePinsTypeStringAndScript)
{
    // Each row makes its own node through the fixture, so every kind is checked on a fresh node
    // with fresh ids.
    for (const KindRow& row : kKinds)
    {
        // The trace puts the category and type into any failure inside the loop, so a failing
        // expectation names the kind it came from.
        SCOPED_TRACE(std::string(row.Category) + " " + row.Type);
        // MakeNode fails the test when the factory returns no node, so the checks below always
        // have a node to read.
        Node& node = MakeNode(row.Category, row.Type);
        EXPECT_EQ(node.Name, row.Title);
        // The category enum's name must equal the category string used at creation, so the factory
        // cannot file a kind under another category.
        EXPECT_EQ(EnumName(node.Category), row.Category);
        EXPECT_EQ(node.GetTypeInString(), row.Type);
        // Comparing whole lists catches a missing, extra, renamed, retyped or reordered pin in one
        // expectation.
        EXPECT_EQ(Pins(node.Inputs), row.Inputs);
        EXPECT_EQ(Pins(node.Outputs), row.Outputs);
        // Pins take ids after the node's, one each.
        uint32_t id = node.ID;
        // Inputs come first and outputs after, each pin taking the next id. For a node with ID 10,
        // inputs Flow and Target and one Flow output, the pins must be 11, 12 and 13.
        for (const auto* side : {&node.Inputs, &node.Outputs})
            for (const Pin& pin : *side)
                EXPECT_EQ(pin.ID, ++id);
        // Owner entity 0 is passed because it is the entity the fixture keeps bare; a null script
        // for any kind fails here.
        EXPECT_NE(node.CreateScript(0), nullptr) << "every kind makes a script";
    }
    // Problems returns what was logged since its last call, so this one check covers every node
    // made in the loop: building a valid kind logs nothing at warn level or above.
    EXPECT_EQ(Problems(), Strings{});
}

TEST_F(KindTableTest, NamesThatAreNoKindGiveNoNodeButUseAnId)
{
    // Each case is a category, a type string that names no kind of that category, and the exact
    // messages that creation must log.
    struct Case
    {
        const char* Category;
        const char* Type;
        Strings Logged;
    };
    // The names are near misses of real kinds: an extra letter, a lower-case first letter, an
    // empty string, a trailing colon and shortened names. The "END" rows give no node either, but
    // expect nothing logged.
    const Case cases[] = {
        {"Sprite", "FlipSprites", {"warning: CreateNode class Vantor::SpriteNode : type FlipSprites does not exist"}},
        {"Health", "dealDamage", {"warning: CreateNode class Vantor::HealthNode : type dealDamage does not exist"}},
        {"Physics", "", {"warning: CreateNode class Vantor::PhysicsNode : type  does not exist"}},
        {"AI", "IsChasing:", {"warning: CreateNode class Vantor::AINode : type IsChasing: does not exist"}},
        {"Animation", "ForcePlay", {"warning: CreateNode class Vantor::AnimationNode : type ForcePlay does not exist"}},
        {"Audio", "PlayClip", {"warning: CreateNode class Vantor::AudioNode : type PlayClip does not exist"}},
        {"Particles", "SetColour", {"warning: CreateNode class Vantor::ParticlesNode : type SetColour does not exist"}},
        {"Sprite", "END", {}},
        {"Health", "END", {}},
        {"Physics", "END", {}},
        {"AI", "END", {}},
        {"Animation", "END", {}},
        {"Audio", "END", {}},
        {"Particles", "END", {}},
    };
    // Each case measures the id counter before and after its own creation, so the cases do not
    // depend on one another's ids.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.Category) + " " + c.Type);
        // Drawing an id to learn where the counter stands uses up that id itself.
        const uint32_t before = g_BlueprintManager->ElementIDs.GenerateID();
        // NodeFactory is called directly rather than through MakeNode, because MakeNode would fail
        // the test on the null result this case expects.
        EXPECT_EQ(NodeFactory(c.Category, c.Type), nullptr);
        // If before is 50, the failed creation takes 51 and this call draws 52, hence before + 2;
        // the expectation holds for the END rows too.
        EXPECT_EQ(g_BlueprintManager->ElementIDs.GenerateID(), before + 2) << "the failed creation used one id";
        // For an unknown type, the logged line names the node class and the type as given. For the
        // END rows, the empty list means creation fails without logging anything.
        EXPECT_EQ(Problems(), c.Logged);
    }
}

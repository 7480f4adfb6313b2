// What every kind that reads or writes a component does when its entity has
// none: the flow goes on, outputs give false, zero or -1, and the messages
// the kinds log (at each run, or at each pull of a pure kind).

#include "ComponentNodeSupport.h"

#include "Vantor/ECS/Components/Transform.h"

using namespace ComponentNodeTest;

namespace
{
    // An empty subclass of Fixture, giving these tests their own suite name on top of the
    // fixture's engine, layer and log capture.
    class MissingComponentTest : public Fixture
    {
    };

    // MissingCase describes one kind run against an entity that lacks the component the kind reads
    // or writes.
    struct MissingCase
    {
        const char* Category;
        const char* Type;
        // Inputs bound to constants, by data index; the entity inputs stay
        // unbound (entity 0) unless bound here.
        std::vector<std::pair<uint64_t, Value>> Inputs = {};
        // Output 0 after a run (flow) or at each pull (pure); none when the
        // kind has no data output.
        Value Output = {};
        // Logged at each run or pull.
        Strings Logged = {};
    };

    // kRigidBody is the one message shared by the four velocity kinds, which all need a RigidBody.
    const std::string kRigidBody = "error: ENTITIES DOES NOT CONTAIN RIGIDBODY";

    // Data indices skip the Flow pin, so on SetSpriteFlipped index 1 is Flipped, while on
    // SetPauseHealth index 0 is Paused. On SetSpeed, index 1 is the target, and binding it to 77
    // makes the message name entity 77 instead of 0.
    const std::vector<MissingCase> kCases = {
        {.Category = "Sprite", .Type = "GetSpriteFlipped", .Output = false},
        {.Category = "Sprite", .Type = "SetSpriteFlipped", .Inputs = {{1, true}}, .Output = false},
        {.Category = "Sprite", .Type = "FlipSprite", .Output = false},

        {.Category = "Health", .Type = "SetToToggleColour"},
        {.Category = "Health", .Type = "SetToDefaultColour"},
        {.Category = "Health", .Type = "ToggleHealthbar", .Inputs = {{1, true}}},
        {.Category = "Health", .Type = "IsDead", .Output = false},
        {.Category = "Health", .Type = "IsAlive", .Output = false},
        {.Category = "Health", .Type = "IsRecovered", .Output = false},
        {.Category = "Health", .Type = "IsDamaged", .Output = false},
        {.Category = "Health", .Type = "IsEnd", .Output = false},
        {.Category = "Health", .Type = "DealDamage", .Inputs = {{1, 5.0f}}},
        {.Category = "Health", .Type = "RegenerateHealthOverTime", .Inputs = {{1, 2.0f}, {2, 3.0f}}},
        {.Category = "Health", .Type = "GetCurrentHealth", .Output = 0.0f},
        {.Category = "Health", .Type = "GetMaxHealth", .Output = 0.0f},
        {.Category = "Health", .Type = "PauseHealth"},
        {.Category = "Health", .Type = "UnpauseHealth"},
        {.Category = "Health", .Type = "GetPauseHealth", .Output = false},
        {.Category = "Health", .Type = "SetPauseHealth", .Inputs = {{0, true}}, .Output = false},

        {.Category = "Physics", .Type = "AddVelocity", .Inputs = {{1, Vec3{1, 2, 3}}}, .Logged = {kRigidBody}},
        {.Category = "Physics", .Type = "GetVelocity", .Output = Vec3{}, .Logged = {kRigidBody}},
        {.Category = "Physics",
         .Type = "GetEntityType",
         .Output = -1,
         .Logged = {"error: ENTITIES DOES NOT CONTAIN COLLIDER"}},
        {.Category = "Physics", .Type = "IsFriendly", .Output = false, .Logged = {"error: DOES NOT CONTAIN COLLIDER"}},
        {.Category = "Physics", .Type = "IsEnemy", .Output = false, .Logged = {"error: DOES NOT CONTAIN COLLIDER"}},
        {.Category = "Physics", .Type = "IsMisc", .Output = false, .Logged = {"error: DOES NOT CONTAIN COLLIDER"}},
        {.Category = "Physics",
         .Type = "IsFriendlyProjectile",
         .Output = false,
         .Logged = {"error: DOES NOT CONTAIN COLLIDER"}},
        {.Category = "Physics",
         .Type = "IsEnemyProjectile",
         .Output = false,
         .Logged = {"error: DOES NOT CONTAIN COLLIDER"}},
        {.Category = "Physics", .Type = "AddImpulse", .Inputs = {{1, Vec3{1, 0, 0}}}, .Logged = {kRigidBody}},
        {.Category = "Physics", .Type = "SetVelocity", .Inputs = {{1, Vec3{1, 0, 0}}}, .Logged = {kRigidBody}},

        {.Category = "AI", .Type = "IsChasing", .Output = false},
        {.Category = "AI", .Type = "IsReturning", .Output = false},
        {.Category = "AI", .Type = "IsAttacking", .Output = false},
        {.Category = "AI", .Type = "IsPatrolling", .Output = false},
        {.Category = "AI", .Type = "IsIdling", .Output = false},
        {.Category = "AI", .Type = "IsPlayer", .Output = false},
        {.Category = "AI", .Type = "IsEnemy", .Output = false},
        {.Category = "AI", .Type = "SetAgentStateIdling"},
        {.Category = "AI", .Type = "SetAgentStateChasing"},
        {.Category = "AI", .Type = "SetAgentStateReturning"},
        {.Category = "AI", .Type = "SetAgentStateAttacking"},
        {.Category = "AI", .Type = "GetDistanceToPlayer", .Output = 0.0f},
        {.Category = "AI", .Type = "GetPlayerID", .Output = 0u},

        {.Category = "Animation", .Type = "ForcePlayAnimation", .Inputs = {{1, 2}}},
        {.Category = "Animation", .Type = "SetNextAnimation", .Inputs = {{1, 2}}},
        {.Category = "Animation", .Type = "HasAnimationEnded", .Output = false},
        {.Category = "Animation", .Type = "GetAnimationFlipped", .Output = false},
        {.Category = "Animation", .Type = "SetAnimationFlipped", .Inputs = {{1, true}}, .Output = false},
        {.Category = "Animation", .Type = "FlipAnimation", .Output = false},
        {.Category = "Animation", .Type = "IsWithinAnimationRange", .Output = false},
        {.Category = "Animation", .Type = "SetAnimationColour", .Inputs = {{1, Vec4{1, 0, 0, 1}}}},
        {.Category = "Animation", .Type = "RemoveAnimationColour"},
        {.Category = "Animation", .Type = "PauseAnimation"},
        {.Category = "Animation", .Type = "UnpauseAnimation"},
        {.Category = "Animation", .Type = "GetPauseAnimation", .Output = false},
        {.Category = "Animation", .Type = "SetPauseAnimation", .Inputs = {{0, true}}, .Output = false},

        {.Category = "Audio", .Type = "PlayAudioSource"},
        {.Category = "Audio", .Type = "StopAudioSource"},

        {.Category = "Particles",
         .Type = "SetEmissionRate",
         .Inputs = {{0, 3.0f}},
         .Logged = {"warning: Particle Emitter missing from Entity 0"}},
        {.Category = "Particles",
         .Type = "SetStartColour1",
         .Logged = {"warning: Particle Emitter missing from Entity 0"}},
        {.Category = "Particles",
         .Type = "SetStartColour2",
         .Logged = {"warning: Particle Emitter missing from Entity 0"}},
        {.Category = "Particles", .Type = "SetEndColour", .Logged = {"warning: Particle Emitter missing from Entity 0"}},
        {.Category = "Particles",
         .Type = "SetEmissionDirection",
         .Logged = {"warning: Particle Emitter missing from Entity 0"}},
        {.Category = "Particles",
         .Type = "SetSpeed",
         .Inputs = {{0, 2.0f}, {1, 77u}},
         .Logged = {"warning: Particle Emitter missing from Entity 77"}},
        {.Category = "Particles", .Type = "SetStartSize", .Logged = {"warning: Particle Emitter missing from Entity 0"}},
        {.Category = "Particles", .Type = "SetEndSize", .Logged = {"warning: Particle Emitter missing from Entity 0"}},
        {.Category = "Particles",
         .Type = "SetEmitterRadius",
         .Logged = {"warning: Particle Emitter missing from Entity 0"}},
    };

    // A kind counts as flow when its first input is Flow. Kinds with no inputs at all, such as
    // GetPlayerID, count as pure, and the empty check keeps front() off an empty vector.
    bool IsFlow(const Vantor::Node& node)
    {
        return !node.Inputs.empty() && node.Inputs.front().Type == Vantor::PinType::Flow;
    }
}

// Entity 0 carries nothing but its Transform, so unbound inputs find no
// component; the same holds for the entity in the first case below.
TEST_F(MissingComponentTest, FlowGoesOnOutputsAreZeroAndMessagesAreExact)
{
    // A fresh node and script per case means no binding or state carries over from an earlier
    // kind.
    for (const MissingCase& c : kCases)
    {
        SCOPED_TRACE(std::string(c.Category) + " " + c.Type);
        Vantor::Node& node = MakeNode(c.Category, c.Type);
        // The script's owner is entity 0, and MakeScript attaches a counting successor so that Run
        // can tell the flow went on.
        INodeScript& script = MakeScript(node);
        // Only the listed inputs are bound; every other data input stays unbound and reads entity
        // 0 or the pin's default.
        for (const auto& [input, value] : c.Inputs)
            Bind(script, input, value);
        if (IsFlow(node))
        {
            // Two runs show that the message is logged on every run rather than only the first,
            // and that a second run on the same entity behaves like the first.
            for (int run = 0; run < 2; ++run)
            {
                // Run fails the test unless the successor ran, which is the proof that a missing
                // component does not stop the flow.
                Run(script);
                // A monostate Output marks a kind with no data output, so there is nothing to
                // pull.
                if (!std::holds_alternative<std::monostate>(c.Output))
                {
                    EXPECT_TRUE(SameValue(Pull(script), c.Output));
                }
                // Comparing the whole list each time means a case must log exactly its messages,
                // once per run, and nothing more.
                EXPECT_EQ(Problems(), c.Logged) << "run " << run;
            }
        }
        else
        {
            // A pure kind reads anew, and reports anew, at every pull.
            for (int pull = 0; pull < 2; ++pull)
            {
                // Pulling twice shows that the result and the message repeat at each pull, since a
                // pure kind keeps nothing between reads.
                EXPECT_TRUE(SameValue(Pull(script), c.Output));
                EXPECT_EQ(Problems(), c.Logged) << "pull " << pull;
            }
        }
    }
    // The bound vectors and the failed writes of every case must not reach entity 0's Transform,
    // the only component it keeps.
    EXPECT_EQ(Get<Vantor::ECS::Transform>(0)->Translation, Vec3{}) << "entity 0 left as it was";
}

// Sprite and health kinds on targets that have the component.

#include "ComponentNodeSupport.h"

#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/Events/EventListener.h"
#include "Vantor/Events/EventManager.h"
#include "Vantor/Events/Events.h"
#include "Vantor/NodeScript/NodeScriptManager/NodeScriptManager.h"
#include "Vantor/Systems/HealthSystem.h"
#include "support/TestScripts.h"

using namespace ComponentNodeTest;
using Vantor::ECS::EntityID;
using Vantor::ECS::Health;
using Vantor::ECS::HealthState;
using Vantor::ECS::Sprite;

namespace
{
    // Fixture for the sprite node tests. Its helpers build a sprite component and read its frames
    // back as one vector of flip flags, so a test can check every frame in a single comparison.
    class SpriteNodeTest : public Fixture
    {
    protected:
        // A sprite of three frames, none flipped.
        Sprite& ThreeFrames(EntityID entity)
        {
            // The reference returned by Add lets a caller edit the frames after the component is
            // attached. The first test uses this to flip frame 2 before any script runs.
            Sprite sprite;
            sprite.Frames.resize(3);
            return Add(entity, sprite);
        }

        // Collects each frame's Flipped flag in frame order. For three frames with only frame 2
        // flipped this gives {false, false, true}; a sprite without frames gives an empty vector.
        static std::vector<bool> Flags(const Sprite& sprite)
        {
            std::vector<bool> flags;
            for (const auto& frame : sprite.Frames)
                flags.push_back(frame.Flipped);
            return flags;
        }
    };

    class HealthNodeTest : public Fixture
    {
    protected:
        // barWidth is set to 2 so the bar scale can be checked with plain numbers. The other
        // fields keep their defaults, and the tests expect a maximum health of 10, as GetMaxHealth
        // confirms in the healing test.
        Health& AddHealth(EntityID entity)
        {
            Health health;
            health.barWidth = 2.0f;
            return Add(entity, health);
        }

        // The component stores its state as an int32, so it is cast to HealthState before
        // EXPECT_EQ compares it. The entity must already have a Health component, because the
        // result of Get is dereferenced.
        HealthState State(EntityID entity) { return static_cast<HealthState>(Get<Health>(entity)->state); }

        // The state tests of one entity as "IsDead IsAlive ..." where true.
        std::string TrueTests(EntityID entity)
        {
            // Binds each state test to the entity on input 0 and pulls its bool. The names that
            // are true are joined in the fixed order below, with a space only between them. An
            // entity for which no test holds gives an empty string.
            std::string text;
            for (const char* test : {"IsAlive", "IsDamaged", "IsRecovered", "IsDead", "IsEnd"})
                if (std::get<bool>(Pull(Bind(Script("Health", test), 0, entity))))
                    text += std::string(text.empty() ? "" : " ") + test;
            return text;
        }
    };
}

TEST_F(SpriteNodeTest, FlipTwiceRestoresTheFirstFrameOnly)
{
    const EntityID entity = Make();
    Sprite& sprite = ThreeFrames(entity);
    sprite.Frames[2].Flipped = true;
    INodeScript& flip = Bind(Script("Sprite", "FlipSprite"), 0, entity);
    INodeScript& get = Bind(Script("Sprite", "GetSpriteFlipped"), 0, entity);

    // Only frame 0 is toggled. Frame 2, flipped by hand, keeps its flag through both runs, and
    // FlipSprite's output and GetSpriteFlipped both follow frame 0 alone.
    Run(flip);
    EXPECT_TRUE(SameValue(Pull(flip), true));
    EXPECT_EQ(Flags(*Get<Sprite>(entity)), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(SameValue(Pull(get), true));
    Run(flip);
    EXPECT_TRUE(SameValue(Pull(flip), false));
    EXPECT_EQ(Flags(*Get<Sprite>(entity)), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(SameValue(Pull(get), false));
}

TEST_F(SpriteNodeTest, SetWritesTheFlagAndUnboundTargetIsEntityZero)
{
    // The set node's target input is left unbound, so the sprite is put straight on entity 0, the
    // target it falls back to.
    ThreeFrames(0);
    INodeScript& set = Script("Sprite", "SetSpriteFlipped");
    EXPECT_TRUE(SameValue(Pull(set), false)) << "before the first run";
    // Input 1 holds the flag. It is written into frame 0 only, and the node's output then reports
    // it.
    Bind(set, 1, true);
    Run(set);
    EXPECT_TRUE(SameValue(Pull(set), true));
    EXPECT_EQ(Flags(*Get<Sprite>(0)), (std::vector<bool>{true, false, false}));

    // A sprite without frames has nothing to flip.
    const EntityID bare = Make();
    // A default Sprite has no frames. Running FlipSprite on it must output false and must record
    // no problem.
    Add(bare, Sprite{});
    INodeScript& flip = Bind(Script("Sprite", "FlipSprite"), 0, bare);
    Run(flip);
    EXPECT_TRUE(SameValue(Pull(flip), false));
    EXPECT_EQ(Problems(), Strings{});
}

// The state tests follow the health system: a killing hit makes the entity
// dying (IsDead) at once; its next update sends the dead event for that
// entity alone and ends it (IsEnd).
TEST_F(HealthNodeTest, KillingHitIsDeadThenEndAfterOneUpdateWithItsOwnEventOnly)
{
    const EntityID doomed = Make("Doomed");
    const EntityID bystander = Make("Bystander");
    AddHealth(doomed);
    AddHealth(bystander);
    int doomedRuns = 0;
    int bystanderRuns = 0;
    auto& scripts = *Vantor::NodeScript::g_NodeScriptManager;
    // Counting scripts with ids 900 and 901 are registered per entity. The listeners below use the
    // same ids, so each run count shows which entity the dead event reached.
    scripts.AddScript(doomed, 900, VantorTest::CountingScript(doomedRuns));
    scripts.AddScript(bystander, 901, VantorTest::CountingScript(bystanderRuns));
    const int32_t dead = Vantor::OnDeadEvent::StaticType;
    Vantor::g_EventManager->RegisterListener(dead, Vantor::CreateScope<Vantor::GameplayEventListener>(900u, doomed));
    Vantor::g_EventManager->RegisterListener(dead, Vantor::CreateScope<Vantor::GameplayEventListener>(901u, bystander));

    EXPECT_EQ(TrueTests(doomed), "IsAlive");
    // Input 1 is the damage. 10 equals the full default health, so the hit leaves exactly 0.
    INodeScript& damage = Bind(Bind(Script("Health", "DealDamage"), 0, doomed), 1, 10.0f);
    Run(damage);
    EXPECT_EQ(Get<Health>(doomed)->CurrentHealth, 0.0f);
    EXPECT_EQ(TrueTests(doomed), "IsDead");
    // The damage node itself sends no event; the dead event waits for the health system's update.
    EXPECT_EQ(doomedRuns, 0);

    Vantor::ECS::HealthSystem system;
    // The bystander is updated as well, so its zero run count shows that the event went to the
    // doomed entity alone.
    system.Entities = {doomed, bystander};
    system.OnUpdate(0.1f, Components());
    EXPECT_EQ(TrueTests(doomed), "IsEnd");
    EXPECT_EQ(TrueTests(bystander), "IsAlive");
    EXPECT_EQ(doomedRuns, 1);
    EXPECT_EQ(bystanderRuns, 0);

    // The entity has already ended, so a second update sends nothing more.
    system.OnUpdate(0.1f, Components());
    EXPECT_EQ(doomedRuns, 1) << "death is reported once";
    EXPECT_EQ(Problems(), Strings{});
}

TEST_F(HealthNodeTest, DamageLeavesPausedDamagedRecoveringAndDeadTargetsAlone)
{
    struct Case
    {
        const char* Name;
        bool Paused;
        HealthState State;
    };
    // Each case pairs a pause flag with a state. The paused case combines pausing with
    // REGENERATING; in the others only the state differs.
    const Case cases[] = {
        {"paused", true, HealthState::REGENERATING},
        {"damaged", false, HealthState::DAMAGED},
        {"recovering", false, HealthState::RECOVERING},
        {"dying", false, HealthState::DYING},
        {"dead", false, HealthState::DEAD},
    };
    const EntityID entity = Make();
    Health& health = AddHealth(entity);
    INodeScript& damage = Bind(Bind(Script("Health", "DealDamage"), 0, entity), 1, 4.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The same component is reused for every case, so health is reset to 6 each time. A damage
        // of 4 that wrongly landed would show as 2.
        health.CurrentHealth = 6.0f;
        health.paused = c.Paused;
        health.state = static_cast<int32_t>(c.State);
        Run(damage);
        EXPECT_EQ(health.CurrentHealth, 6.0f);
        EXPECT_EQ(State(entity), c.State);
    }
}

TEST_F(HealthNodeTest, NegativeDamageHealsUpToTheMaximumAndSizesTheBar)
{
    const EntityID entity = Make();
    Health& health = AddHealth(entity);
    health.CurrentHealth = 4.0f;
    health.barOffset = 1.0f;
    INodeScript& damage = Bind(Bind(Script("Health", "DealDamage"), 0, entity), 1, -3.0f);
    // 4 minus -3 gives 7. The bar scale is 7/10 of the width 2, which is 1.4.
    Run(damage);
    EXPECT_EQ(health.CurrentHealth, 7.0f);
    EXPECT_EQ(State(entity), HealthState::DAMAGED);
    EXPECT_FLOAT_EQ(health.barTransform.Scale.x, 1.4f) << "7 of 10 of the bar's width 2";

    // The DAMAGED state left by the first heal would block the next DealDamage, as the previous
    // test shows, so the state is cleared to 0 first.
    health.state = 0;
    // 7 + 30 would be 37; the result is clamped to the maximum of 10.
    Bind(damage, 1, -30.0f);
    Run(damage);
    EXPECT_EQ(health.CurrentHealth, 10.0f);
    EXPECT_TRUE(SameValue(Pull(Bind(Script("Health", "GetCurrentHealth"), 0, entity)), 10.0f));
    EXPECT_TRUE(SameValue(Pull(Bind(Script("Health", "GetMaxHealth"), 0, entity)), 10.0f));
}

TEST_F(HealthNodeTest, RegenerationOfDurationZeroEndsAtTheNextUpdate)
{
    const EntityID entity = Make();
    Health& health = AddHealth(entity);
    // Inputs: 0 is the target, 1 the regeneration rate of 5, and 2 the duration of 0.
    INodeScript& regen =
        Bind(Bind(Bind(Script("Health", "RegenerateHealthOverTime"), 0, entity), 1, 5.0f), 2, 0.0f);
    Run(regen);
    EXPECT_TRUE(health.regenOverTime);
    EXPECT_EQ(health.Regen, 5.0f);
    EXPECT_EQ(health.regenTimeLeft, 0.0f);

    Vantor::ECS::HealthSystem system;
    system.Entities = {entity};
    // With zero time left, one 0.1 s update ends the regeneration and zeroes Regen.
    system.OnUpdate(0.1f, Components());
    EXPECT_FALSE(health.regenOverTime);
    EXPECT_EQ(health.Regen, 0.0f) << "the earlier rate is not restored";
}

TEST_F(HealthNodeTest, BarColourAndVisibility)
{
    const EntityID entity = Make();
    Health& health = AddHealth(entity);
    // Three frames make sure the colour nodes paint every frame, not only the first.
    health.barSprite.Frames.resize(3);
    health.ToggleColour = {1.0f, 0.0f, 0.0f, 0.5f};
    health.defaultColour = {0.0f, 1.0f, 0.0f, 1.0f};
    health.ShowHealthBar = true;

    Run(Bind(Script("Health", "SetToToggleColour"), 0, entity));
    for (const auto& frame : health.barSprite.Frames)
        EXPECT_EQ(frame.Colour, health.ToggleColour);
    Run(Bind(Script("Health", "SetToDefaultColour"), 0, entity));
    for (const auto& frame : health.barSprite.Frames)
        EXPECT_EQ(frame.Colour, health.defaultColour);

    // The Bool sets, it does not invert: unbound hides.
    INodeScript& toggle = Bind(Script("Health", "ToggleHealthbar"), 0, entity);
    Run(toggle);
    EXPECT_FALSE(health.ShowHealthBar);
    Run(toggle);
    EXPECT_FALSE(health.ShowHealthBar);
    Run(Bind(toggle, 1, true));
    EXPECT_TRUE(health.ShowHealthBar);
}

TEST_F(HealthNodeTest, PausingFreezesAndSetPausedOutputsItsInput)
{
    const EntityID entity = Make();
    Health& health = AddHealth(entity);
    INodeScript& paused = Bind(Script("Health", "GetPauseHealth"), 0, entity);
    Run(Bind(Script("Health", "PauseHealth"), 0, entity));
    EXPECT_TRUE(health.paused);
    EXPECT_TRUE(SameValue(Pull(paused), true));
    Run(Bind(Script("Health", "UnpauseHealth"), 0, entity));
    EXPECT_TRUE(SameValue(Pull(paused), false));

    // This node takes the bool on input 0 and the entity on input 1, the reverse of the other
    // health nodes.
    INodeScript& set = Bind(Bind(Script("Health", "SetPauseHealth"), 0, true), 1, entity);
    // Before any run the output is false. After a run it repeats the bound input, and the paused
    // flag follows.
    EXPECT_TRUE(SameValue(Pull(set), false)) << "before the first run";
    Run(set);
    EXPECT_TRUE(SameValue(Pull(set), true));
    EXPECT_TRUE(SameValue(Pull(paused), true));
    Bind(set, 0, false);
    Run(set);
    EXPECT_TRUE(SameValue(Pull(set), false));
    EXPECT_FALSE(health.paused);
}

// Damage, regeneration, recovery and death, with the events they send, and
// the health bar.

#include "SystemTestSupport.h"

#include <cmath>

#include "Vantor/ECS/Components/Health.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Systems/HealthSystem.h"

using Vantor::ECS::Health;
using Vantor::ECS::HealthState;
using Strings = std::vector<std::string>;

namespace
{
    class HealthSystemTest : public SystemTest::Fixture
    {
    protected:
        // Each test starts from a default Health record with CantTouchThis at 0.5. The entity is
        // attached before OnBeginPlay runs, so it begins at full health (10, as the first test
        // shows) in the REGENERATING state.
        void SetUp() override
        {
            Fixture::SetUp();
            entity = MakeEntity();
            Health record;
            record.CantTouchThis = 0.5f;
            Components().AddComponent(entity, record);
            Attach(system, {entity});
            system.OnBeginPlay(Components());
        }

        // Dereferenced without a check, because SetUp always adds the component to this entity.
        Health& health() { return *Components().GetComponent<Health>(entity); }
        // The stored state is converted to HealthState so expectations can compare it with the
        // enumerators.
        HealthState State() { return static_cast<HealthState>(health().state); }
        // Builds the same "NAME entity" text that TakeEvents returns, such as "ONDEAD 1" for an
        // entity with id 1.
        std::string Name(const char* event) { return std::string(event) + " " + std::to_string(entity); }

        Vantor::ECS::HealthSystem system;
        Vantor::ECS::EntityID entity = 0;
    };
}

// One timeline. Health is 10 at begin play, and two hits in one frame count once (10 to 5). The
// next 0.25 s update sends ONDAMAGED and starts RECOVERING. The two updates after it, 0.5 s
// together, each send ONRECOVERED. After that, each 0.25 s update regenerates up to the maximum.
TEST_F(HealthSystemTest, HitRecoveryRegenerationAndDeath)
{
    health().CurrentHealth = 3.0f;
    // Health is lowered to 3 first, to show that begin play sets the maximum instead of keeping
    // the stored value.
    system.OnBeginPlay(Components());
    EXPECT_EQ(health().CurrentHealth, 10.0f) << "begin of play restores full health";

    health().TakeDamage(5.0f);
    health().TakeDamage(5.0f); // same frame: already DAMAGED
    EXPECT_EQ(health().CurrentHealth, 5.0f);
    EXPECT_EQ(State(), HealthState::DAMAGED);
    EXPECT_TRUE(TakeEvents().empty()) << "damage itself sends nothing";

    system.OnUpdate(0.25f, Components());
    EXPECT_EQ(TakeEvents(), Strings{Name("ONDAMAGED")});
    EXPECT_EQ(State(), HealthState::RECOVERING);

    // Has no effect while RECOVERING: health is still 5 after the recovering updates.
    health().TakeDamage(5.0f); // untouchable while recovering
    system.OnUpdate(0.25f, Components());
    EXPECT_EQ(TakeEvents(), Strings{Name("ONRECOVERED")});
    EXPECT_EQ(State(), HealthState::RECOVERING);
    system.OnUpdate(0.25f, Components());
    EXPECT_EQ(TakeEvents(), Strings{Name("ONRECOVERED")}) << "the last recovering frame sends it too";
    EXPECT_EQ(State(), HealthState::REGENERATING);
    EXPECT_EQ(health().CurrentHealth, 5.0f) << "no regeneration while recovering";

    // Health goes from 5 to 7.5 in one 0.25 s update, then 10, then 12.5 clamped to 10 in the next
    // two.
    system.OnUpdate(0.25f, Components());
    EXPECT_EQ(health().CurrentHealth, 7.5f);
    system.OnUpdate(0.25f, Components());
    system.OnUpdate(0.25f, Components());
    EXPECT_EQ(health().CurrentHealth, 10.0f) << "regeneration stops at the maximum";
    EXPECT_TRUE(TakeEvents().empty());

    // 10 damage on 10 health leaves exactly 0, which already makes the state DYING inside
    // TakeDamage, before any update.
    health().TakeDamage(10.0f); // exactly 0 left
    EXPECT_EQ(State(), HealthState::DYING);
    // The DYING to DEAD step sends ONDEAD alone; after it, updates and damage change nothing and
    // send nothing.
    system.OnUpdate(0.25f, Components());
    EXPECT_EQ(TakeEvents(), Strings{Name("ONDEAD")}) << "death sends no damaged event";
    EXPECT_EQ(State(), HealthState::DEAD);
    system.OnUpdate(0.25f, Components());
    health().TakeDamage(1.0f);
    system.OnUpdate(0.25f, Components());
    EXPECT_TRUE(TakeEvents().empty()) << "the dead stay quiet";
    EXPECT_EQ(State(), HealthState::DEAD);

    // A new begin of play brings a dead entity back to full health in REGENERATING.
    system.OnBeginPlay(Components());
    EXPECT_EQ(State(), HealthState::REGENERATING);
    EXPECT_EQ(health().CurrentHealth, 10.0f);
}

TEST_F(HealthSystemTest, NegativeDamageHealsUpToTheMaximum)
{
    // Damage of -10 on 4 health would give 14; the result is clamped to the maximum 10, and the
    // state still becomes DAMAGED.
    health().CurrentHealth = 4.0f;
    health().TakeDamage(-10.0f);
    EXPECT_EQ(health().CurrentHealth, 10.0f);
    EXPECT_EQ(State(), HealthState::DAMAGED);
}

TEST_F(HealthSystemTest, PausedEntityKeepsEverything)
{
    // With paused set, the damage and the update are both ignored: health stays 4, the timer stays
    // 1, no event is sent and the state stays REGENERATING from SetUp.
    health().CurrentHealth = 4.0f;
    health().regenOverTime = true;
    health().regenTimeLeft = 1.0f;
    health().paused = true;
    health().TakeDamage(1.0f);
    system.OnUpdate(0.25f, Components());
    EXPECT_EQ(health().CurrentHealth, 4.0f);
    EXPECT_EQ(health().regenTimeLeft, 1.0f);
    EXPECT_EQ(State(), HealthState::REGENERATING);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(HealthSystemTest, FlaggedBoostEndsAfterHalfItsTimerAndStopsRegeneration)
{
    // Regen is 1 and the timer 1 s. The first 0.25 s update takes the timer to 0.5 and health from
    // 1 to 1.5, and the second to 0 and 2. The third clears regenOverTime and Regen and heals
    // nothing.
    health().CurrentHealth = 1.0f;
    health().Regen = 1.0f;
    health().regenOverTime = true;
    health().regenTimeLeft = 1.0f;
    system.OnUpdate(0.25f, Components());
    EXPECT_EQ(health().regenTimeLeft, 0.5f) << "the timer runs down twice per update";
    EXPECT_EQ(health().CurrentHealth, 1.5f) << "boost and regeneration both heal";
    system.OnUpdate(0.25f, Components());
    EXPECT_EQ(health().regenTimeLeft, 0.0f);
    EXPECT_EQ(health().CurrentHealth, 2.0f);
    EXPECT_TRUE(health().regenOverTime) << "the flag goes at the next update";
    system.OnUpdate(0.25f, Components());
    EXPECT_FALSE(health().regenOverTime);
    EXPECT_EQ(health().regenTimeLeft, 0.0f);
    EXPECT_EQ(health().Regen, 0.0f);
    EXPECT_EQ(health().CurrentHealth, 2.0f) << "no regeneration once the boost has ended";
}

TEST_F(HealthSystemTest, BarFollowsTheHealthAndIsDrawnAtTheEntity)
{
    struct Case
    {
        const char* name;
        float maxHealth;
        float damage;
        float scale;
        float translation;
    };
    // Bar width is 2 in each case. The expected values fit scale = width × current / max and
    // translation = (scale − width) / 2, so 5 of 10 gives 1 and −0.5. A maximum of 0 expects an
    // empty bar at −1.
    const Case cases[] = {
        {.name = "half health", .maxHealth = 10.0f, .damage = 5.0f, .scale = 1.0f, .translation = -0.5f},
        {.name = "full health healed", .maxHealth = 10.0f, .damage = 0.0f, .scale = 2.0f, .translation = 0.0f},
        {.name = "no maximum", .maxHealth = 0.0f, .damage = -5.0f, .scale = 0.0f, .translation = -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reset to a default record in each case, so the previous case's health and bar do not
        // carry over.
        health() = Health{};
        health().MaxHealth = c.maxHealth;
        health().CurrentHealth = 10.0f;
        health().barWidth = 2.0f;
        // The bar transform is checked straight after TakeDamage, with no update in between.
        health().TakeDamage(c.damage);
        EXPECT_EQ(health().barTransform.Scale.x, c.scale);
        EXPECT_EQ(health().barTransform.Translation.x, c.translation);
    }

    // The default maximum 10 and 5 damage give a bar of scale 1 at x −0.5, with y 1. With the
    // entity at (3, 2) scaled by 4, the quad is drawn at (2.5, 3): the bar's position is added to
    // the entity's without the entity's scale.
    gv::Material material;
    health() = Health{};
    health().barWidth = 2.0f;
    health().ShowHealthBar = true;
    // The bar sprite gets one frame and a material before OnRender.
    health().barSprite.Frames.emplace_back();
    health().barSprite.Material = &material;
    health().barTransform.Translation = {0.0f, 1.0f, 0.0f};
    health().TakeDamage(5.0f);
    Components().GetComponent<Vantor::ECS::Transform>(entity)->Translation = {3.0f, 2.0f, 0.0f};
    Components().GetComponent<Vantor::ECS::Transform>(entity)->Scale = {4.0f, 4.0f, 4.0f};
    system.OnRender(0.0f, Components());
    ASSERT_EQ(frame.opaqueQueue.size(), 1u);
    const glm::mat4& model = frame.opaqueQueue[0].modelMatrix;
    EXPECT_EQ(model[3].x, 2.5f);
    EXPECT_EQ(model[3].y, 3.0f);
    EXPECT_EQ(model[0].x, 1.0f) << "the bar's own scale, not the entity's";

    // The frame is cleared first, so the empty queue shows that a hidden bar submits nothing.
    health().ShowHealthBar = false;
    frame.ClearFrame();
    system.OnRender(0.0f, Components());
    EXPECT_TRUE(frame.opaqueQueue.empty());
}

TEST_F(HealthSystemTest, ABarWithoutAWidthTakesTheSizeItIsPlacedAtWhenPlayBegins)
{
    // As a file places it: the full bar's size and centre in its transform,
    // no width of its own.
    health().barWidth = 0.0f;
    // Width and offset are left at 0 and regeneration is off, so begin play restores health to 100
    // and the update heals nothing.
    health().barOffset = 0.0f;
    health().MaxHealth = 100.0f;
    health().Regen = 0.0f;
    health().barTransform.Scale = {3.0f, 0.2f, 1.0f};
    health().barTransform.Translation = {0.5f, 3.5f, 0.0f};
    // With no width, begin play takes barWidth from the transform's x scale (3) and barOffset from
    // its x translation (0.5).
    system.OnBeginPlay(Components());
    EXPECT_EQ(health().barWidth, 3.0f);
    EXPECT_EQ(health().barOffset, 0.5f);
    system.OnUpdate(0.1f, Components());
    EXPECT_EQ(health().barTransform.Scale.x, 3.0f) << "full, not gone";
    // 50 of 100 halves the bar to 1.5. Its centre moves to 0.5 + (1.5 − 3) / 2 = −0.25, so the
    // left end stays at −1, and y is untouched.
    health().TakeDamage(50.0f);
    EXPECT_EQ(health().barTransform.Scale.x, 1.5f);
    EXPECT_EQ(health().barTransform.Translation.x, -0.25f) << "the left end stays";
    EXPECT_EQ(health().barTransform.Translation.y, 3.5f);

    // A width of its own is kept, also when play begins again.
    system.OnBeginPlay(Components());
    // A second begin play keeps width 3 even though the x scale is now 1.5; an explicit width of 2
    // is kept as well.
    EXPECT_EQ(health().barWidth, 3.0f);
    health().barWidth = 2.0f;
    system.OnBeginPlay(Components());
    EXPECT_EQ(health().barWidth, 2.0f);
}

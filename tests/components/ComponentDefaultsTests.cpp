/*
 * Pins the default values of the ECS component records, the type names the engine prints for them,
 * and the names, numbers and counts of their enumerations. The Show overloads render any field as
 * text. A Row pairs a field label with the rendered actual and expected values, so CheckRows
 * compares whole tables of mixed types and prints the label on any mismatch. Each table reads
 * default-constructed const records, so a row passes only if the record's own initialisers produce
 * the value. Comparing text means floats agree when they print alike, not when their bits match.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/mat4x4.hpp>

#include "Vantor/ECS/Components/Components.h"
#include "Vantor/Utilities/EnumNames.h"
#include "Vantor/Utilities/TypeName.h"

using namespace Vantor::ECS;

namespace
{
    // Uses the stream's default formatting of six significant digits, so 0.1f prints as 0.1
    // however it was produced, and values that differ only past the sixth digit compare equal.
    std::string Show(float v)
    {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    // A non-template overload, so a bool field picks it over the integral template below even
    // though bool is integral, and prints as a word instead of 1 or 0.
    std::string Show(bool v) { return v ? "true" : "false"; }
    // Quotes keep an empty string visible in failure output, as with the empty
    // Projectile.impactPrefab default.
    std::string Show(const std::string& v) { return "\"" + v + "\""; }
    // Covers sizes, ids and plain counters; the expected literal has already been cast to the
    // field's type, so 0u against a size_t prints the same digits.
    template <typename I>
        requires std::is_integral_v<I>
    std::string Show(I v)
    {
        return std::to_string(v);
    }
    // Enumerators print as their underlying number, widened to long long so signed and unsigned
    // underlying types both fit.
    template <typename E>
        requires std::is_enum_v<E>
    std::string Show(E v)
    {
        return "enum " + std::to_string(static_cast<long long>(v));
    }
    // Vectors print component by component through the float overload, so each component gets the
    // same six-digit rounding; V3(0, 0.01f, 0) prints as (0, 0.01, 0).
    std::string Show(const vek::Vector2<float>& v) { return "(" + Show(v.x) + ", " + Show(v.y) + ")"; }
    std::string Show(const vek::Vector3<float>& v)
    {
        return "(" + Show(v.x) + ", " + Show(v.y) + ", " + Show(v.z) + ")";
    }
    std::string Show(const vek::Vector4<float>& v)
    {
        return "(" + Show(v.x) + ", " + Show(v.y) + ", " + Show(v.z) + ", " + Show(v.w) + ")";
    }
    // Only null or non-null is recorded, so a pointer default can be checked against nullptr but
    // never against a particular address.
    template <typename P>
    std::string Show(P* p)
    {
        return p ? "pointer" : "null";
    }

    // One row of a defaults table: the field, its default and the value it must have.
    struct Row
    {
        // Casting expected to the actual field's type first makes both sides take the same Show
        // overload. For Health.state the literal 0 becomes whatever type state has. For
        // Sprite.Material, nullptr becomes a null pointer of the field's type and prints "null".
        template <typename A, typename E>
        Row(std::string field, const A& actual, const E& expected)
            : Field(std::move(field)), Actual(Show(actual)), Expected(Show(static_cast<A>(expected)))
        {
        }
        // Used only as the failure message.
        std::string Field;
        std::string Actual;
        std::string Expected;
    };

    // EXPECT_EQ rather than ASSERT_EQ, so every wrong default in a table is reported in one run
    // instead of stopping at the first.
    void CheckRows(const std::vector<Row>& rows)
    {
        for (const auto& row : rows)
            EXPECT_EQ(row.Actual, row.Expected) << row.Field;
    }

    using V2 = vek::Vector2<float>;
    using V3 = vek::Vector3<float>;
    using V4 = vek::Vector4<float>;
    // All 32 bits set; the rows for Script.blueprint, Meta.parent, Animator.group and
    // Projectile.target expect it.
    constexpr uint32_t None = 0xFFFFFFFFu;
}

TEST(ComponentDefaults, EngineRecords)
{
    // Declared const and default-constructed, so the table reads the values exactly as
    // construction leaves them.
    const Script script;
    const Meta meta;
    const Transform transform;
    const Health health;
    const Sprite sprite;
    const RigidBody body;
    const Collision collision;
    // The AudioSource rows include channelId -1, the value the copy tests expect in every copy and
    // moved-from record.
    const AudioSource source;
    const DirectionalLightSource sun;
    const PointLightSource lamp;
    // Text's font and String are compared as quoted strings, so a changed default path or greeting
    // shows both values in full.
    const Text text;
    const NavAgent agent;
    const Animator animator;
    const Button button;

    // Values with no Show overload are reduced first: Transform.model becomes a bool comparison
    // with the identity, the Collision callback its boolean conversion, variants index() plus
    // std::get of the expected alternative, and vectors size(). RigidBody.InvMass matches 1/Mass,
    // since 1/10 = 0.1. Collision expects the circle alternative at index 1 with radius 0.5 and
    // both ids SID_CIRCLE. Both NavAgent paths start empty with threshold 0.1.
    CheckRows({
        {"Script.blueprint", script.blueprint, None},
        {"Script.built", script.built, false},
        {"Meta.parent", meta.parent, None},
        {"Meta.children.size", meta.children.size(), 0u},
        {"Meta.Active", meta.Active, true},
        {"Transform.Translation", transform.Translation, V3(0, 0, 0)},
        {"Transform.Rotation", transform.Rotation, V3(0, 0, 0)},
        {"Transform.Scale", transform.Scale, V3(1, 1, 1)},
        {"Transform.parentTranslation", transform.parentTranslation, V3(0, 0, 0)},
        {"Transform.parentRotation", transform.parentRotation, V3(0, 0, 0)},
        {"Transform.parentScale", transform.parentScale, V3(1, 1, 1)},
        {"Transform.model is identity", transform.model == glm::mat4(1.0f), true},
        {"Transform.dirty", transform.dirty, true},
        {"Transform.InScreenSpace", transform.InScreenSpace, false},
        {"Health.CurrentHealth", health.CurrentHealth, 10.0f},
        {"Health.MaxHealth", health.MaxHealth, 10.0f},
        {"Health.Regen", health.Regen, 10.0f},
        {"Health.regenOverTime", health.regenOverTime, false},
        {"Health.paused", health.paused, false},
        {"Health.ShowHealthBar", health.ShowHealthBar, false},
        {"Health.barTransform.Scale", health.barTransform.Scale, V3(1, 1, 1)},
        {"Health.barTransform.dirty", health.barTransform.dirty, true},
        {"Health.barSprite.Frames.size", health.barSprite.Frames.size(), 0u},
        {"Health.ToggleColour", health.ToggleColour, V4(0, 0, 0, 0)},
        {"Health.defaultColour", health.defaultColour, V4(0, 0, 0, 0)},
        {"Health.barWidth", health.barWidth, 0.0f},
        {"Health.barOffset", health.barOffset, 0.0f},
        {"Health.state", health.state, 0},
        {"Health.CantTouchThis", health.CantTouchThis, 3.0f},
        {"Health.recoverTime", health.recoverTime, 0.0f},
        {"Health.regenTimeLeft", health.regenTimeLeft, 0.0f},
        {"Sprite.Frames.size", sprite.Frames.size(), 0u},
        {"Sprite.Material", sprite.Material, nullptr},
        {"Sprite.CurrentFrame", sprite.CurrentFrame, 0u},
        {"Sprite.FrameTimer", sprite.FrameTimer, 0.0f},
        {"RigidBody.Position", body.Position, V3(0, 0, 0)},
        {"RigidBody.PrevPosition", body.PrevPosition, V3(0, 0, 0)},
        {"RigidBody.Velocity", body.Velocity, V3(0, 0, 0)},
        {"RigidBody.Acceleration", body.Acceleration, V3(0, 0, 0)},
        {"RigidBody.Mass", body.Mass, 10.0f},
        {"RigidBody.InvMass", body.InvMass, 0.1f},
        {"RigidBody.Restitution", body.Restitution, 0.8f},
        {"RigidBody.Friction", body.Friction, 0.0f},
        {"RigidBody.Damping", body.Damping, 0.0f},
        {"RigidBody.AccumulatedForce", body.AccumulatedForce, V3(0, 0, 0)},
        {"RigidBody.disabled", body.disabled, false},
        {"RigidBody.Gravity", body.Gravity, false},
        {"RigidBody.IsStatic", body.IsStatic, false},
        {"Collision.Collider index", collision.Collider.index(), 1u},
        {"Collision.Collider radius", std::get<CircleShape>(collision.Collider).Radius, 0.5f},
        {"Collision.Collider id", std::get<CircleShape>(collision.Collider).id, ShapeID::SID_CIRCLE},
        {"Collision.Shape", collision.Shape, ShapeID::SID_CIRCLE},
        {"Collision.EntityType", collision.EntityType, EntityType::MISC},
        {"Collision.callback set", static_cast<bool>(collision.callback), false},
        {"Collision.Offset", collision.Offset, V3(0, 0, 0)},
        {"Collision.otherEntity", collision.otherEntity, 0u},
        {"Collision.contact", collision.contact, false},
        {"Collision.IsTrigger", collision.IsTrigger, false},
        {"Collision.isInvulnerable", collision.isInvulnerable, false},
        {"Collision.disabled", collision.disabled, false},
        {"AudioSource.soundId", source.soundId, -1},
        {"AudioSource.channelId", source.channelId, -1},
        {"AudioSource.IsActive", source.IsActive, false},
        {"SoundDefinition.Volume", source.SoundDefinition.Volume, 0.5f},
        {"SoundDefinition.Pitch", source.SoundDefinition.Pitch, 1.0f},
        {"SoundDefinition.FadeIn", source.SoundDefinition.FadeIn, 0.0f},
        {"SoundDefinition.FadeOut", source.SoundDefinition.FadeOut, 0.0f},
        {"SoundDefinition.Position", source.SoundDefinition.Position, V3(0, 0, 0)},
        {"SoundDefinition.MinDistance", source.SoundDefinition.MinDistance, 0.0f},
        {"SoundDefinition.MaxDistance", source.SoundDefinition.MaxDistance, 500.0f},
        {"SoundDefinition.IsMute", source.SoundDefinition.IsMute, false},
        {"SoundDefinition.IsLooped", source.SoundDefinition.IsLooped, false},
        {"SoundDefinition.ByPassOnFilters", source.SoundDefinition.ByPassOnFilters, false},
        {"SoundDefinition.PlayOnAwake", source.SoundDefinition.PlayOnAwake, false},
        {"SoundDefinition.priority", source.SoundDefinition.priority, 0},
        {"DirectionalLightSource.Direction", sun.Direction, V3(1, 1, 1)},
        {"DirectionalLightSource.DiffuseColor", sun.DiffuseColor, V3(1, 1, 1)},
        {"DirectionalLightSource.Intensity", sun.Intensity, 1.0f},
        {"DirectionalLightSource.ShadowSize", sun.ShadowSize, 75.0f},
        {"DirectionalLightSource.CastShadows", sun.CastShadows, false},
        {"PointLightSource.Offset", lamp.Offset, V3(0, 0, 0)},
        {"PointLightSource.DiffuseColor", lamp.DiffuseColor, V3(1, 1, 1)},
        {"PointLightSource.Radius", lamp.Radius, 100.0f},
        {"PointLightSource.Intensity", lamp.Intensity, 1.0f},
        {"PointLightSource.CastShadows", lamp.CastShadows, false},
        {"PointLightSource.shadowMap", lamp.shadowMap, nullptr},
        {"Text.font", text.font, std::string("res/Fonts/Boogaloo.ttf")},
        {"Text.String", text.String, std::string("Hello World!")},
        {"Text.Offset", text.Offset, V3(0, 0, 0)},
        {"Text.Scale", text.Scale, V3(1, 1, 0)},
        {"NavAgent.AgentType", agent.AgentType, AgentType::EMPTY},
        {"NavAgent.mode", agent.mode, 1},
        {"NavAgent.Bounds", agent.Bounds, V2(0.5f, 0.5f)},
        {"NavAgent.Offset", agent.Offset, V3(0, 0, 0)},
        {"NavAgent.homePosition", agent.homePosition, V3(0, 0, 0)},
        {"NavAgent.paths[0].Points.size", agent.paths[0].Points.size(), 0u},
        {"NavAgent.paths[0].Threshold", agent.paths[0].Threshold, 0.1f},
        {"NavAgent.paths[1].Points.size", agent.paths[1].Points.size(), 0u},
        {"NavAgent.paths[1].Threshold", agent.paths[1].Threshold, 0.1f},
        {"NavAgent.Waypoints.size", agent.Waypoints.size(), 0u},
        {"NavAgent.target", agent.target, 0u},
        {"NavAgent.Speed", agent.Speed, 10.0f},
        {"NavAgent.waypointStep", agent.waypointStep, 1},
        {"NavAgent.waypointIndex", agent.waypointIndex, 0},
        {"Animator.group", animator.group, None},
        {"Animator.currentAnimation", animator.currentAnimation, 0u},
        {"Animator.requestedAnimation", animator.requestedAnimation, 0u},
        {"Animator.currentFrame", animator.currentFrame, 0u},
        {"Animator.flip", animator.flip, false},
        {"Animator.finished", animator.finished, false},
        {"Animator.frameTimer", animator.frameTimer, 0.0f},
        {"Animator.speed", animator.speed, 1.0f},
        {"Animator.colour", animator.colour, V4(1, 1, 1, 1)},
        {"Animator.useColour", animator.useColour, false},
        {"Animator.state", animator.state, 0},
        {"Animator.paused", animator.paused, false},
        {"Button.state", button.state, 0},
        {"Button.Scale", button.Scale, V3(1, 1, 1)},
    });
}

TEST(ComponentDefaults, ParticleEmitter)
{
    // Integer literals such as 1 or 30 in the rows below are cast to whatever the field's type is,
    // so they compare correctly whether that field is integral or floating.
    const ParticleEmitter e;
    // The default Attractor holds alternative 0 with no limits, zero delay and a zero origin, with
    // CurrentAttractor NONE. The default Shape holds EmitterPoint at index 0, spanning -0.5 to 0.5
    // on each axis, with CurrentType POINT and EnableShape already true.
    CheckRows({
        {"Paused", e.Paused, false},
        {"EmissionRate", e.EmissionRate, 1},
        {"Variance", e.Variance, 0.05f},
        {"emissionTimer", e.emissionTimer, 0.0f},
        {"Interval", e.Interval, 0.05f},
        {"LifeTime", e.LifeTime, 3.0f},
        {"Offset", e.Offset, V3(0, 0, 0)},
        {"gravityModifier", e.gravityModifier, 0.0f},
        {"Speed", e.Speed, 1.0f},
        {"RandomiseRotation", e.RandomiseRotation, false},
        {"Force", e.Force, V3(0, 0.01f, 0)},
        {"Velocity", e.Velocity, V3(0, 0.05f, 0)},
        {"Rotation", e.Rotation, V3(0, 0, 0)},
        {"angle", e.angle, V3(0, 0, 0)},
        {"Scale", e.Scale, V3(0.05f, 0.05f, 0.05f)},
        {"EnableSizeOverLifetime", e.EnableSizeOverLifetime, false},
        {"StartSize", e.StartSize, V3(0.05f, 0.05f, 0.05f)},
        {"EndSize", e.EndSize, V3(0.05f, 0.05f, 0.05f)},
        {"EnableNoise", e.EnableNoise, false},
        {"SeparateAxes", e.SeparateAxes, false},
        {"NoiseStrength", e.NoiseStrength, 1.0f},
        {"NoiseFrequency", e.NoiseFrequency, 0.5f},
        {"NoiseOctaves", e.NoiseOctaves, 1},
        {"EnableColor", e.EnableColor, false},
        {"StartColour1", e.StartColour1, V4(0, 0, 0, 1)},
        {"StartColour2", e.StartColour2, V4(0, 0, 0, 1)},
        {"EndColour", e.EndColour, V4(0, 0, 0, 0.9f)},
        {"EnableBurst", e.EnableBurst, false},
        {"LoopBurst", e.LoopBurst, false},
        {"burstTimer", e.burstTimer, 0.0f},
        {"BurstInterval", e.BurstInterval, 0.05f},
        {"BurstCycle", e.BurstCycle, 1},
        {"burstCount", e.burstCount, 0},
        {"MinBurstParticleCount", e.MinBurstParticleCount, 10},
        {"MaxBurstParticleCount", e.MaxBurstParticleCount, 30},
        {"Material", e.Material, nullptr},
        {"EnableAttractor", e.EnableAttractor, false},
        {"Attractor index", e.Attractor.index(), 0u},
        {"Attractor limits", std::get<0>(e.Attractor).Limits.size(), 0u},
        {"Attractor Delay", std::get<0>(e.Attractor).Delay, 0.0f},
        {"Attractor Origin", std::get<0>(e.Attractor).Origin, V3(0, 0, 0)},
        {"CurrentAttractor", e.CurrentAttractor, AttractorType::NONE},
        {"EnableShape", e.EnableShape, true},
        {"Shape index", e.Shape.index(), 0u},
        {"Shape MinRange", std::get<EmitterPoint>(e.Shape).MinRange, V3(-0.5f, -0.5f, -0.5f)},
        {"Shape MaxRange", std::get<EmitterPoint>(e.Shape).MaxRange, V3(0.5f, 0.5f, 0.5f)},
        {"CurrentType", e.CurrentType, EmitterShape::POINT},
    });
}

TEST(ComponentDefaults, GameplayRecords)
{
    // Game-specific records; their string rows pin the prefab names they hold by default.
    const Boss1 b1;
    const Boss2 b2;
    const Boss3 b3;
    const Projectile p;
    const Skill skill;
    const Minion m;
    const Marker marker;

    // Projectile.callback and Skill.callback are compared with nullptr as bools because Show has
    // no overload for the callback type. Projectile.target expects None like the other entity
    // references, and Boss2.lastTelepoint starts at 8 while telepoints is empty. Boss3 shares the
    // Boss1 projectile, shockwave and slam prefab names.
    CheckRows({
        {"Boss1.speed", b1.speed, 0.0f},
        {"Boss1.nav_range", b1.nav_range, 0.0f},
        {"Boss1.charge_speed", b1.charge_speed, 30.0f},
        {"Boss1.charge_duration", b1.charge_duration, 3.0f},
        {"Boss1.charge_max_distance", b1.charge_max_distance, 15.0f},
        {"Boss1.second_attack_radius", b1.second_attack_radius, 5.0f},
        {"Boss1.first_attack_range", b1.first_attack_range, 5.0f},
        {"Boss1.second_attack_range", b1.second_attack_range, 10.0f},
        {"Boss1.projectilePrefab", b1.projectilePrefab, std::string("Boss1Projectile")},
        {"Boss1.shockwavePrefab", b1.shockwavePrefab, std::string("Boss1Shockwave")},
        {"Boss1.slamPrefab", b1.slamPrefab, std::string("Boss1Slam")},
        {"Boss1.jumpVelocity", b1.jumpVelocity, V3(0, 0, 0)},
        {"Boss1.shakeCamera", b1.shakeCamera, false},
        {"Boss1.state", b1.state, 0},
        {"Boss1.nextPhase", b1.nextPhase, 0},
        {"Boss2.teleport_speed", b2.teleport_speed, 1.0f},
        {"Boss2.charge_max_distance", b2.charge_max_distance, 15.0f},
        {"Boss2.second_attack_radius", b2.second_attack_radius, 5.0f},
        {"Boss2.first_attack_range", b2.first_attack_range, 5.0f},
        {"Boss2.second_attack_range", b2.second_attack_range, 10.0f},
        {"Boss2.projectile_dmg", b2.projectile_dmg, 15.0f},
        {"Boss2.meteorPrefab", b2.meteorPrefab, std::string("ArchonMeteor")},
        {"Boss2.ringPrefab", b2.ringPrefab, std::string("ExpandingRing")},
        {"Boss2.shockwavePrefab", b2.shockwavePrefab, std::string("Boss2Shockwave")},
        {"Boss2.clonePrefab", b2.clonePrefab, std::string("Boss2Clone")},
        {"Boss2.telepoints.size", b2.telepoints.size(), 0u},
        {"Boss2.lastTelepoint", b2.lastTelepoint, 8u},
        {"Boss2.attackBag.size", b2.attackBag.size(), 0u},
        {"Boss2.clones.size", b2.clones.size(), 0u},
        {"Boss3.charge_speed", b3.charge_speed, 30.0f},
        {"Boss3.second_attack_range", b3.second_attack_range, 10.0f},
        {"Boss3.landingHeight", b3.landingHeight, 4.65f},
        {"Boss3.projectilePrefab", b3.projectilePrefab, std::string("Boss1Projectile")},
        {"Boss3.homingPrefab", b3.homingPrefab, std::string("Boss3Homing")},
        {"Boss3.shockwavePrefab", b3.shockwavePrefab, std::string("Boss1Shockwave")},
        {"Boss3.slamPrefab", b3.slamPrefab, std::string("Boss1Slam")},
        {"Boss3.minionPrefab", b3.minionPrefab, std::string("Boss3Minion")},
        {"Boss3.minions.size", b3.minions.size(), 0u},
        {"Projectile.LifeSpan", p.LifeSpan, 3.0f},
        {"Projectile.age", p.age, 0.0f},
        {"Projectile.gravity", p.gravity, -9.8f},
        {"Projectile.HitRadius", p.HitRadius, 2.0f},
        {"Projectile.ScaleModifier", p.ScaleModifier, 1.0f},
        {"Projectile.VelocityModifier", p.VelocityModifier, 1.0f},
        {"Projectile.EnableGravity", p.EnableGravity, false},
        {"Projectile.homing", p.homing, false},
        {"Projectile.alignToVelocity", p.alignToVelocity, true},
        {"Projectile.minHeight", p.minHeight, 0.5f},
        {"Projectile.target", p.target, None},
        {"Projectile.damage", p.damage, 1.0f},
        {"Projectile.homingRange", p.homingRange, 2.0f},
        {"Projectile.homingStrength", p.homingStrength, 2.0f},
        {"Projectile.impactPrefab", p.impactPrefab, std::string()},
        {"Projectile.impactVolume", p.impactVolume, 1.5f},
        {"Projectile.callback", p.callback == nullptr, true},
        {"Skill.callback", skill.callback == nullptr, true},
        {"Minion.attack_range", m.attack_range, 15.0f},
        {"Minion.reserved0", m.reserved0, true},
        {"Minion.shotSpeed", m.shotSpeed, 20.0f},
        {"Minion.attack_timer", m.attack_timer, 0.0f},
        {"Minion.skill_prefab", m.skill_prefab, std::string("EnergyBall")},
        {"Minion.state", m.state, 0},
        {"Marker.markers.size", marker.markers.size(), 0u},
    });
}

TEST(ComponentDefaults, PolygonShapeIsTheUnitSquare)
{
    const PolygonShape polygon;
    // The unit square centred on the origin, listed from (-0.5, 0.5) clockwise with y up.
    // EXPECT_EQ on the vector checks order as well as the points, so a rotated or reversed listing
    // fails.
    const std::vector<V2> square{{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    EXPECT_EQ(polygon.Vertices, square);
    // normals and worldVertices start empty; only Vertices is filled by default.
    EXPECT_TRUE(polygon.normals.empty());
    EXPECT_TRUE(polygon.worldVertices.empty());
    EXPECT_EQ(polygon.Centroid, V2(0, 0));
    EXPECT_EQ(polygon.Offset, V2(0, 0));
    EXPECT_EQ(polygon.Rotation, 0.0f);
    EXPECT_EQ(polygon.id, ShapeID::SID_POLYGON);

    // AABBShape carries its own id, SID_AABB, and extents of 0.5 on each axis.
    const AABBShape box;
    EXPECT_EQ(box.id, ShapeID::SID_AABB);
    EXPECT_EQ(box.Extents, V2(0.5f, 0.5f));
}

// Messages name record types as "struct Vantor::ECS::<Record>"; a record that
// gained a virtual operation or left its namespace would change that text.
TEST(ComponentDefaults, TypeNamesInMessages)
{
    using namespace Vantor;
    // Thirty records, including some absent from the defaults tables, such as AudioListener,
    // SpotlightSource and the records PlayerDead through GameEnding.
    const std::vector<std::pair<std::string, std::string>> names{
        {TypeName<Script>(), "Script"},
        {TypeName<Meta>(), "Meta"},
        {TypeName<Transform>(), "Transform"},
        {TypeName<Health>(), "Health"},
        {TypeName<Sprite>(), "Sprite"},
        {TypeName<ParticleEmitter>(), "ParticleEmitter"},
        {TypeName<RigidBody>(), "RigidBody"},
        {TypeName<Collision>(), "Collision"},
        {TypeName<AudioSource>(), "AudioSource"},
        {TypeName<AudioListener>(), "AudioListener"},
        {TypeName<DirectionalLightSource>(), "DirectionalLightSource"},
        {TypeName<PointLightSource>(), "PointLightSource"},
        {TypeName<SpotlightSource>(), "SpotlightSource"},
        {TypeName<Vantor::ECS::Text>(), "Text"},
        {TypeName<NavAgent>(), "NavAgent"},
        {TypeName<Animator>(), "Animator"},
        {TypeName<Button>(), "Button"},
        {TypeName<Boss1>(), "Boss1"},
        {TypeName<Boss2>(), "Boss2"},
        {TypeName<Boss3>(), "Boss3"},
        {TypeName<Projectile>(), "Projectile"},
        {TypeName<Skill>(), "Skill"},
        {TypeName<Minion>(), "Minion"},
        {TypeName<Marker>(), "Marker"},
        {TypeName<PlayerDead>(), "PlayerDead"},
        {TypeName<Player>(), "Player"},
        {TypeName<Boss1Dead>(), "Boss1Dead"},
        {TypeName<Boss2Dead>(), "Boss2Dead"},
        {TypeName<Boss3Dead>(), "Boss3Dead"},
        {TypeName<GameEnding>(), "GameEnding"},
    };
    // Each expected string is the bare record name with the shared prefix added, so the list holds
    // only the part that differs.
    for (const auto& [actual, record] : names)
        EXPECT_EQ(actual, "struct Vantor::ECS::" + record);
}

// Files store collider shapes and entity types by these names; agent,
// attractor and emitter-shape types by these numbers.
TEST(ComponentDefaults, EnumerationNamesAndNumbers)
{
    using Vantor::EnumName;
    // EnumName yields a string_view compared against literals; the END enumerators are named too,
    // and the counts checked next include them.
    const std::vector<std::pair<std::string_view, std::string_view>> names{
        {EnumName(ShapeID::SID_AABB), "SID_AABB"},
        {EnumName(ShapeID::SID_CIRCLE), "SID_CIRCLE"},
        {EnumName(ShapeID::SID_POLYGON), "SID_POLYGON"},
        {EnumName(ShapeID::END), "END"},
        {EnumName(EntityType::MISC), "MISC"},
        {EnumName(EntityType::ENEMIES), "ENEMIES"},
        {EnumName(EntityType::FRIENDLY), "FRIENDLY"},
        {EnumName(EntityType::FRIENDLYPROJECTILE), "FRIENDLYPROJECTILE"},
        {EnumName(EntityType::ENEMYPROJECTILE), "ENEMYPROJECTILE"},
        {EnumName(EntityType::END), "END"},
    };
    for (const auto& [actual, expected] : names)
        EXPECT_EQ(actual, expected);
    // The counts catch an added or removed enumerator that the name list would miss: ShapeID has
    // exactly the four named values, EntityType the six.
    EXPECT_EQ(Vantor::EnumValues<ShapeID>().size(), 4u);
    EXPECT_EQ(Vantor::EnumValues<EntityType>().size(), 6u);

    // Casting to int pins the stored number. AgentType is fixed from EMPTY at 0 to END at 4. For
    // AttractorType and EmitterShape only the listed members are fixed, and the counts below bound
    // the rest.
    const std::vector<std::pair<int, int>> numbers{
        {static_cast<int>(AgentType::EMPTY), 0},          {static_cast<int>(AgentType::WALL), 1},
        {static_cast<int>(AgentType::ENEMIES), 2},        {static_cast<int>(AgentType::PLAYER), 3},
        {static_cast<int>(AgentType::END), 4},            {static_cast<int>(AttractorType::HELIX), 10},
        {static_cast<int>(AttractorType::GRAVITY_WELL), 11}, {static_cast<int>(EmitterShape::CIRCLE), 4},
    };
    for (const auto& [actual, expected] : numbers)
        EXPECT_EQ(actual, expected);
    // AttractorType has 12 values in all, with HELIX at 10 and GRAVITY_WELL at 11; EmitterShape
    // has 5, with CIRCLE at 4.
    EXPECT_EQ(Vantor::EnumValues<AttractorType>().size(), 12u);
    EXPECT_EQ(Vantor::EnumValues<EmitterShape>().size(), 5u);
}

/*
 * Tests the rigid-body step and the engine's contact resolution on hand-built bodies and contacts,
 * without any entities. Each Integrate case runs on a copy of its body and is checked for
 * position, velocity, inverse mass, static flag and cleared force. AddContact writes contacts
 * straight into the engine's contact array at contactCount, so a test resets contactCount to zero
 * before it builds a new set. Contacts hold pointers to local bodies, and those bodies must
 * outlive each ResolveInterpenetration or ResolveVelocity call.
 */
#include "PhysicsTestSupport.h"

using namespace PhysicsTest;

namespace
{
    using ResolutionTest = PhysicsFixture;
    constexpr float kTolerance = 1e-5f;

    // Expected state after Steps calls to Integrate with the fixed dt. The defaults describe a
    // movable body of inverse mass 0.1 that reports it moved.
    struct IntegrateCase
    {
        const char* Name;
        RigidBody Body;
        int Steps = 1;
        Vec3 Position;
        Vec3 Velocity;
        float InvMass = 0.1f;
        bool Static = false;
        bool Moved = true;
    };

    // Other fields keep RigidBody's defaults, so mass and inverse mass are whatever the type
    // starts with.
    RigidBody With(Vec3 velocity, float damping, bool gravity = false)
    {
        RigidBody body;
        body.Velocity = velocity;
        body.Damping = damping;
        body.Gravity = gravity;
        return body;
    }

    void ExpectNear(Vec3 actual, Vec3 expected)
    {
        EXPECT_NEAR(actual.x, expected.x, kTolerance);
        EXPECT_NEAR(actual.y, expected.y, kTolerance);
        EXPECT_NEAR(actual.z, expected.z, kTolerance);
    }

    // A contact of the engine's list between two bodies.
    Contact& AddContact(PhysicsEngine& engine, RigidBody& a, RigidBody& b, Vec2 normal, float penetration,
                        float restitution = 0.8f)
    {
        // Takes the next slot and resets it to a default Contact, so no impulse or depth left by
        // an earlier test carries over.
        Contact& contact = engine.contacts[engine.contactCount++];
        contact = Contact{};
        contact.bodyA = &a;
        contact.bodyB = &b;
        contact.normal = normal;
        contact.penetration = penetration;
        contact.restitution = restitution;
        return contact;
    }

    // An inverse mass of 0 makes the body immovable for both resolution passes.
    RigidBody Movable(float invMass = 0.1f)
    {
        RigidBody body;
        body.InvMass = invMass;
        return body;
    }
}

TEST_F(ResolutionTest, IntegrationMovesByTheVelocityThenDampsAndCapsIt)
{
    const float dt = 0.016f;
    RigidBody weightless = With({1.0f, 0.0f, 0.0f}, 1.0f);
    weightless.Mass = 0.0f;
    RigidBody anchored = With({1.0f, 0.0f, 0.0f}, 1.0f);
    anchored.IsStatic = true;
    RigidBody pushed = With({}, 1.0f);
    pushed.AccumulatedForce = {10.0f, 0.0f, 0.0f};
    pushed.Mass = 5.0f;

    // The cases show that Integrate moves by the velocity before capping it. Speed cap: (300, 0,
    // 400) moves the body by 0.016 of itself to (4.8, 0, 6.4), then is scaled from length 500 to
    // length 100, giving (60, 0, 80). Gravity: the first step moves by a zero velocity, so two
    // steps move only -9.8·dt². Force: mass 5 gives inverse mass 0.2 and a velocity of 10/5·dt,
    // but the body reports no move.
    const IntegrateCase cases[] = {
        // Damping 0 keeps nothing of the velocity after the step's move.
        {.Name = "DampingZero", .Body = With({1.0f, 0.0f, 0.0f}, 0.0f), .Position = {0.016f, 0.0f, 0.0f},
         .Velocity = {0.0f, 0.0f, 0.0f}},
        {.Name = "DampingOneWithGravity", .Body = With({}, 1.0f, true), .Steps = 2,
         .Position = {0.0f, -9.8f * dt * dt, 0.0f}, .Velocity = {0.0f, -9.8f * dt * 2.0f, 0.0f}},
        {.Name = "SpeedCapScalesTheWholeVelocity", .Body = With({300.0f, 0.0f, 400.0f}, 1.0f),
         .Position = {4.8f, 0.0f, 6.4f}, .Velocity = {60.0f, 0.0f, 80.0f}},
        {.Name = "ForceOverMass", .Body = pushed, .Position = {}, .Velocity = {10.0f / 5.0f * dt, 0.0f, 0.0f},
         .InvMass = 0.2f, .Moved = false},
        {.Name = "NoMassBecomesStatic", .Body = weightless, .Position = {}, .Velocity = {1.0f, 0.0f, 0.0f},
         .InvMass = 0.0f, .Static = true, .Moved = false},
        {.Name = "StaticStays", .Body = anchored, .Position = {}, .Velocity = {1.0f, 0.0f, 0.0f}, .InvMass = 0.0f,
         .Static = true, .Moved = false},
    };
    for (const IntegrateCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Each case starts from a fresh copy of its body, so the cases do not affect one another.
        RigidBody body = c.Body;
        bool moved = false;
        // Only the result of the last step is kept and checked.
        for (int i = 0; i < c.Steps; ++i)
            moved = body.Integrate(dt);
        EXPECT_EQ(moved, c.Moved);
        ExpectNear(body.Position, c.Position);
        ExpectNear(body.Velocity, c.Velocity);
        EXPECT_EQ(body.InvMass, c.InvMass);
        EXPECT_EQ(body.IsStatic, c.Static);
        // Every case, static ones included, expects the accumulated force to be cleared.
        EXPECT_EQ(body.AccumulatedForce, (Vec3{0.0f, 0.0f, 0.0f}));
    }
}

TEST_F(ResolutionTest, EachPositionalIterationRemovesFourFifthsOfTheDeepestPenetrationByInverseMass)
{
    // Equal bodies: 0.4 each, then 0.08, 0.016 and 0.0032, until the depth
    // left (0.0016) is below the slop of 0.002.
    RigidBody a = Movable(), b = Movable();
    // This is a reference into the engine's array, and the pass writes the remaining depth back
    // through it.
    Contact& contact = AddContact(Engine(), a, b, {1.0f, 0.0f}, 1.0f);
    Engine().ResolveInterpenetration();
    ExpectNear(a.Position, {0.4992f, 0.0f, 0.0f});
    ExpectNear(b.Position, {-0.4992f, 0.0f, 0.0f});
    EXPECT_NEAR(contact.penetration, 0.0016f, kTolerance);

    // A static body: the dynamic one takes the whole correction.
    Engine().contactCount = 0;
    // Normal (0, 1) moves along z, and body B moves against the normal. The wall's inverse mass is
    // 0, so the ball takes 0.8 + 0.16 + 0.032 + 0.0064 = 0.9984.
    RigidBody wall = Movable(0.0f), ball = Movable();
    AddContact(Engine(), wall, ball, {0.0f, 1.0f}, 1.0f);
    Engine().ResolveInterpenetration();
    ExpectNear(wall.Position, {});
    ExpectNear(ball.Position, {0.0f, 0.0f, -0.9984f});

    // Contacts that share a body correct each other's depth: c moving +0.4
    // deepens e's contact with c to 0.5, which is chosen next, and so on for
    // at most five iterations per contact (ten here).
    Engine().contactCount = 0;
    RigidBody c = Movable(), d = Movable(), e = Movable();
    Contact& deep = AddContact(Engine(), c, d, {1.0f, 0.0f}, 1.0f);
    // Body c is bodyA of the first contact and bodyB of this one, so moving c in one contact
    // changes the depth of the other.
    Contact& shared = AddContact(Engine(), e, c, {1.0f, 0.0f}, 0.1f);
    Engine().ResolveInterpenetration();
    EXPECT_NEAR(deep.penetration, 0.019692544f, kTolerance);
    EXPECT_NEAR(shared.penetration, 0.005708032f, kTolerance);
    EXPECT_NEAR(c.Position.x, 0.295338496f, kTolerance);
    EXPECT_NEAR(d.Position.x, -0.68496896f, kTolerance);
    EXPECT_NEAR(e.Position.x, 0.389630464f, kTolerance);
}

TEST_F(ResolutionTest, ThePositionalPassLeavesShallowNegativeAndImmovableContactsAlone)
{
    RigidBody a = Movable(), b = Movable(), c = Movable(), d = Movable();
    // A depth equal to the slop of 0.002 is not corrected, and neither is the negative depth below
    // it.
    AddContact(Engine(), a, b, {1.0f, 0.0f}, 0.002f);
    AddContact(Engine(), c, d, {1.0f, 0.0f}, -0.5f);
    Engine().ResolveInterpenetration();
    for (const RigidBody* body : {&a, &b, &c, &d})
        EXPECT_EQ(body->Position, (Vec3{0.0f, 0.0f, 0.0f}));

    // A deepest contact without a normal is chosen every time and corrects
    // nothing, so the other contact keeps its depth in this sub-step.
    Engine().contactCount = 0;
    RigidBody e = Movable(), f = Movable();
    // This reuses a and b with a zero normal.
    AddContact(Engine(), a, b, {0.0f, 0.0f}, 0.5f);
    Contact& other = AddContact(Engine(), e, f, {1.0f, 0.0f}, 0.1f);
    Engine().ResolveInterpenetration();
    // An exact comparison: the pass must leave this contact's depth untouched, not merely nearly
    // so.
    EXPECT_EQ(other.penetration, 0.1f);
    EXPECT_EQ(e.Position, (Vec3{0.0f, 0.0f, 0.0f}));

    // Two bodies no inverse mass can move: skipped, and the others resolved.
    Engine().contactCount = 0;
    RigidBody stuck0 = Movable(0.0f), stuck1 = Movable(0.0f);
    Contact& stuck = AddContact(Engine(), stuck0, stuck1, {1.0f, 0.0f}, 1.0f);
    // This contact reuses e and f, which are still at the origin because the zero-normal case
    // moved nothing.
    Contact& free = AddContact(Engine(), e, f, {1.0f, 0.0f}, 0.5f);
    Engine().ResolveInterpenetration();
    EXPECT_EQ(stuck.penetration, 1.0f);
    EXPECT_EQ(stuck0.Position, (Vec3{0.0f, 0.0f, 0.0f}));
    EXPECT_LT(free.penetration, 0.002f);
    // With both inverse masses 0, the velocity pass also leaves the impulse and the velocities at
    // zero.
    Engine().ResolveVelocity(stuck, 0.016f);
    EXPECT_EQ(stuck.impulse, (Vec3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(stuck0.Velocity, (Vec3{0.0f, 0.0f, 0.0f}));
}

TEST_F(ResolutionTest, TheVelocityPassBouncesWithTheSmallerRestitution)
{
    struct VelocityCase
    {
        const char* Name;
        Vec3 VelocityA;
        Vec3 VelocityB;
        float InvMassA = 0.1f;
        Vec3 AccelerationA{};
        Vec3 ExpectedA;
        Vec3 ExpectedB;
        Vec3 Impulse;
    };
    const VelocityCase cases[] = {
        // Closing at 10 with restitution 0.8: separating at 8.
        {.Name = "HeadOn", .VelocityA = {-5.0f, 0.0f, 0.0f}, .VelocityB = {5.0f, 0.0f, 0.0f},
         .ExpectedA = {4.0f, 0.0f, 0.0f}, .ExpectedB = {-4.0f, 0.0f, 0.0f}, .Impulse = {90.0f, 0.0f, 0.0f}},
        {.Name = "AgainstAStaticBody", .VelocityA = {}, .VelocityB = {5.0f, 0.0f, 0.0f}, .InvMassA = 0.0f,
         .ExpectedA = {}, .ExpectedB = {-4.0f, 0.0f, 0.0f}, .Impulse = {90.0f, 0.0f, 0.0f}},
        // Speed built up by acceleration in this step does not bounce back:
        // target 8 + 0.8 * (-100 * 0.016) = 6.72.
        {.Name = "Accelerating", .VelocityA = {-5.0f, 0.0f, 0.0f}, .VelocityB = {5.0f, 0.0f, 0.0f},
         .AccelerationA = {-100.0f, 0.0f, 0.0f}, .ExpectedA = {3.36f, 0.0f, 0.0f},
         .ExpectedB = {-3.36f, 0.0f, 0.0f}, .Impulse = {83.6f, 0.0f, 0.0f}},
        // Separating already: nothing changes, the impulse stays as it was.
        {.Name = "Separating", .VelocityA = {1.0f, 0.0f, 0.0f}, .VelocityB = {}, .ExpectedA = {1.0f, 0.0f, 0.0f},
         .ExpectedB = {}, .Impulse = {7.0f, 7.0f, 7.0f}},
    };
    for (const VelocityCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        RigidBody a = Movable(c.InvMassA), b = Movable();
        a.Velocity = c.VelocityA;
        a.Acceleration = c.AccelerationA;
        b.Velocity = c.VelocityB;
        Engine().contactCount = 0;
        Contact& contact = AddContact(Engine(), a, b, {1.0f, 0.0f}, 0.1f);
        // The impulse is preset to sevens so each case shows whether the pass overwrites it or
        // keeps it.
        contact.impulse = {7.0f, 7.0f, 7.0f};
        Engine().ResolveVelocity(contact, 0.016f);
        ExpectNear(a.Velocity, c.ExpectedA);
        ExpectNear(b.Velocity, c.ExpectedB);
        // HeadOn: the velocity change of 10 + 8 = 18, divided by the summed inverse mass 0.2,
        // gives 90, and each body shifts by 9. Static: only b moves, and 9 / 0.1 is also 90.
        // Accelerating: 16.72 / 0.2 = 83.6, and a ends at -5 + 8.36 = 3.36.
        ExpectNear(contact.impulse, c.Impulse);
    }
}

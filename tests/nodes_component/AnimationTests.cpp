// Animation kinds on targets with an Animator, together with the animation
// system that advances it.

#include "ComponentNodeSupport.h"

#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/Systems/AnimationSystem.h"

using namespace ComponentNodeTest;
using Vantor::ECS::Animator;
using Vantor::ECS::EntityID;

namespace
{
    // A group of two animations of four frames of 100 ms; the first has the
    // frame ranges 0-1 and 2-3.
    class AnimationNodeTest : public Fixture
    {
    protected:
        // Builds the group Walker with Walk and Jump, four frames each. Walk gets two ranges. The
        // entity's Animator uses the group, and the system's entity list holds only this entity,
        // so Update advances just it.
        void SetUp() override
        {
            Fixture::SetUp();
            auto& manager = *Vantor::System::g_AnimationManager;
            m_Group = manager.CreateAnimationGroup("Walker");
            Vantor::AnimationGroup& group = *manager.GetAnimationGroup(m_Group);
            for (const char* name : {"Walk", "Jump"})
            {
                group.AddAnimation(name);
                group.Animations.back().Frames.resize(4);
            }
            group.Animations[0].Ranges = {{0, 1}, {2, 3}};
            m_Entity = Make();
            Animator animator;
            animator.group = m_Group;
            animator.state = 1;
            Add(m_Entity, animator);
            m_System.Entities = {m_Entity};
        }

        Animator& animator() { return *Get<Animator>(m_Entity); }
        void Update(float seconds) { m_System.OnUpdate(seconds, Components()); }
        // Builds an Animation script with the fixture's entity bound at input 0.
        INodeScript& On(const char* type) { return Bind(Script("Animation", type), 0, m_Entity); }

        Vantor::AnimationGroupID m_Group = 0;
        EntityID m_Entity = 0;
        Vantor::ECS::AnimationSystem m_System;
    };
}

TEST_F(AnimationNodeTest, ForcePlaySwitchesAtOnceAndMarksTheAnimationFinished)
{
    // Walk is at frame 2, so HasAnimationEnded reads false.
    animator().currentFrame = 2;
    INodeScript& ended = On("HasAnimationEnded");
    EXPECT_TRUE(SameValue(Pull(ended), false));

    // Input 1 selects animation 1 (Jump). The current and requested animations switch together,
    // the frame resets to 0 and state stays 1.
    Run(Bind(On("ForcePlayAnimation"), 1, 1));
    EXPECT_EQ(animator().currentAnimation, 1u);
    EXPECT_EQ(animator().requestedAnimation, 1u);
    EXPECT_EQ(animator().currentFrame, 0u);
    EXPECT_EQ(animator().state, 1);
    EXPECT_TRUE(SameValue(Pull(ended), true));
    // 0.05 s is under one 100 ms frame.
    Update(0.05f);
    EXPECT_TRUE(SameValue(Pull(ended), true)) << "it stays finished while playing";
    EXPECT_EQ(animator().currentAnimation, 1u);
}

TEST_F(AnimationNodeTest, NextAnimationStartsWhenTheCurrentOneEnds)
{
    // Requesting animation 0, which is already current, changes nothing.
    INodeScript& next = Bind(On("SetNextAnimation"), 1, 0);
    Run(next);
    EXPECT_EQ(animator().requestedAnimation, 0u) << "the current one: nothing changes";
    Bind(next, 1, 1);
    Run(next);
    EXPECT_EQ(animator().requestedAnimation, 1u);
    EXPECT_EQ(animator().currentAnimation, 0u);
    // Four updates of 0.11 s make 0.44 s, which is past Walk's four frames of 100 ms. Walk
    // therefore ends and the requested Jump starts.
    for (int step = 0; step < 4; ++step)
        Update(0.11f);
    EXPECT_EQ(animator().currentAnimation, 1u);
}

TEST_F(AnimationNodeTest, FlipAndTint)
{
    INodeScript& flip = On("FlipAnimation");
    INodeScript& flipped = On("GetAnimationFlipped");
    // Each run toggles the animator's flip and outputs the new value. Before any run the output is
    // false.
    EXPECT_TRUE(SameValue(Pull(flip), false)) << "before the first run";
    Run(flip);
    EXPECT_TRUE(SameValue(Pull(flip), true));
    EXPECT_TRUE(SameValue(Pull(flipped), true));
    Run(flip);
    EXPECT_TRUE(SameValue(Pull(flip), false));
    EXPECT_FALSE(animator().flip);

    INodeScript& set = Bind(On("SetAnimationFlipped"), 1, true);
    Run(set);
    EXPECT_TRUE(SameValue(Pull(set), true));
    EXPECT_TRUE(animator().flip);

    const Vec4 red{1.0f, 0.0f, 0.0f, 1.0f};
    INodeScript& tint = Bind(On("SetAnimationColour"), 1, red);
    Run(tint);
    EXPECT_TRUE(animator().useColour);
    EXPECT_EQ(animator().colour, red);
    // RemoveAnimationColour only turns useColour off.
    Run(On("RemoveAnimationColour"));
    EXPECT_FALSE(animator().useColour);
    EXPECT_EQ(animator().colour, red) << "the colour is kept";
    const Vec4 blue{0.0f, 0.0f, 1.0f, 1.0f};
    Run(Bind(tint, 1, blue));
    EXPECT_TRUE(animator().useColour);
    EXPECT_EQ(animator().colour, blue);
}

TEST_F(AnimationNodeTest, PauseFreezesTheFrameAndUnpauseResumesIt)
{
    // 0.15 s at 100 ms per frame reaches frame 1.
    Update(0.15f);
    const uint64_t frame = animator().currentFrame;
    EXPECT_EQ(frame, 1u);
    // SetPauseAnimation takes the flag at input 0 and the entity at input 1, the reverse of the
    // order On uses.
    INodeScript& set = Bind(Bind(Script("Animation", "SetPauseAnimation"), 0, true), 1, m_Entity);
    Run(set);
    EXPECT_TRUE(SameValue(Pull(set), true));
    EXPECT_TRUE(SameValue(Pull(On("GetPauseAnimation")), true));
    // 0.5 s would be five frames, but the paused frame stays put.
    Update(0.5f);
    EXPECT_EQ(animator().currentFrame, frame);

    Run(On("UnpauseAnimation"));
    EXPECT_TRUE(SameValue(Pull(On("GetPauseAnimation")), false));
    // After unpausing, 0.1 s advances exactly one frame.
    Update(0.1f);
    EXPECT_EQ(animator().currentFrame, frame + 1);
    Run(On("PauseAnimation"));
    EXPECT_TRUE(animator().paused);
}

// Within range: the animator plays that animation and its frame lies in the
// range's frames, both ends included.
TEST_F(AnimationNodeTest, WithinAnimationRange)
{
    struct Case
    {
        int32_t Animation;
        int32_t Range;
        uint64_t Frame;
        bool Within;
    };
    // Walk is playing. Row {0, 0, 2} is false because range 0 covers frames 0-1. Row {1, 0, 0} is
    // false because Jump is not the animation playing. Range 2, range -1 and animation -1 lie
    // outside the lists and give false.
    const Case cases[] = {
        {0, 0, 0, true},   {0, 0, 1, true},   {0, 0, 2, false}, {0, 1, 2, true},  {0, 1, 3, true},
        {0, 1, 1, false},  {1, 0, 0, false},  {0, 2, 0, false}, {0, -1, 0, false}, {-1, 0, 0, false},
    };
    INodeScript& within = On("IsWithinAnimationRange");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Animation << " " << c.Range << " frame " << c.Frame);
        animator().currentFrame = c.Frame;
        // The same script is rebound on every row. Each Bind links a new source to the input.
        Bind(Bind(within, 1, c.Animation), 2, c.Range);
        Run(within);
        EXPECT_TRUE(SameValue(Pull(within), c.Within));
    }
}

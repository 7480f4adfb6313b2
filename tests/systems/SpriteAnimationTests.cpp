// Sprite frame timing and the animation system's clips, switches, colours
// and placement, read back from the frame state; clip frames seen through the
// frame timer at long frames.

#include "SystemTestSupport.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Application.h"
#include "Vantor/ECS/Components/Animator.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Sprite.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/ECS/ParticleAttractor.h"
#include "Vantor/GameState.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/IO/InputManager.h"
#include "Vantor/Systems/AnimationSystem.h"
#include "Vantor/Systems/SpriteSystem.h"
#include "support/GameFixture.h"
#include "support/TestClock.h"

using Vantor::AnimationFrame;
using Vantor::ECS::Animator;
using Vantor::ECS::Sprite;

namespace
{
    // Makes count identical frames of the given duration. The tests read durations as
    // milliseconds: with 0.03 s updates and 100 ms frames, the frame changes on the fourth update
    // with 20 left over.
    std::vector<AnimationFrame> Frames(size_t count, float duration = 100.0f)
    {
        AnimationFrame frame;
        frame.FrameDuration = duration;
        return std::vector<AnimationFrame>(count, frame);
    }

    class SpriteSystemTest : public SystemTest::Fixture
    {
    protected:
        // Stores a copy of the sprite and returns the stored component, because the system updates
        // that one, not the local.
        Sprite& Add(Vantor::ECS::EntityID entity, size_t frames)
        {
            Sprite sprite;
            sprite.Frames = Frames(frames);
            sprite.Material = &material;
            Components().AddComponent(entity, sprite);
            return *Components().GetComponent<Sprite>(entity);
        }

        // Sprites keep a pointer to this material, so it lives as long as the fixture.
        gv::Material material;
        Vantor::ECS::SpriteSystem system;
    };

    class AnimationSystemTest : public SystemTest::Fixture
    {
    protected:
        // Each test gets a fresh global AnimationManager with one group, plus one entity whose
        // Animator points at that group and is attached to the system.
        void SetUp() override
        {
            Fixture::SetUp();
            Vantor::System::g_AnimationManager = Vantor::CreateScope<Vantor::System::AnimationManager>();
            groupId = Vantor::System::g_AnimationManager->CreateAnimationGroup("Hero");
            entity = MakeEntity();
            Animator animator;
            animator.group = groupId;
            Components().AddComponent(entity, animator);
            Attach(system, {entity});
        }

        void TearDown() override
        {
            // The manager is dropped before the fixture releases the engine objects.
            Vantor::System::g_AnimationManager.reset();
            Fixture::TearDown();
        }

        // Looked up by id on each call; AddAnimation appends to this group's list.
        Vantor::AnimationGroup& Group() { return *Vantor::System::g_AnimationManager->GetAnimationGroup(groupId); }
        Vantor::Animation& AddAnimation(size_t frames, float duration = 100.0f)
        {
            Vantor::Animation& animation = Group().Animations.emplace_back();
            animation.Frames = Frames(frames, duration);
            animation.Material = &material;
            return animation;
        }
        Animator& animator() { return *Components().GetComponent<Animator>(entity); }
        void Update(float seconds) { system.OnUpdate(seconds, Components()); }
        // The colours drawn by one render each of the given frame indices.
        std::vector<glm::vec3> ColoursOfFrames(uint64_t count)
        {
            std::vector<glm::vec3> colours;
            for (uint64_t i = 0; i < count; ++i)
            {
                // Clearing each time makes index 0 the quad of this render; at throws if nothing
                // was drawn.
                frame.ClearFrame();
                // Frames are chosen directly, with no update, so only the colour for each index is
                // read.
                animator().currentFrame = i;
                system.OnRender(0.0f, Components());
                colours.push_back(frame.opaqueQueue.at(0).renderColor);
            }
            return colours;
        }

        gv::Material material;
        Vantor::AnimationGroupID groupId = 0;
        Vantor::ECS::EntityID entity = 0;
        Vantor::ECS::AnimationSystem system;
    };
}

// Three 0.03 s updates add 90 ms, short of 100; the fourth reaches 120 and moves to frame 1 with
// 20 ms kept. A 1 s update still moves only one frame, and 0.2 s on the last frame wraps to 0.
TEST_F(SpriteSystemTest, FramesAdvanceOncePerUpdateAndKeepTheExcess)
{
    const Vantor::ECS::EntityID animated = MakeEntity();
    const Vantor::ECS::EntityID still = MakeEntity();
    Sprite& many = Add(animated, 3);
    Sprite& one = Add(still, 1);
    Attach(system, {animated, still});

    for (int update = 1; update <= 3; ++update)
    {
        system.OnUpdate(0.03f, Components());
        EXPECT_EQ(many.CurrentFrame, 0u) << "update " << update;
    }
    system.OnUpdate(0.03f, Components());
    EXPECT_EQ(many.CurrentFrame, 1u);
    EXPECT_NEAR(many.FrameTimer, 20.0f, 1e-3f);
    EXPECT_EQ(one.CurrentFrame, 0u);
    EXPECT_EQ(one.FrameTimer, 0.0f) << "a single frame is never timed";

    system.OnUpdate(1.0f, Components());
    EXPECT_EQ(many.CurrentFrame, 2u) << "at most one frame per update";
    system.OnUpdate(0.2f, Components());
    EXPECT_EQ(many.CurrentFrame, 0u) << "the last frame wraps to the first";
}

// Frame 7 of a 3-frame sprite becomes 7 mod 3 = 1 on update. The frameless sprite keeps its timer
// of 5 and draws nothing, and an inactive sprite draws nothing either.
TEST_F(SpriteSystemTest, FrameOutsideTheListWrapsAndEmptySpritesAreSkipped)
{
    const Vantor::ECS::EntityID wrapped = MakeEntity();
    const Vantor::ECS::EntityID empty = MakeEntity();
    Sprite& sprite = Add(wrapped, 3);
    sprite.CurrentFrame = 7;
    Add(empty, 0).FrameTimer = 5.0f;
    Attach(system, {wrapped, empty});

    system.OnUpdate(0.01f, Components());
    EXPECT_EQ(sprite.CurrentFrame, 1u);
    EXPECT_EQ(Components().GetComponent<Sprite>(empty)->FrameTimer, 5.0f);

    system.OnRender(0.0f, Components());
    EXPECT_EQ(frame.opaqueQueue.size(), 1u) << "the empty sprite draws nothing";
    Components().GetComponent<Vantor::ECS::Meta>(wrapped)->Active = false;
    frame.ClearFrame();
    system.OnRender(0.0f, Components());
    EXPECT_TRUE(frame.opaqueQueue.empty()) << "inactive sprites are not drawn";
}

// Speed 2 halves each 100 ms frame to 50 ms owed, while elapsed time counts in full. So 1 ms
// leaves −49, 40 ms leaves −9, and 20 more gives 11, which moves to frame 2. The requested clip 1
// replaces clip 0 only after the last frame, and the next update starts it at frame 0.
TEST_F(AnimationSystemTest, SpeedSkipsAndRequestedSwitchAtTheEnd)
{
    AddAnimation(3);
    AddAnimation(2);
    system.OnBeginPlay(Components());
    Update(0.0f); // starts the entry animation
    EXPECT_EQ(animator().state, 1);
    EXPECT_EQ(animator().currentFrame, 0u);

    animator().speed = 2.0f;
    animator().requestedAnimation = 1;
    Update(0.001f);
    EXPECT_EQ(animator().currentFrame, 1u) << "the first frame is shown for one update";
    EXPECT_NEAR(animator().frameTimer, -49.0f, 1e-3f) << "50 ms owed at speed 2";
    Update(0.04f);
    EXPECT_EQ(animator().currentFrame, 1u);
    Update(0.02f);
    EXPECT_EQ(animator().currentFrame, 2u);
    EXPECT_EQ(animator().currentAnimation, 0u);

    Update(0.1f); // runs past the last frame
    EXPECT_TRUE(animator().finished);
    EXPECT_EQ(animator().currentAnimation, 1u);
    EXPECT_EQ(animator().state, 0);
    Update(0.0f);
    EXPECT_EQ(animator().currentFrame, 0u);
    EXPECT_EQ(animator().state, 1);

    // A paused animator does not move on a 1 s update, but its quad is still submitted.
    animator().paused = true;
    Update(1.0f);
    EXPECT_EQ(animator().currentFrame, 0u) << "paused animators keep their frame";
    system.OnRender(0.0f, Components());
    EXPECT_EQ(frame.opaqueQueue.size(), 1u) << "and are still drawn";

    // End play resets the clip, finished, paused and speed, and keeps the group.
    system.OnEndPlay(Components());
    EXPECT_EQ(animator().group, groupId);
    EXPECT_EQ(animator().currentAnimation, 0u);
    EXPECT_FALSE(animator().finished);
    EXPECT_FALSE(animator().paused);
    EXPECT_EQ(animator().speed, 1.0f);
}

TEST_F(AnimationSystemTest, AWindowOfFramesIsSeenAtAnyFrameTime)
{
    // A state waits for frames 24 to 26 of a clip, another for frame 24
    // alone, as the bosses' attacks do. The clip plays once through the frame
    // timer at each frame time; its frames are as short as the game's
    // shortest, and longer.
    const float durations[] = {30.0f, 40.0f, 100.0f};
    // Three 48-frame clips, with frames of 30, 40 and 100 ms.
    for (float duration : durations)
        AddAnimation(48, duration);
    VantorTest::TestClock clock;
    Vantor::System::InputManager input;
    for (size_t clip = 0; clip < std::size(durations); ++clip)
        for (float frameTime : GameTest::kFrameTimes)
        {
            SCOPED_TRACE(::testing::Message() << durations[clip] << " ms frames, " << frameTime << " s updates");
            // The clock restarts at 0 and a fresh FrameTimer is made for every pairing, so no time
            // carries over.
            VantorTest::TestClock::Set(0);
            Vantor::System::FrameTimer timer;
            // Current and requested are both this clip, so nothing switches at its end; state 1
            // and frame 0 set it playing from the start.
            animator().currentAnimation = animator().requestedAnimation = clip;
            animator().currentFrame = 0;
            animator().frameTimer = 0.0f;
            animator().state = 1;
            animator().finished = false;
            bool window = false, exact = false;
            // Every game step of each frame updates the clip, as the program
            // plays them, and a state looks at the frame after each.
            for (int update = 0; update < 1000 && !animator().finished; ++update)
            {
                // The clock moves one frame time before each game frame, and the loop stops at
                // 1000 frames if the clip never finishes.
                VantorTest::TestClock::AdvanceSeconds(frameTime);
                // PlayGameFrame hands the lambda each game step's dt; after every step the lambda
                // notes whether frames 24 to 26, or frame 24 itself, were showing.
                Vantor::PlayGameFrame(timer, input, {}, [&](float dt) {
                    Update(dt);
                    window = window || (animator().currentFrame >= 24 && animator().currentFrame <= 26);
                    exact = exact || animator().currentFrame == 24;
                    return true;
                });
            }
            EXPECT_TRUE(animator().finished);
            EXPECT_TRUE(window);
            EXPECT_TRUE(exact);
        }
}

TEST_F(AnimationSystemTest, FourFramesFromBlackToWhiteRampThroughLinearLight)
{
    Vantor::Animation& animation = AddAnimation(4);
    animation.StartColour = {0.0f, 0.0f, 0.0f, 1.0f};
    animation.EndColour = {1.0f, 1.0f, 1.0f, 1.0f};
    system.OnBeginPlay(Components());

    const float mid = std::pow(0.5f, 1.0f / 2.2f); // not a linear 0.5
    const std::vector<glm::vec3> colours = ColoursOfFrames(4);
    // Frame 2 reaches full white, and frame 3 comes back to mid, which is 0.5^(1/2.2), about 0.73.
    const float expected[] = {0.0f, mid, 1.0f, mid};
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(colours[i].x, expected[i], 1e-5f);
        EXPECT_NEAR(colours[i].z, expected[i], 1e-5f);
    }

    // With useColour set, the animator's colour is drawn exactly, in place of the ramp.
    animator().useColour = true;
    animator().colour = {0.25f, 0.5f, 0.75f, 1.0f};
    EXPECT_EQ(ColoursOfFrames(1)[0], glm::vec3(0.25f, 0.5f, 0.75f));
}

TEST_F(AnimationSystemTest, FirstAnimationWithoutFramesDetachesTheGroup)
{
    // An entry animation without frames makes begin play set the group to NULL_ANIMATION_GROUP,
    // after which updates and renders draw nothing.
    AddAnimation(0);
    system.OnBeginPlay(Components());
    EXPECT_EQ(animator().group, Vantor::NULL_ANIMATION_GROUP);
    Update(0.1f);
    system.OnRender(0.0f, Components());
    EXPECT_TRUE(frame.opaqueQueue.empty());
}

TEST_F(AnimationSystemTest, OffsetMovesTheQuadInTheEntityFrame)
{
    // Offset (1, 0, 0) turned 90° about z becomes (0, 1, 0). Added unscaled to the translation (2,
    // 0, 0), it puts the quad at (2, 1) instead of (2, 3).
    AddAnimation(1).Offset = {1.0f, 0.0f, 0.0f};
    Vantor::ECS::Transform& transform = *Components().GetComponent<Vantor::ECS::Transform>(entity);
    transform.Translation = {2.0f, 0.0f, 0.0f};
    transform.Rotation = {0.0f, 0.0f, glm::half_pi<float>()};
    transform.Scale = {3.0f, 3.0f, 3.0f};
    system.OnBeginPlay(Components());
    system.OnRender(0.0f, Components());
    ASSERT_EQ(frame.opaqueQueue.size(), 1u);
    const glm::mat4& model = frame.opaqueQueue[0].modelMatrix;
    EXPECT_NEAR(model[3].x, 2.0f, 1e-5f) << "the offset turns with the entity and is not scaled";
    EXPECT_NEAR(model[3].y, 1.0f, 1e-5f);
}

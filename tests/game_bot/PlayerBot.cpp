#include "PlayerBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <variant>
#include <vector>

#include <glad/gl.h>
#include <stb_image_write.h>

#include "Platform/OpenGL/Texture.h"
#include "Platform/Win32Messages.h"
#include "Platform/Window.h"
#include "Vantor/Application.h"
#include "Vantor/ECS/Components/Components.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/GameState.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/RenderController.h"
#include "Vantor/IO/InputManager.h"
#include "support/TestSupport.h"
#include "support/WindowInput.h"

namespace GameTest
{
    namespace
    {
        using namespace Vantor::ECS;
        using namespace Vantor::Platform;

        // The program as it ships, seen from its frame update: the engine's
        // application with the base input hooks.
        class Program : public Vantor::Application
        {
        public:
            Program() : Application(640, 360, 16.0f / 9.0f, "Orlinde") {}
        };

        glm::vec3 World(EntityID entity)
        {
            const auto* transform = Vantor::ECS::g_ECSManager->GetComponentManager().GetComponent<Transform>(entity);
            if (!transform)
                return glm::vec3(0.0f);
            const vek::Vector3<float> at = transform->GetGlobalPosition();
            return {at.x, at.y, at.z};
        }

        glm::vec2 Ground(const glm::vec3& at) { return {at.x, at.z}; }

        glm::vec2 Unit(const glm::vec2& v)
        {
            const float length = glm::length(v);
            return length > 1e-4f ? v / length : glm::vec2(0.0f);
        }

        constexpr float kKeepAway = 14.0f;   // the distance the hero keeps from its target
        constexpr float kDodgeRange = 7.0f;  // projectiles nearer than this are dodged
        constexpr float kWallMargin = 3.5f;  // the hero turns back this far from a wall
        constexpr float kLookAhead = 0.8f;   // seconds ahead that a shot's path is looked at
        constexpr float kStrafeSwitch = 2.5f; // seconds between changes of the circling direction
        constexpr float kHoleAway = 21.0f;    // an open black hole farther than this is left alone
        // The hero this near the line where a wall stops it is held there: a
        // tenth of a second's run at its speed.
        constexpr float kHeld = 1.0f;

        // Half the size of a collider along x and z: a circle's radius or a
        // box's extents; none for another shape or no collider.
        glm::vec2 Reach(const Collision* collision)
        {
            if (const auto* circle = collision ? std::get_if<CircleShape>(&collision->Collider) : nullptr)
                return glm::vec2(std::abs(circle->Radius));
            if (const auto* box = collision ? std::get_if<AABBShape>(&collision->Collider) : nullptr)
                return {std::abs(box->Extents.x), std::abs(box->Extents.y)};
            return glm::vec2(0.0f);
        }

        // A wall of the arena on one axis: the line through its middle, and
        // the line its inner face holds the hero's centre at (the hero's
        // reach off the face).
        struct Edge
        {
            float Middle;
            float Holds;
        };

        // Which way along an axis (+1 or -1) has the longer run between the
        // walls across it; towards the open side where one is missing.
        float LongerRun(const std::optional<Edge>& low, const std::optional<Edge>& high, float at)
        {
            if (low && high)
                return at < 0.5f * (low->Holds + high->Holds) ? 1.0f : -1.0f;
            return high ? -1.0f : 1.0f;
        }

        // Where the hero runs from an open black hole: of the corners and the
        // middles of the sides of the ground it keeps to (from `low` to `high`),
        // the one farthest from the hole that does not lead past it; none once
        // the hero is out of the hole's reach or has got there.
        std::optional<glm::vec2> Refuge(const glm::vec2& hole, const glm::vec2& here, const glm::vec2& low,
                                        const glm::vec2& high)
        {
            if (glm::distance(here, hole) >= kHoleAway)
                return std::nullopt;
            const glm::vec2 mid = 0.5f * (low + high);
            const glm::vec2 places[] = {low,  high, {low.x, high.y}, {high.x, low.y}, {mid.x, low.y}, {mid.x, high.y},
                                        {low.x, mid.y}, {high.x, mid.y}};
            std::optional<glm::vec2> best;
            float farthest = 0.0f;
            for (const glm::vec2& place : places)
            {
                const float reach = glm::distance(place, hole);
                if (glm::dot(place - here, here - hole) >= 0.0f && reach > farthest)
                {
                    farthest = reach;
                    best = place;
                }
            }
            if (best && glm::distance(*best, here) < 1.0f)
                return std::nullopt;
            return best;
        }
    }

    void PlayerBot::SetUp()
    {
        Game::SetUp();
        Vantor::System::g_GameStateMachine = Vantor::CreateScope<Vantor::System::GameStateMachine>();
        Vantor::System::g_MouseState = Vantor::CreateScope<Vantor::System::MouseState>();
        Vantor::System::g_ViewportRect = Vantor::CreateScope<Vantor::System::ViewportRect>();
        Vantor::g_Application = Vantor::CreateScope<Program>();
        Vantor::g_Application->Initialised = true;
        {
            // The renderer reads its shaders and fonts below the editor's folder.
            VantorTest::WorkingDirectory editor(std::filesystem::path(VantorTest::SourceDir()) / "Editor");
            gv::g_RenderController = Vantor::CreateScope<gv::RenderController>();
        }
        Load();
        // What the window's activation does once the project is open.
        Vantor::System::g_GameStateMachine->Resume();
        MoveCursor({800.0f, 450.0f});
    }

    void PlayerBot::TearDown()
    {
        gv::g_RenderController.reset();
        Vantor::g_Application.reset();
        Vantor::System::g_ViewportRect.reset();
        Vantor::System::g_MouseState.reset();
        Vantor::System::g_GameStateMachine.reset();
        Game::TearDown();
    }

    void PlayerBot::Step(float dt)
    {
        AdvanceClock(dt);
        Vantor::g_Application->OnEngineUpdate();
        // The game time: a stall hands the game less than its length.
        Clock += static_cast<double>(Vantor::System::g_FrameTimer->FrameGameTime) * 1e-9;
    }

    bool PlayerBot::StepUntil(const std::function<bool()>& done, float dt, float seconds)
    {
        for (const double start = Clock; Clock - start < seconds;)
        {
            if (done())
                return true;
            Step(dt);
        }
        return done();
    }

    glm::ivec3 Picture::At(int column, int row) const
    {
        const size_t at = (static_cast<size_t>(row) * static_cast<size_t>(Width) + static_cast<size_t>(column)) * 4;
        return {Pixels[at], Pixels[at + 1], Pixels[at + 2]};
    }

    Picture PlayerBot::TakePicture(const std::string& name)
    {
        Vantor::g_Application->OnEngineRender();
        const gv::Texture& image = gv::g_RenderController->CurrentImage();
        Picture picture{.Width = static_cast<int>(image.width), .Height = static_cast<int>(image.height), .Pixels = {}};
        const int width = picture.Width;
        const int height = picture.Height;
        std::vector<unsigned char>& pixels = picture.Pixels;
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        glGetTextureImage(image.id, 0, GL_RGBA, GL_UNSIGNED_BYTE, static_cast<GLsizei>(pixels.size()), pixels.data());
        // Read back bottom row first; the file starts with the top row. Alpha
        // is left out of the picture.
        std::vector<unsigned char> rows(pixels.size());
        size_t differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const size_t from = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + x) * 4;
                const size_t to = (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
                for (int c = 0; c < 3; ++c)
                    rows[to + c] = pixels[from + c];
                rows[to + 3] = 255;
                differing += std::abs(pixels[from] - pixels[0]) + std::abs(pixels[from + 1] - pixels[1]) +
                                 std::abs(pixels[from + 2] - pixels[2]) >
                             24;
            }
        const std::filesystem::path folder = VANTOR_PICTURES_DIR;
        std::filesystem::create_directories(folder);
        const std::string path = (folder / (name + ".png")).string();
        EXPECT_NE(stbi_write_png(path.c_str(), width, height, 4, rows.data(), width * 4), 0) << path;
        // Not one flat colour: something is drawn.
        EXPECT_GT(differing, pixels.size() / 4 / 50) << path;
        std::printf("[ picture ] %s\n", path.c_str());
        return picture;
    }

    void PlayerBot::Key(uint8_t key, bool down)
    {
        if (down == (m_Held.count(key) != 0))
            return;
        if (down)
        {
            m_Held.insert(key);
            VantorTest::SendKey(key, true);
        }
        else
        {
            m_Held.erase(key);
            VantorTest::SendKey(key, false);
        }
    }

    void PlayerBot::ReleaseKeys()
    {
        const std::set<uint8_t> held = m_Held;
        for (uint8_t key : held)
            Key(key, false);
    }

    void PlayerBot::MoveCursor(const glm::vec2& screen)
    {
        m_Cursor = glm::round(screen);
        const auto x = static_cast<int32_t>(m_Cursor.x);
        const auto y = static_cast<int32_t>(m_Cursor.y);
        SetCursorPos(x, y);
        VantorTest::SendMouseMove(x, y, m_Button);
    }

    void PlayerBot::LeftButton(bool down)
    {
        if (down == m_Button)
            return;
        m_Button = down;
        VantorTest::SendLeftButton(down, static_cast<int32_t>(m_Cursor.x), static_cast<int32_t>(m_Cursor.y));
    }

    std::optional<glm::vec2> PlayerBot::OnScreen(const glm::vec3& world)
    {
        const glm::vec4 clip = Vantor::Graphics::g_Camera->viewProjectionMatrix * glm::vec4(world, 1.0f);
        if (clip.w <= 1e-4f)
            return std::nullopt;
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        const Vantor::System::ViewportRect& view = *Vantor::System::g_ViewportRect;
        return glm::vec2(view.X + (ndc.x + 1.0f) * 0.5f * view.Width, view.Y + (1.0f - ndc.y) * 0.5f * view.Height);
    }

    bool PlayerBot::Visible(EntityID entity, float margin)
    {
        const std::optional<glm::vec2> at = OnScreen(World(entity));
        const Vantor::System::ViewportRect& view = *Vantor::System::g_ViewportRect;
        const float dx = margin * view.Width;
        const float dy = margin * view.Height;
        return at && at->x >= view.X + dx && at->x <= view.X + view.Width - dx && at->y >= view.Y + dy &&
               at->y <= view.Y + view.Height - dy;
    }

    glm::vec2 PlayerBot::ScreenEntity(EntityID entity)
    {
        // Screen-space positions are reference units with y upwards.
        const glm::vec3 at = World(entity);
        const Vantor::System::ViewportRect& view = *Vantor::System::g_ViewportRect;
        return {view.X + at.x * view.Width / view.ReferenceWidth,
                view.Y + (view.ReferenceHeight - at.y) * view.Height / view.ReferenceHeight};
    }

    void PlayerBot::Click(const std::string& button, float dt)
    {
        // A scene that has just been switched to is read on the next frame.
        StepUntil([&] { return Named(button) != NULL_ENTITY; }, dt, 1.0f);
        const EntityID entity = Named(button);
        ASSERT_NE(entity, NULL_ENTITY) << button;
        MoveCursor(ScreenEntity(entity));
        Step(dt);
        LeftButton(true);
        Step(dt);
        LeftButton(false);
        Step(dt);
    }

    float PlayerBot::HealthOf(EntityID entity)
    {
        const Health* health = Get<Health>(entity);
        return health ? health->CurrentHealth : 0.0f;
    }

    bool PlayerBot::SceneIs(const char* name)
    {
        // Right after a switch the scene is named but not yet read.
        return SceneName() == name && !Vantor::System::g_EntityPool->Layers.empty();
    }

    bool PlayerBot::ShotInFlight()
    {
        for (const auto& [id, entity] : Vantor::System::g_EntityPool->Entities)
            if (const Collision* collision = Get<Collision>(id))
                if (collision->EntityType == EntityType::FRIENDLYPROJECTILE && !collision->disabled)
                    return true;
        return false;
    }

    void PlayerBot::FightFrame(float dt)
    {
        const EntityID hero = Named("Player");
        const EntityID boss = Named("Boss");
        if (hero == NULL_ENTITY || boss == NULL_ENTITY)
        {
            ReleaseKeys();
            LeftButton(false);
            Step(dt);
            return;
        }
        const glm::vec3 at = World(hero);

        // The arena's walls (a level without one has no edge there), each on
        // its axis with the way into the arena from it.
        const glm::vec2 heroReach = Reach(Get<Collision>(hero));
        const auto Wall = [&](const char* name, bool alongX, float inward) -> std::optional<Edge> {
            const EntityID wall = Named(name);
            if (wall == NULL_ENTITY)
                return std::nullopt;
            const Collision* collision = Get<Collision>(wall);
            const glm::vec3 middle = World(wall);
            const glm::vec2 offset = collision ? glm::vec2(collision->Offset.x, collision->Offset.z) : glm::vec2(0.0f);
            const glm::vec2 apart = Reach(collision) + heroReach;
            return alongX ? Edge{middle.x, middle.x + offset.x + inward * apart.x}
                          : Edge{middle.z, middle.z + offset.y + inward * apart.y};
        };
        const std::optional<Edge> west = Wall("WallWest", true, 1.0f), east = Wall("WallEast", true, -1.0f);
        const std::optional<Edge> north = Wall("WallNorth", false, 1.0f), south = Wall("WallSouth", false, -1.0f);
        const glm::vec2 longer{LongerRun(west, east, at.x), LongerRun(north, south, at.z)};

        // Held at a wall, the hero goes no further into it: pressed against
        // it, it would stand while a danger lands on it. A push into a wall
        // that holds the hero turns along that wall instead, to the side
        // `side` names on the axis along it (+1 or -1). In a corner a push
        // into both walls turns along the one it presses harder, out of the
        // corner.
        const bool heldWest = west && at.x <= west->Holds + kHeld, heldEast = east && at.x >= east->Holds - kHeld;
        const bool heldNorth = north && at.z <= north->Holds + kHeld, heldSouth = south && at.z >= south->Holds - kHeld;
        const auto alongWalls = [&](const glm::vec2& push, const glm::vec2& side) {
            const bool intoX = (heldWest && push.x < 0.0f) || (heldEast && push.x > 0.0f);
            const bool intoZ = (heldNorth && push.y < 0.0f) || (heldSouth && push.y > 0.0f);
            const float strength = glm::length(push);
            if (intoX && intoZ)
                return std::abs(push.y) >= std::abs(push.x) ? glm::vec2(-std::copysign(strength, push.x), 0.0f)
                                                            : glm::vec2(0.0f, -std::copysign(strength, push.y));
            if (intoX)
                return glm::vec2(0.0f, push.y + std::abs(push.x) * side.y);
            if (intoZ)
                return glm::vec2(push.x + std::abs(push.y) * side.x, 0.0f);
            return push;
        };
        // How far a push leads into the walls that hold the hero.
        const auto intoWalls = [&](const glm::vec2& push) {
            return (heldWest ? std::max(-push.x, 0.0f) : 0.0f) + (heldEast ? std::max(push.x, 0.0f) : 0.0f) +
                   (heldNorth ? std::max(-push.y, 0.0f) : 0.0f) + (heldSouth ? std::max(push.y, 0.0f) : 0.0f);
        };

        // The target: the boss, or the nearest minion while any lives (they
        // shield the boss). Enemy projectiles are seen on the way.
        EntityID aimed = boss;
        glm::vec3 target = World(boss);
        float nearest = std::numeric_limits<float>::max();
        glm::vec2 dodge(0.0f);
        std::optional<glm::vec3> hole;
        for (const auto& [id, entity] : Vantor::System::g_EntityPool->Entities)
        {
            // The mark of the boss's leap is where a black hole may open when
            // it lands: the hero is best well away by then.
            if (entity.Name == "Blackhole" || entity.Name == "Boss3JumpTelegraph")
                hole = World(id);
            if (const Health* health = Get<Health>(id); Get<Minion>(id) && health && health->CurrentHealth > 0.0f)
            {
                const float distance = glm::distance(Ground(World(id)), Ground(at));
                if (distance < nearest)
                {
                    nearest = distance;
                    aimed = id;
                    target = World(id);
                }
            }
            // Hazards: the enemy's shots, and what marks or fills an area
            // (telegraphs, blasts, rings), seen by their size on screen.
            const Collision* collision = Get<Collision>(id);
            const Projectile* projectile = Get<Projectile>(id);
            const bool shot = collision && !collision->disabled && collision->EntityType == EntityType::ENEMYPROJECTILE;
            const bool friendly = collision && (collision->EntityType == EntityType::FRIENDLYPROJECTILE ||
                                                collision->EntityType == EntityType::FRIENDLY);
            if (!shot && (!projectile || friendly))
                continue;
            const Transform* transform = Get<Transform>(id);
            const float scale = transform ? std::max(std::abs(transform->Scale.x), std::abs(transform->Scale.y)) : 1.0f;
            const float growth = projectile ? std::max(projectile->ScaleModifier, 0.0f) : 0.0f;
            const float reach = 0.5f * scale * (1.0f + 0.5f * growth) + 1.5f;
            const glm::vec2 away = Ground(at) - Ground(World(id));
            const float distance = glm::length(away);
            if (distance > reach + kDodgeRange)
                continue;
            const RigidBody* body = Get<RigidBody>(id);
            const glm::vec2 velocity = body ? glm::vec2(body->Velocity.x, body->Velocity.z) : glm::vec2(0.0f);
            if (glm::length(velocity) > 0.5f)
            {
                // Where it passes nearest within the next moments: step out of
                // its path, sideways, the sooner the harder; one that passes
                // wide or has passed is left alone.
                const float speed2 = glm::dot(velocity, velocity);
                const float when = std::clamp(glm::dot(away, velocity) / speed2, 0.0f, kLookAhead);
                const glm::vec2 nearest = away - velocity * when;
                const float miss = glm::length(nearest);
                if (miss > reach + 1.5f || (when <= 0.0f && glm::dot(away, velocity) < 0.0f))
                    continue;
                const glm::vec2 heading = Unit(velocity);
                const glm::vec2 push = miss > 0.05f ? nearest / miss : glm::vec2(-heading.y, heading.x);
                // A wall that holds the hero leaves no room to step aside
                // into it: a step that leads mostly into the walls goes to
                // the other side of the shot's path where that leads less
                // into them, off the wall. Run along the wall instead, the
                // hero would stay in the path of a shot running along it, or
                // run into the shot. What is left into a wall turns along the
                // walls on the way the step leans, or towards the longer run.
                const float blocked = intoWalls(push);
                const glm::vec2 aside = blocked > 0.5f && intoWalls(-push) < blocked ? -push : push;
                const glm::vec2 leaning{std::abs(aside.x) > 0.1f ? std::copysign(1.0f, aside.x) : longer.x,
                                        std::abs(aside.y) > 0.1f ? std::copysign(1.0f, aside.y) : longer.y};
                dodge += alongWalls(aside, leaning) * (reach + 1.5f - miss) / (reach + 1.5f) *
                         (1.0f - 0.5f * when / kLookAhead) * 8.0f;
            }
            else if (distance < reach + 2.5f)
            {
                // An area: out of it, straight away from its middle.
                const glm::vec2 push = distance > 0.05f ? away / distance : glm::vec2(1.0f, 0.0f);
                dodge += push * (reach + 2.5f - distance) / (reach + 2.5f) * 6.0f;
            }
        }

        const glm::vec2 toTarget = Ground(target) - Ground(at);
        const float distance = glm::length(toTarget);
        const glm::vec2 heading = Unit(toTarget);
        glm::vec2 move = dodge;
        m_StrafeTime += dt;
        if (m_StrafeTime > kStrafeSwitch)
        {
            m_StrafeTime = 0.0f;
            m_Strafe = -m_Strafe;
        }
        std::optional<glm::vec2> refuge;
        if (hole && west && east && north && south)
            refuge = Refuge(Ground(*hole), Ground(at), {west->Middle + kWallMargin, north->Middle + kWallMargin},
                            {east->Middle - kWallMargin, south->Middle - kWallMargin});
        if (refuge)
        {
            // A black hole draws the hero in while it is open and then bursts
            // over as far: off to the refuge on a slant, so that the shots
            // aimed at the hero on the way pass behind it, still dodging.
            move += Unit(*refuge - Ground(at)) * 4.0f + glm::vec2(-heading.y, heading.x) * m_Strafe * 2.0f;
        }
        else
        {
            // Keep a distance from the target and circle it. A minion that
            // does not show well inside the view (one below it) cannot be aimed
            // at: the hero closes in until it does.
            if ((aimed != boss && !Visible(aimed, 0.1f)) || distance > kKeepAway + 6.0f)
                move += heading * 0.6f;
            else if (distance < kKeepAway)
                move -= heading * (kKeepAway - distance) / 3.0f;
            move += glm::vec2(-heading.y, heading.x) * m_Strafe * 0.8f;
        }

        // Turn back before the walls.
        if (west && at.x < west->Middle + kWallMargin)
            move.x += (west->Middle + kWallMargin - at.x);
        if (east && at.x > east->Middle - kWallMargin)
            move.x -= (at.x - (east->Middle - kWallMargin));
        if (north && at.z < north->Middle + kWallMargin)
            move.y += (north->Middle + kWallMargin - at.z);
        if (south && at.z > south->Middle - kWallMargin)
            move.y -= (at.z - (south->Middle - kWallMargin));
        // And along a wall that holds the hero: on the way the move already
        // leans along it, unless it leans less than a quarter of its push
        // into the wall or that way runs into a corner within the wall
        // margin; then towards the longer run.
        const auto lean = [](float along, float into, float place, const std::optional<Edge>& low,
                             const std::optional<Edge>& high, float otherwise) {
            if (along == 0.0f || std::abs(along) < 0.25f * std::abs(into))
                return otherwise;
            const std::optional<Edge>& ahead = along > 0.0f ? high : low;
            return ahead && std::abs(ahead->Holds - place) < kWallMargin ? otherwise : std::copysign(1.0f, along);
        };
        const glm::vec2 leaning{lean(move.x, move.y, at.x, west, east, longer.x),
                                lean(move.y, move.x, at.z, north, south, longer.y)};
        move = alongWalls(move, leaning);

        const float strength = glm::length(move);
        const float threshold = strength * 0.38f;
        const bool moving = strength > 0.15f;
        Key('D', moving && move.x > threshold);
        Key('A', moving && move.x < -threshold);
        Key('S', moving && move.y > threshold);
        Key('W', moving && move.y < -threshold);

        // Aim at the target's ground point, fire on every other frame (a press
        // and a release, as fast as a person clicks).
        if (const std::optional<glm::vec2> aim = OnScreen({target.x, 0.0f, target.z}))
        {
            const Vantor::System::ViewportRect& view = *Vantor::System::g_ViewportRect;
            MoveCursor({std::clamp(aim->x, view.X + 1.0f, view.X + view.Width - 1.0f),
                        std::clamp(aim->y, view.Y + 1.0f, view.Y + view.Height - 1.0f)});
        }
        LeftButton(!m_Button);
        Step(dt);
    }
}

// Every scene, prefab, sound cue, material and global variable that the
// gameplay code names by a string exists in the default project, and the
// list below keeps up with the code: a name the code starts to use that is
// neither listed here as content nor as one of its other words fails.

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "support/GameFixture.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"

namespace GameTest
{
    namespace
    {
        using Vantor::PinType;

        // Chooses the store the first test checks a name against: the scene table, the prefab
        // manager, the sound IDs, the material resources or the global variables.
        enum class Kind
        {
            Scene,
            Prefab,
            Cue,
            Material,
            Variable
        };

        // One name the gameplay code uses, with the kind that tells where it must exist.
        struct Entry
        {
            const char* Text;
            Kind What;
            // Left at END on every non-variable row; each Variable row sets the pin type its
            // global must carry, so a global declared as Int where the list says Bool fails.
            PinType Type = PinType::END; // variables only
        };

        // A text may appear under two kinds, as EnergyBall is both a prefab and a cue; each row is
        // checked in its own store, and the set built from this list in the second test holds the
        // text once.
        const Entry kNames[] = {
            {.Text = "Death", .What = Kind::Scene},
            {.Text = "Level_1_Outro", .What = Kind::Scene},
            {.Text = "Game_Ending", .What = Kind::Scene},
            {.Text = "Credits", .What = Kind::Scene},
            {.Text = "Level_2_Outro", .What = Kind::Scene},
            {.Text = "Level_3_Outro", .What = Kind::Scene},

            {.Text = "Boss1Projectile", .What = Kind::Prefab},
            {.Text = "Boss1Shockwave", .What = Kind::Prefab},
            {.Text = "Boss1Slam", .What = Kind::Prefab},
            {.Text = "Boss1Slam2", .What = Kind::Prefab},
            {.Text = "Boss1SlamOverlay", .What = Kind::Prefab},
            {.Text = "Telegraph", .What = Kind::Prefab},
            {.Text = "FireballExplodeVFX", .What = Kind::Prefab},
            {.Text = "BossDeathVFX", .What = Kind::Prefab},
            {.Text = "Boss2Projectile", .What = Kind::Prefab},
            {.Text = "ArchonMeteor", .What = Kind::Prefab},
            {.Text = "ExpandingRing", .What = Kind::Prefab},
            {.Text = "Boss2Shockwave", .What = Kind::Prefab},
            {.Text = "Boss2Clone", .What = Kind::Prefab},
            {.Text = "ArchonTeleportOrigin", .What = Kind::Prefab},
            {.Text = "ArchonTeleportDestination", .What = Kind::Prefab},
            {.Text = "TeleportPoof", .What = Kind::Prefab},
            {.Text = "EnergyBall", .What = Kind::Prefab},
            {.Text = "Boss3Projectile", .What = Kind::Prefab},
            {.Text = "Boss3Homing", .What = Kind::Prefab},
            {.Text = "Boss3Minion", .What = Kind::Prefab},
            {.Text = "BlackPortal", .What = Kind::Prefab},
            {.Text = "DeadBigBoss", .What = Kind::Prefab},
            {.Text = "DeadBigBossParticles", .What = Kind::Prefab},
            {.Text = "GameEndingParticlesBurst", .What = Kind::Prefab},
            {.Text = "ExplodeVFX", .What = Kind::Prefab},
            {.Text = "MeteorExplodeVFX", .What = Kind::Prefab},
            {.Text = "MeteorTelegraph", .What = Kind::Prefab},
            {.Text = "RingExplosion", .What = Kind::Prefab},
            {.Text = "RingExplosionVFX", .What = Kind::Prefab},
            {.Text = "Blackhole", .What = Kind::Prefab},
            {.Text = "Boss3JumpTelegraph", .What = Kind::Prefab},
            {.Text = "ExplodeVFX2", .What = Kind::Prefab},
            {.Text = "HealingLine", .What = Kind::Prefab},
            {.Text = "HealingSplash", .What = Kind::Prefab},
            {.Text = "RipTideExplode", .What = Kind::Prefab},

            {.Text = "BossRoar", .What = Kind::Cue},
            {.Text = "BossFire", .What = Kind::Cue},
            {.Text = "SlamOnly", .What = Kind::Cue},
            {.Text = "Explosion", .What = Kind::Cue},
            {.Text = "TeleportOut", .What = Kind::Cue},
            {.Text = "BigBossBlackhole(4sec)", .What = Kind::Cue},
            {.Text = "ArchonLaugh", .What = Kind::Cue},
            {.Text = "MeteorHit", .What = Kind::Cue},
            {.Text = "MeteorLanding", .What = Kind::Cue},
            {.Text = "EnergyBall", .What = Kind::Cue},
            {.Text = "EnergyBallHit(Tentative)", .What = Kind::Cue},
            {.Text = "NinjaMovement", .What = Kind::Cue},
            {.Text = "BigBossBlackhole(5sec)", .What = Kind::Cue},
            {.Text = "BigBossExplosion", .What = Kind::Cue},
            {.Text = "BigBossFireball", .What = Kind::Cue},
            {.Text = "DemonKingVoice1", .What = Kind::Cue},
            {.Text = "DemonKingVoice2", .What = Kind::Cue},
            {.Text = "DemonKingVoice3", .What = Kind::Cue},
            {.Text = "DemonKingVoice4", .What = Kind::Cue},

            {.Text = "BossMarker", .What = Kind::Material},

            {.Text = "GLOBAL_PAUSE", .What = Kind::Variable, .Type = PinType::Bool},
            {.Text = "PAUSE", .What = Kind::Variable, .Type = PinType::Bool},
            {.Text = "PhaseTransition", .What = Kind::Variable, .Type = PinType::Bool},
            {.Text = "BOSS_TEXT_STATE", .What = Kind::Variable, .Type = PinType::Int},
            {.Text = "GlobalLight", .What = Kind::Variable, .Type = PinType::Int},
            {.Text = "BossHitWall", .What = Kind::Variable, .Type = PinType::Bool},
            {.Text = "GAMEOVER", .What = Kind::Variable, .Type = PinType::Bool},
            {.Text = "IsHit", .What = Kind::Variable, .Type = PinType::Float},
            {.Text = "isUsingSkill", .What = Kind::Variable, .Type = PinType::Bool},
            {.Text = "camera_offset", .What = Kind::Variable, .Type = PinType::vec3},
            {.Text = "BlackHolePull", .What = Kind::Variable, .Type = PinType::vec3},
            {.Text = "ShowDeathUI", .What = Kind::Variable, .Type = PinType::Bool},
            {.Text = "BossBannerID", .What = Kind::Variable, .Type = PinType::Int},
            {.Text = "FireParentID", .What = Kind::Variable, .Type = PinType::Int},
        };

        // Words of the gameplay code that name no content: log texts and
        // profiler categories.
        const std::set<std::string> kOtherWords = {"FIRED", "GAME", "EXIT", "DYING", "ATTACK", "attack"};

        // The one-word string literals of a source file.
        std::set<std::string> Literals(const fs::path& file)
        {
            // A file that fails to open leaves the source empty, so it yields no literals rather
            // than an error.
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            // Quotes around a letter or underscore followed by letters, digits, underscores or
            // parentheses: "BigBossBlackhole(4sec)" matches with group 1 holding the name without
            // quotes, while a text with a space, such as a log line, does not; static, so the
            // pattern is built once for all files.
            static const std::regex literal("\"([A-Za-z_][A-Za-z0-9_()]*)\"");
            // A set, so a name used many times in one file counts once.
            std::set<std::string> found;
            for (auto it = std::sregex_iterator(source.begin(), source.end(), literal); it != std::sregex_iterator(); ++it)
                found.insert((*it)[1]);
            return found;
        }

        // The second test reads only source files and never loads the project.
        class Inventory : public Game
        {
        };
    }

    // Each row is looked up where its kind lives; the switch has one case per Kind, so a new Kind
    // needs a case here.
    TEST_F(Inventory, EveryNamedThingExistsInTheProject)
    {
        // The lookups below read the project that Load brings in.
        Load();
        using Materials = Vantor::System::ResourceManager<gv::Material, std::string>;
        auto& audio = *Vantor::Audio::g_AudioEngine;
        auto& sounds = Vantor::Audio::g_SoundManager->SoundIDs;
        for (const Entry& name : kNames)
        {
            SCOPED_TRACE(name.Text);
            switch (name.What)
            {
            case Kind::Scene:
                // The current project's scene table must hold the name.
                EXPECT_EQ(Current().Scenes.count(name.Text), 1u);
                break;
            case Kind::Prefab:
                EXPECT_TRUE(Vantor::g_PrefabManager->HasPrefab(name.Text));
                break;
            case Kind::Cue:
            {
                // A cue resolves in two steps: its name to an ID in the sound manager, then the ID
                // to the engine's entry, which must name a bus and a file present on disk.
                const auto found = sounds.find(name.Text);
                // ASSERT here ends the whole test, so rows after a missing cue go unchecked until
                // it is fixed; scenes, prefabs and materials use EXPECT and keep going.
                ASSERT_NE(found, sounds.end());
                const Vantor::Audio::SoundEntry* entry = audio.GetSoundEntry(found->second);
                ASSERT_NE(entry, nullptr);
                EXPECT_FALSE(entry->SoundBus.empty());
                EXPECT_TRUE(fs::exists(entry->FilePath)) << entry->FilePath;
                break;
            }
            case Kind::Material:
                EXPECT_NE(Materials::Get(name.Text), nullptr);
                break;
            case Kind::Variable:
            {
                // The global must exist and have the pin type the row gives; a missing one also
                // stops the test.
                const Vantor::VariableData* variable = Vantor::g_VariableManager->GetGlobalVariable(name.Text);
                ASSERT_NE(variable, nullptr);
                EXPECT_EQ(variable->Type, name.Type);
                break;
            }
            }
        }
        // The whole project loads without a complaint.
        for (const std::string& warning : ProjectTest::Warnings())
            EXPECT_EQ(warning, ProjectTest::SceneRead);
    }

    TEST_F(Inventory, TheListKeepsUpWithTheGameplayCode)
    {
        // The scan covers each entry directly in the scripting folder, not its subfolders, plus
        // four component headers; a gameplay file elsewhere is not scanned.
        const fs::path root = fs::path(VantorTest::SourceDir()) / "Vantor" / "src" / "Vantor";
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(root / "Systems" / "Scripting"))
            files.push_back(entry.path());
        for (const char* component : {"Boss1.h", "Boss2.h", "Boss3.h", "Minion.h"})
            files.push_back(root / "ECS" / "Components" / component);
        // Names allowed in the sources: the other words and every listed text, duplicates merged
        // by the set.
        std::set<std::string> listed(kOtherWords);
        for (const Entry& name : kNames)
            listed.insert(name.Text);
        std::set<std::string> used;
        for (const fs::path& file : files)
        {
            SCOPED_TRACE(file.filename().string());
            for (const std::string& literal : Literals(file))
            {
                // Any literal not in the list fails with its text and the file in the trace: a new
                // quoted name in a scanned file needs a row here or a place in kOtherWords.
                EXPECT_EQ(listed.count(literal), 1u) << "unlisted name \"" << literal << "\"";
                // Collected for the coverage check after the loop.
                used.insert(literal);
            }
        }
        // The scan reads the sources: most listed names turn up in them.
        EXPECT_GT(used.size(), std::size(kNames) / 2);
    }
}

#include "support/GameplayRig.h"

#include <algorithm>
#include <ostream>

#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Graphics/Submissions.h"
#include "Vantor/Prefab/PrefabManager.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/Scene/Scene.h"
#include "support/GameplayReset.h"

namespace GameplayTest
{
    // gtest calls this to print a Cue in assertion failures.
    void PrintTo(const Cue& cue, std::ostream* out)
    {
        *out << cue.Name << " " << cue.Volume;
    }

    void Rig::SetUp()
    {
        VantorTest::WithTracedAudio([this] { EngineTest::SetUp(); });
        VantorTest::RenewGameplaySystems();
        seed.emplace();

        // This layer is the default parent for MakeEntity.
        layer = AddLayer("Level");
        gv::SetSubmissionStandIns(&frame, nullptr);
    }

    void Rig::TearDown()
    {
        gv::SetSubmissionStandIns(nullptr, nullptr);
        seed.reset();
        EngineTest::TearDown();
    }

    EntityID Rig::MakeEntity(const std::string& name, Vec3 position, EntityID parent)
    {
        // A NULL_ENTITY parent means the entity goes under the Level layer.
        const EntityID id = Pool().CreateEntity(parent == Vantor::ECS::NULL_ENTITY ? layer : parent,
                                                VantorTest::kEnd, name);
        Get<Vantor::ECS::Transform>(id)->Translation = position;
        return id;
    }

    void Rig::SetVariable(const std::string& name, Vantor::VariableData value)
    {
        auto& globals = Vantor::g_VariableManager->GlobalVariables;
        // Any earlier variable of the same name is replaced by a new shared value.
        globals[name] = Vantor::CreateRef<Vantor::VariableData>(std::move(value));
    }

    Vantor::VariableData* Rig::Variable(const std::string& name)
    {
        return Vantor::g_VariableManager->GetGlobalVariable(name);
    }

    void Rig::RegisterSound(const std::string& name)
    {
        Vantor::Audio::SoundEntry entry;
        entry.FilePath = name + ".wav";
        entry.SoundName = name;
        entry.SoundBus = "SFX";
        // The sound manager maps the name to the id the engine returns and lists the name, so
        // gameplay code can play it by name.
        const int64_t id = Vantor::Audio::g_AudioEngine->RegisterSound(entry);
        Vantor::Audio::g_SoundManager->SoundIDs[name] = id;
        Vantor::Audio::g_SoundManager->SoundNames.push_back(name);
    }

    std::vector<Cue> Rig::Cues()
    {
        std::vector<int64_t> channels;
        for (const auto& [id, channel] : Vantor::Audio::g_AudioEngine->Channels)
            channels.push_back(id);
        // Cues come in channel-id order, each with the volume from its channel's definition; an
        // unknown sound gets "?".
        std::sort(channels.begin(), channels.end());
        std::vector<Cue> cues;
        for (int64_t id : channels)
        {
            const Vantor::Audio::ChannelInstance& channel = *Vantor::Audio::g_AudioEngine->Channels.at(id);
            const Vantor::Audio::SoundEntry* entry = Vantor::Audio::g_AudioEngine->GetSoundEntry(channel.SoundID);
            cues.push_back({entry ? entry->SoundName : "?", channel.Definition.Volume});
        }
        return cues;
    }

    void Rig::Step(Vantor::ECS::System& system, int frames, float dt)
    {
        // Calls OnUpdate directly with the world's component manager; a frame count of zero or
        // less runs nothing.
        for (int i = 0; i < frames; ++i)
            system.OnUpdate(dt, Components());
    }

    Vantor::System::Project& MakeProject(const std::vector<std::string>& scenes)
    {
        auto& manager = *Vantor::System::g_ProjectManager;
        // Replaces the current project; every scene shares the global entity pool.
        manager.CurrentProject = Vantor::CreateScope<Vantor::System::Project>("Game");
        Vantor::System::Project& project = *manager.CurrentProject;
        for (const std::string& name : scenes)
        {
            project.Scenes[name] =
                Vantor::CreateScope<Vantor::System::Scene>(name, Vantor::System::g_EntityPool.get());
            project.SceneNames.push_back(name);
        }
        if (!scenes.empty())
            project.CurrentScene = project.NextScene = project.Scenes[scenes.front()].get();
        return project;
    }
}

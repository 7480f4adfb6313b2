/*
 * Shared setup helpers for gameplay tests. Renew reassigns each matching gameplay system to a
 * default-built instance while keeping its entity set, and RenewGameplaySystems adds static state
 * and the warnings reset to this. ReorderFreeIds rewrites an entity manager's free-id queue by
 * taking every free id and giving them back in the chosen order. AskedGameSeed reads
 * VANTOR_GAME_SEED, and GameSeed seeds the gameplay random engines with that seed or a planned
 * one, printing it with every failure while it lives.
 */
#include "support/GameplayReset.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Platform/Audio/AudioLayer.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Systems/Scripting/Boss1DeadSystem.h"
#include "Vantor/Systems/Scripting/Boss1System.h"
#include "Vantor/Systems/Scripting/Boss2DeadSystem.h"
#include "Vantor/Systems/Scripting/Boss2System.h"
#include "Vantor/Systems/Scripting/Boss3DeadSystem.h"
#include "Vantor/Systems/Scripting/Boss3System.h"
#include "Vantor/Systems/Scripting/GameEndingSystem.h"
#include "Vantor/Systems/Scripting/GameplayCommon.h"
#include "Vantor/Systems/Scripting/MarkerSystem.h"
#include "Vantor/Systems/Scripting/MinionSystem.h"
#include "Vantor/Systems/Scripting/PlayerDeadSystem.h"
#include "Vantor/Systems/Scripting/PlayerSystem.h"
#include "Vantor/Systems/Scripting/ProjectileSystem.h"
#include "Vantor/Systems/Scripting/SkillsSystem.h"

namespace VantorTest
{
    namespace
    {
        std::string SeedMessage(uint32_t seed)
        {
            // The message gives both the seed and the variable setting that replays it.
            return "the game's random seed: " + std::to_string(seed) + " (VANTOR_GAME_SEED=" + std::to_string(seed) +
                   " plays it again)";
        }

        // The comma fold runs one lambda for each type in S on every registered system. A system
        // matching S is assigned a fresh S, and its entity set is copied out first and restored
        // afterwards, so its membership survives the reset.
        template <typename... S>
        void Renew()
        {
            for (Vantor::ECS::System* system : Vantor::ECS::g_ECSManager->GetSystems())
                (
                    [system] {
                        if (auto* found = dynamic_cast<S*>(system))
                        {
                            Vantor::ECS::EntitySet entities = found->Entities;
                            *found = S{};
                            found->Entities = entities;
                        }
                    }(),
                    ...);
        }
    }

    void ReorderFreeIds(Vantor::ECS::EntityManager& ids, IdOrder order)
    {
        using Vantor::ECS::EntityID;
        std::vector<EntityID> free;
        // Every free id is taken by creating entities until the world is full. The ids are then
        // sorted and destroyed in the wanted order, and because each freed id joins the back of
        // the queue, the destroy order becomes the order in which ids are handed out.
        free.reserve(Vantor::ECS::MAX_ENTITIES - ids.LivingCount());
        while (ids.LivingCount() < Vantor::ECS::MAX_ENTITIES)
            free.push_back(ids.Create());
        std::sort(free.begin(), free.end());
        if (order == IdOrder::Alternating)
        {
            std::vector<EntityID> odd;
            std::vector<EntityID> even;
            for (EntityID id : free)
                (id % 2 == 1 ? odd : even).push_back(id);
            free.clear();
            for (size_t i = 0; i < std::max(odd.size(), even.size()); ++i)
                for (const std::vector<EntityID>* parity : {&odd, &even})
                    if (i < parity->size())
                        free.push_back((*parity)[i]);
        }
        // A freed id goes to the back of the queue.
        for (EntityID id : free)
            ids.Destroy(id);
    }

    std::optional<uint32_t> AskedGameSeed()
    {
        const char* text = std::getenv("VANTOR_GAME_SEED");
        // A variable that is unset or empty counts as no request and is not a failure.
        if (!text || !*text)
            return std::nullopt;
        uint32_t seed = 0;
        const char* end = text + std::strlen(text);
        const auto [at, error] = std::from_chars(text, end, seed);
        // The whole text must parse as a uint32_t. Trailing characters, a sign or an out-of-range
        // value add a non-fatal failure and return nullopt, so the planned seed is used instead.
        if (error == std::errc() && at == end)
            return seed;
        ADD_FAILURE() << "VANTOR_GAME_SEED is not a seed: " << text;
        return std::nullopt;
    }

    void WithTracedAudio(const std::function<void()>& setUp)
    {
        namespace Layer = Vantor::Platform::AudioLayer;
        Layer::SystemOptions options;
        options.Trace = true;
        options.ManualClock = 0;
        Layer::SetSystemOptions(options);
        setUp();
        // The options hold only while setUp runs; any layer set up later gets the defaults.
        Layer::SetSystemOptions(Layer::SystemOptions{});
    }

    void RenewGameplaySystems()
    {
        using namespace Vantor::ECS;
        Renew<Boss1System, Boss2System, Boss3System, ProjectileSystem, SkillsSystem, MinionSystem, MarkerSystem,
              PlayerDeadSystem, PlayerSystem, Boss1DeadSystem, Boss2DeadSystem, Boss3DeadSystem, GameEndingSystem>();
        // What a program holds from its start on, as it holds it at its start.
        Boss2System::blurInNextRefill = true;
        ResetGameplayWarnings();
    }

    // A value from the random device serves as the planned seed.
    GameSeed::GameSeed() : GameSeed(std::random_device{}()) {}

    GameSeed::GameSeed(uint32_t planned)
        : Value(AskedGameSeed().value_or(planned)), m_Trace(__FILE__, __LINE__, SeedMessage(Value))
    {
        Vantor::ECS::SeedGameplayRandom(Value);
    }
}

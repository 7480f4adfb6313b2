// What the overlap queries of the shipped levels cost the tree's refresh: the
// colliders a query looks at in a frame of the first and the third level's
// fight, while the boss attacks and the player stands.

#include <algorithm>
#include <cstdio>

#include "LevelFixture.h"
#include "Vantor/PhysicSystem/PhysicsEngine.h"

namespace GameTest
{
    namespace
    {
        using Vantor::ECS::g_PhysicsEngine;

        class QueryWork : public Level
        {
        protected:
            static constexpr uint32_t kPlannedSeed = 1;

            struct Work
            {
                uint64_t Frames = 0;
                uint64_t Queries = 0;
                uint64_t Looked = 0;        // by the queries' refreshes
                uint64_t MostInAFrame = 0;  // looked at by one frame's queries
                size_t Colliders = 0;
            };

            // Plays the scene for the given number of frames, counting from
            // its first frame. The fight is played with one planned seed: in
            // some fights the third level's boss asks no query in a minute.
            Work Measure(const char* scene, int frames)
            {
                seed.emplace(kPlannedSeed);
                Start(scene);
                Work work;
                auto& engine = *g_PhysicsEngine;
                for (int f = 0; f < frames; ++f)
                {
                    const uint64_t queries = engine.queriesAsked, looked = engine.collidersLookedAtByQueries;
                    Frame();
                    ++work.Frames;
                    work.Queries += engine.queriesAsked - queries;
                    work.Looked += engine.collidersLookedAtByQueries - looked;
                    work.MostInAFrame = std::max(work.MostInAFrame, engine.collidersLookedAtByQueries - looked);
                    if (engine.colliders)
                        work.Colliders = std::max(work.Colliders, engine.colliders->size());
                }
                std::printf("%s: %llu frames, %zu colliders, %llu queries, %llu colliders looked at by them "
                            "(%.2f a query), at most %llu in a frame\n",
                            scene, static_cast<unsigned long long>(work.Frames), work.Colliders,
                            static_cast<unsigned long long>(work.Queries),
                            static_cast<unsigned long long>(work.Looked),
                            work.Queries ? static_cast<double>(work.Looked) / static_cast<double>(work.Queries) : 0.0,
                            static_cast<unsigned long long>(work.MostInAFrame));
                return work;
            }
        };
    }

    // A query looks only at the colliders whose records were written or are
    // held for writing: a few of the level's, never all of them.
    TEST_F(QueryWork, AQueryOfTheFirstLevelLooksAtAFewColliders)
    {
        const Work work = Measure("Level_1", 3600);
        EXPECT_GT(work.Queries, 0u);
        EXPECT_LE(work.Looked, work.Queries * work.Colliders / 2);
    }

    TEST_F(QueryWork, AQueryOfTheThirdLevelLooksAtAFewColliders)
    {
        const Work work = Measure("Level_3", 3600);
        EXPECT_GT(work.Queries, 0u);
        EXPECT_LE(work.Looked, work.Queries * work.Colliders / 2);
    }
}

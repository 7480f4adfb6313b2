/*
 * Checks PairSet, a set of ordered EntityID pairs, against std::set as the reference. Random runs
 * of insert, erase, erase_if and clear must give the same answers. Sets filled to 32 or 64 members
 * must keep every other pair findable after any erasure. Pairs naming an id outside the entity
 * range are refused, and a pair differs from its reverse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "Vantor/PhysicSystem/PairSet.h"

using namespace Vantor::ECS;

namespace
{
    using Pair = std::pair<EntityID, EntityID>;

    // Every member once, as the reference holds them.
    void ExpectSame(const PairSet& set, const std::set<Pair>& reference)
    {
        ASSERT_EQ(set.size(), reference.size());
        EXPECT_EQ(set.empty(), reference.empty());
        // A multiset keeps a member that iteration yields twice, so a doubled pair shows up here
        // instead of collapsing as in std::set.
        const std::multiset<Pair> walked(set.begin(), set.end());
        EXPECT_EQ(walked, std::multiset<Pair>(reference.begin(), reference.end()));
        EXPECT_TRUE(set == reference);
    }
}

// Inserts, erasures and erase_if drawn at random over few ids, so that pairs
// meet in the table's probes, clusters wrap past its end, erasures move keys
// back and the table grows, each answer checked against std::set.
TEST(PairSetTest, EveryOperationAnswersAsAnOrderedSetDoes)
{
    struct Case
    {
        const char* Name;
        EntityID Low;
        EntityID Count; // ids drawn from [Low, Low + Count)
    };
    const Case cases[] = {
        {.Name = "FewIds", .Low = 0, .Count = 12},
        {.Name = "ManyIds", .Low = 100, .Count = 300},
        {.Name = "TheLastIds", .Low = MAX_ENTITIES - 40, .Count = 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The fixed seed makes a failing step repeat, and each case restarts the same sequence.
        std::mt19937 random(7);
        // Both bounds are inclusive, hence Count - 1: FewIds draws from 0 to 11.
        std::uniform_int_distribution<EntityID> id(c.Low, c.Low + c.Count - 1);
        std::uniform_int_distribution<int> operation(0, 99);
        PairSet set;
        std::set<Pair> reference;
        for (int step = 0; step < 20000; ++step)
        {
            const Pair pair{id(random), id(random)};
            // Out of 100 draws: 0–54 insert, 55–96 erase, 97–98 erase_if and 99 clear, so the set
            // grows on balance yet is still emptied now and then.
            const int what = operation(random);
            if (what < 55)
                ASSERT_EQ(set.insert(pair).second, reference.insert(pair).second) << step;
            else if (what < 97)
                ASSERT_EQ(set.erase(pair), reference.erase(pair)) << step;
            else if (what < 99)
            {
                // Removes every pair that has this id on either side.
                const EntityID gone = pair.first;
                const auto with = [gone](const Pair& p) { return p.first == gone || p.second == gone; };
                ASSERT_EQ(erase_if(set, with), std::erase_if(reference, with)) << step;
            }
            else
            {
                set.clear();
                reference.clear();
            }
            // Membership of the pair just used is checked after every operation, including clear
            // and erase_if.
            ASSERT_EQ(set.contains(pair), reference.contains(pair)) << step;
            // The full comparison walks every member, so it runs only every 1000 steps and once at
            // the end.
            if (step % 1000 == 0)
                ExpectSame(set, reference);
        }
        ExpectSame(set, reference);
        for (const Pair& pair : reference)
            ASSERT_TRUE(set.contains(pair));
    }
}

// A table filled to the most it holds before it grows, so that runs of
// taken slots are long and wrap past its end: erasing any one member, or
// those erase_if picks, leaves every other found and the erased gone.
TEST(PairSetTest, AnErasureInAFullTableLeavesEveryOtherPairFound)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<EntityID> id(0, MAX_ENTITIES - 1);
    for (const size_t members : {size_t{32}, size_t{64}})
        for (int fill = 0; fill < 100; ++fill)
        {
            SCOPED_TRACE(testing::Message() << members << " members, fill " << fill);
            PairSet full;
            std::vector<Pair> pairs;
            // A repeated draw is rejected by insert, so the loop ends with exactly `members`
            // distinct pairs.
            while (pairs.size() < members)
            {
                const Pair pair{id(random), id(random)};
                if (full.insert(pair).second)
                    pairs.push_back(pair);
            }
            for (const Pair& erased : pairs)
            {
                // Each erasure starts from a fresh copy of the full set, so every key is tested
                // against the same filled layout.
                PairSet set = full;
                ASSERT_EQ(set.erase(erased), 1u);
                ASSERT_FALSE(set.contains(erased));
                for (const Pair& pair : pairs)
                    if (pair != erased)
                        ASSERT_TRUE(set.contains(pair)) << testing::PrintToString(erased);
            }
            // Parity of the first id: the two picks together cover every pair.
            for (const EntityID picked : {0u, 1u})
            {
                PairSet set = full;
                const auto pick = [picked](const Pair& pair) { return pair.first % 2 == picked; };
                const size_t expected = static_cast<size_t>(std::count_if(pairs.begin(), pairs.end(), pick));
                ASSERT_EQ(erase_if(set, pick), expected);
                ASSERT_EQ(set.size(), members - expected);
                for (const Pair& pair : pairs)
                    ASSERT_EQ(set.contains(pair), !pick(pair)) << testing::PrintToString(pair);
            }
        }
}

TEST(PairSetTest, APairWithAnIdOutsideTheEntityRangeIsNeverAMember)
{
    // Each pair has at least one id at MAX_ENTITIES or NULL_ENTITY.
    const Pair outside[] = {{MAX_ENTITIES, 0}, {0, MAX_ENTITIES}, {NULL_ENTITY, NULL_ENTITY}, {NULL_ENTITY, 5}};
    PairSet set{{1, 2}};
    for (const Pair& pair : outside)
    {
        SCOPED_TRACE(testing::PrintToString(pair));
        EXPECT_FALSE(set.insert(pair).second);
        EXPECT_FALSE(set.contains(pair));
        EXPECT_EQ(set.erase(pair), 0u);
    }
    ExpectSame(set, {{1, 2}});
}

TEST(PairSetTest, AnOrderedPairIsNotItsReverseAndACopyIsEqual)
{
    // The repeated {3, 4} is stored once.
    PairSet set{{3, 4}, {3, 4}, {0, 0}};
    EXPECT_TRUE(set.contains({3, 4}));
    EXPECT_FALSE(set.contains({4, 3}));
    ExpectSame(set, {{3, 4}, {0, 0}});

    const PairSet copy = set;
    EXPECT_TRUE(copy == set);
    set.erase({0, 0});
    // Erasing from the set leaves the copy unchanged, so the two now differ.
    EXPECT_FALSE(copy == set);
    set.clear();
    // After clear, the reverse of an earlier member inserts as a new pair.
    EXPECT_TRUE(set.insert({4, 3}).second);
    ExpectSame(set, {{4, 3}});
}

/*
 * Checks how the id manager hands out and takes back unsigned ids through its FreeIDs and UsedIDs
 * lists, and which lines it logs. Ids start at 1, ids given back are reused smallest first, and
 * after 32777 ids GenerateID answers 0 with an error. The fixture's capture sink lets each test
 * compare the exact info, warning and error texts.
 */
#include "BlueprintTestSupport.h"

#include <algorithm>
#include <vector>

#include "Vantor/Utilities/IDManager.h"

using Vantor::Utilities::IDManager;

namespace BlueprintTest
{
    class IDManagerTest : public Fixture
    {
    protected:
        // A fresh manager per test, separate from the blueprint manager's element ids.
        IDManager<unsigned int> ids;
    };

    TEST_F(IDManagerTest, GivenBackIdsAreHandedOutAgainSmallestFirst)
    {
        EXPECT_EQ(ids.GenerateID(), 1u);
        EXPECT_EQ(ids.GenerateID(), 2u);
        EXPECT_EQ(ids.GenerateID(), 3u);
        // Giving back 2 makes it the smallest free id, so it comes out before 4.
        ids.RetrieveID(2);
        EXPECT_EQ(ids.GenerateID(), 2u);
        EXPECT_EQ(ids.GenerateID(), 4u);

        // Only giving back logs; handing out ids writes no line.
        const auto lines = VantorTest::Log().Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].Logger, "App");
        EXPECT_EQ(lines[0].Level, spdlog::level::info);
        EXPECT_EQ(lines[0].Message, "Retrieved ID 2");
    }

    TEST_F(IDManagerTest, GivingBackAFreeIdWarnsAndChangesNothing)
    {
        ids.GenerateID();
        ids.GenerateID();
        ids.RetrieveID(1);
        // Each repeat warns and leaves both lists as they were, so 1 and then 3 come next.
        ids.RetrieveID(1);     // already given back
        ids.RetrieveID(30000); // never handed out
        EXPECT_EQ(Warnings(), (std::vector<std::string>{"BlueprintManager::RetrieveID - ID 1 is already used!",
                                                         "BlueprintManager::RetrieveID - ID 30000 is already used!"}));
        EXPECT_EQ(ids.GenerateID(), 1u);
        EXPECT_EQ(ids.GenerateID(), 3u);
    }

    TEST_F(IDManagerTest, AnIdFoundInUseIsHandedOutWithAWarningAndStaysFree)
    {
        // Marks 1 as used while it is still at the front of FreeIDs.
        ids.UsedIDs.insert(1); // the two lists disagree
        EXPECT_EQ(ids.GenerateID(), 1u);
        EXPECT_EQ(Warnings(), std::vector<std::string>{"BlueprintManager::NewID - id 1 already used"});
        // On this path 1 is not taken out of FreeIDs; it is still the first free id.
        EXPECT_EQ(ids.FreeIDs.front(), 1u);
    }

    TEST_F(IDManagerTest, ExhaustedRangeGivesZeroWithAnError)
    {
        unsigned int last = 0;
        // 32777 calls use up the whole range, ids 1 to 32777.
        for (unsigned int i = 0; i < 32777; ++i)
            last = ids.GenerateID();
        EXPECT_EQ(last, 32777u);
        EXPECT_TRUE(ids.FreeIDs.empty());
        EXPECT_EQ(ids.GenerateID(), 0u);
        EXPECT_EQ(Errors(), std::vector<std::string>{"BlueprintManager::NewID - no free id left"});
        // After exhaustion, an id given back is the only free one and is handed out next.
        ids.RetrieveID(7);
        EXPECT_EQ(ids.GenerateID(), 7u);
    }

    // A reset frees every id at once, whatever was handed out or given back,
    // without a line per id; ids are then handed out from 1 again.
    TEST_F(IDManagerTest, ResetFreesEveryIdSilently)
    {
        // Each case hands out ids, gives some back, then resets the manager.
        struct Case
        {
            const char* Name;
            unsigned int HandedOut;
            std::vector<unsigned int> GivenBack;
        };
        const Case cases[] = {
            {"Fresh", 0, {}},
            {"SomeInOrder", 935, {}},
            {"WithGaps", 40, {3, 17, 40}},
            {"Exhausted", 32777, {1, 32777}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.Name);
            IDManager<unsigned int> manager;
            for (unsigned int i = 0; i < c.HandedOut; ++i)
                manager.GenerateID();
            for (unsigned int id : c.GivenBack)
                manager.RetrieveID(id);
            // Cleared so the check below sees only what Reset logs.
            VantorTest::Log().Clear();
            manager.Reset();
            EXPECT_TRUE(VantorTest::Log().Lines().empty());
            EXPECT_TRUE(manager.UsedIDs.empty());
            ASSERT_EQ(manager.FreeIDs.size(), 32777u);
            // FreeIDs is refilled in ascending order, from 1 to 32777.
            EXPECT_TRUE(std::is_sorted(manager.FreeIDs.begin(), manager.FreeIDs.end()));
            EXPECT_EQ(manager.FreeIDs.front(), 1u);
            EXPECT_EQ(manager.FreeIDs.back(), 32777u);
            EXPECT_EQ(manager.GenerateID(), 1u);
            EXPECT_EQ(manager.GenerateID(), 2u);
        }
    }
}

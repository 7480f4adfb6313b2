#include "BlueprintTestSupport.h"

#include "Vantor/Utilities/IDManager.h"

using Vantor::Utilities::IDManager;

namespace BlueprintTest
{
    class IDManagerTest : public Fixture
    {
    protected:
        IDManager<unsigned int> ids;
    };

    TEST_F(IDManagerTest, GivenBackIdsAreHandedOutAgainSmallestFirst)
    {
        EXPECT_EQ(ids.GenerateID(), 1u);
        EXPECT_EQ(ids.GenerateID(), 2u);
        EXPECT_EQ(ids.GenerateID(), 3u);
        ids.RetrieveID(2);
        EXPECT_EQ(ids.GenerateID(), 2u);
        EXPECT_EQ(ids.GenerateID(), 4u);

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
        ids.RetrieveID(1);     // already given back
        ids.RetrieveID(30000); // never handed out
        EXPECT_EQ(Warnings(), (std::vector<std::string>{"BlueprintManager::RetrieveID - ID 1 is already used!",
                                                         "BlueprintManager::RetrieveID - ID 30000 is already used!"}));
        EXPECT_EQ(ids.GenerateID(), 1u);
        EXPECT_EQ(ids.GenerateID(), 3u);
    }

    TEST_F(IDManagerTest, AnIdFoundInUseIsHandedOutWithAWarningAndStaysFree)
    {
        ids.UsedIDs.insert(1); // the two lists disagree
        EXPECT_EQ(ids.GenerateID(), 1u);
        EXPECT_EQ(Warnings(), std::vector<std::string>{"BlueprintManager::NewID - id 1 already used"});
        EXPECT_EQ(ids.FreeIDs.front(), 1u);
    }

    TEST_F(IDManagerTest, ExhaustedRangeGivesZeroWithAnError)
    {
        unsigned int last = 0;
        for (unsigned int i = 0; i < 32777; ++i)
            last = ids.GenerateID();
        EXPECT_EQ(last, 32777u);
        EXPECT_TRUE(ids.FreeIDs.empty());
        EXPECT_EQ(ids.GenerateID(), 0u);
        EXPECT_EQ(Errors(), std::vector<std::string>{"BlueprintManager::NewID - no free id left"});
        ids.RetrieveID(7);
        EXPECT_EQ(ids.GenerateID(), 7u);
    }
}

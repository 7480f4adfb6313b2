// A "Script" member names a blueprint loaded from the project's files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SerializationSupport.h"

using namespace Vantor::ECS;

namespace
{
    class BlueprintReference : public SerializationTest::Fixture
    {
    };
}

// Of the three files, only Player.json becomes a blueprint; the corrupted text file gives a
// warning, and the global-variables file is not counted.
TEST_F(BlueprintReference, ScriptResolvesBlueprintsLoadedFromTheProjectFolder)
{
    namespace fs = std::filesystem;
    const fs::path project = VantorTest::MakeTempDir("blueprint-ref");
    fs::create_directory(project / "Blueprints");
    std::ofstream(project / "Blueprints" / "Player.json")
        << R"({"Metadata": {"Type": "Blueprint"}, "Name": "PlayerBP", "Variables": [], "Graphs": []})";
    std::ofstream(project / "Blueprints" / "_var_meta.json") << R"({"Metadata": {"Type": "GlobalVariables"}})";
    std::ofstream(project / "Blueprints" / "notes.txt") << "not a blueprint";

    Vantor::g_BlueprintManager->Load(project);
    ASSERT_EQ(Vantor::g_BlueprintManager->Blueprints.size(), 1u);
    // The first blueprint loaded gets id 1, and the stored blueprint carries that same id.
    EXPECT_EQ(Vantor::g_BlueprintManager->GetBlueprintID("PlayerBP"), 1u);
    EXPECT_EQ(Vantor::g_BlueprintManager->GetBlueprint(1)->ID, 1u);
    const std::vector<std::string> warnings = Warnings();
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), "notes.txt is corrupted! Blueprint not loaded"),
              warnings.end());
    // The id drawn for the corrupted file is handed out again next.
    EXPECT_EQ(Vantor::g_BlueprintManager->BlueprintIDs.GenerateID(), 2u);

    Entity entity("Hero");
    // A Script names its blueprint by name; reading resolves "PlayerBP" to id 1, and writing turns
    // the id back into the name.
    ASSERT_TRUE(Read(R"({"Script": {"BlueprintName": "PlayerBP"}})", entity));
    EXPECT_EQ(entity.GetComponent<Script>()->blueprint, 1u);
    rapidjson::Document document;
    document.Parse(Write(entity).c_str());
    EXPECT_EQ(SerializationTest::Compact(document["Script"]), R"({"BlueprintName":"PlayerBP"})");
}

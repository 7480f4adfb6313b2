#include <cstring>
#include <string>

#include "Vantor/Animation/AnimationManager.h"
#include "Vantor/Blueprint/Blueprint.h"
#include "Vantor/Blueprint/BlueprintManager.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "editor_assets/AssetManagerTest.h"

namespace
{
    using namespace AssetTest;
    using Materials = Vantor::System::ResourceManager<gv::Material, std::string>;

    // Copies the object's raw bytes. For a pointer this is the address itself, so the material row
    // expects the payload to carry the Material pointer, not the material's contents.
    template <typename T>
    std::string Bytes(const T& value)
    {
        return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
    }

    class PayloadTest : public AssetManagerTest
    {
    protected:
        // Clearing the materials before the base TearDown keeps "Rock" from carrying over into the
        // next test.
        void TearDown() override
        {
            Materials::Clear();
            AssetManagerTest::TearDown();
        }
    };
}

TEST_F(PayloadTest, GridItemsOfferTheirPayloads)
{
    ASSERT_NE(Project().CreateScene("Start"), nullptr);
    const Vantor::BlueprintID blueprint = Vantor::g_BlueprintManager->BlueprintIDs.GenerateID();
    Vantor::g_BlueprintManager->Blueprints[blueprint] = std::make_unique<Vantor::Blueprint>(blueprint, "Walker");
    const Vantor::AnimationGroupID group = Vantor::System::g_AnimationManager->CreateAnimationGroup("Hero");
    gv::Material* rock = Materials::Create("Rock");

    struct Row
    {
        const char* Section;
        const char* Item;
        const char* Type;
        std::string Data;
    };
    // The scene payload is the name with its terminating null byte: five characters plus one,
    // hence the length 6.
    const Row rows[] = {
        {.Section = "Scenes", .Item = "Start", .Type = "SCENE_REF", .Data = std::string("Start", 6)},
        {.Section = "Blueprints", .Item = "Walker", .Type = "ADD_BLUEPRINT", .Data = Bytes(blueprint)},
        {.Section = "Animations", .Item = "Hero", .Type = "ADD_ANIMATION", .Data = Bytes(group)},
        {.Section = "Materials", .Item = "Rock", .Type = "MATERIAL_REF", .Data = Bytes(rock)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.Section);
        OpenSection(row.Section);
        std::string type, data;
        // The payload is read inside the callback, while the drag is still in progress. Once the
        // drag ends, ImGui::GetDragDropPayload returns null, and type and data would stay empty.
        ASSERT_TRUE(Rig.DragTo(kWindow, std::string(row.Item) + "#image", ImVec2(1150.0f, 650.0f), Body, [&] {
            if (const ImGuiPayload* payload = ImGui::GetDragDropPayload())
            {
                type = payload->DataType;
                data.assign(static_cast<const char*>(payload->Data), static_cast<size_t>(payload->DataSize));
            }
        }));
        EXPECT_EQ(type, row.Type);
        EXPECT_EQ(data, row.Data);
    }
}

/*
 * Checks the exact JSON text a material writes, so key order, optional keys and float printing are
 * all pinned. Written serialises into a fresh value and prints it with four-space indentation. The
 * fixture opens a project whose folder is the base that map paths are cut against, and one test
 * drops the project to show the fallback.
 */
#include <gtest/gtest.h>

#include <string>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ProjectManager/ProjectManager.h"

namespace
{
    // The document only supplies the allocator; the value is never attached to it. The returned
    // string is a copy, so it outlives both.
    std::string Written(const gv::Material& material, const std::string& name)
    {
        rapidjson::Document document;
        rapidjson::Value object;
        material.Serialize(object, name, document.GetAllocator());
        rapidjson::StringBuffer buffer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent(' ', 4);
        object.Accept(writer);
        return buffer.GetString();
    }

    class MaterialSerializeTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A project with a Folder must exist before Serialize shortens map paths. TearDown
            // resets the manager so that later tests see no project.
            Vantor::System::g_ProjectManager = Vantor::CreateScope<Vantor::System::ProjectManager>();
            Vantor::System::g_ProjectManager->CurrentProject = Vantor::CreateScope<Vantor::System::Project>();
            Vantor::System::g_ProjectManager->CurrentProject->Folder = "/games/Orlinde/";
        }
        void TearDown() override { Vantor::System::g_ProjectManager.reset(); }
    };
}

TEST_F(MaterialSerializeTest, DefaultMaterialWithMaps)
{
    // The albedo path lies under the project folder and is written as res/wall.png. The normal
    // path does not, and only its file name blue.png is written. No container and slice -1 keep GL
    // out of this test.
    gv::SBTexture2D albedo(nullptr, -1.0f, "/games/Orlinde/res/wall.png");
    gv::SBTexture2D normal(nullptr, -1.0f, "../res/blue.png");
    gv::Material material;
    material.AlbedoMap = &albedo;
    material.NormalMap = &normal;
    material.Transparency = 0.25f;
    material.Emissive = 0.1f;
    material.IsTransparent = true; // never written
    material.CastShadow = false;
    // The name PARTICLE_DEFAULT adds "Default File": true. Emissive 0.1f prints as the double
    // nearest that float, 0.10000000149011612, while 0.25 and 0.5 are exact in binary and print
    // short.
    EXPECT_EQ(Written(material, "PARTICLE_DEFAULT"), "{\n"
                                                     "    \"Name\": \"PARTICLE_DEFAULT\",\n"
                                                     "    \"Default File\": true,\n"
                                                     "    \"Albedo Map\": \"res/wall.png\",\n"
                                                     "    \"Normal Map\": \"blue.png\",\n"
                                                     "    \"Transparency\": 0.25,\n"
                                                     "    \"Emissive\": 0.10000000149011612,\n"
                                                     "    \"Roughness\": 0.5,\n"
                                                     "    \"Metalness\": 0.5,\n"
                                                     "    \"Cast Shadow\": false\n"
                                                     "}");
}

// A name without DEFAULT and no maps gives neither the Default File key nor any map keys, only the
// five scalar members.
TEST_F(MaterialSerializeTest, PlainMaterialWithoutMaps)
{
    gv::Material material;
    EXPECT_EQ(Written(material, "Stone"), "{\n"
                                          "    \"Name\": \"Stone\",\n"
                                          "    \"Transparency\": 1.0,\n"
                                          "    \"Emissive\": 0.0,\n"
                                          "    \"Roughness\": 0.5,\n"
                                          "    \"Metalness\": 0.5,\n"
                                          "    \"Cast Shadow\": true\n"
                                          "}");
    // Without an open project a map is written as its file name.
    Vantor::System::g_ProjectManager.reset();
    gv::SBTexture2D emissive(nullptr, -1.0f, "/games/Orlinde/res/glow.png");
    material.EmissiveMap = &emissive;
    // xDEFAULTx still gets "Default File": true, so the name only has to contain DEFAULT. With no
    // project, the emissive map keeps just its file name.
    EXPECT_NE(Written(material, "xDEFAULTx").find("\"Default File\": true,\n    \"Emissive Map\": \"glow.png\","),
              std::string::npos);
}

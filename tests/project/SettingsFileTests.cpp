/*
 * Tests how the project reads and writes its settings files. It covers the material table, the
 * sound table and folder, global variables, the camera and the grid. Most tests are table-driven:
 * each Case gives files to write into a fresh project folder, one load step, the exact warnings it
 * must log, and an optional check of the resulting global state. RunCase rebuilds every global it
 * touches before each case, so one case's registrations or values never reach the next. The camera
 * tests also check byte-exact output, an exact save-then-load round trip, and the one-time ".bak"
 * copy of a camera file the load did not read whole.
 */
#include "support/ProjectTestSupport.h"

#include <functional>

#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Vantor/AI/GridMesh.h"
#include "Vantor/Audio/AudioEngine.h"
#include "Vantor/Audio/SoundManager.h"
#include "Vantor/Blueprint/Utilities/VariableManager.h"
#include "Vantor/Graphics/Camera.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Utilities/TypeName.h"

namespace ProjectTest
{
    namespace
    {
        using Materials = Vantor::System::ResourceManager<gv::Material, std::string>;

        // Replaces every "{F}" by the project folder (with its trailing '/').
        std::string At(std::string text, const std::string& folder)
        {
            // The search resumes just past the inserted folder, so a folder path that itself
            // contains "{F}" is not replaced again. For example, "{F}Sounds" with folder "/t/P/"
            // gives "/t/P/Sounds".
            for (size_t at = text.find("{F}"); at != std::string::npos; at = text.find("{F}", at + folder.size()))
                text.replace(at, 3, folder);
            return text;
        }

        // Builds one material entry with the name under Metadata. The maps text is spliced in
        // directly before the fixed members, so it must end with ", ". The fixed Transparency 0.5
        // and Roughness 0.25 are the values the NoDefault check reads back.
        std::string Material(const std::string& name, const std::string& maps)
        {
            return R"({"Metadata": {"Name": ")" + name + R"("}, "Material": {)" + maps +
                   R"("Transparency": 0.5, "Emissive": 0.0, "Roughness": 0.25, "Metalness": 0.0, )"
                   R"("Is Transparent": true, "Cast Shadow": false}})";
        }
        // Names the three images RunCase copies into every case's "res" folder, so all three
        // textures can load.
        const std::string AllMaps = R"("Albedo Map": "white.png", "Emissive Map": "black.png", "Normal Map": "normal.png", )";

        // Every member is present, so only entries a case deliberately leaves incomplete produce
        // Missing warnings.
        std::string Sound(const std::string& name, const std::string& file)
        {
            return R"({"SoundName": ")" + name + R"(", "FileName": ")" + file +
                   R"(", "SoundBus": "SFX", "Is3D": false, "IsLooped": false, "IsStreaming": false, "IsPreloaded": true})";
        }

        struct Case
        {
            // Used as the case's folder name under m_Dir, as the project name and as the trace
            // label. Within one table the names must differ, because fs::copy_file with default
            // options fails when the image already exists.
            const char* Name;
            // Written after the images are copied, with each path relative to the project folder.
            std::map<std::string, std::string> Files; // path inside the project -> text
            // Called once, after the log is cleared, so only warnings from this step are compared.
            std::function<void(Vantor::System::Project&)> Run;
            // Compared with EXPECT_EQ, so both the count and the order of the warnings must match
            // exactly.
            std::vector<std::string> Warnings; // in order; "{F}" is the project folder
            // Optional; gets the same folder string used to expand the warnings. A nullptr skips
            // the state check.
            std::function<void(const std::string& folder)> Check;
        };

        class SettingsFiles : public ProjectFixture
        {
        protected:
            // Recreates each global the loaders write to: the probe system, the material registry,
            // the audio engine, the sound manager, the variable manager, the camera and the grid
            // mesh. This way every case starts from default values, such as camera FOV 60 or grid
            // rows 4.
            void RunCase(const Case& c)
            {
                // Labels every failure inside this call with the case name, since several cases
                // share one TEST_F.
                SCOPED_TRACE(c.Name);
                ProbeSystem::Reset();
                Materials::Clear();
                Vantor::Audio::AudioEngine::CreateInstance();
                Vantor::Audio::g_SoundManager = Vantor::CreateScope<Vantor::Audio::SoundManager>();
                Vantor::g_VariableManager = Vantor::CreateScope<Vantor::VariableManager>();
                Vantor::Graphics::g_Camera = Vantor::CreateScope<Vantor::Graphics::Camera>();
                Vantor::AI::g_GridMesh = Vantor::CreateScope<Vantor::AI::GridMesh>();

                const fs::path folder = m_Dir / c.Name;
                fs::create_directories(folder / "res");
                // Material tables name images such as "white.png" relative to the project's "res"
                // folder. That is why loaded texture names read folder + "res/white.png".
                for (const char* image : {"white.png", "black.png", "normal.png"})
                    fs::copy_file(fs::path(VantorTest::SourceDir()) / "Orlinde" / "res" / image, folder / "res" / image);
                for (const auto& [path, text] : c.Files)
                    WriteFile(folder / path, text);

                // Material images are looked up in the open project's folder.
                Manager().CurrentProject = Vantor::CreateScope<Vantor::System::Project>(c.Name);
                // Taken back through Current(), so the load runs on the same project object the
                // manager now holds.
                Vantor::System::Project& project = Current();
                project.SetFolder(folder);
                // Read back from project.Folder rather than from folder, so the expected texts use
                // the form the project stores, with its trailing '/'.
                const std::string base = project.Folder.string();
                // Drops the messages logged while setting up, so the comparison below sees only
                // what Run logs.
                VantorTest::Log().Clear();
                c.Run(project);

                std::vector<std::string> expected;
                for (const std::string& warning : c.Warnings)
                    expected.push_back(At(warning, base));
                EXPECT_EQ(Warnings(), expected);
                if (c.Check)
                    c.Check(base);
            }
        };
    }

    // Covers a missing table, a wrong Metadata type, a table without "DEFAULT", a "DEFAULT" placed
    // last, a missing image, and a broken list.
    TEST_F(SettingsFiles, MaterialTable)
    {
        const std::string file = "Materials/_materials.json";
        auto load = [](Vantor::System::Project& p) { p.LoadMaterial(); };
        // The opening of a table of type Material; each case appends its entries and closes with
        // "]}".
        const std::string head = R"({"Metadata": {"Type": "Material"}, "Materials": [)";
        // The warnings a case lists are checked against every case's log. For example, NoDefault
        // only warns, yet it still registers Rock with all its values.
        const Case cases[] = {
            {"MissingTable", {}, load,
             {"JsonSerialzier::GetJson - path : {F}Materials/_materials.json does not exist!",
              "Project::LoadMaterial - Unable to load materials."},
             [](const std::string&) { EXPECT_TRUE(Materials::Registry().empty()); }},
            {"WrongType", {{file, R"({"Metadata": {"Type": "SoundMeta"}, "Materials": []})"}}, load,
             {"Project::LoadMaterial - Invalid metatype : SoundMeta"}, nullptr},
            {"NoDefault", {{file, head + Material("Rock", AllMaps) + "]}"}}, load,
             {"Project::LoadMaterial - There is no default material."},
             [](const std::string& folder) {
                 gv::Material* rock = Materials::Get("Rock");
                 ASSERT_NE(rock, nullptr);
                 ASSERT_NE(rock->AlbedoMap, nullptr);
                 // The texture name is the project folder joined with "res/" and the file named in
                 // the table.
                 EXPECT_EQ(rock->AlbedoMap->name, folder + "res/white.png");
                 EXPECT_EQ(rock->Transparency, 0.5f);
                 EXPECT_EQ(rock->Roughness, 0.25f);
                 EXPECT_TRUE(rock->IsTransparent);
                 EXPECT_FALSE(rock->CastShadow);
             }},
            // "DEFAULT" standing last still fills the textures of those before
            // it; it keeps its own missing one empty.
            {"DefaultLast",
             {{file, head + Material("Rock", R"("Albedo Map": "white.png", )") + ", " +
                         R"({"Metadata": {"Name": "Bare"}}, )" +
                         Material("DEFAULT", R"("Albedo Map": "white.png", "Emissive Map": "black.png", )") + "]}"}},
             load,
             {Missing("Emissive Map", "std::string"), Missing("Normal Map", "std::string"),
              Missing("Material", Vantor::TypeName<gv::Material>()), Missing("Normal Map", "std::string")},
             [](const std::string& folder) {
                 // In DefaultLast the four Missing warnings follow the file's order: Rock lacks
                 // Emissive and Normal Map, Bare lacks "Material", and DEFAULT lacks Normal Map.
                 gv::Material* fallback = Materials::Get("DEFAULT");
                 gv::Material* rock = Materials::Get("Rock");
                 gv::Material* bare = Materials::Get("Bare");
                 ASSERT_TRUE(fallback && rock && bare);
                 EXPECT_EQ(fallback->NormalMap, nullptr);
                 // The gap is filled with the very same texture object DEFAULT holds, not with a
                 // second load.
                 EXPECT_EQ(rock->EmissiveMap, fallback->EmissiveMap);
                 EXPECT_EQ(rock->EmissiveMap->name, folder + "res/black.png");
                 // Rock's Normal Map stays empty because DEFAULT has none to lend either.
                 EXPECT_EQ(rock->NormalMap, nullptr);
                 EXPECT_EQ(bare->AlbedoMap, fallback->AlbedoMap);
                 EXPECT_EQ(bare->Roughness, 0.5f); // a material without "Material" keeps its defaults
             }},
            {"MissingImage", {{file, head + Material("DEFAULT", R"("Albedo Map": "gone.png", "Emissive Map": "black.png", "Normal Map": "normal.png", )") + "]}"}},
             load, {"Material::DeserializeMaterialTexture - Unable to load texture for Albedo Map : gone.png"},
             [](const std::string&) { EXPECT_EQ(Materials::Get("DEFAULT")->AlbedoMap, nullptr); }},
            // A structural error stops the list: no nameless material is made
            // from the entries behind it.
            {"BrokenList",
             {{file, head + Material("DEFAULT", AllMaps) + R"(, {"Name": "NoMetadata"}, )" +
                         Material("Sand", AllMaps) + "]}"}},
             load,
             {Missing("Name", "std::string"),
              "Project::LoadMaterial - Invalid structure in {F}Materials/_materials.json: the rest of the list is "
              "skipped"},
             [](const std::string&) {
                 // The entry without Metadata warns only about "Name", then stops the list. Sand,
                 // which comes after it, is never registered.
                 std::vector<std::string> names;
                 for (const auto& [name, material] : Materials::Registry())
                     names.push_back(name);
                 EXPECT_EQ(names, std::vector<std::string>{"DEFAULT"});
             }},
        };
        // The cases run in order through RunCase, which resets all state between them.
        for (const Case& c : cases)
            RunCase(c);
    }

    TEST_F(SettingsFiles, SoundTableAndFolder)
    {
        const std::string file = "Sounds/_sound_meta.json";
        auto load = [](Vantor::System::Project& p) { p.LoadAudio(); };
        const std::string head = R"({"Metadata": {"Type": "SoundMeta"}, "Sounds": [)";
        // A reference to the global pointer itself, so each check sees the SoundManager that
        // RunCase created for that case.
        auto& registry = Vantor::Audio::g_SoundManager;
        // NoSoundsFolder expects two spaces in "File Type -  Not Found!": with the metadata file
        // missing, the type reads as empty text.
        const Case cases[] = {
            // The folder scan runs whatever the table said, and only the three
            // spellings of the extensions count.
            {"WrongTypeStillScans",
             {{file, R"({"Metadata": {"Type": "Sound"}, "Sounds": []})"}, {"Sounds/a.wav", ""}, {"Sounds/b.WAV", ""},
              {"Sounds/c.mp3", ""}, {"Sounds/d.MP3", ""}, {"Sounds/e.Wav", ""}, {"Sounds/f.ogg", ""}},
             load, {"File Type - Sound Not Found!"},
             [&](const std::string& folder) {
                 // The table's type is rejected, so no sound is registered. Only a.wav, b.WAV and
                 // c.mp3 are accepted from the folder; d.MP3, e.Wav and f.ogg are not.
                 EXPECT_TRUE(registry->SoundNames.empty());
                 EXPECT_EQ(registry->SoundFiles, (std::vector<std::string>{folder + "Sounds/a.wav", folder + "Sounds/b.WAV",
                                                                           folder + "Sounds/c.mp3"}));
             }},
            {"MissingMembersKeepDefaults", {{file, head + R"({"SoundName": "Hit"}]})"}}, load,
             {Missing("FileName", Vantor::TypeName<fs::path>()), Missing("SoundBus", "std::string"),
              Missing("Is3D", "bool"), Missing("IsLooped", "bool"), Missing("IsStreaming", "bool"),
              Missing("IsPreloaded", "bool")},
             [&](const std::string& folder) {
                 ASSERT_EQ(registry->SoundNames, std::vector<std::string>{"Hit"});
                 // Engine sounds are looked up by the ID the manager assigned to the name.
                 const auto& entry = Vantor::Audio::g_AudioEngine->Sounds.at(registry->SoundIDs.at("Hit"))->Entry;
                 // With no FileName, the path is only the Sounds folder itself.
                 EXPECT_EQ(entry.FilePath, fs::path(folder + "Sounds/"));
                 EXPECT_TRUE(entry.IsPreloaded);
                 EXPECT_FALSE(entry.Is3D);
             }},
            {"BrokenList", {{file, head + Sound("Hit", "hit.wav") + ", 5, " + Sound("Late", "late.wav") + "]}"}}, load,
             {Missing("SoundName", "std::string"), Missing("FileName", Vantor::TypeName<fs::path>()),
              Missing("SoundBus", "std::string"), Missing("Is3D", "bool"), Missing("IsLooped", "bool"),
              Missing("IsStreaming", "bool"), Missing("IsPreloaded", "bool"),
              "Project::LoadAudio - Invalid structure in {F}Sounds/_sound_meta.json: the rest of the list is skipped"},
             [&](const std::string&) {
                 // The bare number 5 produces a Missing warning for every member, then the
                 // structural warning. "Late" after it is never read.
                 EXPECT_EQ(registry->SoundNames, std::vector<std::string>{"Hit"});
                 EXPECT_EQ(Vantor::Audio::g_AudioEngine->Sounds.size(), 1u);
             }},
            {"NoSoundsFolder", {}, load,
             {"JsonSerialzier::GetJson - path : {F}Sounds/_sound_meta.json does not exist!",
              Missing("Type", "std::string"), "File Type -  Not Found!",
              "Project::LoadAudio - Unable to open folder {F}Sounds"},
             [&](const std::string&) { EXPECT_TRUE(registry->SoundFiles.empty()); }},
        };
        for (const Case& c : cases)
            RunCase(c);
    }

    // A sound already registered keeps its first registration; its file is
    // still offered by the folder scan.
    TEST_F(SettingsFiles, ARegisteredSoundKeepsItsId)
    {
        // This test calls LoadAudio on a local project directly, without RunCase or making it
        // current.
        const fs::path folder = m_Dir / "P";
        WriteFile(folder / "Sounds" / "_sound_meta.json",
                  R"({"Metadata": {"Type": "SoundMeta"}, "Sounds": [)" + Sound("Hit", "hit.wav") + ", " +
                      Sound("Miss", "miss.wav") + "]}");
        WriteFile(folder / "Sounds" / "hit.wav", "");
        auto& registry = *Vantor::Audio::g_SoundManager;
        // Registers "Hit" in advance under ID 41, as if an earlier load had done so.
        registry.SoundIDs.emplace("Hit", 41);
        registry.SoundNames.push_back("Hit");
        Vantor::System::Project project("P");
        project.SetFolder(folder);
        project.LoadAudio();
        EXPECT_EQ(registry.SoundIDs.at("Hit"), 41);
        // "Miss" is appended after the existing "Hit", and "Hit" is not listed twice.
        EXPECT_EQ(registry.SoundNames, (std::vector<std::string>{"Hit", "Miss"}));
        // Only one engine sound is expected, so the second "Hit" entry adds none.
        EXPECT_EQ(Vantor::Audio::g_AudioEngine->Sounds.size(), 1u);
        // The scan lists only hit.wav, because miss.wav was never written to disk.
        EXPECT_EQ(registry.SoundFiles, std::vector<std::string>{project.Folder.string() + "Sounds/hit.wav"});
    }

    TEST_F(SettingsFiles, GlobalVariables)
    {
        const std::string file = "Blueprints/_var_meta.json";
        auto load = [](Vantor::System::Project& p) { p.LoadVariables(); };
        const std::string head = R"({"Metadata": {"Type": "GlobalVariables"}, "GlobalVariables": [)";
        // Reads the global each time, so each check sees the manager that RunCase made for its
        // case.
        auto variables = [] { return Vantor::g_VariableManager.get(); };
        const Case cases[] = {
            {"WrongType", {{file, R"({"Metadata": {"Type": "Variables"}, "GlobalVariables": []})"}}, load,
             {"File Type - Variables Not Found!"}, nullptr},
            {"DuplicateAndMissingData",
             {{file, head + R"({"Name": "A", "Data": {"VarType": 3, "VarData": 5}}, )" +
                         R"({"Name": "A", "Data": {"VarType": 5, "VarData": 1.5}}, {"Name": "B"}]})"}},
             load,
             {"Unable to load Global Variable A: Variable already exists!",
              Missing("Data", Vantor::TypeName<Vantor::VariableData>())},
             [&](const std::string&) {
                 ASSERT_NE(variables()->GetGlobalVariable("A"), nullptr);
                 // The second "A" is refused with a warning, and the first one's value, the int32
                 // 5, is kept.
                 EXPECT_TRUE(variables()->GetGlobalVariable("A")->Value == Vantor::VariableData(int32_t{5}).Value);
                 ASSERT_NE(variables()->GetGlobalVariable("B"), nullptr);
                 // "B" has no Data, yet it is still registered as a Bool whose value equals
                 // VariableData(true).
                 EXPECT_EQ(variables()->GetGlobalVariable("B")->Type, Vantor::PinType::Bool);
                 EXPECT_TRUE(variables()->GetGlobalVariable("B")->Value == Vantor::VariableData(true).Value);
             }},
            {"BrokenList",
             {{file, head + R"({"Name": "A", "Data": {"VarType": 3, "VarData": 5}}, [1, 2], {"Name": "C"}]})"}}, load,
             {Missing("Name", "std::string"), Missing("Data", Vantor::TypeName<Vantor::VariableData>()),
              "Project::LoadVariables - Invalid structure in {F}Blueprints/_var_meta.json: the rest of the list is "
              "skipped"},
             [&](const std::string&) {
                 // The [1, 2] entry warns about both Name and Data, then stops the list. "C" is
                 // never read, and no variable with an empty name is made.
                 EXPECT_EQ(variables()->GlobalVariables.size(), 1u);
                 EXPECT_EQ(variables()->GetGlobalVariable(""), nullptr);
             }},
        };
        for (const Case& c : cases)
            RunCase(c);
    }

    TEST_F(SettingsFiles, CameraAndGrid)
    {
        // Both lambdas read the globals on each call, so checks see the objects that RunCase made
        // for the current case.
        auto camera = [] { return Vantor::Graphics::g_Camera.get(); };
        auto grid = [] { return Vantor::AI::g_GridMesh.get(); };
        auto loadCamera = [](Vantor::System::Project& p) { p.LoadCamera(); };
        auto loadGrid = [](Vantor::System::Project& p) { p.LoadGrid(); };
        const Case cases[] = {
            // Without "Position" the reader stops there: what came before is
            // taken, every later number reads as missing.
            {"CameraWithoutPosition",
             {{"Camera/Camera.json",
               R"({"Metadata": {"Type": "Camera"}, "Camera": {"Mode": 0, "Aspect": 2.0, "FOV": 30.0, "NearClip": 1.0, )"
               R"("FarClip": 100.0, "Orientation": [0.5, 0.0, 0.0, 0.5], "vignette_radius": 5.0, )"
               R"("vignette_intensity": 0.5, "fogColor": [1.0, 1.0, 1.0], "fog_distance": 1.0, "fog_density": 1.0, )"
               R"("HDR_exposure": 1.0, "HDR_eyeAdaptation": 1.0, "HDR_eyeThreshold": 1.0, "HDR_colorScale": 2.0, )"
               R"("HDR_whitePoint": 2.0}})"}},
             loadCamera,
             {Missing("vignette_radius", "float"), Missing("vignette_intensity", "float"),
              Missing("fog_distance", "float"), Missing("fog_density", "float"), Missing("HDR_exposure", "float"),
              Missing("HDR_eyeAdaptation", "float"), Missing("HDR_eyeThreshold", "float"),
              Missing("HDR_colorScale", "float"), Missing("HDR_whitePoint", "float")},
             [&](const std::string&) {
                 // Mode 0 from the file maps to ORTHOGRAPHIC. Aspect and FarClip come before
                 // "Position", so they are taken from the file.
                 EXPECT_EQ(camera()->Mode, Vantor::Graphics::CameraMode::ORTHOGRAPHIC);
                 EXPECT_EQ(camera()->Aspect, 2.0f);
                 EXPECT_EQ(camera()->FarClip, 100.0f);
                 EXPECT_EQ(camera()->Position, glm::vec3(0.0f, 0.0f, 1.0f));
                 // The file's Orientation comes after the missing "Position" and is not taken: w
                 // keeps its default of 1. The expected warnings list the nine float members after
                 // it, but not Orientation or fogColor.
                 EXPECT_EQ(camera()->Orientation.w, 1.0f);
                 EXPECT_EQ(camera()->vignette_radius, 100.0f);
                 EXPECT_EQ(camera()->HDR_whitePoint, 1.0f);
             }},
            {"CameraOfAnotherType", {{"Camera/Camera.json", R"({"Metadata": {"Type": "Grid"}, "Camera": {"FOV": 1.0}})"}},
             loadCamera, {}, [&](const std::string&) { EXPECT_EQ(camera()->FOV, 60.0f); }},
            {"NoCameraFolder", {}, loadCamera, {}, nullptr},
            {"GridOfAnotherType",
             {{"Grid/Grid.json", R"({"Metadata": {"Type": "Camera"}, "Grid": {"Rows": 9, "Columns": 9}})"}}, loadGrid,
             {},
             [&](const std::string&) {
                 // A file of another type is not read, so rows keeps 4 and no cells are built. No
                 // warning is logged.
                 EXPECT_EQ(grid()->rows, 4);
                 EXPECT_TRUE(grid()->cells.empty());
             }},
            // A grid that is read is built at once, also with members missing.
            {"GridRebuiltAtOnce",
             {{"Grid/Grid.json", R"({"Metadata": {"Type": "Grid"}, "Grid": {"Grid Position": [1.0, 2.0, 3.0], )"
                                 R"("Cell Size": [0.5, 0.25], "Rows": 3}})"}},
             loadGrid, {Missing("Columns", "int")},
             [&](const std::string&) {
                 // The third number of "Grid Position" goes to position.z, and the second number
                 // of "Cell Size" goes straight to cellHalfSize.y.
                 EXPECT_EQ(grid()->position.z, 3.0f);
                 EXPECT_EQ(grid()->cellHalfSize.y, 0.25f);
                 ASSERT_EQ(grid()->cells.size(), 3u);
                 // Three rows are built, as the file asked, each with 4 cells, even though
                 // "Columns" was missing.
                 EXPECT_EQ(grid()->cells[0].size(), 4u);
             }},
        };
        for (const Case& c : cases)
            RunCase(c);
    }

    TEST_F(SettingsFiles, SaveCameraWritesTheFileByteForByte)
    {
        // The start values, except three whose shortest decimal form the
        // number writer may spell with a different last digit.
        auto& camera = *Vantor::Graphics::g_Camera;
        // Values exactly representable in binary (1.5, 0.25, 0.125), so their printed form is
        // fixed.
        camera.Aspect = 1.5f;
        camera.HDR_eyeAdaptation = 0.25f;
        camera.HDR_eyeThreshold = 0.125f;
        Vantor::System::Project project("P");
        project.SetFolder(m_Dir / "P");
        project.SaveCamera();
        // Floats are written widened to double, so 0.1f appears as 0.10000000149011612.
        // Indentation is four spaces, and integral floats keep ".0".
        const std::string expected = R"({
    "Metadata": {
        "Type": "Camera"
    },
    "Camera": {
        "Mode": 1,
        "Aspect": 1.5,
        "FOV": 60.0,
        "NearClip": 0.10000000149011612,
        "FarClip": 10000.0,
        "Position": [
            0.0,
            0.0,
            1.0
        ],
        "Orientation": [
            0.0,
            0.0,
            0.0,
            1.0
        ],
        "vignette_radius": 100.0,
        "vignette_intensity": 0.10000000149011612,
        "fogColor": [
            0.5,
            0.6000000238418579,
            0.699999988079071
        ],
        "fog_distance": 10.0,
        "fog_density": 0.009999999776482582,
        "HDR_exposure": 0.5,
        "HDR_eyeAdaptation": 0.25,
        "HDR_eyeThreshold": 0.125,
        "HDR_colorScale": 1.0,
        "HDR_whitePoint": 1.0
    }
})";
        // The camera is written to "Camera/Camera.json" under the project folder.
        EXPECT_EQ(ReadFile(m_Dir / "P" / "Camera" / "Camera.json"), expected);
        EXPECT_TRUE(Warnings().empty());
    }

    // Every field is set away from its default. The very small 1e-7 and the large 3e7 make any
    // loss in the float-to-text-to-float path show up.
    TEST_F(SettingsFiles, SavedCameraReadsBackUnchanged)
    {
        auto& camera = *Vantor::Graphics::g_Camera;
        camera.Mode = Vantor::Graphics::CameraMode::ORTHOGRAPHIC;
        camera.Aspect = 4.0f / 3.0f;
        camera.FOV = 71.3f;
        camera.NearClip = 0.03f;
        camera.FarClip = 1234.5f;
        camera.Position = {1.1f, -2.2f, 3.3f};
        camera.Orientation = glm::quat(0.7f, 0.1f, 0.2f, 0.3f);
        camera.vignette_radius = 0.7f;
        camera.vignette_intensity = 1e-7f;
        camera.fogColor = {0.1f, 0.2f, 0.3f};
        camera.fog_distance = 3.0e7f;
        camera.fog_density = 0.3f;
        camera.HDR_exposure = 1.9f;
        camera.HDR_eyeAdaptation = 0.33f;
        camera.HDR_eyeThreshold = 0.44f;
        camera.HDR_colorScale = 1.5f;
        camera.HDR_whitePoint = 11.0f;
        // A copy taken before saving, to compare each field after the reload.
        const Vantor::Graphics::Camera saved = camera;

        Vantor::System::Project project("P");
        project.SetFolder(m_Dir / "P");
        project.SaveCamera();
        // Resetting to defaults before the load means every equality below proves the value came
        // from the file.
        camera = Vantor::Graphics::Camera();
        project.LoadCamera();

        EXPECT_EQ(camera.Mode, saved.Mode);
        EXPECT_EQ(camera.Aspect, saved.Aspect);
        EXPECT_EQ(camera.FOV, saved.FOV);
        EXPECT_EQ(camera.NearClip, saved.NearClip);
        EXPECT_EQ(camera.FarClip, saved.FarClip);
        EXPECT_EQ(camera.Position, saved.Position);
        EXPECT_EQ(camera.Orientation, saved.Orientation);
        EXPECT_EQ(camera.vignette_radius, saved.vignette_radius);
        EXPECT_EQ(camera.vignette_intensity, saved.vignette_intensity);
        EXPECT_EQ(camera.fogColor, saved.fogColor);
        EXPECT_EQ(camera.fog_distance, saved.fog_distance);
        EXPECT_EQ(camera.fog_density, saved.fog_density);
        EXPECT_EQ(camera.HDR_exposure, saved.HDR_exposure);
        EXPECT_EQ(camera.HDR_eyeAdaptation, saved.HDR_eyeAdaptation);
        EXPECT_EQ(camera.HDR_eyeThreshold, saved.HDR_eyeThreshold);
        EXPECT_EQ(camera.HDR_colorScale, saved.HDR_colorScale);
        EXPECT_EQ(camera.HDR_whitePoint, saved.HDR_whitePoint);
        EXPECT_TRUE(Warnings().empty());
    }

    // A camera file the load did not read whole (cut short, of another type,
    // stopped at a value of the wrong kind) is kept as "Camera.json.bak" by
    // the first save over it, once; a whole one is not.
    TEST_F(SettingsFiles, ACameraFileReadInPartIsKeptByTheFirstSave)
    {
        // Kept says whether the first save must leave a ".bak" holding the loaded text.
        struct CameraFileCase
        {
            const char* Name;
            std::string Text;
            bool Kept;
        };
        const CameraFileCase cases[] = {
            {"cut short", R"({"Metadata": {"Type": "Camera"}, "Camera": {"Mode": 1, "Aspect": 1.5,)", true},
            {"another type", R"({"Metadata": {"Type": "Grid"}, "Camera": {"Mode": 1}})", true},
            {"text for a float", R"({"Metadata": {"Type": "Camera"}, "Camera": {"Mode": 1, "Aspect": "wide"}})", true},
            {"whole", "", false}, // the saved file, its "FOV" written as an integer
        };
        for (const CameraFileCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            const fs::path folder = m_Dir / c.Name;
            const fs::path file = folder / "Camera" / "Camera.json";
            Vantor::System::Project project("P");
            project.SetFolder(folder);
            std::string text = c.Text;
            // The "whole" case builds its text from a real save, then writes "FOV" as the integer
            // 60. The load must still count the file as read whole.
            if (text.empty())
            {
                project.SaveCamera();
                text = ReadFile(file);
                const std::string fov = "\"FOV\": 60.0";
                const size_t at = text.find(fov);
                // Stops the case if the substitution could not be made, since the text would then
                // not differ from a fresh save.
                ASSERT_NE(at, std::string::npos);
                text.replace(at, fov.size(), "\"FOV\": 60");
            }
            WriteFile(file, text);
            project.LoadCamera();
            // Clears the load's messages, so only the saves' warnings are compared below.
            VantorTest::Log().Clear();

            // Saving twice checks that only the first save after the load keeps a copy and warns.
            // The second save must neither warn again nor overwrite the ".bak".
            project.SaveCamera();
            project.SaveCamera();

            // In every case the saved file replaces the loaded text. In the "whole" case that text
            // differs only in its "60" for "FOV".
            EXPECT_NE(ReadFile(file), text);
            EXPECT_EQ(fs::exists(file.string() + ".bak"), c.Kept);
            if (!c.Kept)
            {
                EXPECT_TRUE(Warnings().empty()) << ::testing::PrintToString(Warnings());
                continue;
            }
            // The ".bak" holds the loaded text byte for byte.
            EXPECT_EQ(ReadFile(file.string() + ".bak"), text);
            // Exactly one warning, naming both the file and its ".bak" path.
            EXPECT_EQ(Warnings(), std::vector<std::string>{"Project::SaveCamera - " + file.string() +
                                                           " was not read whole: the original is kept as " +
                                                           file.string() + ".bak"});
        }
    }
}

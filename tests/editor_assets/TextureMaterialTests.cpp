/*
 * Tests drive the asset manager window's Textures and Materials sections through the headless
 * interface rig, then check the project's lists, the resource manager caches and the files on
 * disk. TextureSectionTest clears the slice cache before the base set-up and makes a Downloads
 * folder beside the project folder to import from. Import queues the file-dialog answer before it
 * clicks the menu entry, so the dialog finds that answer waiting. MaterialSectionTest's
 * CreateMaterial walks the create popup one step per frame. Both tear-downs clear the caches they
 * fill, so entries from one test cannot show up in the next.
 */
#include <algorithm>

#include "Platform/OpenGL/SparseBindlessTextureArray.h"
#include "Platform/OpenGL/Texture.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Utilities/FileSystem.h"
#include "Vantor/Utilities/FileUtilities.h"
#include "editor_assets/AssetManagerTest.h"
#include "support/GLTestWindow.h"
#include "support/TestImages.h"
#include "support/TestSupport.h"

namespace
{
    using namespace AssetTest;
    using Slices = Vantor::System::ResourceManager<gv::SBTexture2D, std::string>;
    using Materials = Vantor::System::ResourceManager<gv::Material, std::string>;

    // Registered during static initialisation, so every test in this file shares one GL
    // environment; SetUp checks HasGL before any texture work.
    VantorTest::GLEnvironment* const g_GL = VantorTest::AddGLEnvironment("editor_assets", true);

    // The exact filter list the Load Texture dialog request must carry; the comparison covers the
    // whole vector, so labels and order both count.
    const std::vector<Vantor::Utilities::FileFilter> kImageFilters{
        {"PNG (*.png)", "*.png"}, {"JPEG (*.jpg)", "*.jpg"}, {"BMP (*.bmp)", "*.bmp"}, {"All Files (*.*)", "*.*"}};

    class TextureSectionTest : public AssetManagerTest
    {
    protected:
        void SetUp() override
        {
            // A fatal failure here returns from SetUp and gtest skips the test body, so no test
            // runs without a context.
            ASSERT_TRUE(g_GL->HasGL()) << "no OpenGL 4.5 context";
            // Cleared before the base set-up so slices left by an earlier test cannot appear in
            // SliceNames or in the grid.
            Slices::Clear();
            AssetManagerTest::SetUp();
            // A sibling of the project folder, so its images lie outside the project and the
            // import has to copy them into res/.
            Outside = Folder.parent_path() / "Downloads";
            fs::create_directories(Outside);
        }

        void TearDown() override
        {
            Materials::Clear();
            Slices::Clear();
            AssetManagerTest::TearDown();
        }

        void Import(std::vector<fs::path> files)
        {
            // The answer must be queued before the click, because the menu entry opens the dialog
            // and reads the answer within that action.
            Answer(std::move(files));
            ChooseFromSectionMenu("Textures", " Load Texture ");
        }

        std::vector<std::string> SliceNames() const
        {
            std::vector<std::string> names;
            // Names come out in the registry's own order; the tests expect key order, so art/d.png
            // is listed before res/c.png even though c was imported first.
            for (const auto& [name, slice] : Slices::Registry())
                names.push_back(name);
            return names;
        }

        // Source folder for imports; it is created in SetUp and lies outside the project.
        fs::path Outside;
    };

    class MaterialSectionTest : public AssetManagerTest
    {
    protected:
        void TearDown() override
        {
            // Material tests create cache entries directly and through the popup, so the cache is
            // emptied before the base tear-down.
            Materials::Clear();
            AssetManagerTest::TearDown();
        }

        // Opens the create popup from the section's menu, types the name and presses the create button.
        void CreateMaterial(const char* name)
        {
            ASSERT_TRUE(Rig.Click(kWindow, "Materials", Body, ImGuiMouseButton_Right));
            // The ##Create suffix tells the menu entry apart from the popup's button, which shows
            // the same text and is clicked below.
            ASSERT_TRUE(Rig.Click("", "Create Material##Create", Body));
            // One settle lets the popup open before the test checks for it and types into it.
            Rig.Settle(Body);
            ASSERT_TRUE(Rig.WindowShown("Create Material"));
            TypeInto("Name", name);
            ASSERT_TRUE(Rig.Click("", "Create Material", Body));
            // The popup's reaction to the button, whether it creates a material or warns, only
            // shows after these frames.
            Rig.Settle(Body);
        }
    };
}

TEST_F(TextureSectionTest, ImportedImagesAreCopiedIntoResAndListedOnce)
{
    VantorTest::WriteImage((Outside / "a.png").string(), 4, 4, 4);
    VantorTest::WriteImage((Outside / "b.png").string(), 4, 4, 3, 1);
    Import({Outside / "a.png", Outside / "b.png"});

    // Both files come from one multi-select request, so importing two images opens the dialog
    // once.
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Kind, Vantor::Platform::DialogKind::OpenFiles);
    EXPECT_EQ(Requests[0].Filters, kImageFilters);
    EXPECT_TRUE(fs::is_regular_file(Folder / "res" / "a.png"));
    EXPECT_TRUE(fs::is_regular_file(Folder / "res" / "b.png"));
    const std::string res = Vantor::Utilities::NormalizeFolder(Folder.string()) + "res/";
    EXPECT_EQ(SliceNames(), (std::vector<std::string>{res + "a.png", res + "b.png"}));
    EXPECT_EQ(Project().Textures, (std::vector<std::string>{"a.png", "b.png"}));
    // The pending selection is emptied once the import is handled.
    EXPECT_TRUE(Window.chosenTexturePaths.empty());

    // Importing a.png again copies it again but adds neither a second list entry nor a second
    // slice.
    Import({Outside / "a.png"});
    EXPECT_EQ(Project().Textures, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(SliceNames().size(), 2u);

    OpenSection("Textures");
    EXPECT_EQ(Rig.CountItems(kWindow, "a.png"), 1u);
    // Grid entries are found by their label (a.png) or by their full slice path with the #image
    // suffix.
    EXPECT_EQ(Rig.CountItems(kWindow, res + "b.png#image"), 1u);
}

// A copy that fails part-way leaves the project's earlier copy byte for byte,
// with nothing beside it, and loads nothing.
TEST_F(TextureSectionTest, ACopyFailingPartWayLeavesTheEarlierCopy)
{
    fs::create_directories(Folder / "res");
    VantorTest::WriteImage((Folder / "res" / "a.png").string(), 4, 4, 4);
    VantorTest::WriteImage((Outside / "a.png").string(), 4, 4, 3, 1);
    // Snapshot of res/ taken before the import; a failed copy must leave it identical.
    const auto before = VantorTest::Tree(Folder / "res");
    VantorTest::Log().Clear();
    {
        // While this scope lives, writes are cut off after the limit, so the copy of the source
        // image fails part-way; the braces end the scope before the checks.
        const VantorTest::SaveFaultScope faults({.WriteLimit = 16});
        Import({Outside / "a.png"});
    }

    EXPECT_EQ(VantorTest::Tree(Folder / "res"), before);
    // Exactly one warning is expected, and it names the destination path and the system error.
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::warn),
              std::vector<std::string>{"AssetManagerWindow - Unable to write " + (Folder / "res" / "a.png").string() +
                                       ": No space left on device"});
    EXPECT_TRUE(SliceNames().empty());
    EXPECT_TRUE(Project().Textures.empty());
}

TEST_F(TextureSectionTest, OnlyAPathThatStartsWithTheProjectFolderLoadsInPlace)
{
    const std::string folder = Vantor::Utilities::NormalizeFolder(Folder.string());
    // A folder whose path holds the project folder's text further in.
    const fs::path lookalike = Outside / folder.substr(1) / "art";
    fs::create_directories(lookalike);
    fs::create_directories(Folder / "art");
    VantorTest::WriteImage((lookalike / "c.png").string(), 4, 4, 4);
    VantorTest::WriteImage((Folder / "art" / "d.png").string(), 4, 4, 4);
    Import({lookalike / "c.png", Folder / "art" / "d.png"});

    // The lookalike path only contains the project folder's text further in, so c.png is treated
    // as outside the project and copied.
    EXPECT_TRUE(fs::is_regular_file(Folder / "res" / "c.png"));
    // d.png already sits in the project, so it loads from art/ and no copy is made.
    EXPECT_FALSE(fs::exists(Folder / "res" / "d.png"));
    EXPECT_EQ(SliceNames(), (std::vector<std::string>{folder + "art/d.png", folder + "res/c.png"}));
    EXPECT_EQ(Project().Textures, (std::vector<std::string>{"c.png", "d.png"}));
}

TEST_F(TextureSectionTest, AnImageThatFailsToLoadIsNeitherListedNorAdded)
{
    WriteFile(Outside / "broken.png", "not an image");
    Import({Outside / "broken.png"});
    EXPECT_TRUE(SliceNames().empty());
    EXPECT_TRUE(Project().Textures.empty());

    // A slice-less entry made before (a material may point at it) stays.
    const std::string copy = Vantor::Utilities::NormalizeFolder(Folder.string()) + "res/broken.png";
    // Load on the copy path makes a cache entry even though the file cannot be decoded; the second
    // import must not replace or drop it.
    const gv::SBTexture2D* earlier = Slices::Load(copy);
    Import({Outside / "broken.png"});
    // Pointer equality shows the existing entry was kept, not recreated.
    EXPECT_EQ(Slices::Get(copy), earlier);
    EXPECT_TRUE(Project().Textures.empty());
}

TEST_F(MaterialSectionTest, CreatingWithoutADefaultMaterialWarnsAndCreatesNothing)
{
    // Clearing every material guarantees that no DEFAULT is cached when the popup runs.
    Materials::Clear();
    VantorTest::Log().Clear();
    CreateMaterial("Rock");
    EXPECT_EQ(Materials::Get("Rock"), nullptr);
    EXPECT_TRUE(Project().Materials.empty());
    // A failed create still resets the name field and closes the popup.
    EXPECT_TRUE(Window.newMaterialName.empty());
    EXPECT_FALSE(Rig.WindowShown("Create Material"));
    const auto warnings = VantorTest::Log().Messages(spdlog::level::warn);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "Unable to create material Rock - there is no default material to reference."),
              warnings.end());
}

TEST_F(MaterialSectionTest, ANewMaterialTakesTheDefaultMapsAndIsListed)
{
    // The new material takes its maps from the cached DEFAULT, so the base needs distinct map
    // pointers to compare against.
    gv::Material* base = Materials::Create("DEFAULT");
    gv::SBTexture2D albedo, emissive, normal;
    base->AlbedoMap = &albedo;
    base->EmissiveMap = &emissive;
    base->NormalMap = &normal;
    base->Roughness = 0.9f;
    CreateMaterial("Rock");

    const gv::Material* rock = Materials::Get("Rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->AlbedoMap, &albedo);
    EXPECT_EQ(rock->EmissiveMap, &emissive);
    EXPECT_EQ(rock->NormalMap, &normal);
    // Only the maps are copied; roughness takes the default-constructed value, not the base's 0.9.
    EXPECT_EQ(rock->Roughness, gv::Material().Roughness);
    EXPECT_EQ(Project().Materials, std::vector<std::string>{"Rock"});

    // A second material of that name changes nothing.
    Materials::Get("Rock")->AlbedoMap = nullptr;
    CreateMaterial("Rock");
    EXPECT_EQ(Materials::Get("Rock")->AlbedoMap, nullptr);
    EXPECT_EQ(Project().Materials, std::vector<std::string>{"Rock"});
    // Reset so the cached DEFAULT holds no pointers to these stack textures after the test
    // returns.
    base->AlbedoMap = base->EmissiveMap = base->NormalMap = nullptr;
}

TEST_F(MaterialSectionTest, EditTwiceGivesOneTabAndAClosedTabComesBack)
{
    Materials::Create("Rock");
    Materials::Create("Sand");
    OpenSection("Materials");
    const auto edit = [this](const char* material) {
        // Opening an editor switches to its tab, so each edit first returns to the Materials tab
        // to reach the item menu.
        ASSERT_TRUE(Rig.Click(kWindow, "Materials#tab", Body));
        ChooseFromItemMenu(material, "Edit");
    };
    edit("Rock");
    // The new tab is chosen and shows the material's editor.
    EXPECT_EQ(Rig.CountItems(kWindow, "Roughness##Rock"), 1u);
    edit("Rock");
    // Editing a material that is already open reuses its editor entry instead of adding a second
    // one.
    ASSERT_EQ(Window.materialEditors.size(), 1u);
    EXPECT_EQ(Window.materialEditors[0].Name, "Rock");
    EXPECT_EQ(Rig.CountItems(kWindow, "Rock#tab"), 1u);

    edit("Sand");
    ASSERT_EQ(Window.materialEditors.size(), 2u);
    // Marking the tab closed is enough; the next frames remove the entry from materialEditors.
    Window.materialEditors[0].Open = false;
    Rig.Settle(Body);
    ASSERT_EQ(Window.materialEditors.size(), 1u);
    EXPECT_EQ(Window.materialEditors[0].Name, "Sand");
    // A closed material can be edited again, which adds a fresh entry.
    edit("Rock");
    EXPECT_EQ(Window.materialEditors.size(), 2u);
}

TEST_F(MaterialSectionTest, TheEditorChangesTheCachedMaterial)
{
    gv::Material* rock = Materials::Create("Rock");
    OpenSection("Materials");
    ChooseFromItemMenu("Rock", "Edit");
    Rig.Settle(Body);
    // The editor writes straight into the cached material, so the pointer from Create sees each
    // change at once.
    ASSERT_TRUE(Rig.EnterValue(kWindow, "Roughness##Rock", "0.25", Body));
    EXPECT_FLOAT_EQ(rock->Roughness, 0.25f);
    ASSERT_TRUE(Rig.EnterValue(kWindow, "Metalness##Rock", "0.75", Body));
    EXPECT_FLOAT_EQ(rock->Metalness, 0.75f);
    ASSERT_TRUE(Rig.Click(kWindow, "Cast Shadow##Rock", Body));
    // One click turns shadows off, so a new material starts with CastShadow on.
    EXPECT_FALSE(rock->CastShadow);
}

TEST_F(TextureSectionTest, TheGridShowsEveryTextureButCubeMapsAndOpensPreviews)
{
    using Textures = Vantor::System::ResourceManager<gv::Texture, std::string>;
    {
        // The editor runs in Editor/, beside the repository's res/.
        VantorTest::WorkingDirectory editor(VantorTest::SourceDir() + "/Editor");
        // Init loads its icons by paths relative to Editor/, such as ../res/icons/JSONIcon.png;
        // the working directory is only changed for the length of this block.
        ASSERT_TRUE(editor.Ok);
        Window.Init();
    }
    EXPECT_NE(Window.jsonIcon, 0u);
    EXPECT_NE(Window.audioIcon, 0u);
    EXPECT_NE(Window.imageIcon, 0u);
    EXPECT_NE(Window.materialIcon, 0u);
    // No animation icon is loaded, so its id stays 0.
    EXPECT_EQ(Window.animationIcon, 0u);
    // Icons go into the Texture cache under their relative path, and the window keeps each one's
    // GL id.
    EXPECT_EQ(Textures::Get("../res/icons/JSONIcon.png")->id, Window.jsonIcon);
    // A cube map put straight into the cache; the grid must skip it.
    Textures::Registry().emplace(
        "sky.png", Vantor::CreateScope<gv::Texture>(4, 4, gv::TextureFormat::RGB8, gv::TextureType::CubeMap));
    VantorTest::WriteImage((Outside / "a.png").string(), 4, 4, 4);
    Import({Outside / "a.png"});

    OpenSection("Textures");
    EXPECT_EQ(Rig.CountItems(kWindow, "../res/icons/IMGicon.png#image"), 1u);
    EXPECT_EQ(Rig.CountItems(kWindow, "sky.png#image"), 0u);
    const std::string slice = Vantor::Utilities::NormalizeFolder(Folder.string()) + "res/a.png";
    EXPECT_EQ(Rig.CountItems(kWindow, slice + "#image"), 1u);

    // Open Image opens a window titled by the file name alone, for slices and for cached textures
    // alike.
    ChooseFromItemMenu(slice, "Open Image");
    EXPECT_TRUE(Rig.WindowShown("a.png"));
    ChooseFromItemMenu("../res/icons/IMGicon.png", "Open Image");
    EXPECT_TRUE(Rig.WindowShown("IMGicon.png"));
    // Only the images that were opened get windows.
    EXPECT_FALSE(Rig.WindowShown("JSONIcon.png"));
    // Removes the icons and the cube map from the shared Texture cache so later tests start
    // without them.
    Textures::Clear();
}

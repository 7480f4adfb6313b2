#pragma once

// Shared fixture of the project tests: one offscreen GL context and one main
// world (with a probe system that counts play) for the whole program, and per
// test a fresh set of every process-wide object that loading and playing a
// project talks to.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Vantor/ECS/ECSManager.h"
#include "Vantor/ECS/Entity.h"
#include "Vantor/ECS/System.h"
#include "Vantor/Project/Project.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

namespace ProjectTest
{
    namespace fs = std::filesystem;

    // True once the offscreen context is current and the texture-array
    // manager exists.
    bool HasGL();

    using VantorTest::ReadFile;
    using VantorTest::Tree;
    using VantorTest::WriteFile;

    // Copies the repository's default project into a fresh temporary folder
    // and returns the path of its project file.
    fs::path CopyOrlinde(const std::string& name);

    // A layer file holding one entity (with every Transform member) per name.
    std::string LayerText(uint64_t index, const std::vector<std::string>& entities);
    // A scene descriptor holding "Other": 1 besides its names, as a rename
    // of the scene and its folder "Scenes/<name>" writes it.
    std::string DescriptorText(const std::string& name);
    // The project file's text.
    std::string ProjectText(const std::string& current, const std::string& begin);
    // A small project that loads without a warning: the "DEFAULT" material
    // with its three images, empty sound, variable, prefab and animation
    // lists, and one folder per scene holding the layer "L" + scene name with
    // one entity named after the scene in lower case. Returns the project file.
    fs::path WriteProject(const fs::path& folder, const std::string& name, const std::vector<std::string>& scenes,
                          const std::string& current, const std::string& begin);

    // Counts play: begin-play hooks and updates of the main world, and the
    // begin-play and tick events it hears through listeners it registers at
    // begin play (every scene start resets the listeners).
    class ProbeSystem : public Vantor::ECS::System
    {
    public:
        void OnBeginPlay(Vantor::ECS::ComponentManager& components) override;
        void OnEndPlay(Vantor::ECS::ComponentManager&) override {}
        void OnUpdate(float dt, Vantor::ECS::ComponentManager&) override;
        void OnRender(float, Vantor::ECS::ComponentManager&) override {}
        void OnEvent(Vantor::Event&) override {}

        static void Reset();
        static inline int BeginPlays = 0;
        static inline int Updates = 0;
        static inline int BeginPlayEvents = 0;
        static inline int TickEvents = 0;
    };

    // The scene reader's notice for every scene it reads (scene files hold no
    // "SceneName").
    inline const std::string SceneRead =
        "JsonReader::Member - Unable to find member SceneName when loading std::string";
    // The reader's notice for a member missing from the file.
    std::string Missing(const std::string& member, const std::string& type);

    // Warnings other than the registries' routine "Asset loaded" notices.
    std::vector<std::string> Warnings();
    // How many messages equal the text.
    size_t Count(const std::vector<std::string>& messages, const std::string& text);

    class ProjectFixture : public VantorTest::EngineTest
    {
    protected:
        ProjectFixture() : EngineTest(VantorTest::EngineLevel::Project) {}

        static void SetUpTestSuite();
        void SetUp() override;
        void TearDown() override;

        // What the engine has registered before the editor opens a project,
        // run with "Editor/" below the root as working folder: the renderer's
        // "DEFAULT" with the three images of "../res" (copied into root/res),
        // the project manager's Load, then the particles' "PARTICLE_DEFAULT".
        void EngineStartUp(const fs::path& root);

        Vantor::System::ProjectManager& Manager() { return *Vantor::System::g_ProjectManager; }
        Vantor::System::Project& Current() { return *Vantor::System::g_ProjectManager->CurrentProject; }
        // Names of the pool's layers in order.
        static std::vector<std::string> LayerNames();
        // Names of the pool entities below a layer, depth-first.
        static std::vector<std::string> EntityNames(const std::string& layer);
        static Vantor::ECS::Entity* FindEntity(const std::string& name);

        // A fresh temporary folder for this test.
        fs::path m_Dir;
    };
}

// Loading a project whose current scene holds 1,000, 10,000 or 16,000
// entities in 4 layers, over the previous load and after a reset of the
// world, against the floor of reading and parsing its files with the library
// alone; saving the scene of 10,000 and starting play on it.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>
#include <cstdio>

#include <unistd.h>

#include <rapidjson/document.h>

#include "Vantor/EntityPool/EntityPool.h"
#include "Vantor/Graphics/Material.h"
#include "Vantor/ProjectManager/ProjectManager.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Scene/Scene.h"
#include "support/EngineFixtures.h"

namespace fs = std::filesystem;
using namespace Vantor;

namespace
{
    constexpr int kLayers = 4;
    constexpr int kChildrenPerParent = 4; // each parent and its children: 5 entities

    void Write(const fs::path& path, const std::string& text)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::out | std::ios::trunc) << text;
    }

    std::string EntityText(const std::string& name, int i, const std::string& children)
    {
        const std::string x = std::to_string(i % 100) + ".5";
        std::string text = "{\"Name\": \"" + name + "\", \"Transform\": {\"Translation\": [" + x +
                           ", 0.0, 1.25], \"Rotation\": [0.0, 0.5, 0.0], \"Scale\": [1.0, 1.0, 1.0], "
                           "\"InScreenSpace\": false}, \"Sprite\": {\"Material\": \"DEFAULT\", \"Frames\": "
                           "[{\"FrameDuration\": 100.0, \"Colour\": [1.0, 1.0, 1.0, 1.0], \"TexMin\": [0.0, 0.0], "
                           "\"TexMax\": [1.0, 1.0], \"Flipped\": false}], \"CurrentFrame\": 0, \"FrameTimer\": 0.0}, "
                           "\"Meta\": {\"Active\": true}";
        if (i % 4 == 0)
            text += ", \"Collision\": {\"Shape\": \"SID_AABB\", \"EntityType\": \"MISC\", \"isInvulnerable\": false, "
                    "\"Collider\": {\"Extents\": [0.5, 0.5]}, \"Offset\": [0.0, 0.0, 0.0], \"IsTrigger\": false}, "
                    "\"RigidBody\": {\"Position\": [0.0, 0.0, 0.0], \"Prev Posiiton\": [0.0, 0.0, 0.0], \"Velocity\": "
                    "[0.0, 0.0, 0.0], \"Acceleration\": [0.0, 0.0, 0.0], \"Accumulated Force\": [0.0, 0.0, 0.0], "
                    "\"Mass\": 1.0, \"InvMass\": 1.0, \"Restitution\": 0.5, \"Friction\": 0.25, \"Damping\": 0.125, "
                    "\"Gravity\": false, \"IsStatic\": false}";
        return text + ", \"Children\": [" + children + "]}";
    }

    // A project folder of that many entities in the temporary directory.
    fs::path MakeProject(int entities)
    {
        const int parentsPerLayer = entities / (kLayers * (1 + kChildrenPerParent));
        const fs::path folder = fs::temp_directory_path() / ("vantor-bench-" + std::to_string(::getpid())) /
                                ("Big" + std::to_string(entities));
        std::error_code error;
        fs::remove_all(folder, error);
        Write(folder / "Big.json", R"({"Metadata": {"Type": "Project"}, "Project": {"Version": 1.0, "Textures": [], )"
                                   R"("Materials": ["DEFAULT"], "CurrentScene": "Level", "BeginScene": "Level"}})");
        Write(folder / "Materials" / "_materials.json",
              R"({"Metadata": {"Type": "Material"}, "Materials": [{"Metadata": {"Name": "DEFAULT"}, "Material": )"
              R"({"Transparency": 1.0, "Emissive": 0.0, "Roughness": 0.5, "Metalness": 0.5, "Is Transparent": false, )"
              R"("Cast Shadow": true}}]})");
        Write(folder / "Sounds" / "_sound_meta.json", R"({"Metadata": {"Type": "SoundMeta"}, "Sounds": []})");
        Write(folder / "Blueprints" / "_var_meta.json",
              R"({"Metadata": {"Type": "GlobalVariables"}, "GlobalVariables": []})");
        fs::create_directories(folder / "Prefabs");
        fs::create_directories(folder / "Animations");
        for (int layer = 0; layer < kLayers; ++layer)
        {
            std::string entities;
            int i = 0;
            for (int parent = 0; parent < parentsPerLayer; ++parent)
            {
                std::string children;
                for (int child = 0; child < kChildrenPerParent; ++child, ++i)
                    children += (child ? ", " : "") + EntityText("Child" + std::to_string(i), i, "");
                entities += (parent ? ", " : "") + EntityText("Parent" + std::to_string(parent), i++, children);
            }
            Write(folder / "Scenes" / "Level" / ("Layer" + std::to_string(layer) + ".json"),
                  "{\"Metadata\": {\"Type\": \"Layer\", \"Index\": " + std::to_string(layer) +
                      "}, \"Entities\": [" + entities + "]}");
        }
        return folder / "Big.json";
    }

    // The process-wide objects that loading and playing a project use; the
    // engine logger is not set up, so nothing is logged.
    void Engine()
    {
        static bool made = false;
        if (made)
            return;
        made = true;
        VantorTest::MakeMainWorld();
        VantorTest::MakeEngineObjects(VantorTest::EngineLevel::Project);
    }

    // Made once per run and size.
    const fs::path& ProjectFile(int entities = 10000)
    {
        static std::map<int, fs::path> files;
        fs::path& file = files[entities];
        if (file.empty())
            file = MakeProject(entities);
        return file;
    }

    // The CPU time is the whole process's, so that it counts the threads
    // that parse a scene's layer files side by side.
    void Sizes(benchmark::internal::Benchmark* b)
    {
        b->Arg(1000)->Arg(10000)->Arg(16000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
        b->MeasureProcessCPUTime()->Repetitions(15)->ReportAggregatesOnly(true);
    }
}

// The whole project load: the previous load's entities are destroyed, the
// settings files read and the current scene's entities created.
static void BM_LoadProject(benchmark::State& state)
{
    Engine();
    const fs::path& file = ProjectFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(System::g_ProjectManager->LoadProject(file));
    state.counters["entities"] = double(System::g_EntityPool->Entities.size());
}
BENCHMARK(BM_LoadProject)->Apply(Sizes);

// The same load after the previous load's entities were destroyed outside
// the timing: the files are read on the helper threads with nothing before
// the scene to overlap, and the entities are made in a world left empty.
static void BM_LoadProjectAfterReset(benchmark::State& state)
{
    Engine();
    const fs::path& file = ProjectFile(static_cast<int>(state.range(0)));
    System::g_ProjectManager->LoadProject(file);
    for (auto _ : state)
    {
        state.PauseTiming();
        System::g_ProjectManager->CurrentProject->CurrentScene->Reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(System::g_ProjectManager->LoadProject(file));
    }
    state.counters["entities"] = double(System::g_EntityPool->Entities.size());
}
BENCHMARK(BM_LoadProjectAfterReset)->Apply(Sizes);

// The floor of the load above: every file of the project read in one call and
// parsed by RapidJSON into a document, nothing else.
static void BM_RapidJsonReadAndParseFloor(benchmark::State& state)
{
    std::vector<fs::path> files;
    const fs::path folder = ProjectFile(static_cast<int>(state.range(0))).parent_path();
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    std::size_t bytes = 0;
    for (auto _ : state)
        for (const fs::path& file : files)
        {
            std::string text;
            if (FILE* stream = std::fopen(file.c_str(), "rb"))
            {
                text.resize(static_cast<std::size_t>(fs::file_size(file)));
                text.resize(std::fread(text.data(), 1, text.size(), stream));
                std::fclose(stream);
            }
            rapidjson::Document document;
            document.Parse(text.c_str());
            benchmark::DoNotOptimize(document.HasParseError());
            bytes += text.size();
        }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_RapidJsonReadAndParseFloor)->Apply(Sizes);

// Saving the loaded scene: four layer files of 2,500 entities each.
static void BM_SaveScene(benchmark::State& state)
{
    Engine();
    System::g_ProjectManager->LoadProject(ProjectFile());
    System::Project& project = *System::g_ProjectManager->CurrentProject;
    for (auto _ : state)
        project.Save();
}
BENCHMARK(BM_SaveScene)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Starting play: the scene is reset, read again from its files and begins
// play, and its first frame runs.
static void BM_StartPlay(benchmark::State& state)
{
    Engine();
    System::g_ProjectManager->LoadProject(ProjectFile());
    System::Project& project = *System::g_ProjectManager->CurrentProject;
    for (auto _ : state)
    {
        project.StartPlay();
        project.OnUpdate(0.016f);
    }
}
BENCHMARK(BM_StartPlay)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Owners of entities go before the world they live in.
    VantorTest::ReleaseEngineObjects();
    System::ResourceManager<gv::Material, std::string>::Clear();
    std::error_code error;
    fs::remove_all(fs::temp_directory_path() / ("vantor-bench-" + std::to_string(::getpid())), error);
    return 0;
}

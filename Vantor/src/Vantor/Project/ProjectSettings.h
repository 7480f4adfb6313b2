#pragma once

// File readers and writers of the project's settings: camera, navigation grid
// and the project list. Each takes a file path and its target object and
// returns true when the file was read (written).

#include <filesystem>

namespace Vantor::Graphics
{
    class Camera;
}

namespace Vantor::AI
{
    class GridMesh;
}

namespace Vantor::System
{
    class ProjectManager;
}

namespace Vantor::JsonSerializer
{
    template <typename T>
    bool Serialize(const std::filesystem::path& path, T& object);

    template <typename T>
    bool Deserialize(const std::filesystem::path& path, T& object);

    // {"Metadata": {"Type": "Camera"}, "Camera": {...}}; false when the file
    // cannot be opened (nothing logged).
    template <>
    bool Serialize<Graphics::Camera>(const std::filesystem::path& path, Graphics::Camera& camera);

    // A missing or unparsable file, or one of another type, gives false and
    // changes nothing; a file whose read stopped early gives false too,
    // after the values read before the stop.
    template <>
    bool Deserialize<Graphics::Camera>(const std::filesystem::path& path, Graphics::Camera& camera);

    // As the camera; a grid that was read is rebuilt and baked at once.
    template <>
    bool Deserialize<AI::GridMesh>(const std::filesystem::path& path, AI::GridMesh& grid);

    // The project list "data/ProjectList.json".
    template <>
    bool Deserialize<System::ProjectManager>(const std::filesystem::path& path, System::ProjectManager& manager);
}

#pragma once

#include <filesystem>
#include <string>

namespace Vantor::Utilities
{
    class HeldFolder;
}

namespace Vantor::JsonSerializer
{
    // The whole content of a file, for a JsonReader. A path that is missing,
    // a folder, or a file that cannot be read gives a warning and the empty
    // text, which the reader then fails to parse.
    std::string GetJson(const std::filesystem::path& path);
    // The same for the file named name in the held folder, shown under the
    // folder's path.
    std::string GetJson(const Utilities::HeldFolder& folder, const std::filesystem::path& name);
}

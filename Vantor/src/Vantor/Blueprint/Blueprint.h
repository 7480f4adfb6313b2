#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace Vantor
{
    // Id of a blueprint; -1 (all bits set) means none.
    using BlueprintID = uint32_t;
    inline constexpr BlueprintID NULL_BLUEPRINT = 0xFFFFFFFFu;

    // A visual script, owned by the blueprint manager under its id.
    class Blueprint
    {
    public:
        Blueprint() = default;

        // Reads a blueprint file: false when the text is not JSON or its
        // "Metadata"."Type" is not "Blueprint" (warned), true otherwise.
        // Reads the blueprint's "Name".
        bool Load(const std::filesystem::path& path);

        std::string Name;
        BlueprintID ID = NULL_BLUEPRINT; // given by the blueprint manager
    };
}

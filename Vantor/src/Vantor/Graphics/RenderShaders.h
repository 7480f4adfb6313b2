#pragma once

// The GLSL sources of the render controller's programs. Sources carry no
// version line: the shader wrapper puts the context's first. Programs that
// read materials come in two forms chosen from the context: with bindless
// textures the material records hold array handles; without them they hold
// the index of a texture array bound to a fixed unit.

#include <array>
#include <string>

namespace gv::Shaders
{
    // The stages of one program; an empty geometry source means none.
    struct ProgramSources
    {
        const char* name;
        std::string vertex;
        std::string geometry;
        std::string fragment;
    };

    inline constexpr size_t ProgramCount = 28;

    // The programs in the controller's construction order.
    std::array<ProgramSources, ProgramCount> RenderPrograms(bool bindless);

    // The material access head of the fragment sources that read materials.
    std::string MaterialAccess(bool bindless);
}

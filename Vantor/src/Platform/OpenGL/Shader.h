#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>

#include "Platform/OpenGL/Renderer.h"
#include "Vantor/Core.h"

namespace gv
{
    // One source text and the stage it is compiled for. The text carries no
    // version line: the context's ("#version 460 core" or "#version 450 core")
    // is put in front of it, so extension directives may open the text.
    using ShaderSource = std::pair<std::string, ShaderStage>;

    // Owns one linked GL program. A program that fails to link is deleted and
    // the name stays 0, so nothing draws with it.
    class Shader : public Vantor::aNonCopyable
    {
    public:
        explicit Shader(std::initializer_list<ShaderSource> sources);
        // Deletes the program when its name is not 0.
        ~Shader();

        // Compiles every source in list order and links them into one program.
        // A source that fails to compile logs "Program compilation error: {0}"
        // with the info log at error level, then the whole compiled text at
        // critical level, and stops; a link failure logs the program's info log
        // at error level and leaves no program.
        void CompileShader(std::initializer_list<ShaderSource> sources);
        // Whether the shader object compiled; logs its info log if not.
        static bool ValidateShader(uint32_t shader);

        // The uniform's location, asked of GL once per name; -1 (also cached)
        // for a name the program does not use.
        int32_t GetUniformLocation(const std::string& name);

        uint32_t program = 0;

    private:
        std::unordered_map<std::string, int32_t> m_UniformCache;
    };
}

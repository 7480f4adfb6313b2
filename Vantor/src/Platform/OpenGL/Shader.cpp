/*
 * Builds one GL program from a list of stage-tagged source texts and looks up its uniforms.
 * CompileShader puts the context's version line in front of each text, compiles and checks each
 * stage with ValidateShader, links, and then discards the stage objects; a failed link leaves
 * program at 0. GetUniformLocation keeps locations per name in a cache that CompileShader empties,
 * since locations belong to one linked program.
 */
#include "Platform/OpenGL/Shader.h"

#include <array>
#include <vector>

#include "Platform/OpenGL/GLContext.h"
#include "Vantor/Assert.h"
#include "Vantor/Log.h"

namespace gv
{
    namespace
    {
        // Info logs longer than this, terminator included, are cut off at 1023 characters.
        constexpr GLsizei kInfoLogSize = 1024;
    }

    Shader::Shader(std::initializer_list<ShaderSource> sources)
    {
        CompileShader(sources);
    }

    Shader::~Shader()
    {
        if (program != 0)
            glDeleteProgram(program);
    }

    bool Shader::ValidateShader(uint32_t shader)
    {
        GLint status = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
        if (status == GL_TRUE)
            return true;
        std::array<GLchar, kInfoLogSize> log{};
        glGetShaderInfoLog(shader, kInfoLogSize, nullptr, log.data());
        VANTOR_CORE_ERROR("Program compilation error: {0}", log.data());
        return false;
    }

    void Shader::CompileShader(std::initializer_list<ShaderSource> sources)
    {
        // A second call replaces the program: the old one is deleted and its cached uniform
        // locations are dropped, since they do not apply to the new link.
        if (program != 0)
            glDeleteProgram(program);
        m_UniformCache.clear();
        program = glCreateProgram();

        // The version line ends in a newline, so the directive is the first line of every text, as
        // GLSL requires.
        const std::string prefix = std::string(Vantor::Graphics::GLContext::Features().ShaderVersion) + "\n";
        std::vector<GLuint> shaders;
        shaders.reserve(sources.size());
        for (const ShaderSource& source : sources)
        {
            const GLuint shader = glCreateShader(ToGLShaderStage(source.second));
            const std::string text = prefix + source.first;
            const GLchar* data = text.c_str();
            glShaderSource(shader, 1, &data, nullptr);
            glCompileShader(shader);
            shaders.push_back(shader);
            // A stop that returns treats the shader as compiled; the link
            // then fails and is reported below.
            VANTOR_CONSISTENCY_CHECK(ValidateShader(shader), text);
        }

        for (GLuint shader : shaders)
            glAttachShader(program, shader);
        glLinkProgram(program);
        // A linked program keeps its code, so the stage objects are detached and deleted whether
        // or not the link succeeded.
        for (GLuint shader : shaders)
        {
            glDetachShader(program, shader);
            glDeleteShader(shader);
        }

        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE)
        {
            std::array<GLchar, kInfoLogSize> log{};
            glGetProgramInfoLog(program, kInfoLogSize, nullptr, log.data());
            VANTOR_CORE_ERROR("Program link error: {0}", log.data());
            glDeleteProgram(program);
            program = 0;
        }
    }

    int32_t Shader::GetUniformLocation(const std::string& name)
    {
        if (auto found = m_UniformCache.find(name); found != m_UniformCache.end())
            return found->second;
        // Without a program no GL call is made, and -1 is cached like any missing name until the
        // next CompileShader.
        const GLint location = program != 0 ? glGetUniformLocation(program, name.c_str()) : -1;
        m_UniformCache.emplace(name, location);
        return location;
    }
}

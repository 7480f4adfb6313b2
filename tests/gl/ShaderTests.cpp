/*
 * Checks how a shader program is built from stage sources. A good vertex and fragment pair links,
 * leaves no shaders attached, and answers uniform locations as GL does, with -1 for names that are
 * missing or optimised away and no log message for them. A compile error logs the GL message plus,
 * as a critical message and a stop, the exact text handed to GL; the build then goes on to a
 * failed link and keeps no program. A link error alone logs one error and leaves the program at 0.
 */
#include <string>
#include <vector>

#include "GLTest.h"
#include "Platform/OpenGL/GLContext.h"
#include "Platform/OpenGL/Shader.h"
#include "support/TestSupport.h"

using gv::ShaderStage;

namespace
{
    using ShaderTest = GLTest::Fixture;

    const char* const kVertex = R"(
uniform mat4 u_Transform;
uniform float u_Unused;
void main() { gl_Position = u_Transform * vec4(0.0, 0.0, 0.0, 1.0); }
)";
    const char* const kFragment = R"(
uniform vec4 u_Colour;
out vec4 o_Colour;
void main() { o_Colour = u_Colour; }
)";

    bool StartsWith(const std::string& text, const std::string& prefix)
    {
        // rfind starting at position 0 can only match at the very start, so this is a prefix test.
        return text.rfind(prefix, 0) == 0;
    }
}

TEST_F(ShaderTest, LinkedProgramAnswersUniformLocations)
{
    gv::Shader shader{{kVertex, ShaderStage::Vertex}, {kFragment, ShaderStage::Fragment}};
    ASSERT_NE(shader.program, 0u);
    GLint shaders = -1;
    glGetProgramiv(shader.program, GL_ATTACHED_SHADERS, &shaders);
    // GL_ATTACHED_SHADERS is 0 because the stage objects are detached once the program links.
    EXPECT_EQ(shaders, 0) << "the shaders are detached after the link";

    const GLint transform = glGetUniformLocation(shader.program, "u_Transform");
    EXPECT_NE(transform, -1);
    EXPECT_EQ(shader.GetUniformLocation("u_Transform"), transform);
    EXPECT_EQ(shader.GetUniformLocation("u_Colour"), glGetUniformLocation(shader.program, "u_Colour"));
    EXPECT_EQ(shader.GetUniformLocation("u_Unused"), -1); // optimised away
    // Asked twice: neither the first nor the repeated lookup of a missing name may write to the
    // log.
    EXPECT_EQ(shader.GetUniformLocation("u_Missing"), -1);
    EXPECT_EQ(shader.GetUniformLocation("u_Missing"), -1);
    EXPECT_TRUE(VantorTest::Log().Messages().empty()) << "an unused name is not reported";
}

TEST_F(ShaderTest, CompileErrorLogsTheCompiledText)
{
    // The version line Shader prepends to each stage; the test rebuilds the compiled text from it.
    const std::string version = Vantor::Graphics::GLContext::Features().ShaderVersion;
    // The stop is recorded instead of halting, so the constructor carries on to the link step
    // checked below.
    VantorTest::RecordOnStop();
    VantorTest::RecordedStops().clear();
    const char* const broken = "void main() { gl_Position = nonsense; }\n";
    gv::Shader shader{{kVertex, ShaderStage::Vertex}, {broken, ShaderStage::Fragment}};

    const std::vector<std::string> errors = VantorTest::Log().Messages(spdlog::level::err);
    // Exactly two errors: the compile error first, then the link error it causes.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(StartsWith(errors[0], "Program compilation error: ")) << errors[0];
    EXPECT_NE(errors[0].find("nonsense"), std::string::npos) << errors[0];
    // The critical line is the whole text handed to GL, version line first.
    const std::string compiled = version + "\n" + broken;
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::critical), std::vector<std::string>{compiled});
    EXPECT_EQ(VantorTest::RecordedStops(), std::vector<std::string>{compiled});
    // Going on after the stop, the link fails and no program is kept.
    EXPECT_TRUE(StartsWith(errors[1], "Program link error: ")) << errors[1];
    EXPECT_EQ(shader.program, 0u);
    // With program 0, every uniform lookup gives -1.
    EXPECT_EQ(shader.GetUniformLocation("u_Transform"), -1);
}

TEST_F(ShaderTest, LinkErrorLeavesNoProgram)
{
    // Each stage compiles; the fragment stage calls a function no stage defines.
    gv::Shader shader{{kVertex, ShaderStage::Vertex},
                      {"vec4 Shade();\nout vec4 o_Colour;\nvoid main() { o_Colour = Shade(); }\n",
                       ShaderStage::Fragment}};
    // Both stages compile, so no critical source dump is logged, only the link error.
    EXPECT_EQ(shader.program, 0u);
    const std::vector<std::string> errors = VantorTest::Log().Messages(spdlog::level::err);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(StartsWith(errors[0], "Program link error: ")) << errors[0];
    EXPECT_NE(errors[0].find("Shade"), std::string::npos) << errors[0];
    EXPECT_TRUE(VantorTest::Log().Messages(spdlog::level::critical).empty());
    EXPECT_EQ(shader.GetUniformLocation("u_Transform"), -1);
}

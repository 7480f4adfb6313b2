/*
 * Tests how image files become GL textures. A 2D RGB image with rows that are not a multiple of 4
 * bytes reads back byte for byte, and the unpack alignment is back at 4 afterwards. A cube map
 * whose faces differ in size or channel count gets no texture and one error naming the odd face. A
 * missing face is logged while the others still load, sized and formatted from the faces that did.
 * Each test gets its own directory; ReadBack, FlippedRGB and Faces read textures back, give the
 * expected bytes, and write face images.
 */
#include <array>
#include <string>
#include <vector>

#include "GLTest.h"
#include "Platform/OpenGL/Texture.h"
#include "support/TestImages.h"
#include "support/TestSupport.h"

namespace
{
    class TextureTest : public GLTest::Fixture
    {
    protected:
        void SetUp() override
        {
            GLTest::Fixture::SetUp();
            // The directory is named after the running test, so files from different tests never
            // collide.
            Dir = VantorTest::MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/";
        }

        // Level 0 (or one layer of it) as tightly packed bytes.
        static std::vector<unsigned char> ReadBack(GLuint texture, int layer, int width, int height, GLenum format)
        {
            // Only GL_RGBA counts as 4 components; every other format is read as 3.
            const int components = format == GL_RGBA ? 4 : 3;
            // One guard byte shows a read past the image.
            std::vector<unsigned char> data(static_cast<size_t>(width * height * components) + 1, 0xEE);
            // Without this, the 15-byte rows would come back padded to 16 and the comparison would
            // be off.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTextureSubImage(texture, 0, 0, 0, layer, width, height, 1, format, GL_UNSIGNED_BYTE,
                                 static_cast<GLsizei>(data.size() - 1), data.data());
            EXPECT_EQ(data.back(), 0xEE);
            data.pop_back();
            return data;
        }

        // The bytes of an RGB image written by WriteImage, rows bottom first.
        static std::vector<unsigned char> FlippedRGB(int width, int height)
        {
            std::vector<unsigned char> data;
            // Walks rows from the last one up, since the loader flips 2D images so that texture
            // row 0 is the image's bottom row.
            for (int y = height - 1; y >= 0; --y)
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < 3; ++c)
                        data.push_back(VantorTest::Pixel(x, y, c));
            return data;
        }

        std::vector<std::string> Faces(const std::vector<std::array<int, 3>>& sizes)
        {
            std::vector<std::string> faces;
            for (size_t i = 0; i < sizes.size(); ++i)
            {
                // Faces are named by index, so face0 to face5 line up with the cube's six
                // arguments.
                faces.push_back(Dir + "face" + std::to_string(i) + ".png");
                VantorTest::WriteImage(faces.back(), sizes[i][0], sizes[i][1], sizes[i][2], static_cast<int>(i));
            }
            return faces;
        }

        std::string Dir;
    };
}

TEST_F(TextureTest, UnalignedRGBRowsReadBackExactly)
{
    // 5 x 3 RGB: 15-byte rows, not a multiple of 4.
    VantorTest::WriteImage(Dir + "odd.png", 5, 3, 3);
    gv::Texture texture(Dir + "odd.png");
    ASSERT_NE(texture.id, 0u);
    EXPECT_EQ(texture.format, gv::TextureFormat::RGB8);
    EXPECT_EQ(ReadBack(texture.id, 0, 5, 3, GL_RGB), FlippedRGB(5, 3));
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // The loader sets a different unpack alignment for such rows and must put the default 4 back.
    EXPECT_EQ(alignment, 4) << "the unpack alignment is restored";
}

TEST_F(TextureTest, CubeMapFacesThatDifferAreRefused)
{
    struct Case
    {
        const char* Name;
        std::vector<std::array<int, 3>> Faces; // width, height, channels
        // Index into Faces of the face that differs from face 0.
        int Odd;                               // the face named in the error
    };
    const Case cases[] = {
        {.Name = "smaller face",
         .Faces = {{4, 4, 3}, {4, 4, 3}, {4, 4, 3}, {4, 4, 3}, {4, 4, 3}, {2, 2, 3}},
         .Odd = 5},
        {.Name = "face with alpha",
         .Faces = {{4, 4, 3}, {4, 4, 3}, {4, 4, 4}, {4, 4, 3}, {4, 4, 3}, {4, 4, 3}},
         .Odd = 2},
        {.Name = "grey face",
         .Faces = {{4, 4, 3}, {4, 4, 1}, {4, 4, 3}, {4, 4, 3}, {4, 4, 3}, {4, 4, 3}},
         .Odd = 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::vector<std::string> faces = Faces(c.Faces);
        VantorTest::Log().Clear();
        gv::Texture cube(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]);
        // Nothing is created, but the name still records the first face's path.
        EXPECT_EQ(cube.id, 0u);
        EXPECT_EQ(cube.name, faces[0]);
        const std::vector<std::string> errors = VantorTest::Log().Messages(spdlog::level::err);
        ASSERT_EQ(errors.size(), 1u);
        const auto& odd = c.Faces[static_cast<size_t>(c.Odd)];
        // The message gives the odd face's width, height and channels against the first face's 4 x
        // 4 with 3 channels.
        EXPECT_EQ(errors[0], "Texture - cube map face " + faces[static_cast<size_t>(c.Odd)] + " (" +
                                 std::to_string(odd[0]) + " x " + std::to_string(odd[1]) + ", " +
                                 std::to_string(odd[2]) + " channels) does not match the first face " + faces[0] +
                                 " (4 x 4, 3 channels)");
    }
}

TEST_F(TextureTest, CubeMapWithAMissingFaceKeepsTheOthers)
{
    std::vector<std::string> faces = Faces({{4, 4, 4}, {4, 4, 4}, {4, 4, 4}, {4, 4, 4}, {4, 4, 4}, {4, 4, 4}});
    // Face 0's file was written, but the path now points at a file that does not exist.
    faces[0] = Dir + "missing.png";
    gv::Texture cube(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]);
    ASSERT_NE(cube.id, 0u);
    // Format and width come from the faces that did load.
    EXPECT_EQ(cube.format, gv::TextureFormat::RGBA8);
    EXPECT_EQ(cube.width, 4);
    EXPECT_EQ(VantorTest::Log().Messages(spdlog::level::err),
              std::vector<std::string>{"Failed to load image! " + faces[0]});
    // Face 1 (-X) holds its image, unflipped.
    const std::vector<unsigned char> face = ReadBack(cube.id, 1, 4, 4, GL_RGBA);
    // Byte 0 is pixel (0, 0) and the last byte is pixel (3, 3), channel 3, of face 1's image, so
    // cube faces are not flipped.
    EXPECT_EQ(face[0], VantorTest::Pixel(0, 0, 0, 1));
    EXPECT_EQ(face[4 * 4 * 4 - 1], VantorTest::Pixel(3, 3, 3, 1));
}

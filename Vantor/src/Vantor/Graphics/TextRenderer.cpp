/*
 * Loads FreeType fonts into single-row glyph atlases and turns Text components into triangle
 * batches drawn with indirect draws. LoadFont rasterizes codes 32 to 127 into a CPU pixel buffer
 * plus per-glyph metrics and makes no GL calls. The texture is created on the next Upload, through
 * CreatePendingAtlases. Each frame, SubmitText appends six vertices per visible glyph and one
 * indirect command per text to the world or screen batch. Upload copies both batches to GPU
 * buffers, DrawWorld and DrawScreen issue the draws, and Clear empties the batches for the next
 * frame.
 */
#include "Vantor/Graphics/TextRenderer.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Platform/OpenGL/Texture.h"
#include "Platform/OpenGL/VertexArray.h"
#include "Platform/OpenGL/VertexBufferLayout.h"
#include "Vantor/Assert.h"
#include "Vantor/ECS/Components/Text.h"
#include "Vantor/ECS/Components/Transform.h"
#include "Vantor/Log.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "Vantor/Utilities/FileSystem.h"

namespace gv
{
    namespace
    {
        // Glyphs are rasterized at 48 pixels, so atlas sizes, bearings and advances are all in
        // these pixels.
        const FT_UInt kPixelSize = 48;
        // The atlas holds at most codes 32 to 127 inclusive, 96 codes; SubmitText finds no glyph
        // for any other byte.
        const int32_t kFirstCode = 32;
        const int32_t kLastCode = 127;
        // World units per font pixel at scale 1.
        const float kUnitsPerPixel = 0.02f;

        // FreeType's text for an error, from its own list of them (the
        // library is built without the call that gives it).
        const char* FreeTypeError(FT_Error error)
        {
#undef FTERRORS_H_
// Redefining these macros and including the errors header again, with its guard undefined, expands
// FreeType's error list into one case per error that returns its message. FT_ERROR_BASE drops the
// module part of the code first.
#define FT_ERROR_START_LIST switch (FT_ERROR_BASE(error)) {
#define FT_ERRORDEF(e, v, s) \
    case v: return s;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
            // Reached for codes the list does not contain.
            return "unknown error";
        }

        // The FreeType library and one face, released together; the face
        // reads the font file's bytes, kept as long as it lives.
        struct FaceHandle
        {
            FT_Library library = nullptr;
            FT_Face face = nullptr;
            std::string bytes;
            // The destructor body runs before members are destroyed, so the face is released while
            // bytes still holds the data it reads. Each handle is released only if it was created,
            // so every return from LoadFont cleans up.
            ~FaceHandle()
            {
                if (face != nullptr)
                    FT_Done_Face(face);
                if (library != nullptr)
                    FT_Done_FreeType(library);
            }
        };

        // Renders the character into the face's glyph slot. A bitmap that is
        // not one byte per pixel (a monochrome strike) counts as a failure.
        bool RenderCode(FT_Face face, int32_t code)
        {
            // FT_LOAD_RENDER loads and rasterizes in one call; any nonzero error means the code
            // gets no glyph.
            if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0)
                return false;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            // An empty bitmap, such as a space usually has, counts as success, so the code still
            // gets a glyph with its advance.
            return bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
        }
    }

    // Interleaved glyph vertices: position (attribute 0), texture coordinate
    // (attribute 1).
    struct TextRenderer::BatchBuffers
    {
        VertexArray vertexArray;
        VertexBuffer vertices;
        // Indirect draw records, one per submitted text.
        VertexBuffer commands;

        // Both buffers start empty so the vertex array can be attached to the vertex buffer and
        // its layout once; Upload later refills these same buffer objects.
        BatchBuffers()
        {
            vertices.Allocate(0, nullptr, BufferType::Array);
            commands.Allocate(0, nullptr, BufferType::DrawIndirect);
            // Five floats per vertex, matching the position and texture coordinate pairs
            // SubmitText appends.
            vertexArray.AddBuffer(vertices, VertexBufferLayout::Interleaved({ElementType::Float3, ElementType::Float2}));
        }

        void Upload(const TextBatch& batch)
        {
            // Runs every Upload with the whole batch, including batches emptied by Clear.
            AllocateList(vertices, BufferType::Array, batch.vertices);
            AllocateList(commands, BufferType::DrawIndirect, batch.commands);
        }
    };

    TextRenderer::TextRenderer() = default;
    TextRenderer::~TextRenderer() = default;

    bool TextRenderer::LoadFont(const std::string& path)
    {
        // Local, so FreeType and the face are released when LoadFont returns, on success as well;
        // the font keeps only the pixels and metrics copied out of it.
        FaceHandle handle;
        if (FT_Init_FreeType(&handle.library) != 0)
        {
            // Reset so the destructor does not pass a value left by the failed init to
            // FT_Done_FreeType.
            handle.library = nullptr;
            VANTOR_ASSERT(false, "Could not initialize freetype!");
            return false;
        }
        // The file comes from the run layout or a project: a missing or
        // broken one is reported and leaves the font unloaded. It is read
        // once, by the read that never waits on a pipe, and the face is made
        // from the bytes read: nothing opens the name a second time.
        std::error_code error;
        const bool read = Vantor::Utilities::ReadWholeFile(path, handle.bytes, &error) ==
                          Vantor::Utilities::FileRead::Done;
        // When the read fails no face is made and failed stays FT_Err_Ok, so the message below
        // comes from the read's error_code instead.
        const FT_Error failed = read ? FT_New_Memory_Face(handle.library,
                                                          reinterpret_cast<const FT_Byte*>(handle.bytes.data()),
                                                          static_cast<FT_Long>(handle.bytes.size()), 0, &handle.face)
                                     : FT_Err_Ok;
        if (!read || failed != FT_Err_Ok)
        {
            // Cleared so the destructor does not call FT_Done_Face on a face that was not created.
            handle.face = nullptr;
            VANTOR_REPORT_ASSERTION("Could not load face!");
            VANTOR_CORE_ERROR("TextRenderer: font {0} could not be opened: {1}", path,
                              read ? FreeTypeError(failed) : error.message());
            return false;
        }
        FT_Set_Pixel_Sizes(handle.face, kPixelSize, kPixelSize);

        // The entry is created on first load; loading the same path again reuses it.
        Font& font = m_Fonts[path];

        // First pass: the atlas size.
        int32_t atlasWidth = 0;
        int32_t atlasHeight = 0;
        // Width sums each rendered glyph's width plus a one-pixel gap, and height is the tallest
        // glyph. Example: glyphs 20, 25 and 0 pixels wide give 21 + 26 + 1 = 48.
        for (int32_t code = kFirstCode; code <= kLastCode; ++code)
        {
            if (!RenderCode(handle.face, code))
            {
                VANTOR_CORE_WARN("Could not load character! {0}", code);
                // A code that fails gets no glyph and takes no atlas space.
                continue;
            }
            const FT_Bitmap& bitmap = handle.face->glyph->bitmap;
            atlasHeight = std::max(atlasHeight, static_cast<int32_t>(bitmap.rows));
            atlasWidth += static_cast<int32_t>(bitmap.width) + 1;
        }

        // Second pass: bitmaps side by side along the top edge, and metrics.
        std::vector<uint8_t> pixels(static_cast<size_t>(atlasWidth) * static_cast<size_t>(atlasHeight), 0);
        // The glyph's left column in the atlas. It advances by the same width plus one as the
        // first pass, so offsets stay inside the computed width.
        int32_t x = 0;
        for (int32_t code = kFirstCode; code <= kLastCode; ++code)
        {
            if (!RenderCode(handle.face, code))
                continue;
            const FT_GlyphSlot slot = handle.face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            const int32_t width = static_cast<int32_t>(bitmap.width);
            const int32_t rows = static_cast<int32_t>(bitmap.rows);
            // A glyph that renders differently the second time must not
            // write past the atlas.
            if (x + width > atlasWidth || rows > atlasHeight)
                continue;
            // Copied row by row because FreeType rows lie pitch bytes apart while atlas rows lie
            // atlasWidth bytes apart. Every glyph starts at atlas row 0.
            for (int32_t row = 0; row < rows; ++row)
                std::memcpy(&pixels[static_cast<size_t>(row) * atlasWidth + x], bitmap.buffer + row * bitmap.pitch,
                            static_cast<size_t>(width));

            // Advances are in 26.6 fixed point, so a shift by 6 gives whole pixels: 1536 becomes
            // 24. uOffset is the left edge as a fraction of the atlas width. try_emplace leaves a
            // glyph from an earlier load of the path unchanged.
            font.glyphs.try_emplace(code, Glyph{
                                              .advanceX = static_cast<float>(slot->advance.x >> 6),
                                              .advanceY = static_cast<float>(slot->advance.y >> 6),
                                              .width = static_cast<float>(width),
                                              .height = static_cast<float>(rows),
                                              .bearingX = static_cast<float>(slot->bitmap_left),
                                              .bearingY = static_cast<float>(slot->bitmap_top),
                                              .uOffset = static_cast<float>(x) / static_cast<float>(atlasWidth),
                                          });
            x += width + 1;
        }

        // A path loaded before keeps its atlas, which matches its glyphs.
        if (font.atlasWidth == 0)
        {
            // Only a font without atlas sizes takes these pixels; the pending flag makes the next
            // Upload create the texture.
            font.atlasWidth = atlasWidth;
            font.atlasHeight = atlasHeight;
            font.pendingPixels = std::move(pixels);
            m_AtlasesPending = true;
        }
        return true;
    }

    const Font* TextRenderer::GetFont(const std::string& path) const
    {
        // Null for a path LoadFont never loaded.
        auto found = m_Fonts.find(path);
        return found != m_Fonts.end() ? &found->second : nullptr;
    }

    int32_t TextRenderer::SubmitText(const Vantor::ECS::Transform& transform, const Vantor::ECS::Text& text)
    {
        auto found = m_Fonts.find(text.font);
        if (found == m_Fonts.end())
        {
            // insert reports a name as new only once, so each missing font is warned about once
            // rather than on every submission.
            if (m_MissingFonts.insert(text.font).second)
                VANTOR_CORE_WARN("TextRenderer: font {0} is not loaded; its text is not drawn", text.font);
            return 0;
        }
        const Font& font = found->second;
        const float atlasWidth = static_cast<float>(font.atlasWidth);
        const float atlasHeight = static_cast<float>(font.atlasHeight);

        // Example: scale 1 gives 0.02 units per pixel, so a glyph 48 pixels tall spans 0.96 units.
        const float sx = transform.Scale.x * kUnitsPerPixel;
        const float sy = transform.Scale.y * kUnitsPerPixel;
        float penX = transform.Translation.x;
        float penY = transform.Translation.y;
        const float z = transform.Translation.z;

        // The text's transform picks the batch. DrawWorld and DrawScreen draw the two batches
        // separately.
        TextBatch& batch = transform.InScreenSpace ? m_Screen : m_World;
        const int32_t first = batch.vertexCounter;
        // The command is pushed with count 0 and patched after the loop. baseInstance is its index
        // in the batch. A text without visible glyphs still leaves a command of count 0.
        batch.commands.push_back({.count = 0,
                                  .instanceCount = 1,
                                  .first = static_cast<uint32_t>(first),
                                  .baseInstance = static_cast<uint32_t>(batch.commands.size())});

        for (const char byte : text.String)
        {
            // Going through signed char turns bytes above 127 into negative codes that match no
            // glyph, whatever the signedness of char.
            auto glyphFound = font.glyphs.find(static_cast<int32_t>(static_cast<signed char>(byte)));
            if (glyphFound == font.glyphs.end())
                continue; // no glyph: codes outside the atlas, bytes of multi-byte characters
            const Glyph& glyph = glyphFound->second;
            // Zero-sized glyphs add no vertices but still move the pen.
            if (glyph.width != 0.0f && glyph.height != 0.0f)
            {
                const float x0 = penX + glyph.bearingX * sx;
                const float x1 = x0 + glyph.width * sx;
                // bearingY is the height from the baseline to the glyph's top, so its bottom lies
                // height minus bearingY below the pen. Example: height 30, bearingY 25 and sy 0.02
                // put y0 at penY minus 0.1.
                const float y0 = penY - (glyph.height - glyph.bearingY) * sy;
                const float y1 = y0 + glyph.height * sy;
                const float u0 = glyph.uOffset;
                const float u1 = u0 + glyph.width / atlasWidth;
                // Glyphs are top-aligned in the atlas, so v runs from 0 at the glyph's top to
                // height over atlasHeight at its bottom.
                const float vTop = 0.0f;
                const float vBottom = glyph.height / atlasHeight;
                // Two triangles, top-left, bottom-left, bottom-right and top-left, bottom-right,
                // top-right: counterclockwise with y up.
                batch.vertices.insert(batch.vertices.end(), {
                                                                {{x0, y1, z}, {u0, vTop}},
                                                                {{x0, y0, z}, {u0, vBottom}},
                                                                {{x1, y0, z}, {u1, vBottom}},
                                                                {{x0, y1, z}, {u0, vTop}},
                                                                {{x1, y0, z}, {u1, vBottom}},
                                                                {{x1, y1, z}, {u1, vTop}},
                                                            });
                // Kept equal to the number of vertices, since both grow here and Clear resets
                // both.
                batch.vertexCounter += 6;
            }
            penX += glyph.advanceX * sx;
            penY += glyph.advanceY * sy;
        }

        const int32_t count = batch.vertexCounter - first;
        batch.commands.back().count = static_cast<uint32_t>(count);
        // Vertices added for this text; 0 when its font is not loaded.
        return count;
    }

    void TextRenderer::Clear()
    {
        // Fonts and atlases survive; only the per-frame batches are reset.
        for (TextBatch* batch : {&m_World, &m_Screen})
        {
            batch->vertices.clear();
            batch->commands.clear();
            batch->vertexCounter = 0;
        }
    }

    void TextRenderer::Upload()
    {
        // Atlas textures are made here rather than in LoadFont, so Upload is where GL work for
        // fonts happens.
        if (m_AtlasesPending)
            CreatePendingAtlases();
        // Buffers are created on the first Upload; before it, DrawWorld and DrawScreen draw
        // nothing.
        if (!m_WorldBuffers)
        {
            m_WorldBuffers = Vantor::CreateScope<BatchBuffers>();
            m_ScreenBuffers = Vantor::CreateScope<BatchBuffers>();
        }
        m_WorldBuffers->Upload(m_World);
        m_ScreenBuffers->Upload(m_Screen);
    }

    void TextRenderer::DrawWorld() const
    {
        if (m_WorldBuffers)
            DrawArraysIndirect(PrimitiveType::Triangles, m_WorldBuffers->vertexArray, m_WorldBuffers->commands);
    }

    void TextRenderer::DrawScreen() const
    {
        if (m_ScreenBuffers)
            DrawArraysIndirect(PrimitiveType::Triangles, m_ScreenBuffers->vertexArray, m_ScreenBuffers->commands);
    }

    void TextRenderer::CreatePendingAtlases()
    {
        using TextureRegistry = Vantor::System::ResourceManager<Texture, std::string>;
        m_AtlasesPending = false;
        for (auto& [path, font] : m_Fonts)
        {
            // Fonts whose atlas was already handled have no pending pixels and are skipped.
            if (font.pendingPixels.empty())
                continue;
            // A name registered before keeps its texture and pixels.
            const bool registered = TextureRegistry::Get(path) != nullptr;
            // One byte per pixel in Red8, matching the pixel buffer LoadFont filled.
            font.atlas = TextureRegistry::Create(path, font.atlasWidth, font.atlasHeight, TextureFormat::Red8,
                                                 TextureType::Texture2D);
            if (!registered)
            {
                // Rows of one byte per pixel are not 4-byte aligned.
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTextureSubImage2D(font.atlas->id, 0, 0, 0, font.atlasWidth, font.atlasHeight,
                                    ToGLPixelFormat(TextureFormat::Red8), ToGLPixelType(TextureFormat::Red8),
                                    font.pendingPixels.data());
                // Puts back GL's default alignment of 4 for later uploads.
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            }
            // Frees the CPU copy, and the empty buffer marks the font as done for later calls.
            font.pendingPixels = {};
        }
    }
}

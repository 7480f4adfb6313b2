#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "Vantor/Core.h"
#include "Vantor/Graphics/LineBatch.h"

namespace Vantor::ECS
{
    struct Transform;
    struct Text;
}

namespace gv
{
    class Texture;

    // Metrics of one rasterised character, in font pixels.
    struct Glyph
    {
        float advanceX = 0.0f;
        float advanceY = 0.0f;
        float width = 0.0f;  // of the bitmap
        float height = 0.0f; // of the bitmap
        float bearingX = 0.0f; // bitmap left
        float bearingY = 0.0f; // bitmap top
        float uOffset = 0.0f;  // left edge in the atlas, as a fraction of its width
    };

    // One corner of a glyph quad, 20 bytes as the text shaders read it.
    struct TextVertex
    {
        glm::vec3 position{0.0f};
        glm::vec2 texCoord{0.0f};

        bool operator==(const TextVertex&) const = default;
    };
    static_assert(sizeof(TextVertex) == 20, "text vertices are five packed floats");

    // One batch's frame: six vertices per visible glyph and one arrays
    // command per submitted string. Plain memory, filled without GL.
    struct TextBatch
    {
        std::vector<TextVertex> vertices;
        std::vector<DrawArraysIndirectCommand> commands;
        int32_t vertexCounter = 0;
    };

    // A loaded font: its glyphs by character code and its atlas, one row of
    // glyph bitmaps along the top edge, one pixel apart, in code order.
    struct Font
    {
        std::unordered_map<int32_t, Glyph> glyphs;
        int32_t atlasWidth = 0;  // sum of (bitmap width + 1)
        int32_t atlasHeight = 0; // tallest bitmap
        // The atlas pixels (one byte each, rows top first) until the next
        // Upload hands them to the atlas texture.
        std::vector<uint8_t> pendingPixels;
        // The atlas texture, owned by the texture registry under the font
        // path; null until the first Upload after LoadFont.
        Texture* atlas = nullptr;
    };

    // Turns strings into textured quads in two batches, world-space text and
    // screen-space text, each drawn with one multi-draw. Fonts are rasterised
    // with FreeType at 48 pixels into one single-channel atlas per font.
    // Fonts, glyph tables and the frame's lists need no GL context; Upload
    // and the draws do, and make the GL objects on first use.
    class TextRenderer : public Vantor::aNonCopyable
    {
    public:
        TextRenderer();
        ~TextRenderer();

        // Rasterises the printable ASCII codes 32 to 127 of the font file and
        // fills its glyph table; the atlas texture is made by the next Upload.
        // A character FreeType cannot render warns "Could not load character!
        // {0}" and is left out. Loading a path again keeps the glyphs it has.
        // The file is read once, by the read that never waits on a pipe, and
        // FreeType reads the bytes read. False, with the assertion report
        // "Could not load face!" and the error "TextRenderer: font {path}
        // could not be opened: {reason}", when no regular file is at the path
        // (a pipe is refused at once), it cannot be read, or it is no font
        // FreeType can open.
        bool LoadFont(const std::string& path);

        // Appends one string at the transform's translation, scaled by 0.02
        // world units per font pixel times the transform's scale, into the
        // screen batch when the transform is in screen space, else the world
        // batch: six vertices per glyph with a bitmap, one command for the
        // string. Bytes without a glyph are skipped; a font never loaded
        // draws nothing and warns once per path. Returns the vertices
        // appended.
        int32_t SubmitText(const Vantor::ECS::Transform& transform, const Vantor::ECS::Text& text);

        // Sends both batches' lists to their GL buffers, re-created with
        // exactly this frame's data, and makes the atlas textures of fonts
        // loaded since the last Upload. Needs the GL context.
        void Upload();
        // Empties both batches' lists; the GL buffers keep the uploaded data.
        void Clear();

        // Draws a batch's uploaded triangles with one multi-draw; nothing
        // before the first Upload. The caller binds program and atlas.
        void DrawWorld() const;
        void DrawScreen() const;

        const TextBatch& GetWorldBatch() const { return m_World; }
        const TextBatch& GetScreenBatch() const { return m_Screen; }
        // The font loaded under the path, or null.
        const Font* GetFont(const std::string& path) const;

    private:
        struct BatchBuffers;

        // Registers and fills the atlas textures of fonts loaded since the
        // last Upload.
        void CreatePendingAtlases();

        TextBatch m_World;
        TextBatch m_Screen;
        std::unordered_map<std::string, Font> m_Fonts;
        // Font paths already warned about as never loaded.
        std::set<std::string> m_MissingFonts;
        bool m_AtlasesPending = false;
        // GL objects of the world and screen batches; made by the first Upload.
        Vantor::Scope<BatchBuffers> m_WorldBuffers;
        Vantor::Scope<BatchBuffers> m_ScreenBuffers;
    };
}

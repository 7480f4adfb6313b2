// Makes the shared images of the repository's "res" folder: the renderer's
// default textures, the skybox faces, the asset manager's icons and the logo.
// Given a project folder too, it also makes the game's sprite sheets (into
// its "res") and synthesises its sound effects (into its "Sounds"). Every
// image and sound is made from code, so the output is the same on every run.
//
//     vantor_make_resources <res folder> [<project folder>]

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <stb_image_write.h>

namespace
{
    struct Colour
    {
        float r = 0, g = 0, b = 0, a = 1;
    };

    Colour Mix(const Colour& x, const Colour& y, float t)
    {
        // Clamping t lets callers pass raw fractions that stray outside 0..1, such as a gradient
        // position computed from a sample point; for example t = 1.3 gives y exactly.
        t = std::clamp(t, 0.0f, 1.0f);
        // Every channel, alpha included, is interpolated linearly. For example, mixing black with
        // white at t = 0.25 gives 0.25 in each colour channel.
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }

    constexpr Colour Rgb(int r, int g, int b, int a = 255)
    {
        // Channels are kept as floats in 0..1 and are only rounded to bytes by Canvas::Bytes. For
        // example, 128 becomes about 0.502.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    constexpr Colour kOpaqueBlack = Rgb(0, 0, 0);
    // The background of sprites: what the shapes leave uncovered is cut away
    // when the sprite is drawn.
    constexpr Colour kClear = Rgb(0, 0, 0, 0);

    // An RGBA image with straight alpha and shapes drawn with 4x4 supersampling.
    class Canvas
    {
    public:
        // The pixel count is computed in size_t so the width times height product is not done in
        // int. Pixels are stored row by row from the top, and that is the order Bytes writes them
        // in.
        Canvas(int width, int height, const Colour& background = kOpaqueBlack)
            : m_Width(width), m_Height(height), m_Pixels(size_t(width) * height, background)
        {
        }

        int Width() const { return m_Width; }
        int Height() const { return m_Height; }

        // Fill and Shade overwrite pixels outright, alpha included, while Draw and DrawShaded
        // blend over what is already there.
        void Fill(const Colour& colour) { std::fill(m_Pixels.begin(), m_Pixels.end(), colour); }

        // Paints every pixel with the colour the function gives for its centre.
        void Shade(const std::function<Colour(float x, float y)>& shader)
        {
            for (int y = 0; y < m_Height; ++y)
                for (int x = 0; x < m_Width; ++x)
                    m_Pixels[size_t(y) * m_Width + x] = shader(x + 0.5f, y + 0.5f);
        }

        // Blends the colour over every pixel by the share of it that lies inside the shape.
        void Draw(const std::function<bool(float x, float y)>& inside, const Colour& colour)
        {
            // Each Draw call blends over the earlier ones, so the call order is the stacking
            // order: later shapes appear on top.
            DrawShaded(inside, [&](float, float) { return colour; });
        }

        void DrawShaded(const std::function<bool(float x, float y)>& inside,
                        const std::function<Colour(float x, float y)>& shader)
        {
            for (int y = 0; y < m_Height; ++y)
                for (int x = 0; x < m_Width; ++x)
                {
                    // Sixteen sample points are placed at the centres of a 4x4 grid inside the
                    // pixel. The fraction of them inside the shape scales the source alpha. For
                    // example, 8 hits halve it.
                    int hits = 0;
                    for (int sy = 0; sy < 4; ++sy)
                        for (int sx = 0; sx < 4; ++sx)
                            hits += inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f) ? 1 : 0;
                    // Pixels the shape misses entirely are skipped, and the shader is not called
                    // for them.
                    if (hits == 0)
                        continue;
                    // The shader is sampled once, at the pixel centre, not at each sub-sample.
                    // Only the coverage is supersampled.
                    Colour source = shader(x + 0.5f, y + 0.5f);
                    source.a *= hits / 16.0f;
                    Colour& target = m_Pixels[size_t(y) * m_Width + x];
                    // This is the straight-alpha "over" operator. A half-covered opaque colour
                    // over an opaque pixel gives 0.5 + 1 × 0.5 = 1. Over a clear pixel it gives
                    // 0.5, so sprite edges fade out instead of darkening.
                    float alpha = source.a + target.a * (1.0f - source.a);
                    // When both the source and target alpha are zero the result is fully clear, so
                    // the pixel is left alone to avoid dividing by zero.
                    if (alpha <= 0.0f)
                        continue;
                    // Colour channels are weighted by each side's effective alpha and then divided
                    // by the combined alpha, because the stored colours are not premultiplied.
                    auto over = [&](float s, float t) { return (s * source.a + t * target.a * (1.0f - source.a)) / alpha; };
                    target = {over(source.r, target.r), over(source.g, target.g), over(source.b, target.b), alpha};
                }
        }

        std::vector<uint8_t> Bytes() const
        {
            std::vector<uint8_t> bytes;
            bytes.reserve(m_Pixels.size() * 4);
            // Each channel is clamped to 0..1 and then rounded to the nearest byte. For example,
            // 0.5 × 255 = 127.5 rounds to 128.
            auto channel = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
            for (const Colour& c : m_Pixels)
            {
                bytes.push_back(channel(c.r));
                bytes.push_back(channel(c.g));
                bytes.push_back(channel(c.b));
                bytes.push_back(channel(c.a));
            }
            return bytes;
        }

    private:
        int m_Width;
        int m_Height;
        std::vector<Colour> m_Pixels;
    };

    // Shape tests in pixel coordinates.
    auto Circle(float cx, float cy, float radius)
    {
        // Comparing squared distances avoids a square root. Points exactly on the circle count as
        // inside.
        return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
    }

    auto Ring(float cx, float cy, float outer, float inner)
    {
        return [=](float x, float y) {
            float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            // The ring is inclusive at both radii. An inner radius of zero makes it a filled
            // circle.
            return d <= outer * outer && d >= inner * inner;
        };
    }

    auto Box(float x0, float y0, float x1, float y1)
    {
        return [=](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
    }

    auto RoundedBox(float x0, float y0, float x1, float y1, float radius)
    {
        return [=](float x, float y) {
            // qx and qy are how far the point lies beyond the inner rectangle that is inset by the
            // radius. Both are nonzero only in a corner zone, where the point must then fall
            // within the corner circle. For example, with x0 = 4 and a radius of 10, a point at x
            // = 6 has qx = 8.
            float qx = std::max({x0 + radius - x, 0.0f, x - (x1 - radius)});
            float qy = std::max({y0 + radius - y, 0.0f, y - (y1 - radius)});
            return x >= x0 && x <= x1 && y >= y0 && y <= y1 && qx * qx + qy * qy <= radius * radius;
        };
    }

    auto Triangle(float ax, float ay, float bx, float by, float cx, float cy)
    {
        return [=](float x, float y) {
            auto side = [](float px, float py, float qx, float qy, float rx, float ry) {
                // This is the 2D cross product of PQ and PR. Its sign tells which side of the edge
                // PQ the point R lies on.
                return (qx - px) * (ry - py) - (qy - py) * (rx - px);
            };
            float d1 = side(ax, ay, bx, by, x, y);
            float d2 = side(bx, by, cx, cy, x, y);
            float d3 = side(cx, cy, ax, ay, x, y);
            bool negative = d1 < 0 || d2 < 0 || d3 < 0;
            bool positive = d1 > 0 || d2 > 0 || d3 > 0;
            // A point is inside when no two edges disagree in sign. This works for either winding
            // order, and points on an edge count as inside.
            return !(negative && positive);
        };
    }

    bool Save(const std::filesystem::path& path, const Canvas& canvas)
    {
        std::error_code ec;
        // Parent folders such as "kek" or "icons" are created on demand. An already existing
        // folder is not an error.
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec)
        {
            std::fprintf(stderr, "Unable to create %s: %s\n", path.parent_path().c_str(), ec.message().c_str());
            return false;
        }
        // Written beside the target and renamed over it, so a reader never
        // sees a half-written image.
        std::filesystem::path temporary = path;
        // The process id is appended to the temporary name, so two copies of the tool running at
        // once do not write the same temporary file.
        temporary += ".tmp" + std::to_string(::getpid());
        std::vector<uint8_t> bytes = canvas.Bytes();
        // The row stride is Width × 4 because Bytes emits four bytes per pixel with no padding.
        if (!stbi_write_png(temporary.c_str(), canvas.Width(), canvas.Height(), 4, bytes.data(), canvas.Width() * 4))
        {
            std::fprintf(stderr, "Unable to write %s\n", temporary.c_str());
            // The temporary file is removed on failure so no stray file is left behind. Any error
            // from the removal overwrites ec but is not reported.
            std::filesystem::remove(temporary, ec);
            return false;
        }
        std::filesystem::rename(temporary, path, ec);
        if (ec)
        {
            std::fprintf(stderr, "Unable to write %s: %s\n", path.c_str(), ec.message().c_str());
            std::filesystem::remove(temporary, ec);
            return false;
        }
        return true;
    }

    Canvas Plain(const Colour& colour)
    {
        // All of the flat textures are 64x64, and every pixel has the same colour.
        Canvas canvas(64, 64);
        canvas.Fill(colour);
        return canvas;
    }

    // One face of a sky cube map: the colour follows the elevation of the
    // direction through each texel, from ground through horizon haze to zenith.
    Canvas SkyFace(int face)
    {
        constexpr int size = 128;
        Canvas canvas(size, size);
        canvas.Shade([&](float px, float py) {
            // s and t map pixel centres from 0..128 to about −1..1. For example, px = 0.5 gives s
            // ≈ −0.992.
            float s = 2.0f * px / size - 1.0f;
            float t = 2.0f * py / size - 1.0f;
            float dx = 0, dy = 0, dz = 0;
            // Each face fixes one axis at ±1 and takes the other two from s and t. The signs set
            // how the image is oriented on its face; changing a sign mirrors that face in the
            // cube.
            switch (face)
            {
            case 0: dx = 1; dy = -t; dz = -s; break;  // right
            case 1: dx = -1; dy = -t; dz = s; break;  // left
            case 2: dx = s; dy = 1; dz = t; break;    // top
            case 3: dx = s; dy = -1; dz = -t; break;  // bottom
            case 4: dx = s; dy = -t; dz = 1; break;   // front
            default: dx = -s; dy = -t; dz = -1; break; // back
            }
            // Normalising the direction means elevation is the sine of the angle above the
            // horizon. The centre of the top face gives 1 (pure zenith colour) and its edge
            // midpoints give about 0.707.
            float elevation = dy / std::sqrt(dx * dx + dy * dy + dz * dz);
            const Colour zenith = Rgb(38, 74, 150);
            const Colour horizon = Rgb(196, 212, 232);
            const Colour ground = Rgb(52, 50, 58);
            if (elevation >= 0.0f)
                return Mix(horizon, zenith, std::pow(elevation, 0.6f));
            return Mix(horizon, ground, std::pow(-elevation, 0.4f));
        });
        return canvas;
    }

    // A sheet of paper with a folded corner, the base of the file icons.
    void Sheet(Canvas& canvas, const Colour& paper)
    {
        // The cut is the corner region above the diagonal through (40,4), x > 40 and y < 16. It is
        // removed from the sheet so the fold triangle below can fill it with a darker shade.
        auto cut = [](float x, float y) { return x > 40 && y < 16 && x - 40 > y - 4; };
        // The lambda is captured by copy because Draw calls the shape test once per sub-sample.
        canvas.Draw([=](float x, float y) { return Box(12, 4, 52, 60)(x, y) && !cut(x, y); }, paper);
        canvas.Draw(Triangle(40, 4, 40, 16, 52, 16), Rgb(170, 176, 186));
    }

    Canvas JsonIcon()
    {
        Canvas canvas(64, 64);
        Sheet(canvas, Rgb(236, 238, 242));
        const Colour brace = Rgb(214, 150, 40);
        // "{ }" made of bars, then three lines of text.
        canvas.Draw(Box(17, 22, 19, 38), brace);
        canvas.Draw(Box(17, 22, 22, 24), brace);
        canvas.Draw(Box(17, 36, 22, 38), brace);
        canvas.Draw(Box(15, 29, 18, 31), brace);
        canvas.Draw(Box(45, 22, 47, 38), brace);
        canvas.Draw(Box(42, 22, 47, 24), brace);
        canvas.Draw(Box(42, 36, 47, 38), brace);
        canvas.Draw(Box(46, 29, 49, 31), brace);
        const Colour text = Rgb(90, 98, 112);
        canvas.Draw(Box(25, 25, 39, 27), text);
        canvas.Draw(Box(25, 29, 36, 31), text);
        canvas.Draw(Box(25, 33, 39, 35), text);
        canvas.Draw(Box(18, 46, 46, 48), text);
        canvas.Draw(Box(18, 52, 38, 54), text);
        return canvas;
    }

    Canvas AudioIcon()
    {
        Canvas canvas(64, 64);
        // The card is drawn first on the default opaque black canvas, so the icon's corners
        // outside the rounded box stay opaque black.
        canvas.Draw(RoundedBox(4, 4, 60, 60, 10), Rgb(46, 120, 168));
        const Colour note = Rgb(245, 245, 250);
        canvas.Draw(Circle(22, 46, 7), note);
        canvas.Draw(Circle(44, 40, 7), note);
        canvas.Draw(Box(27, 16, 30, 46), note);
        canvas.Draw(Box(49, 12, 52, 40), note);
        // The two triangles together form the slanted beam joining the tops of the two stems.
        canvas.Draw(Triangle(27, 16, 52, 10, 52, 18), note);
        canvas.Draw(Triangle(27, 16, 52, 18, 27, 23), note);
        return canvas;
    }

    Canvas ImageIcon()
    {
        Canvas canvas(64, 64);
        canvas.Draw(RoundedBox(4, 10, 60, 54, 4), Rgb(230, 232, 236));
        // The gradient fraction runs from 0 at the top of the box (y = 14) to 1 at its bottom (y =
        // 50).
        canvas.DrawShaded(Box(8, 14, 56, 50), [](float, float y) { return Mix(Rgb(120, 180, 235), Rgb(200, 225, 245), (y - 14) / 36); });
        canvas.Draw(Circle(44, 24, 5), Rgb(250, 210, 70));
        canvas.Draw(Triangle(8, 50, 26, 26, 44, 50), Rgb(70, 140, 80));
        canvas.Draw(Triangle(30, 50, 42, 34, 56, 50), Rgb(50, 110, 64));
        return canvas;
    }

    Canvas MaterialIcon()
    {
        Canvas canvas(64, 64);
        canvas.DrawShaded(Circle(32, 32, 26), [](float x, float y) {
            // A lit sphere: diffuse from the upper left plus a highlight.
            float nx = (x - 32) / 26, ny = (y - 32) / 26;
            // nz is the height of a unit sphere above the point. It is clamped at zero for sample
            // points at the rim.
            float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
            // Lambert diffuse lighting: the dot product of the normal with a light direction
            // pointing up, left and towards the viewer. Negative values are clamped to zero, which
            // leaves the base colour dark.
            float light = std::max(0.0f, -0.5f * nx - 0.6f * ny + 0.62f * nz);
            // The highlight uses a direction near the light's, and raising it to the 24th power
            // confines the highlight to a small spot.
            float highlight = std::pow(std::max(0.0f, -0.42f * nx - 0.5f * ny + 0.76f * nz), 24.0f);
            Colour base = Mix(Rgb(60, 20, 24), Rgb(200, 60, 60), light);
            return Mix(base, Rgb(255, 240, 240), highlight);
        });
        return canvas;
    }

    Canvas Logo()
    {
        Canvas canvas(256, 128);
        canvas.DrawShaded(RoundedBox(0, 0, 256, 128, 18),
                          [](float x, float y) { return Mix(Rgb(32, 30, 40), Rgb(58, 26, 30), (x + y) / 384); });
        canvas.Draw(Ring(64, 64, 44, 34), Rgb(235, 70, 70));
        // The two triangles share the vertical edge through x = 64. The lighter right half and the
        // darker left half give the diamond a shaded look.
        canvas.Draw(Triangle(64, 34, 90, 64, 64, 94), Rgb(245, 240, 235));
        canvas.Draw(Triangle(64, 34, 38, 64, 64, 94), Rgb(200, 190, 185));
        // Three bars beside the emblem.
        canvas.Draw(RoundedBox(124, 40, 228, 52, 6), Rgb(245, 240, 235));
        canvas.Draw(RoundedBox(124, 60, 206, 70, 5), Rgb(235, 70, 70));
        canvas.Draw(RoundedBox(124, 78, 190, 88, 5), Rgb(200, 190, 185));
        return canvas;
    }

    // ------------------------------------------------------------ game art

    // The boss's sheet: 8 x 8 cells of 64 pixels, one pose per row (idle,
    // walk, slam, charge, roar, recovery, cast, hurt); the columns step the
    // pose through its motion. A deep blue brute on a clear background.
    Canvas BossSheet()
    {
        Canvas canvas(512, 512, kClear);
        const Colour hide = Rgb(34, 52, 150), belly = Rgb(96, 126, 220), horn = Rgb(235, 220, 200), eye = Rgb(255, 200, 60);
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column)
            {
                // x is the centre of the cell and y is the top of the cell.
                const float x = column * 64.0f + 32.0f, y = row * 64.0f;
                // t runs from 0 in the first column to 1 in the last.
                const float t = column / 7.0f;
                // bob makes one full sine cycle across the row, so the first and last columns both
                // sit at rest, which lets the row loop.
                const float bob = std::sin(t * 6.2831853f) * 2.0f;
                // The slam row sinks by up to 10 pixels, most deeply in the middle columns, and is
                // back up at both ends.
                const float crouch = row == 2 ? 10.0f * std::sin(t * 3.1415927f) : 0.0f;
                const float lean = row == 3 ? 8.0f : 0.0f;
                // In the roar and cast rows, arms rise by up to 14 pixels in mid-motion; the
                // negative sign moves them up the image.
                const float arms = row == 4 || row == 6 ? -14.0f * std::sin(t * 3.1415927f) : 0.0f;
                // Every body part is placed relative to top, so bob, crouch and lean move the
                // whole figure together. The body's bottom stays fixed at y + 58, so a crouch
                // squashes the body instead of lifting the feet.
                const float top = y + 14.0f + bob + crouch;
                canvas.Draw(RoundedBox(x - 16 + lean, top + 8, x + 16 + lean, y + 58, 8), hide);
                canvas.Draw(RoundedBox(x - 9 + lean, top + 18, x + 9 + lean, y + 54, 5), belly);
                canvas.Draw(Circle(x + lean, top + 6, 10), hide);
                canvas.Draw(Triangle(x - 8 + lean, top, x - 16 + lean, top - 10, x - 4 + lean, top + 2), horn);
                canvas.Draw(Triangle(x + 8 + lean, top, x + 16 + lean, top - 10, x + 4 + lean, top + 2), horn);
                canvas.Draw(Circle(x - 4 + lean, top + 5, 2), eye);
                canvas.Draw(Circle(x + 4 + lean, top + 5, 2), eye);
                canvas.Draw(RoundedBox(x - 24 + lean, top + 12 + arms, x - 16 + lean, top + 34 + arms, 3), hide);
                canvas.Draw(RoundedBox(x + 16 + lean, top + 12 + arms, x + 24 + lean, top + 34 + arms, 3), hide);
                if (row == 7)
                    canvas.Draw(Ring(x, y + 32, 28, 25), Rgb(255, 80, 80, 160));
            }
        return canvas;
    }

    // The hero's sheet: two cells of 64 pixels side by side, the idle pose
    // breathing (the second cell a little lower). A wanderer in a red cloak
    // (the program test finds the hero on screen by its red) holding a
    // glowing orb, on a clear background.
    Canvas HeroSheet()
    {
        // The sheet starts fully clear, so only the drawn shapes carry alpha.
        Canvas canvas(128, 64, kClear);
        const Colour cloak = Rgb(200, 64, 48), trim = Rgb(235, 200, 90), skin = Rgb(240, 196, 160),
                     hair = Rgb(90, 52, 32), boots = Rgb(60, 44, 40), eye = Rgb(30, 30, 40);
        for (int column = 0; column < 2; ++column)
        {
            const float x = column * 64.0f + 32.0f;
            // The second cell moves only the upper body down by 2 pixels. The boots and the bottom
            // of the cloak stay planted.
            const float bob = column == 0 ? 0.0f : 2.0f;
            canvas.Draw(RoundedBox(x - 9, 52, x - 3, 61, 2), boots);
            canvas.Draw(RoundedBox(x + 3, 52, x + 9, 61, 2), boots);
            canvas.Draw(Triangle(x, 18 + bob, x - 15, 55, x + 15, 55), cloak);
            canvas.Draw(RoundedBox(x - 10, 24 + bob, x + 10, 54, 6), cloak);
            canvas.Draw(RoundedBox(x - 10, 38 + bob, x + 10, 41 + bob, 1), trim);
            canvas.Draw(Circle(x, 15 + bob, 9), skin);
            canvas.Draw(RoundedBox(x - 10, 5 + bob, x + 10, 12 + bob, 4), hair);
            // Each eye a solid block of whole pixels: a dot only partly
            // covering its pixels comes out of the texture filter as a
            // cross where the figure is drawn large, as on the menu.
            canvas.Draw(Box(x - 5, 14 + bob, x - 2, 18 + bob), eye);
            canvas.Draw(Box(x + 2, 14 + bob, x + 5, 18 + bob), eye);
            canvas.Draw(RoundedBox(x + 9, 27 + bob, x + 15, 42 + bob, 3), cloak);
            // The orb's outer glow is partly transparent, and the solid core drawn next sits on
            // top of it.
            canvas.Draw(Circle(x + 16, 42 + bob, 6), Rgb(120, 220, 255, 200));
            canvas.Draw(Circle(x + 16, 42 + bob, 3), Rgb(230, 250, 255));
        }
        return canvas;
    }

    // A glowing ball of fire: white core, orange body, soft red edge.
    Canvas Fireball()
    {
        Canvas canvas(64, 64, kClear);
        canvas.DrawShaded(Circle(32, 32, 30), [](float x, float y) {
            // r is the distance from the centre as a fraction of the radius: 0 at the centre and 1
            // at the rim.
            const float r = std::sqrt((x - 32) * (x - 32) + (y - 32) * (y - 32)) / 30.0f;
            Colour c = r < 0.4f ? Mix(Rgb(255, 250, 220), Rgb(255, 170, 40), r / 0.4f)
                                : Mix(Rgb(255, 170, 40), Rgb(200, 30, 10, 0), (r - 0.4f) / 0.6f);
            return c;
        });
        return canvas;
    }

    // The off-screen marker and ground telegraph: a red ring around a dot.
    Canvas Marker()
    {
        Canvas canvas(64, 64, kClear);
        canvas.Draw(Ring(32, 32, 30, 24), Rgb(255, 60, 60));
        canvas.Draw(Circle(32, 32, 8), Rgb(255, 120, 100));
        return canvas;
    }

    // ---------------------------------------------------------- game sounds

    constexpr int kSampleRate = 22050;

    // A small deterministic noise source.
    struct Noise
    {
        // The seed is fixed and each Noise object restarts from it, so every sound gets the same
        // noise sequence on every run.
        uint32_t state = 0x12345678u;
        float operator()()
        {
            // This is a linear congruential step. Unsigned overflow wraps the state modulo 2^32.
            state = state * 1664525u + 1013904223u;
            // The top 24 bits, divided by 2^23, give 0 up to just under 2. Subtracting 1 yields
            // samples in [−1, 1).
            return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        }
    };

    // Mono samples of `seconds` made by the function of time (in seconds).
    std::vector<float> Synth(float seconds, const std::function<float(float t)>& sample)
    {
        // The sample count is truncated. For example, 1.4 s at 22050 Hz gives 30870 samples.
        std::vector<float> out(static_cast<size_t>(seconds * kSampleRate));
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = std::clamp(sample(static_cast<float>(i) / kSampleRate), -1.0f, 1.0f);
        return out;
    }

    float Envelope(float t, float attack, float length)
    {
        // A linear ramp to 1 over the attack time is multiplied by a linear fall that reaches 0 at
        // the given length. For example, t = 0.075 with attack 0.15 and length 1.4 gives 0.5 ×
        // 0.946 ≈ 0.47.
        return std::min(1.0f, t / attack) * std::max(0.0f, 1.0f - t / length);
    }

    // Writes 16-bit mono PCM in a RIFF WAVE file.
    bool SaveWave(const std::filesystem::path& path, const std::vector<float>& samples)
    {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
        {
            std::fprintf(stderr, "Unable to write %s\n", path.c_str());
            return false;
        }
        // Fields are written byte by byte, least significant first, so the file is little-endian
        // as WAVE requires, whatever the host's byte order.
        auto u32 = [file](uint32_t v) { for (int i = 0; i < 4; ++i) std::fputc((v >> (8 * i)) & 0xff, file); };
        auto u16 = [file](uint16_t v) { std::fputc(v & 0xff, file); std::fputc(v >> 8, file); };
        const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
        std::fwrite("RIFF", 1, 4, file);
        // The RIFF size counts everything after this field: 4 bytes for "WAVE", a 24-byte fmt
        // chunk with its header, and an 8-byte data chunk header make 36, plus the sample data.
        u32(36 + bytes);
        std::fwrite("WAVEfmt ", 1, 8, file);
        // The fmt chunk holds, in order: its length of 16, format 1 (integer PCM), 1 channel, the
        // sample rate, the byte rate (rate × 2 bytes per sample), a block alignment of 2, and 16
        // bits per sample.
        u32(16);
        u16(1);
        u16(1);
        u32(kSampleRate);
        u32(kSampleRate * 2);
        u16(2);
        u16(16);
        std::fwrite("data", 1, 4, file);
        u32(bytes);
        for (float s : samples)
            u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32000.0f))));
        // Write errors buffered by stdio may only surface at fclose, so its result decides
        // success.
        const bool ok = std::fclose(file) == 0;
        if (!ok)
            std::fprintf(stderr, "Unable to write %s\n", path.c_str());
        return ok;
    }

    constexpr float kTau = 6.2831853f;

    std::vector<float> Roar()
    {
        Noise noise;
        float phase = 0.0f;
        return Synth(1.4f, [&](float t) {
            // Frequency is accumulated into phase (in cycles) rather than computed as f × t, so
            // the changing pitch does not jump. It wobbles around 70 Hz by ±15 Hz and falls by 20
            // Hz each second.
            phase += (70.0f + 15.0f * std::sin(t * 9.0f) - 20.0f * t) / kSampleRate;
            // The fractional part of phase, mapped to −1..1, gives a sawtooth wave.
            const float saw = 2.0f * (phase - std::floor(phase)) - 1.0f;
            return Envelope(t, 0.15f, 1.4f) * (0.6f * saw + 0.3f * noise());
        });
    }

    std::vector<float> Whoosh()
    {
        Noise noise;
        float low = 0.0f;
        return Synth(0.45f, [&](float t) {
            // This is a one-pole low-pass filter on noise. Its coefficient grows from 0.05 to
            // about 0.23 by the end, so the sound brightens as it goes.
            low += (noise() - low) * (0.05f + 0.4f * t);
            // The 1.5 gain makes up for the level the filter removes.
            return Envelope(t, 0.05f, 0.45f) * 1.5f * low;
        });
    }

    std::vector<float> Thump(float seconds, float pitch, float grit)
    {
        Noise noise;
        float phase = 0.0f;
        return Synth(seconds, [&](float t) {
            // The pitch falls exponentially from its starting value. For example, a start of 90 Hz
            // drops to about 4.5 Hz by t = 0.5 s.
            phase += pitch * std::exp(-t * 6.0f) / kSampleRate;
            // The decay is scaled by the length, so every Thump ends at e^−5, less than 1% of its
            // starting level, whatever its duration.
            return std::exp(-t * 5.0f / seconds) * (0.8f * std::sin(kTau * phase) + grit * noise());
        });
    }

    std::vector<float> Rumble()
    {
        Noise noise;
        float low = 0.0f;
        return Synth(1.0f, [&](float t) {
            // A coefficient of 0.02 filters the noise heavily. The factor of 4 on the next line
            // brings the low-passed noise back up in level.
            low += (noise() - low) * 0.02f;
            // No envelope is applied, so the rumble plays at steady strength from the first sample
            // to the last.
            return 0.6f * (4.0f * low + 0.3f * std::sin(kTau * 45.0f * t));
        });
    }

    std::vector<float> Sweep(float seconds, float from, float to, float grit)
    {
        Noise noise;
        float phase = 0.0f;
        return Synth(seconds, [&](float t) {
            // The frequency moves linearly from `from` at t = 0 to `to` at the end. Accumulating
            // it into phase gives a smooth glide up or down.
            phase += (from + (to - from) * t / seconds) / kSampleRate;
            return Envelope(t, 0.05f, seconds) * (0.6f * std::sin(kTau * phase) + grit * noise());
        });
    }

    std::vector<float> Laugh()
    {
        float phase = 0.0f;
        return Synth(1.6f, [&](float t) {
            // beat goes from 0 to 1 within each 0.27 s period. The voice sounds during the first
            // 60% as a half-sine swell and is silent for the rest, which gives the separate "ha"
            // pulses.
            const float beat = std::fmod(t, 0.27f) / 0.27f;
            phase += (160.0f - 30.0f * t) / kSampleRate;
            // A third harmonic at half strength is added to the fundamental, which falls from 160
            // Hz by 30 Hz each second.
            const float voice = std::sin(kTau * phase) + 0.5f * std::sin(kTau * 3.0f * phase);
            return Envelope(t, 0.02f, 1.6f) * (beat < 0.6f ? std::sin(beat / 0.6f * 3.1415927f) : 0.0f) * 0.5f * voice;
        });
    }

    // The game's own sprites and sound effects, into the project's folders.
    bool MakeGameResources(const std::filesystem::path& project)
    {
        // The results are combined with &= instead of returning early, so every file is attempted
        // even after a failure.
        bool ok = true;
        ok &= Save(project / "res" / "boss.png", BossSheet());
        ok &= Save(project / "res" / "hero.png", HeroSheet());
        ok &= Save(project / "res" / "fireball.png", Fireball());
        ok &= Save(project / "res" / "marker.png", Marker());
        const std::filesystem::path sounds = project / "Sounds";
        ok &= SaveWave(sounds / "bossroar.wav", Roar());
        ok &= SaveWave(sounds / "bossfire.wav", Whoosh());
        ok &= SaveWave(sounds / "slam.wav", Thump(0.6f, 90.0f, 0.25f));
        ok &= SaveWave(sounds / "explosion.wav", Thump(0.9f, 60.0f, 0.6f));
        ok &= SaveWave(sounds / "bosscharge.wav", Rumble());
        ok &= SaveWave(sounds / "teleport.wav", Sweep(0.5f, 300.0f, 1400.0f, 0.1f));
        ok &= SaveWave(sounds / "blackhole.wav", Sweep(4.0f, 220.0f, 30.0f, 0.3f));
        ok &= SaveWave(sounds / "laugh.wav", Laugh());
        ok &= SaveWave(sounds / "meteorhit.wav", Thump(1.0f, 50.0f, 0.7f));
        ok &= SaveWave(sounds / "meteorfall.wav", Sweep(0.8f, 900.0f, 200.0f, 0.4f));
        ok &= SaveWave(sounds / "energyball.wav", Sweep(0.3f, 600.0f, 900.0f, 0.05f));
        ok &= SaveWave(sounds / "energyhit.wav", Thump(0.3f, 220.0f, 0.3f));
        ok &= SaveWave(sounds / "blur.wav", Whoosh());
        ok &= SaveWave(sounds / "blackhole5.wav", Sweep(5.0f, 200.0f, 25.0f, 0.3f));
        ok &= SaveWave(sounds / "bigexplosion.wav", Thump(1.2f, 45.0f, 0.8f));
        // Whoosh is deterministic, so bossfire, blur and bigfireball come out as identical sounds.
        ok &= SaveWave(sounds / "bigfireball.wav", Whoosh());
        for (int voice = 1; voice <= 4; ++voice)
            ok &= SaveWave(sounds / ("voice" + std::to_string(voice) + ".wav"), Sweep(1.0f, 90.0f + 15.0f * voice, 70.0f, 0.2f));
        return ok;
    }
}

int main(int argc, char** argv)
{
    // Exit code 2 signals wrong arguments. Exit code 1, below, signals that at least one output
    // failed.
    if (argc != 2 && argc != 3)
    {
        std::fprintf(stderr, "usage: %s <res folder> [<project folder>]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path res = argv[1];

    struct Output
    {
        const char* Name;
        // Each image is built only when its entry is reached, inside the loop.
        std::function<Canvas()> Make;
    };
    const std::vector<Output> outputs = {
        {"white.png", [] { return Plain(Rgb(255, 255, 255)); }},
        {"black.png", [] { return Plain(Rgb(0, 0, 0)); }},
        // A flat normal map: every normal points straight out of the surface.
        {"blue.png", [] { return Plain(Rgb(128, 128, 255)); }},
        {"kek/right.png", [] { return SkyFace(0); }},
        {"kek/left.png", [] { return SkyFace(1); }},
        {"kek/top.png", [] { return SkyFace(2); }},
        {"kek/bottom.png", [] { return SkyFace(3); }},
        {"kek/front.png", [] { return SkyFace(4); }},
        {"kek/back.png", [] { return SkyFace(5); }},
        {"icons/JSONIcon.png", JsonIcon},
        {"icons/AudioIcon.png", AudioIcon},
        {"icons/IMGicon.png", ImageIcon},
        {"icons/MaterialIcon.png", MaterialIcon},
        {"Palumet_logo.png", Logo},
    };

    // Fixed compression settings keep the files identical from run to run.
    stbi_write_png_compression_level = 8;
    bool ok = true;
    // Save reports its own errors, so the loop keeps going and only records failure.
    for (const Output& output : outputs)
        if (!Save(res / output.Name, output.Make()))
            ok = false;
    // The project folder is optional, and the game resources are made only after all of the shared
    // images.
    if (argc == 3 && !MakeGameResources(argv[2]))
        ok = false;
    return ok ? 0 : 1;
}

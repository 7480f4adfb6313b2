// Makes the shared images of the repository's "res" folder: the renderer's
// default textures, the skybox faces, the asset manager's icons and the logo.
// Every image is drawn from code, so the output is the same on every run.
//
//     vantor_make_resources <res folder>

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
        t = std::clamp(t, 0.0f, 1.0f);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }

    constexpr Colour Rgb(int r, int g, int b, int a = 255)
    {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    // An RGBA image with straight alpha and shapes drawn with 4x4 supersampling.
    class Canvas
    {
    public:
        Canvas(int width, int height) : m_Width(width), m_Height(height), m_Pixels(size_t(width) * height) {}

        int Width() const { return m_Width; }
        int Height() const { return m_Height; }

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
            DrawShaded(inside, [&](float, float) { return colour; });
        }

        void DrawShaded(const std::function<bool(float x, float y)>& inside,
                        const std::function<Colour(float x, float y)>& shader)
        {
            for (int y = 0; y < m_Height; ++y)
                for (int x = 0; x < m_Width; ++x)
                {
                    int hits = 0;
                    for (int sy = 0; sy < 4; ++sy)
                        for (int sx = 0; sx < 4; ++sx)
                            hits += inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f) ? 1 : 0;
                    if (hits == 0)
                        continue;
                    Colour source = shader(x + 0.5f, y + 0.5f);
                    source.a *= hits / 16.0f;
                    Colour& target = m_Pixels[size_t(y) * m_Width + x];
                    float alpha = source.a + target.a * (1.0f - source.a);
                    if (alpha <= 0.0f)
                        continue;
                    auto over = [&](float s, float t) { return (s * source.a + t * target.a * (1.0f - source.a)) / alpha; };
                    target = {over(source.r, target.r), over(source.g, target.g), over(source.b, target.b), alpha};
                }
        }

        std::vector<uint8_t> Bytes() const
        {
            std::vector<uint8_t> bytes;
            bytes.reserve(m_Pixels.size() * 4);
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
        return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
    }

    auto Ring(float cx, float cy, float outer, float inner)
    {
        return [=](float x, float y) {
            float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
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
            float qx = std::max({x0 + radius - x, 0.0f, x - (x1 - radius)});
            float qy = std::max({y0 + radius - y, 0.0f, y - (y1 - radius)});
            return x >= x0 && x <= x1 && y >= y0 && y <= y1 && qx * qx + qy * qy <= radius * radius;
        };
    }

    auto Triangle(float ax, float ay, float bx, float by, float cx, float cy)
    {
        return [=](float x, float y) {
            auto side = [](float px, float py, float qx, float qy, float rx, float ry) {
                return (qx - px) * (ry - py) - (qy - py) * (rx - px);
            };
            float d1 = side(ax, ay, bx, by, x, y);
            float d2 = side(bx, by, cx, cy, x, y);
            float d3 = side(cx, cy, ax, ay, x, y);
            bool negative = d1 < 0 || d2 < 0 || d3 < 0;
            bool positive = d1 > 0 || d2 > 0 || d3 > 0;
            return !(negative && positive);
        };
    }

    bool Save(const std::filesystem::path& path, const Canvas& canvas)
    {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec)
        {
            std::fprintf(stderr, "Unable to create %s: %s\n", path.parent_path().c_str(), ec.message().c_str());
            return false;
        }
        // Written beside the target and renamed over it, so a reader never
        // sees a half-written image.
        std::filesystem::path temporary = path;
        temporary += ".tmp" + std::to_string(::getpid());
        std::vector<uint8_t> bytes = canvas.Bytes();
        if (!stbi_write_png(temporary.c_str(), canvas.Width(), canvas.Height(), 4, bytes.data(), canvas.Width() * 4))
        {
            std::fprintf(stderr, "Unable to write %s\n", temporary.c_str());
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
            float s = 2.0f * px / size - 1.0f;
            float t = 2.0f * py / size - 1.0f;
            float dx = 0, dy = 0, dz = 0;
            switch (face)
            {
            case 0: dx = 1; dy = -t; dz = -s; break;  // right
            case 1: dx = -1; dy = -t; dz = s; break;  // left
            case 2: dx = s; dy = 1; dz = t; break;    // top
            case 3: dx = s; dy = -1; dz = -t; break;  // bottom
            case 4: dx = s; dy = -t; dz = 1; break;   // front
            default: dx = -s; dy = -t; dz = -1; break; // back
            }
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
        auto cut = [](float x, float y) { return x > 40 && y < 16 && x - 40 > y - 4; };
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
        canvas.Draw(RoundedBox(4, 4, 60, 60, 10), Rgb(46, 120, 168));
        const Colour note = Rgb(245, 245, 250);
        canvas.Draw(Circle(22, 46, 7), note);
        canvas.Draw(Circle(44, 40, 7), note);
        canvas.Draw(Box(27, 16, 30, 46), note);
        canvas.Draw(Box(49, 12, 52, 40), note);
        canvas.Draw(Triangle(27, 16, 52, 10, 52, 18), note);
        canvas.Draw(Triangle(27, 16, 52, 18, 27, 23), note);
        return canvas;
    }

    Canvas ImageIcon()
    {
        Canvas canvas(64, 64);
        canvas.Draw(RoundedBox(4, 10, 60, 54, 4), Rgb(230, 232, 236));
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
            float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
            float light = std::max(0.0f, -0.5f * nx - 0.6f * ny + 0.62f * nz);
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
        canvas.Draw(Triangle(64, 34, 90, 64, 64, 94), Rgb(245, 240, 235));
        canvas.Draw(Triangle(64, 34, 38, 64, 64, 94), Rgb(200, 190, 185));
        // Three bars beside the emblem.
        canvas.Draw(RoundedBox(124, 40, 228, 52, 6), Rgb(245, 240, 235));
        canvas.Draw(RoundedBox(124, 60, 206, 70, 5), Rgb(235, 70, 70));
        canvas.Draw(RoundedBox(124, 78, 190, 88, 5), Rgb(200, 190, 185));
        return canvas;
    }
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <res folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path res = argv[1];

    struct Output
    {
        const char* Name;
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
    for (const Output& output : outputs)
        if (!Save(res / output.Name, output.Make()))
            ok = false;
    return ok ? 0 : 1;
}

/*
 * Builds the default coefficient ranges for each attractor kind and steps particles through that
 * kind's two-dimensional map. It also provides Perlin gradient noise, an octave sum of that noise
 * and a gamma-space colour blend, all used by the particle manager. MakeAttractor puts a kind into
 * the variant alternative with the same index, so AttractorStep can recover the kind from
 * variant.index() and reach the shared record through GetParameters. Once the delay has passed,
 * each AttractorStep call draws fresh coefficients from those ranges and returns a displacement
 * toward the map's next point. PerlinNoise hashes the corners of a lattice cell through a doubled
 * permutation table, and FractalNoise layers it.
 */
#include "Vantor/ECS/ParticleAttractor.h"

#include "Vantor/ECS/ParticleRandom.h"

#include <array>
#include <cmath>
#include <utility>

namespace Vantor::ECS
{
    namespace
    {
        // Pairs each range with a one-letter name in order, so the first range is a and the second
        // is b. Callers pass at most four ranges, one for each entry of the name table.
        std::vector<AttractorLimit> Ranges(std::initializer_list<vek::Vector2<float>> ranges)
        {
            static constexpr std::array<const char*, 4> names{"a", "b", "c", "d"};
            std::vector<AttractorLimit> limits;
            limits.reserve(ranges.size());
            std::size_t i = 0;
            for (const auto& range : ranges)
                limits.push_back({names[i++], range});
            return limits;
        }

        // Emplaces the alternative whose index equals `index`. The fold expands to one test per
        // alternative, and only the matching test constructs the parameters in place, so they are
        // moved at most once. An index that no alternative has leaves the default-constructed
        // alternative 0 with empty parameters.
        template <std::size_t... I>
        AttractorVariant Emplace(std::size_t index, AttractorParameters&& parameters, std::index_sequence<I...>)
        {
            AttractorVariant result;
            ((index == I ? (void)result.emplace<I>(std::move(parameters)) : (void)0), ...);
            return result;
        }
    }

    AttractorVariant MakeAttractor(AttractorType type)
    {
        AttractorParameters parameters;
        // NONE has no case of its own, so it reaches default along with any unknown number and
        // gives alternative 0.
        switch (type)
        {
        case AttractorType::REDHEAD:
        case AttractorType::GUMOWSKI_MIRA:
            parameters.Limits = Ranges({{-1.0f, 1.0f}, {-1.0f, 1.0f}});
            break;
        case AttractorType::FRACTAL_DREAM:
            parameters.Limits = Ranges({{-3.0f, 3.0f}, {-3.0f, 3.0f}, {-0.5f, 1.5f}, {-0.5f, 1.5f}});
            break;
        case AttractorType::HOPALONG:
            parameters.Limits = Ranges({{0.0f, 10.0f}, {0.0f, 10.0f}, {0.0f, 10.0f}});
            break;
        case AttractorType::JASON_RAMPE_1:
        case AttractorType::JASON_RAMPE_2:
        case AttractorType::JASON_RAMPE_3:
        case AttractorType::JOHNNY_SVENSSON:
        case AttractorType::PETER_DEJONG:
            parameters.Limits = Ranges({{-3.0f, 3.0f}, {-3.0f, 3.0f}, {-3.0f, 3.0f}, {-3.0f, 3.0f}});
            break;
        case AttractorType::HELIX:
            // The helix step draws its one coefficient from the second range.
            parameters.Limits = Ranges({{-3.0f, 3.0f}, {-3.0f, 3.0f}});
            break;
        // A gravity well pulls toward Origin and draws no coefficients, so it keeps an empty
        // Limits list.
        case AttractorType::GRAVITY_WELL:
            break;
        default:
            return AttractorVariant{};
        }
        // The enum value is used as the alternative index, so GRAVITY_WELL (11) emplaces the
        // twelfth alternative. This holds only while the variant lists one alternative per
        // enumerator in the same order.
        return Emplace(static_cast<std::size_t>(type), std::move(parameters),
                       std::make_index_sequence<std::variant_size_v<AttractorVariant>>());
    }
}

namespace Vantor::ECS
{
    namespace
    {
        // The next point of a kind's map from (x, y, z) with coefficients a to d.
        vek::Vector3<float> NextPoint(AttractorType kind, float x, float y, float z, float a, float b, float c, float d)
        {
            // Kinds that share a case share a formula; FRACTAL_DREAM and JASON_RAMPE_3 differ only
            // in the ranges MakeAttractor gives them.
            switch (kind)
            {
            case AttractorType::REDHEAD:
                return {y * std::sin(x * y / b) + std::cos(a * x - y), x + std::sin(y) / b, z};
            case AttractorType::FRACTAL_DREAM:
            case AttractorType::JASON_RAMPE_3:
                return {std::sin(a * y) + c * std::cos(a * x), std::sin(b * x) + d * std::cos(b * y), 0.0f};
            case AttractorType::GUMOWSKI_MIRA:
            {
                const float fx = a * x + 2.0f * (1.0f - a) * x * x / (1.0f + x * x);
                return {b * y + fx, fx - x, 0.0f};
            }
            case AttractorType::HOPALONG:
            {
                // s is 1 only when x is below 1, so the square-root term applies only there; for x
                // of 1 or more the new x is exactly 1.
                const float s = x - 1.0f < 0.0f ? 1.0f : 0.0f;
                return {1.0f - s * std::sqrt(std::fabs(b * x - 1.0f - c)), a - x - 1.0f, 0.0f};
            }
            case AttractorType::JASON_RAMPE_1:
                return {std::cos(b * y) + c * std::sin(b * x), std::cos(a * x) + d * std::sin(a * y), 0.0f};
            case AttractorType::JASON_RAMPE_2:
                return {std::cos(b * y) + c * std::cos(b * x), std::cos(a * x) + d * std::cos(a * y), 0.0f};
            case AttractorType::JOHNNY_SVENSSON:
                return {d * std::cos(a * x) - std::sin(b * y), c * std::cos(b * y) + std::cos(a * x), 0.0f};
            case AttractorType::PETER_DEJONG:
                return {std::sin(a * y) - std::cos(b * x), std::sin(c * x) - std::cos(d * y), 0.0f};
            case AttractorType::HELIX:
                return {std::cos(5.0f * y), z + 0.00016f, std::sin(5.0f * b)};
            default:
                // A kind without a map returns the point unchanged, which makes the step (0, 0,
                // 0).
                return {x, y, z};
            }
        }

        // How many coefficients, from a on, each kind draws; HELIX draws b alone.
        std::size_t CoefficientCount(AttractorType kind)
        {
            switch (kind)
            {
            case AttractorType::REDHEAD:
            case AttractorType::GUMOWSKI_MIRA:
                return 2;
            case AttractorType::HOPALONG:
                return 3;
            case AttractorType::FRACTAL_DREAM:
            case AttractorType::JASON_RAMPE_1:
            case AttractorType::JASON_RAMPE_2:
            case AttractorType::JASON_RAMPE_3:
            case AttractorType::JOHNNY_SVENSSON:
            case AttractorType::PETER_DEJONG:
                return 4;
            // HELIX, GRAVITY_WELL and NONE draw nothing in the loop; AttractorStep draws the b of
            // HELIX itself.
            default:
                return 0;
            }
        }

        // Ken Perlin's reference permutation, stored twice so that hashes of
        // neighbouring lattice cells need no wrap.
        constexpr std::array<uint8_t, 256> kPermutation = {
            151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,
            142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252,
            219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,
            175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230,
            220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209,
            76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186,
            3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,
            227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,
            221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178,
            185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,
            145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,
            45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,
            215, 61,  156, 180};

        // Repeats the 256 entries so that indices up to 511 stay in bounds. With X and Y at most
        // 255, A = p[X] + Y is at most 510, and A + 1 is at most 511.
        constexpr std::array<uint8_t, 512> MakeTable()
        {
            std::array<uint8_t, 512> table{};
            for (std::size_t i = 0; i < 512; ++i)
                table[i] = kPermutation[i & 255];
            return table;
        }
        constexpr std::array<uint8_t, 512> kTable = MakeTable();

        // The lattice coordinate modulo 256, for any whole float. Within the
        // 32-bit range the low bits of the two's complement integer are the
        // floored remainder, negative values included; every float of 2^31 or
        // more in size is a multiple of 256.
        int LatticeIndex(float whole)
        {
            // Example: floor(-1.5) = -2 gives the int -2, whose low byte is 254, the same cell as
            // 254 modulo 256.
            return std::fabs(whole) < 2147483648.0f ? static_cast<int>(static_cast<int32_t>(whole) & 255) : 0;
        }

        // Computes 6t^5 - 15t^4 + 10t^3, which is 0 at t = 0, 0.5 at 0.5 and 1 at 1, with zero
        // slope and curvature at both ends so neighbouring cells join smoothly.
        float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }
        float Lerp(float t, float a, float b) { return a + t * (b - a); }

        // Dot product of the offset with one of twelve edge gradients (four repeated).
        float Gradient(int hash, float x, float y, float z)
        {
            // Only the low four bits choose the gradient. Example: hash 5 gives h = 5, u = x and v
            // = z; bit 0 is set, so u is negated, and bit 1 is clear, so v is kept, giving -x + z.
            const int h = hash & 15;
            const float u = h < 8 ? x : y;
            const float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
            return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
        }
    }

    vek::Vector3<float> AttractorStep(AttractorVariant& variant, const vek::Vector3<float>& position, float dt,
                                      std::mt19937& random)
    {
        // The index of the held alternative is the kind, as MakeAttractor placed it.
        const auto kind = static_cast<AttractorType>(variant.index());
        AttractorParameters& parameters = GetParameters(variant);
        // The timer advances on every call, including after the delay has passed. Example: with
        // Delay 0.5 and dt 0.2, the timers 0.2 and 0.4 give no step, and at 0.6 the attractor
        // acts.
        parameters.timer += dt;
        if (parameters.Delay > parameters.timer || kind == AttractorType::NONE)
            return {0.0f, 0.0f, 0.0f};
        // The well returns the full offset to Origin, and Steer in the manager rescales it to the
        // particle's speed.
        if (kind == AttractorType::GRAVITY_WELL)
            return parameters.Origin - position;

        // Reads Limits by position, not by Name. A missing index yields 0 without advancing the
        // engine, so how many draws a step uses depends on how many ranges are present.
        auto draw = [&](std::size_t i) {
            if (i >= parameters.Limits.size())
                return 0.0f;
            const vek::Vector2<float>& range = parameters.Limits[i].Range;
            return RandomBetween(random, range.x, range.y);
        };
        // Coefficients that a kind does not draw stay 0.
        std::array<float, 4> k{};
        // HELIX uses only b, drawn from the second range; its CoefficientCount of 0 keeps the loop
        // from overwriting it.
        if (kind == AttractorType::HELIX)
            k[1] = draw(1);
        // Draws coefficients in order from a to d, one engine draw each, so a kind with full
        // Limits uses the same number of draws every step.
        for (std::size_t i = 0; i < CoefficientCount(kind); ++i)
            k[i] = draw(i);
        // Returns a displacement, not a position: the map's next point minus the particle's
        // current position.
        return NextPoint(kind, position.x, position.y, position.z, k[0], k[1], k[2], k[3]) - position;
    }

    float PerlinNoise(float x, float y, float z)
    {
        // Beyond the float range there is no lattice; every large float is a lattice point anyway.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            return 0.0f;
        // Uses floor rather than truncation so that negative coordinates fall into the cell below;
        // for example, -0.5 lies in cell -1 with a fraction of 0.5.
        const float fx = std::floor(x);
        const float fy = std::floor(y);
        const float fz = std::floor(z);
        const int X = LatticeIndex(fx);
        const int Y = LatticeIndex(fy);
        const int Z = LatticeIndex(fz);
        // x, y and z become offsets within the cell, each between 0 and 1.
        x -= fx;
        y -= fy;
        z -= fz;
        const float u = Fade(x);
        const float v = Fade(y);
        const float w = Fade(z);
        const auto& p = kTable;
        // A and B hash the X and X+1 columns together with Y; AA, AB, BA and BB then add Z. Their
        // +1 entries take the Z+1 layer, so each of the cell's eight corners gets its own hash.
        const int A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z;
        const int B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;
        // Blends the eight corner gradients trilinearly with the faded weights: along x first,
        // then y, then z.
        return Lerp(w,
                    Lerp(v, Lerp(u, Gradient(p[AA], x, y, z), Gradient(p[BA], x - 1, y, z)),
                         Lerp(u, Gradient(p[AB], x, y - 1, z), Gradient(p[BB], x - 1, y - 1, z))),
                    Lerp(v, Lerp(u, Gradient(p[AA + 1], x, y, z - 1), Gradient(p[BA + 1], x - 1, y, z - 1)),
                         Lerp(u, Gradient(p[AB + 1], x, y - 1, z - 1), Gradient(p[BB + 1], x - 1, y - 1, z - 1))));
    }

    float FractalNoise(float x, float y, float z, int32_t octaves)
    {
        float sum = 0.0f;
        float amplitude = 1.0f;
        // Once the amplitude has halved to 0 no octave adds anything.
        for (int32_t i = 0; i < octaves && amplitude != 0.0f; ++i)
        {
            // Each octave doubles only x, while y and z stay the same. Example: two octaves at x =
            // 0.3 give noise(0.3) + 0.5 * noise(0.6). Zero or negative octaves return 0.
            sum += PerlinNoise(x, y, z) * amplitude;
            x *= 2.0f;
            amplitude *= 0.5f;
        }
        return sum;
    }

    vek::Vector4<float> LerpColour(const vek::Vector4<float>& a, const vek::Vector4<float>& b, float t)
    {
        constexpr float kGamma = 2.2f;
        // Written-out value of 1 / 2.2.
        constexpr float kInverseGamma = 0.45454547f;
        // Example: blending 0 toward 1 at t = 0.5 gives 0.5^(1/2.2), about 0.73, which is brighter
        // than the plain midpoint 0.5.
        auto blend = [t](float from, float to) {
            return std::pow(std::pow(from, kGamma) * (1.0f - t) + std::pow(to, kGamma) * t, kInverseGamma);
        };
        return {blend(a.x, b.x), blend(a.y, b.y), blend(a.z, b.z), blend(a.w, b.w)};
    }
}

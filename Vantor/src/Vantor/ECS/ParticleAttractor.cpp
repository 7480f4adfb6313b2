#include "Vantor/ECS/ParticleAttractor.h"

#include <array>
#include <utility>

namespace Vantor::ECS
{
    namespace
    {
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
        case AttractorType::GRAVITY_WELL:
            break;
        default:
            return AttractorVariant{};
        }
        return Emplace(static_cast<std::size_t>(type), std::move(parameters),
                       std::make_index_sequence<std::variant_size_v<AttractorVariant>>());
    }
}

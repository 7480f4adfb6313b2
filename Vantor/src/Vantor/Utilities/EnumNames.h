#pragma once

// The names of an enumeration's values, read from the compiler's function
// signature text, for every value in [EnumRange<E>::Min, EnumRange<E>::Max].
// Offers the three operations the engine needs: value to name, name to value,
// and the list of declared values in ascending order.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Vantor
{
    template <typename E>
    struct EnumRange
    {
        static constexpr int Min = -128;
        static constexpr int Max = 255;
    };

    namespace Detail
    {
        template <typename E, E V>
        constexpr std::string_view EnumValueName()
        {
            // g++: "... [with E = Ns::Kind; E V = Ns::Kind::Value; ...]" or, for a
            // value without a name, "... E V = (Ns::Kind)7 ...".
            constexpr std::string_view signature = __PRETTY_FUNCTION__;
            constexpr std::string_view marker = "V = ";
            constexpr std::size_t start = signature.find(marker) + marker.size();
            constexpr std::size_t end = signature.find_first_of(";]", start);
            constexpr std::string_view full = signature.substr(start, end - start);
            if constexpr (full.empty() || full[0] == '(' || (full[0] >= '0' && full[0] <= '9') || full[0] == '-')
                return {};
            else
            {
                constexpr std::size_t colon = full.rfind(':');
                return colon == std::string_view::npos ? full : full.substr(colon + 1);
            }
        }

        template <typename E, int Min, std::size_t... I>
        constexpr auto EnumNameTable(std::index_sequence<I...>)
        {
            return std::array<std::string_view, sizeof...(I)>{
                EnumValueName<E, static_cast<E>(Min + static_cast<int>(I))>()...};
        }

        template <typename E>
        struct EnumInfo
        {
            static constexpr int Min = std::is_signed_v<std::underlying_type_t<E>> ? EnumRange<E>::Min : 0;
            static constexpr int Max = EnumRange<E>::Max;
            static constexpr auto Names =
                EnumNameTable<E, Min>(std::make_index_sequence<static_cast<std::size_t>(Max - Min + 1)>());
            static constexpr std::size_t Count = [] {
                std::size_t n = 0;
                for (auto name : Names)
                    n += name.empty() ? 0 : 1;
                return n;
            }();
            static constexpr auto Values = [] {
                std::array<E, Count> values{};
                std::size_t n = 0;
                for (std::size_t i = 0; i < Names.size(); ++i)
                    if (!Names[i].empty())
                        values[n++] = static_cast<E>(Min + static_cast<int>(i));
                return values;
            }();
        };
    }

    // The name of a value; empty for a value without a name.
    template <typename E>
    constexpr std::string_view EnumName(E value)
    {
        using Info = Detail::EnumInfo<E>;
        const long long index = static_cast<long long>(value) - Info::Min;
        if (index < 0 || index >= static_cast<long long>(Info::Names.size()))
            return {};
        return Info::Names[static_cast<std::size_t>(index)];
    }

    // The value of a name; empty when no value has that name.
    template <typename E>
    constexpr std::optional<E> EnumCast(std::string_view name)
    {
        for (E value : Detail::EnumInfo<E>::Values)
            if (EnumName(value) == name)
                return value;
        return std::nullopt;
    }

    // Every named value, ascending.
    template <typename E>
    constexpr const auto& EnumValues()
    {
        return Detail::EnumInfo<E>::Values;
    }

    template <typename E>
    constexpr std::size_t EnumCount()
    {
        return Detail::EnumInfo<E>::Count;
    }
}

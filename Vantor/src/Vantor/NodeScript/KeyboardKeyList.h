#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Vantor::NodeScript
{
    // The keys a blueprint's key event nodes may name. The value names are the
    // key names stored in type strings ("KeyPressed:Spacebar"), matched
    // exactly; END is not a key.
    enum class KeyboardKey : int32_t
    {
        A = 0, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
        Left,
        Up,
        Down,
        Right,
        Spacebar,
        Escape,
        END,
    };

    // The key of an exact key name (END included); nothing for any other text.
    std::optional<KeyboardKey> FindKeyboardKey(std::string_view name);

    // The key's Windows virtual-key code, as the platform layer reports it.
    // END, or a name that is no key, logs "GetKeyString - Unable to get key
    // string" (critical) and gives 0, which no key sends.
    uint8_t GetKeyCode(KeyboardKey key);
    uint8_t GetKeyCode(std::string_view name);
}

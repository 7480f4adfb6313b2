/*
 * Maps KeyboardKey values and their names to one-byte key codes: letters to their capital ASCII
 * code, and the arrows, space and escape to the platform's virtual-key constants. An unknown name
 * or an out-of-range value logs a critical message and gives 0.
 */
#include "Vantor/NodeScript/KeyboardKeyList.h"

#include "Platform/Win32Messages.h"
#include "Vantor/Log.h"
#include "Vantor/Utilities/EnumNames.h"

namespace Vantor::NodeScript
{
    // Empty when no enumerator has this name.
    std::optional<KeyboardKey> FindKeyboardKey(std::string_view name) { return EnumCast<KeyboardKey>(name); }

    uint8_t GetKeyCode(KeyboardKey key)
    {
        using namespace Platform;
        // The keys after the letters, in the order of KeyboardKey.
        constexpr uint8_t kOtherCodes[] = {VK_LEFT, VK_UP, VK_DOWN, VK_RIGHT, VK_SPACE, VK_ESCAPE};
        constexpr auto kFirstOther = static_cast<int32_t>(KeyboardKey::Left);

        const auto position = static_cast<int32_t>(key);
        // Letters send their own capital: 'A' is 65.
        if (key >= KeyboardKey::A && key <= KeyboardKey::Z)
            return static_cast<uint8_t>('A' + position);
        if (key >= KeyboardKey::Left && key < KeyboardKey::END)
            return kOtherCodes[position - kFirstOther];
        VANTOR_CORE_CRITICAL("GetKeyString - Unable to get key string");
        return 0;
    }

    // An unknown name becomes END, which takes the critical path and returns 0.
    uint8_t GetKeyCode(std::string_view name) { return GetKeyCode(FindKeyboardKey(name).value_or(KeyboardKey::END)); }
}

// keys.cpp: the names and characters behind `key` and `type`, on the US keyboard that the page
// shares (platform/core/keyboard.h).
#include "tools/replay/keys.h"

#include <cctype>
#include <string>

#include "platform/core/keyboard.h"

namespace replay {
namespace {

// Resolves key names and single typed characters to KeyStroke values. keyByName strips a leading
// ctrl+ and hands the rest to controlKey, which looks it up through plainKeyByName and then
// replaces the character; other names go straight to plainKeyByName. That one tries a single
// character, the control key names, the function keys and hex codes, in this order.
// keyForCharacter shares only printableKey with this path. Whatever cannot be resolved comes back
// as nullopt.
bool isSystemKey(WORD virtualKey) { return virtualKey == VK_F10 || virtualKey == VK_MENU; }

// Digits have no branch here, so they are found through signKeys like the signs. A shifted sign
// yields the same virtual key as its plain one, and only the character differs.
std::optional<KeyStroke> printableKey(uint8_t c) {
    if (c >= 'a' && c <= 'z') return KeyStroke{WORD(c - 'a' + 'A'), c, false};
    if (c >= 'A' && c <= 'Z') return KeyStroke{WORD(c), c, false};
    if (c == ' ') return KeyStroke{VK_SPACE, c, false};
    for (const core::SignKey& k : core::signKeys())
        if (c == uint8_t(k.plain) || c == uint8_t(k.shifted)) return KeyStroke{k.virtualKey, c, false};
    return std::nullopt;
}

// Only a is upper-cased, so b must already be in upper case to match.
bool sameName(std::string_view a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return i == a.size() && b[i] == '\0';
}

// The character a virtual key produces without Shift, or 0.
uint8_t plainCharacter(WORD virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return uint8_t(virtualKey - 'A' + 'a');
    for (const core::ControlKey& k : core::controlKeys())
        if (k.virtualKey == virtualKey) return k.character;
    for (const core::SignKey& k : core::signKeys())
        if (k.virtualKey == virtualKey) return uint8_t(k.plain);
    return 0;
}

// Accepts one or two digits after 0x, which keeps the value within 255: 0x41 gives 4 * 16 + 1 =
// 65. Zero is refused.
std::optional<WORD> hexCode(std::string_view name) {
    if (name.size() < 3 || name.size() > 4 || name[0] != '0' || (name[1] != 'x' && name[1] != 'X'))
        return std::nullopt;
    unsigned value = 0;
    for (char c : name.substr(2)) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        const int u = std::toupper(static_cast<unsigned char>(c));
        value = value * 16 + unsigned(u <= '9' ? u - '0' : u - 'A' + 10);
    }
    if (value == 0) return std::nullopt;
    return WORD(value);
}

// Takes a modifier's prefix ("ctrl+") off name, in any case.
bool takePrefix(std::string_view& name, const char* prefix) {
    const std::size_t n = std::char_traits<char>::length(prefix);
    // The name must be longer than the prefix, so a bare ctrl+ is left whole and what follows a
    // removed prefix is never empty.
    if (name.size() <= n || !sameName(name.substr(0, n), prefix)) return false;
    name.remove_prefix(n);
    return true;
}

std::optional<KeyStroke> plainKeyByName(std::string_view name);

// A key with Ctrl held: the character is the one Ctrl gives it (a letter's control character).
std::optional<KeyStroke> controlKey(std::string_view name) {
    // Shift is looked for only after Ctrl is gone, which fixes the order as ctrl+shift+NAME.
    const bool shift = takePrefix(name, "SHIFT+");
    auto k = plainKeyByName(name);
    // Ctrl and Shift cannot be the key itself, since they are the ones being held around it.
    if (!k || k->virtualKey == VK_CONTROL || k->virtualKey == VK_SHIFT) return std::nullopt;
    k->character = core::controlCharacter(k->virtualKey, shift);
    k->control = true;
    k->shift = shift;
    return k;
}

std::optional<KeyStroke> plainKeyByName(std::string_view name) {
    if (name.size() == 1) {
        const uint8_t c = uint8_t(name[0]);
        // The space is refused as a name here, though printableKey knows it; keyForCharacter does
        // accept it.
        if (c <= ' ' || c >= 0x7F) return std::nullopt;
        return printableKey(c);
    }
    for (const core::ControlKey& k : core::controlKeys())
        if (k.name != nullptr && sameName(name, k.name)) return KeyStroke{k.virtualKey, k.character, false};
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        int n = 0;
        for (char c : name.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            n = n * 10 + (c - '0');
        }
        // F12 reads as 1, then 1 * 10 + 2 = 12, and becomes VK_F1 + 11. The test for a leading
        // zero turns away F01, which would otherwise pass as F1.
        if (n < 1 || n > 12 || name[1] == '0') return std::nullopt;
        const WORD vk = WORD(VK_F1 + n - 1);
        return KeyStroke{vk, 0, isSystemKey(vk)};
    }
    if (const auto vk = hexCode(name)) return KeyStroke{*vk, plainCharacter(*vk), isSystemKey(*vk)};
    return std::nullopt;
}

} // namespace

std::optional<KeyStroke> keyByName(std::string_view name) {
    if (takePrefix(name, "CTRL+")) return controlKey(name);
    return plainKeyByName(name);
}

// Control bytes need their own cases because printableKey does not know them. A line feed becomes
// Enter with character 13, so 13 followed by 10 gives two Enter strokes.
std::optional<KeyStroke> keyForCharacter(uint8_t character) {
    switch (character) {
    case 8: return KeyStroke{VK_BACK, 8, false};
    case 9: return KeyStroke{VK_TAB, 9, false};
    case 10:
    case 13: return KeyStroke{VK_RETURN, 13, false};
    case 27: return KeyStroke{VK_ESCAPE, 27, false};
    default: return (character >= ' ' && character < 0x7F) ? printableKey(character) : std::nullopt;
    }
}

} // namespace replay

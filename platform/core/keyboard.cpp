// keyboard.cpp: the tables of keyboard.h. The digits stand among the sign keys for their shifted
// signs; the keypad's come last, so that a sign is found on the main keys first.
#include "platform/core/keyboard.h"

namespace core {
namespace {

// Two constant tables handed out as read-only spans, and the arithmetic that turns a letter key
// into its Ctrl character. Some virtual keys stand in two rows, so a search by virtual key that
// stops at its first hit gets Enter for VK_RETURN and the left key for Shift, Ctrl and Alt. Many
// names are null and must be tested before they are compared.
constexpr ControlKey controlTable[] = {
    {"Backspace", "BACK", VK_BACK, 8},       {"Tab", "TAB", VK_TAB, 9},
    {"Enter", "RETURN", VK_RETURN, 13},      {"NumpadEnter", nullptr, VK_RETURN, 13},
    {"Escape", "ESCAPE", VK_ESCAPE, 27},     {"Space", "SPACE", VK_SPACE, ' '},
    {"ShiftLeft", "SHIFT", VK_SHIFT, 0},     {"ShiftRight", nullptr, VK_SHIFT, 0},
    {"ControlLeft", nullptr, VK_CONTROL, 0}, {"ControlRight", nullptr, VK_CONTROL, 0},
    {"AltLeft", nullptr, VK_MENU, 0},        {"AltRight", nullptr, VK_MENU, 0},
    {"Pause", nullptr, 0x13, 0},             {"CapsLock", nullptr, 0x14, 0},
    {"PageUp", nullptr, 0x21, 0},            {"PageDown", nullptr, 0x22, 0},
    {"End", nullptr, 0x23, 0},               {"Home", nullptr, 0x24, 0},
    {"ArrowLeft", "LEFT", VK_LEFT, 0},       {"ArrowUp", "UP", VK_UP, 0},
    {"ArrowRight", "RIGHT", VK_RIGHT, 0},    {"ArrowDown", "DOWN", VK_DOWN, 0},
    {"PrintScreen", nullptr, 0x2C, 0},       {"Insert", nullptr, 0x2D, 0},
    {"Delete", "DELETE", VK_DELETE, 0},      {"NumLock", nullptr, 0x90, 0},
    {"ScrollLock", nullptr, 0x91, 0},
};

// Rows with 0 for both signs carry no sign, so a search by character must not look for 0: it would
// stop at IntlBackslash.
constexpr SignKey signTable[] = {
    {"Semicolon", 0xBA, ';', ':'},   {"Equal", 0xBB, '=', '+'},        {"Comma", 0xBC, ',', '<'},
    {"Minus", 0xBD, '-', '_'},       {"Period", 0xBE, '.', '>'},       {"Slash", 0xBF, '/', '?'},
    {"Backquote", 0xC0, '`', '~'},   {"BracketLeft", 0xDB, '[', '{'},  {"Backslash", 0xDC, '\\', '|'},
    {"BracketRight", 0xDD, ']', '}'}, {"Quote", 0xDE, '\'', '"'},       {"Digit0", '0', '0', ')'},
    {"Digit1", '1', '1', '!'},       {"Digit2", '2', '2', '@'},        {"Digit3", '3', '3', '#'},
    {"Digit4", '4', '4', '$'},       {"Digit5", '5', '5', '%'},        {"Digit6", '6', '6', '^'},
    {"Digit7", '7', '7', '&'},       {"Digit8", '8', '8', '*'},        {"Digit9", '9', '9', '('},
    {"IntlBackslash", 0xE2, 0, 0},   {"NumpadMultiply", 0x6A, 0, 0},   {"NumpadAdd", 0x6B, 0, 0},
    {"NumpadSubtract", 0x6D, 0, 0},  {"NumpadDecimal", 0x6E, 0, 0},    {"NumpadDivide", 0x6F, 0, 0},
};

} // namespace

std::span<const ControlKey> controlKeys() { return controlTable; }
std::span<const SignKey> signKeys() { return signTable; }

// Letter keys have their capital's ASCII code as virtual key, so C gives 67 - 65 + 1 = 3, with or
// without Shift.
uint8_t controlCharacter(WORD virtualKey, bool shift) {
    if (virtualKey < 'A' || virtualKey > 'Z') return 0;
    // Tested before the general formula, which ignores Shift and would give 26.
    if (virtualKey == 'Z' && shift) return 25;
    return uint8_t(virtualKey - 'A' + 1);
}

} // namespace core

/*
 * Checks the US layout tables in both directions used here: character to key with Shift state, and
 * key to scan code.
 */
#include "platform/win32/KeyboardLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyboardLayout, CharactersGiveTheirKeyAndShiftStateOnTheUsLayout) {
    // The low byte is the key and 0x100 is added for Shift: 'a' is 0x41 and 'A' is 0x141. A
    // character without a key gives -1.
    const std::pair<char, std::int16_t> cases[] = {
        {'a', 0x41},   {'A', 0x141},  {'z', 0x5A},   {'0', 0x30},   {')', 0x130},  {'@', 0x132},  {' ', 0x20},
        {';', 0xBA},   {':', 0x1BA},  {'-', 0xBD},   {'_', 0x1BD},  {'/', 0xBF},   {'?', 0x1BF},  {'"', 0x1DE},
        {'\\', 0xDC},  {'|', 0x1DC},  {'~', 0x1C0},  {'\r', 0x0D},  {'\t', 0x09},  {'\x1b', 0x1B},
        // Not typed by the layout.
        {'\0', -1},    {'\x01', -1},  {'\x7f', -1},  {'\xe9', -1},  {'\xc9', -1},  {'\x80', -1},  {'\xff', -1},
    };
    for (const auto& [character, answer] : cases) EXPECT_EQ(VkKeyScanA(character), answer) << int(character);
}

TEST(KeyboardLayout, ScanCodesFollowThePhysicalRows) {
    // Keys without an entry give 0, and so does 0x141, a key with the Shift bit still on it.
    const std::pair<UINT, UINT> cases[] = {{'1', 2},  {'0', 11}, {'Q', 16}, {'A', 30},  {'Z', 44},  {'M', 50},
                                           {0x20, 57}, {0xBA, 39}, {0xBF, 53}, {0x0D, 28}, {0x70, 0},  {0x141, 0}};
    for (const auto& [key, scanCode] : cases) EXPECT_EQ(UsLayoutScanCode(key), scanCode) << key;
}

}  // namespace

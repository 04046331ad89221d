/*
 * Maps shortcut letters to component type ids and back by scanning one shared table, so the two
 * directions cannot disagree.
 */
#include "editor/ShortcutLetters.h"

namespace {

struct ShortcutLetter {
    char key;
    std::int16_t typeId;
};

constexpr ShortcutLetter kShortcutLetters[] = {
    {'A', 236}, {'B', 406}, {'C', 154}, {'D', 29},  {'E', 1110}, {'F', 11},  {'G', 1191}, {'I', 138},
    {'M', 1},   {'O', 139}, {'P', 1192}, {'Q', 22}, {'R', 402},  {'S', 88},  {'T', 401},  {'Z', 17},
};

}  // namespace

std::int16_t GetTypeIdForShortcutKey(unsigned key) {
    // The keys are capital letters, so 'a' matches no entry and falls through to -1.
    for (const ShortcutLetter& letter : kShortcutLetters)
        if (unsigned(letter.key) == key) return letter.typeId;
    return -1;
}

char GetShortcutKeyForTypeId(std::int16_t typeId) {
    for (const ShortcutLetter& letter : kShortcutLetters)
        if (letter.typeId == typeId) return letter.key;
    return 0;
}

#pragma once
// The letters that insert a component in the editor, and the letter the toolbox shows for a type.
#include <cstdint>

// -1 for a key without a component.
std::int16_t GetTypeIdForShortcutKey(unsigned key);
// 0 for a type without a letter.
char GetShortcutKeyForTypeId(std::int16_t typeId);

/*
 * Computes the equal-tempered pitches once, on the first call, and then returns the same table;
 * note 57 gives 220.
 */
#include "core/NoteFrequencyTable.h"

#include <cmath>

const std::array<float, 128>& GetNoteFrequencyTable() {
    static const std::array<float, 128> table = [] {
        std::array<float, 128> notes{};
        for (int n = 0; n < 128; ++n) notes[static_cast<std::size_t>(n)] =
            static_cast<float>(440.0 * std::pow(2.0, (n - 69) / 12.0));
        return notes;
    }();
    return table;
}

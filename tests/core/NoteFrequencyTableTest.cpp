/*
 * Pins the shared note table at 440 Hz for index 69, its two neighbouring octaves and index 60.
 */
#include "core/NoteFrequencyTable.h"

#include <gtest/gtest.h>

TEST(NoteFrequencies, A4Is440AndOctavesDouble) {
    const auto& table = GetNoteFrequencyTable();
    EXPECT_FLOAT_EQ(table[69], 440.0f);
    EXPECT_FLOAT_EQ(table[57], 220.0f);
    EXPECT_FLOAT_EQ(table[81], 880.0f);
    EXPECT_NEAR(table[60], 261.6256f, 1e-3);
}

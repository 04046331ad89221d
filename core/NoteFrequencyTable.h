#pragma once
// The frequencies of the 128 MIDI notes in Hz: note 69 is 440, neighbours a semitone apart.
#include <array>

const std::array<float, 128>& GetNoteFrequencyTable();

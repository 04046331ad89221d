#pragma once
// The process's open Emacsys units, in the order they opened. A unit's device number is its place,
// counted from 1; the text-message components find their unit by it. GUI thread only.
#include <cstddef>

class CEmacsysDevice;

namespace EmacsysDeviceList {

// The unit's new number (the list's size).
int Add(CEmacsysDevice* device);
// The first occurrence leaves; the units after it move down one place.
void Remove(CEmacsysDevice* device);
// Null for a number below 1 or beyond the list.
CEmacsysDevice* At(int number);
// 0 when not listed.
int NumberOf(const CEmacsysDevice* device);
std::size_t Size();

}  // namespace EmacsysDeviceList

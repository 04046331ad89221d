#pragma once
// The process's connected Wii Remotes, in the order they connected. A remote's number is its place,
// counted from 1; the IR and nunchuk components find their remote by it. When one leaves, the
// remotes after it move down one place and their owners hear the new number at once, so the number
// a Wiimote component shows keeps naming its remote. GUI thread only.
#include <cstddef>
#include <functional>

class IWiimote;

namespace WiimoteList {

// The remote's number (the list's new size). renumbered hears the new number when the remote moves
// down.
int Add(IWiimote* remote, std::function<void(int)> renumbered);
// The first entry of the remote leaves (when listed); each one after it hears its new number.
void Remove(IWiimote* remote);
// Null for a number below 1 or beyond the list.
IWiimote* At(int number);
std::size_t Size();

}  // namespace WiimoteList

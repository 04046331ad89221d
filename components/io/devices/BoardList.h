#pragma once
// The process's connected I/O boards, in the order they connected. A board's number is its place,
// counted from 1; the board modules find their board by it. When a board leaves, the boards after
// it move down one place and are told their new number at once, so the modules bound to them keep
// driving the right board. GUI thread only.
#include <cstddef>
#include <cstdint>

class CInstBrixel;

namespace BoardList {

// The board's number (the list's new size).
int Add(CInstBrixel* board);
// The board leaves (when listed); each board after it hears its new number.
void Remove(CInstBrixel* board);
// Null for a number below 1 or beyond the list.
CInstBrixel* At(int number);
// 0 when not listed.
int NumberOf(const CInstBrixel* board);
std::size_t Size();

// Every board object from construction to destruction, listed or not, so that a module can tell
// whether the board it was bound to still exists. Each board gets a serial of its own, which tells
// it from a later board at the same address.
void Born(CInstBrixel* board);
void Died(CInstBrixel* board);
// 0 for a board that does not exist.
std::uint64_t SerialOf(const CInstBrixel* board);
bool IsAlive(const CInstBrixel* board, std::uint64_t serial);

}  // namespace BoardList

/*
 * Keeps two process-wide records: an ordered list of connected boards, whose positions give the
 * numbers, and a map of existing board objects to serials. Connecting and leaving change the list,
 * construction and destruction the map, so a board can be alive without having a number.
 */
#include "components/io/devices/BoardList.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "components/io/devices/CInstBrixel.h"

namespace {

std::vector<CInstBrixel*>& Boards() {
    static std::vector<CInstBrixel*> boards;
    return boards;
}

std::unordered_map<const CInstBrixel*, std::uint64_t>& Living() {
    static std::unordered_map<const CInstBrixel*, std::uint64_t> living;
    return living;
}

}  // namespace

int BoardList::Add(CInstBrixel* board) {
    Boards().push_back(board);
    return static_cast<int>(Boards().size());
}

void BoardList::Remove(CInstBrixel* board) {
    std::vector<CInstBrixel*>& boards = Boards();
    const auto found = std::find(boards.begin(), boards.end(), board);
    if (found == boards.end()) return;
    // With three boards, removing the second gives place 1; the former third board now sits there
    // and is told number 2.
    const std::size_t place = static_cast<std::size_t>(found - boards.begin());
    boards.erase(found);
    // A renumbered board fires outputs, whose pushes may change the list: walk by place.
    for (std::size_t i = place; i < boards.size(); ++i) boards[i]->OnRenumbered(static_cast<int>(i + 1));
}

CInstBrixel* BoardList::At(int number) {
    const std::vector<CInstBrixel*>& boards = Boards();
    if (number < 1 || static_cast<std::size_t>(number) > boards.size()) return nullptr;
    return boards[static_cast<std::size_t>(number - 1)];
}

int BoardList::NumberOf(const CInstBrixel* board) {
    const std::vector<CInstBrixel*>& boards = Boards();
    const auto found = std::find(boards.begin(), boards.end(), board);
    return found == boards.end() ? 0 : static_cast<int>(found - boards.begin()) + 1;
}

std::size_t BoardList::Size() { return Boards().size(); }

void BoardList::Born(CInstBrixel* board) {
    // Counting starts at 1, which leaves 0 free to mean that no such board exists.
    static std::uint64_t lastSerial = 0;
    Living()[board] = ++lastSerial;
}

void BoardList::Died(CInstBrixel* board) { Living().erase(board); }

std::uint64_t BoardList::SerialOf(const CInstBrixel* board) {
    const auto found = Living().find(board);
    return found == Living().end() ? 0 : found->second;
}

bool BoardList::IsAlive(const CInstBrixel* board, std::uint64_t serial) {
    // The pointer is used just as a map key and is not followed, so a pointer to a destroyed board
    // may be passed.
    return board && serial != 0 && SerialOf(board) == serial;
}

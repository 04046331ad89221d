/*
 * One process-wide vector holds the remotes, and its order is the numbering: adding appends and
 * returns the new size, and lookup indexes with the number minus one. Removal closes the gap and
 * passes the shifted places on through the stored callbacks. Adding, removing and lookup assert
 * the GUI thread, as the vector has no lock.
 */
#include "components/io/devices/WiimoteList.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/win32/ThreadRoles.h"

namespace {

struct Entry {
    IWiimote* remote;
    std::function<void(int)> renumbered;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

namespace WiimoteList {

int Add(IWiimote* remote, std::function<void(int)> renumbered) {
    AssertOnGuiThread();
    Entries().push_back({remote, std::move(renumbered)});
    return static_cast<int>(Entries().size());
}

void Remove(IWiimote* remote) {
    AssertOnGuiThread();
    std::vector<Entry>& entries = Entries();
    const auto found = std::find_if(entries.begin(), entries.end(), [remote](const Entry& e) { return e.remote == remote; });
    if (found == entries.end()) return;
    const auto place = static_cast<std::size_t>(found - entries.begin());
    entries.erase(found);
    // Copies: a listener may change the list.
    std::vector<std::function<void(int)>> later;
    for (std::size_t i = place; i < entries.size(); ++i) later.push_back(entries[i].renumbered);
    // Removing the first of three remotes gives place 0, so the two left hear 1 and 2. An empty
    // callback is skipped but still uses up its number.
    for (std::size_t i = 0; i < later.size(); ++i)
        if (later[i]) later[i](static_cast<int>(place + i + 1));
}

IWiimote* At(int number) {
    AssertOnGuiThread();
    if (number < 1 || static_cast<std::size_t>(number) > Entries().size()) return nullptr;
    return Entries()[static_cast<std::size_t>(number) - 1].remote;
}

std::size_t Size() { return Entries().size(); }

}  // namespace WiimoteList

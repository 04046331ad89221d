#include "components/frontpanel/CModulePropertiesLink.h"

#include "core/CInst.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"

namespace {

constexpr std::int16_t kColourComponentType = 403;

// A count read from the file must fit in what is left of it, at its smallest entry size.
void CheckCount(CArchive& ar, std::int32_t count, ULONGLONG entryBytes) {
    if (count < 0 || static_cast<ULONGLONG>(count) * entryBytes > ar.GetRemaining())
        throw CArchiveException(CArchiveException::endOfFile);
}

}  // namespace

void CModulePropertiesLink::Load(CArchive& ar, std::int16_t version) {
    const bool hasEdges = version > 156;
    std::int32_t count = 0;
    ar >> count;
    CheckCount(ar, count, 24);
    std::vector<ModuleGuiSnapshot> entries(static_cast<std::size_t>(count));
    for (ModuleGuiSnapshot& entry : entries) {
        ar >> entry.scrollX >> entry.scrollY >> entry.panelWidth >> entry.panelHeight >> entry.viewWidth >>
            entry.viewHeight;
        if (!hasEdges) continue;
        for (bool& edge : entry.edges) {
            BYTE flag = 0;
            ar >> flag;
            edge = flag != 0;
        }
        BYTE hasRect = 0;
        ar >> hasRect;
        entry.hasCustomRect = hasRect != 0;
        if (entry.hasCustomRect) ar >> entry.customRect.X >> entry.customRect.Y >> entry.customRect.Width >> entry.customRect.Height;
    }
    std::int32_t orderCount = 0;
    ar >> orderCount;
    CheckCount(ar, orderCount, 2);
    std::vector<std::int16_t> order(static_cast<std::size_t>(orderCount));
    for (std::int16_t& number : order) ar >> number;

    // The colour component's panel gained a GUI in front of its two: the first is shown twice, the
    // front copy moved past its own view and one unit wide.
    if (owner && owner->GetTypeId() == kColourComponentType && entries.size() == 2) {
        entries.insert(entries.begin(), entries.front());
        entries[0].scrollX += entries[0].viewWidth;
        entries[0].viewWidth = 1.0f;
    }
    snapshot = std::move(entries);
    orderNumbers = std::move(order);
    // PENDING(property components): a loaded panel gets the snapshot restored into it.
}

void CModulePropertiesLink::Save(CArchive& ar) const {
    // PENDING(property components): with a loaded panel a fresh snapshot is taken first.
    ar << static_cast<std::int32_t>(snapshot.size());
    for (const ModuleGuiSnapshot& entry : snapshot) {
        ar << entry.scrollX << entry.scrollY << entry.panelWidth << entry.panelHeight << entry.viewWidth
           << entry.viewHeight;
        for (bool edge : entry.edges) ar << static_cast<BYTE>(edge ? 1 : 0);
        ar << static_cast<BYTE>(entry.hasCustomRect ? 1 : 0);
        if (entry.hasCustomRect) ar << entry.customRect.X << entry.customRect.Y << entry.customRect.Width << entry.customRect.Height;
    }
    ar << static_cast<std::int32_t>(orderNumbers.size());
    for (std::int16_t number : orderNumbers) ar << number;
}

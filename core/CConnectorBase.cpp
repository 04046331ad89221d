/*
 * Carries out what inputs and outputs have in common: finding their place through the owner,
 * changing type, showing their value as text and keeping the link list. The list steps reach a
 * link's number only through StoredPosition and StorePosition, which each connector kind answers
 * for its own end, so one routine serves both. GetValueText likewise goes through the virtual
 * pulls, so showing a value is a pull like any other.
 */
#include "core/CConnectorBase.h"

#include <algorithm>

#include "core/CLink.h"
#include "core/ComponentCatalogue.h"
#include "core/ConnectorTypeRecord.h"
#include "core/PrimitiveSymbolData.h"
#include "core/TypeWalkTracker.h"
#include "core/ValueConversion.h"
#include "platform/StringUtils.h"

namespace {

// An array shows at most this many elements, and a text element at most this many characters.
constexpr std::size_t kShownElements = 30;
constexpr int kShownTextLength = 30;

// A null array and an empty one both give "[]". With 31 elements the first 30 appear, followed by
// ",...".
template <typename T, typename Format>
CString ArrayText(const std::vector<T>* array, Format format) {
    CString text("[");
    if (array) {
        const std::size_t shown = std::min(array->size(), kShownElements);
        for (std::size_t i = 0; i < shown; ++i) {
            if (i > 0) text += ", ";
            text += format((*array)[i]);
        }
        if (array->size() > kShownElements) text += ",...";
    }
    text += "]";
    return text;
}

// A text of 30 characters stays whole; one of 31 becomes its first 30 and three dots, 33 in all.
CString ShownText(const CString& element) {
    if (element.GetLength() <= kShownTextLength) return element;
    return element.Left(kShownTextLength) + "...";
}

}  // namespace

CConnectorBase::CConnectorBase(CInst* owner, int index, std::int16_t xOffset, std::int16_t yOffset)
    : m_owner(owner), m_index(index), m_xOffset(xOffset), m_yOffset(yOffset) {}

CConnectorBase::~CConnectorBase() = default;

CString CConnectorBase::GetName() const { return m_label; }
CString CConnectorBase::GetDescription() const { return GetName(); }

const SymbolConnectorEntry* CConnectorBase::GetSymbolEntry() const {
    const PrimitiveSymbolData* symbol = m_owner ? m_owner->GetSymbol() : nullptr;
    if (!symbol || m_index < 0) return nullptr;
    // IsInput is pure virtual in this class, so this must not be reached from its constructor or
    // destructor.
    const auto& entries = IsInput() ? symbol->m_inputs : symbol->m_outputs;
    return static_cast<std::size_t>(m_index) < entries.size() ? entries[m_index].get() : nullptr;
}

Gdiplus::PointF CConnectorBase::GetPosition() const {
    const float x = m_owner ? m_owner->GetX() : 0;
    const float y = m_owner ? m_owner->GetY() : 0;
    return Gdiplus::PointF(x + m_xOffset, y + m_yOffset);
}

Gdiplus::RectF CConnectorBase::GetRect() const {
    const Gdiplus::PointF position = GetPosition();
    // Centred on the position: a connector at (10, 5) gets left 9 and top 4 and reaches to (11,
    // 6).
    return Gdiplus::RectF(position.X - 1, position.Y - 1, 2, 2);
}

// The cast keeps the low 16 bits, so an owner index of 65537 comes back as 1.
WORD CConnectorBase::GetOwnerIndex() const { return m_owner ? static_cast<WORD>(m_owner->GetIndex()) : 0; }

void CConnectorBase::SetType(ConnectorTypeId id) {
    // Read before the record is replaced, or the comparison below would never see a change.
    // Setting the same type again makes the previous type equal to the current one.
    m_previousType = GetType();
    SetTypeRecord(GetComponentCatalogue().connectorType(id));
    if (GetType() != m_previousType) type_walk::NoteTypeChange();
}

// Called on its own, this neither updates the previous type nor reports a change to the type walk.
void CConnectorBase::SetTypeRecord(const ConnectorTypeRecord* record) {
    m_typeRecord = record;
    m_type = record ? record->GetId() : 0;
}

void CConnectorBase::Draw(Gdiplus::Graphics* graphics, float zoom, float x, float y, bool shadow) const {
    if (m_typeRecord) m_typeRecord->DrawGlyph(graphics, zoom, x + m_xOffset, y + m_yOffset, shadow);
}

Gdiplus::ARGB CConnectorBase::GetDrawColor(float highlight) const {
    return m_typeRecord ? m_typeRecord->GetDrawColor(highlight) : 0x80000000;
}

TriggerId CConnectorBase::NextTriggerId() const { return m_owner ? m_owner->NextTriggerId() : 0; }

CString CConnectorBase::GetValueText() {
    const TriggerId id = NextTriggerId();
    switch (GetType()) {
        case 1:
            return R2L_GetString(id);
        case 2:
            return FormatFloatValue(R2L_GetFloat(id));
        case 3:
            return FormatString("%d", R2L_GetInt(id));
        case 15:
            return R2L_GetBoolean(id) ? "True" : "False";
        case 23:
            return ArrayText(R2L_GetFloatArray(id), FormatFloatValue);
        case 24:
            return ArrayText(R2L_GetIntArray(id), [](std::int32_t value) { return FormatString("%d", value); });
        case 33:
            return ArrayText(R2L_GetStringArray(id), ShownText);
        default:
            return CString();
    }
}

// --- Link list

int CConnectorBase::AppendLink(CLink* link, bool renumber, bool sort) {
    m_links.push_back(link);
    const int position = static_cast<int>(m_links.size()) - 1;
    // Renumbering wins when both flags are set. A sort only reads the stored positions, so gaps
    // such as 0, 3, 7 stay until something renumbers; with neither flag just the new link gets a
    // number.
    if (renumber) {
        RenumberLinks();
    } else if (sort) {
        // Stable, so that links whose stored positions collide keep their reading order.
        std::stable_sort(m_links.begin(), m_links.end(), [this](const CLink* a, const CLink* b) {
            return StoredPosition(*a) < StoredPosition(*b);
        });
    } else {
        StorePosition(*link, position);
    }
    return position;
}

void CConnectorBase::InsertAtStoredPosition(CLink* link) {
    // A link that is still listed (its other end came back first) is not listed twice.
    if (std::find(m_links.begin(), m_links.end(), link) == m_links.end()) {
        // Must be read before RenumberLinks overwrites it. Among three links, position 1 puts the
        // link second, while -1 or 3 appends it.
        const int position = StoredPosition(*link);
        if (position < 0 || static_cast<std::size_t>(position) >= m_links.size()) {
            m_links.push_back(link);
        } else {
            m_links.insert(m_links.begin() + position, link);
        }
    }
    RenumberLinks();
}

void CConnectorBase::RenumberLinks() {
    for (std::size_t i = 0; i < m_links.size(); ++i) StorePosition(*m_links[i], static_cast<int>(i));
}

void CConnectorBase::DestroyLinks() {
    while (!m_links.empty()) {
        CLink* link = m_links.back();
        // After this call the pointer is only compared, not followed, since the link may no longer
        // exist.
        link->Destroy();
        // Destroy trusts the link's detached flags; a link listed here against them is gone all
        // the same and must not stay behind.
        if (!m_links.empty() && m_links.back() == link) m_links.pop_back();
    }
}

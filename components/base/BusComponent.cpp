/*
 * Keeps a component's member connectors in step with the names text on its first input. Names are
 * parsed first, then connectors are brought back or added to match, optionally trimmed, and last
 * handed to the derived class through ApplyMemberNames. Loading happens in two stages: LoadData
 * recreates connectors from the stored count, and OnLoaded matches them with the names. The stored
 * width drives the body, the labels and the position of the outputs, so each change to it is
 * followed by PlaceOutputs.
 */
#include "components/base/BusComponent.h"

#include <cmath>
#include <type_traits>

#include "catalogue/CGOStdPrimitiveBackground.h"
#include "catalogue/CGOStdPrimitiveInputLabel.h"
#include "catalogue/CGOStdPrimitiveOutputLabel.h"
#include "catalogue/CGOStdPrimitiveTitle.h"
#include "core/ColourGeometry.h"
#include "core/IComponentEngine.h"
#include "core/PrimitiveSymbolData.h"
#include "core/ProcessGlobals.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"

using connector_types::kTemplate;

namespace {

// Widths read from a record stay within what a schematic can show.
constexpr float kMaxStoredWidth = 1020;
constexpr const char* kBeyondNamesLabel = "*n/a";

}  // namespace

std::vector<CString> ParseBusMemberNames(const CString& text) {
    std::vector<CString> names;
    // Line ends at either end are white space, not empty names.
    CString trimmed = text;
    trimmed.Trim();
    SplitString(trimmed, names, ",", true, true);
    return names;
}

CString FitBusMemberLabel(Gdiplus::Graphics* graphics, const CString& text, float room, bool outputSide) {
    const int length = text.GetLength();
    // Tries the whole text, then ever shorter starts: "Gain", "Gai...", "Ga...", "G...". Each is
    // measured as a label of the side it will be drawn on. An empty text skips the loop and gives
    // an empty result.
    for (int j = length; j >= 1; --j) {
        const CString candidate = j < length ? text.Left(j) + "..." : text;
        const float width = outputSide ? CGOStdPrimitiveOutputLabel(0, candidate, 0).GetSize(graphics).Width
                                       : CGOStdPrimitiveInputLabel(0, candidate, 0).GetSize(graphics).Width;
        if (width <= room) return candidate;
    }
    return CString();
}

template <typename Connector>
BusComponent<Connector>::BusComponent(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                                      std::size_t firstMember, float minimumBodyRows)
    : CInst(typeId, synth, parent, x, y),
      m_width(0),
      m_members(*this, [this]() -> auto& {
          // The list works directly on the component's own connectors: inputs when members are
          // inputs, otherwise outputs.
          if constexpr (std::is_same_v<Connector, CConnectorIn>) return m_inputs;
          else return m_outputs;
      }(), 0),
      m_firstMember(firstMember),
      m_minimumBodyRows(minimumBodyRows) {
    // m_width is 2 less than the full body width, which GetBodyRect adds back; without a symbol
    // the body is 8 wide and m_width 6.
    m_width = SymbolBodyWidth() - 2;
    PlaceOutputs();
    AddToAfterLoadList();
}

template <typename Connector>
float BusComponent<Connector>::SymbolBodyWidth() const {
    return m_symbol ? m_symbol->m_bodyRect.Width : 8.0f;
}

template <typename Connector>
const std::vector<CString>& BusComponent<Connector>::GetMemberNames() {
    ParseNamesIfNeeded();
    return m_names;
}

template <typename Connector>
void BusComponent<Connector>::ParseNames() {
    CConnectorIn* namesInput = InputAt(0);
    const CString text = namesInput ? namesInput->R2L_GetString(NextTriggerId()) : CString();
    m_names = ParseBusMemberNames(text);
    // Set before the hook runs, so an OnNamesParsed that asks for the names gets the new list and
    // does not parse again.
    m_namesParsed = true;
    OnNamesParsed();
}

template <typename Connector>
void BusComponent<Connector>::RefreshMembers(bool trim) {
    // The order matters: rebuilding and trimming both measure against the new names, and names are
    // applied once the set of connectors is final.
    ParseNames();
    RebuildMembers();
    if (trim) TrimMembers();
    ApplyMemberNames();
}

template <typename Connector>
void BusComponent<Connector>::RebuildMembers() {
    // Restored connectors join at the end, so those from this index on are the ones that came
    // back. They return as templates and then take the type their links name, if there is one.
    const std::size_t before = m_members.Count();
    if (m_members.RestoreLinked(kTemplate)) {
        for (std::size_t i = before; i < m_members.Count(); ++i) {
            const ConnectorTypeId type = LinkedType(*m_members.At(i));
            m_members.At(i)->SetType(type ? type : kTemplate);
        }
    }
    while (GetMemberConnectorCount() < m_names.size()) {
        // The list itself stops at 256 connectors, counting those before the first member; with
        // one such connector, 255 members fill it exactly.
        if (GetMemberConnectorCount() >= kMaxMembers || !m_members.Append(kTemplate)) {
            OutputDebugString(FormatString("Bus: %d member names, only the first %d get a connector\n",
                                           static_cast<int>(m_names.size()), static_cast<int>(kMaxMembers)));
            break;
        }
    }
}

template <typename Connector>
void BusComponent<Connector>::RecompileEngine() {
    IComponentEngine* synth = GetEngine();
    if (!synth || synth->IsRecompileSuspended()) return;
    // Taken after the early return, so a suspended recompile never waits for the audio thread.
    CSingleLock audio(&AudioMutex, true);
    synth->Recompile();
}

template <typename Connector>
void BusComponent<Connector>::PlaceOutputs() {
    // The fraction is cut off: a width of 7.9 puts the outputs at 7.
    const auto x = static_cast<std::int16_t>(m_width);
    for (std::size_t i = 0; i < m_outputs.size(); ++i) {
        m_outputs[i]->SetIndex(static_cast<int>(i));
        m_outputs[i]->SetOffset(x, m_outputs[i]->GetYOffset());
    }
    // Outputs appended or taken from the pool later land at the same x.
    if constexpr (std::is_same_v<Connector, CConnectorOut>) m_members.SetX(x);
}

// --- The record

template <typename Connector>
void BusComponent<Connector>::LoadData(CArchive& ar, std::int16_t version) {
    BYTE count = 0;
    ar >> count;
    float width = m_width;
    // Older records end after the count byte, and the component keeps the width it has.
    if (version > 90) {
        float stored = 0;
        ar >> stored;
        const float least = SymbolBodyWidth() - 2;
        // NaN is tested apart because clamp's comparisons are all false for it and would let it
        // through.
        width = std::isnan(stored) ? least : std::clamp(stored, least, kMaxStoredWidth);
    }
    m_width = width;
    PlaceOutputs();
    // Runs after PlaceOutputs, so new outputs appear at the loaded width. Types and names wait for
    // OnLoaded.
    for (BYTE n = 0; n < count && GetMemberConnectorCount() < kMaxMembers; ++n) m_members.Append(kTemplate);
}

template <typename Connector>
void BusComponent<Connector>::SaveData(CArchive& ar) {
    // Capped before the cast, which would turn 256 into 0.
    ar << static_cast<BYTE>(std::min(GetMemberConnectorCount(), kMaxMembers)) << m_width;
}

template <typename Connector>
void BusComponent<Connector>::OnLoaded() {
    // The same steps as RefreshMembers without trimming: unlinked connectors beyond the names stay
    // in place after loading.
    ParseNames();
    RebuildMembers();
    ApplyMemberNames();
}

// --- Geometry and drawing

template <typename Connector>
Gdiplus::RectF BusComponent<Connector>::GetBodyRect(float zoom) {
    // Three inputs and two outputs give 4 rows and a height of 9, unless the minimum asks for more
    // rows.
    const float rows = std::max({static_cast<float>(m_inputs.size() + 1), static_cast<float>(m_outputs.size() + 1),
                                 m_minimumBodyRows});
    return ScaleRectF(Gdiplus::RectF(static_cast<float>(m_x) - 1, m_y, m_width + 2, 2 * rows + 1), zoom, true);
}

template <typename Connector>
Gdiplus::RectF BusComponent<Connector>::GetLabelRect(float x, float y) {
    return Gdiplus::RectF(x, y - 1.5f, m_width + 2, 2);
}

template <typename Connector>
void BusComponent<Connector>::Resize(float width, float) {
    // The requested width covers the whole body, so 20 is stored as 18. The height is ignored
    // because it follows from the connectors.
    m_width = std::max(SymbolBodyWidth(), width) - 2;
    PlaceOutputs();
}

template <typename Connector>
void BusComponent<Connector>::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF*) {
    if (!graphics || !std::isfinite(zoom) || !(zoom > 0)) return;
    const Gdiplus::PointF at(x, y);
    const float height = 2.0f * static_cast<float>(std::max(m_inputs.size(), m_outputs.size())) + 3;
    CGOStdPrimitiveBackground background(Gdiplus::RectF(0, 0, m_width, height));
    CGOStdPrimitiveTitle title(Gdiplus::RectF(0, 0, m_width, 0), m_symbol ? m_symbol->GetCaption() : CString(), true);
    // Shadows go down first, so the background and title paint over them.
    if (ComponentShadowFlag) {
        background.DrawShadow(graphics, zoom, at);
        DrawConnectors(graphics, x, y, zoom, true);
    }
    background.Draw(graphics, zoom, at);
    title.Draw(graphics, zoom, at);

    constexpr bool outputSide = std::is_same_v<Connector, CConnectorOut>;
    const float room = m_width - 2;
    for (std::size_t k = 0; room > 0 && k < GetMemberConnectorCount(); ++k) {
        // Connectors without a name of their own, such as linked ones that trimming must keep,
        // show the placeholder.
        const CString text = k < m_names.size() ? Member(k).GetName() : CString(kBeyondNamesLabel);
        if (text.IsEmpty()) continue;
        const CString fitted = FitBusMemberLabel(graphics, text, room, outputSide);
        if (fitted.IsEmpty()) continue;
        const int row = static_cast<int>(m_firstMember + k);
        // Centres the label on its connector: row 1 spans 4.2 to 5.8, around the connector's y of
        // 2 * 1 + 3 = 5.
        const Gdiplus::RectF rect(outputSide ? 2.0f : 0.0f, 2.0f * static_cast<float>(row) + 2.2f, room, 1.6f);
        if constexpr (outputSide) {
            CGOStdPrimitiveOutputLabel label(row, fitted, 0);
            label.SetRect(rect);
            label.Draw(graphics, zoom, at);
        } else {
            CGOStdPrimitiveInputLabel label(row, fitted, 0);
            label.SetRect(rect);
            label.Draw(graphics, zoom, at);
        }
    }
    DrawConnectors(graphics, x, y, zoom, false);
    DrawLabel(graphics, x, y, zoom);
}

// The member functions are defined here and the header declares these two instances extern, so
// another connector type would need its own line.
template class BusComponent<CConnectorIn>;
template class BusComponent<CConnectorOut>;

/*
 * Turns a comma-separated text into a list of options with one selected, and keeps the outputs and
 * the property panel in step with it. BuildOptions pulls the inputs, repairs the selection and
 * records in m_changed that something differs; L2R_TriggerId uses up that flag, so a trigger that
 * changes nothing sends nothing. Choices made outside the inputs arrive through SelectOption or
 * OnPanelChanged, which bypass the flag.
 */
#include "components/frontpanel/CInstIndexSelector.h"

#include <algorithm>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/SynthWindowLink.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CArchive.h"

namespace {

constexpr int kTextInput = 0;
constexpr int kSortInput = 1;
constexpr int kNameInput = 2;
// What the panel's input ports pull: 1 the index, 3 the options joined (R2L_GetString with 2).
constexpr int kPanelIndexInput = 1;
constexpr int kPanelOptionsInput = 3;

}  // namespace

CInstIndexSelector::CInstIndexSelector(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : PropertyPanelComponent<CInstOptionSelector>(typeId, synth, parent, x, y) {
    m_outlineColour = 0xFF80C080;
    m_selectedFill = 0xFF004000;
    m_indent = 0.5f;
    BuildOptions();
}

bool CInstIndexSelector::BuildOptions() {
    const int before = m_selectedIndex;
    CConnectorIn* textInput = InputAt(kTextInput);
    const CString text = textInput ? textInput->R2L_GetString(NextTriggerId()) : CString();
    bool changed = text != m_optionText;
    if (changed) {
        m_options.clear();
        if (!text.IsEmpty()) SplitString(text, m_options, ",", true, true);
        CConnectorIn* sort = InputAt(kSortInput);
        if (sort && sort->R2L_GetBoolean(NextTriggerId())) std::stable_sort(m_options.begin(), m_options.end());
        // Stored after every rebuild: a change of the sort input alone keeps the list as it is.
        m_optionText = text;
    }
    // The selection is kept by position: with index 1, going from "A,B,C" to "X,Y,Z" selects "Y".
    // An empty list has -1, and an index that no longer fits goes back to 0.
    const int count = static_cast<int>(m_options.size());
    if (count == 0)
        SetSelectedIndex(-1);
    else if (m_selectedIndex >= count || m_selectedIndex < 0)
        SetSelectedIndex(0);
    CConnectorIn* nameInput = InputAt(kNameInput);
    if (nameInput && !nameInput->GetLinks().empty()) {
        const CString name = nameInput->R2L_GetString(NextTriggerId());
        // An option that already has this text stays selected, so with duplicates the search does
        // not jump back to the first one. An unknown name changes nothing.
        if (!name.IsEmpty() && SelectedText() != name) {
            const auto found = std::find(m_options.begin(), m_options.end(), name);
            if (found != m_options.end()) SetSelectedIndex(static_cast<int>(found - m_options.begin()));
        }
    }
    changed = changed || m_selectedIndex != before;
    // Gathered across calls, because the constructor and OnLoaded also build without sending; the
    // next trigger then reports their change.
    m_changed = m_changed || changed;
    return changed;
}

CString CInstIndexSelector::SelectedText() const {
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int>(m_options.size())) return CString();
    return m_options[static_cast<std::size_t>(m_selectedIndex)];
}

void CInstIndexSelector::OnLoaded() { BuildOptions(); }

float CInstIndexSelector::GetBodyHeight() {
    // Three inputs need 2 * 3 + 3 = 9 units, even when the options take less.
    return std::max(2.0f * static_cast<float>(m_inputs.size()) + 3.0f, CInstOptionSelector::GetBodyHeight());
}

// --- Values and triggers

std::int32_t CInstIndexSelector::R2L_GetInt(TriggerId, WORD index) {
    // No selection, held as -1, reads as 0 outside.
    return index == 0 ? std::max(m_selectedIndex, 0) : 0;
}

CString CInstIndexSelector::R2L_GetString(TriggerId, WORD index) {
    if (index == 1) return SelectedText();
    if (index == 2 && m_panelOpen) {
        CString all;
        JoinStrings(m_options, all, ",", true);
        return all;
    }
    return CString();
}

void CInstIndexSelector::SendOutputs(TriggerId id) {
    for (int k = 0; k < 2; ++k)
        if (CConnectorOut* output = OutputAt(k)) output->Send(id);
}

void CInstIndexSelector::L2R_TriggerId(TriggerId id, WORD index) {
    BuildOptions();
    if (!m_changed) return;
    // Cleared before sending, so a trigger that comes back round during SendOutputs stops here
    // unless the inputs have changed again.
    m_changed = false;
    if (IComponentEngine* synth = GetEngine()) {
        if ((index == kSortInput || index == kNameInput) && IsInCurrentModule()) synth->Window().InvalidateComponent(this);
        // One trigger id goes out at most once in a row, even if it arrives through several
        // inputs.
        if (id != m_lastSentId) {
            m_lastSentId = id;
            SendOutputs(id);
        }
    }
    // Options go before the index, since the index only has meaning within the list the panel
    // holds.
    TriggerOpenPanel(id, kPanelOptionsInput);
    TriggerOpenPanel(id, kPanelIndexInput);
}

void CInstIndexSelector::SelectOption(int i, bool notify) {
    CInstOptionSelector::SelectOption(i, notify);
    // Taken after the base class has moved the selection; outputs and panel share this one id.
    const TriggerId id = NextTriggerId();
    if (notify) SendOutputs(id);
    TriggerOpenPanel(id, kPanelIndexInput);
}

// --- The property panel

void CInstIndexSelector::CreatePanelModule() { LoadPanelResource(kPanelModule); }

void CInstIndexSelector::SendValueToPanel() {
    m_propertyLink->TriggerPanelInput(NextTriggerId(), kPanelOptionsInput);
    m_propertyLink->TriggerPanelInput(NextTriggerId(), kPanelIndexInput);
}

void CInstIndexSelector::RefreshPanel() {
    if (m_panelOpen && GetSynth()) PropertyPanelComponent::RefreshPanel();
}

void CInstIndexSelector::OnPanelChanged(TriggerId id) {
    std::int32_t chosen = 0;
    if (!m_propertyLink || !m_propertyLink->ReadPanelOutput(id, 0, chosen)) return;
    // The panel offers the options it was sent; an index it cannot have leaves the selection.
    if (chosen >= 0 && chosen < static_cast<std::int32_t>(m_options.size())) SetSelectedIndex(chosen);
    // Sent whenever the panel's output could be read, even if the index was out of range or
    // unchanged.
    SendOutputs(id);
    InvalidateOptions();
}

void CInstIndexSelector::SetStateData(CStateData* state) {
    if (state && m_panelOpen && m_propertyLink) SendValueToPanel();
}

bool CInstIndexSelector::PanelBadgeOrigin(Gdiplus::PointF& origin) {
    // Measured from the body's right and bottom edges: width 20 and height 9 give 17.2 and 7.75.
    origin = Gdiplus::PointF(m_width - 2.8f, GetBodyHeight() - 1.25f);
    return true;
}

// --- The record

void CInstIndexSelector::LoadData(CArchive& ar, std::int16_t version) {
    // The base record comes first, in the order SaveData writes it; the archive is read in
    // sequence, so both must change together.
    CInstOptionSelector::LoadData(ar, version);
    ReadPanelState(ar, version, true);
}

void CInstIndexSelector::SaveData(CArchive& ar) {
    CInstOptionSelector::SaveData(ar);
    WritePanelState(ar);
}

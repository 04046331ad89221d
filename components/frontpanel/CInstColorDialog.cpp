/*
 * Opens a colour dialog on a trigger at input 0 and keeps the chosen colour without alpha; alpha
 * is added from input 1 each time the colour is read. The answer is handed on as a dialog state,
 * and SetStateData stores it and triggers output 0. Output 1 then reports a finished choice,
 * output 2 a cancelled one.
 */
#include "components/frontpanel/CInstColorDialog.h"

#include "components/frontpanel/ChooserDialogs.h"
#include "components/frontpanel/DialogStateData.h"
#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/mfc/CArchive.h"
#include "window/IDialogService.h"

void CInstColorDialog::LoadData(CArchive& ar, std::int16_t) {
    BYTE red = 0, green = 0, blue = 0;
    ar >> red >> green >> blue;
    m_colour = RGB(red, green, blue);
}

void CInstColorDialog::SaveData(CArchive& ar) { ar << GetRValue(m_colour) << GetGValue(m_colour) << GetBValue(m_colour); }

// A trigger on input 0 opens a dialog, so no link change is to count as one.
bool CInstColorDialog::TriggersOnLinkChange(WORD) { return false; }

void CInstColorDialog::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 0) return;
    // The dialog starts from the colour at input 2, or black without one, and not from the colour
    // chosen last.
    const COLORREF initial = ColorRefFromArgb(PullColour(InputAt(2), id).value_or(0xFF000000));
    Gdiplus::ARGB chosen = ArgbFromColorRef(initial);
    if (!GetDialogService().ChooseColour(DialogOwner(*this), chosen)) {
        // Cancelling passes the incoming id on and leaves the stored colour as it was.
        if (CConnectorOut* cancelled = OutputAt(2)) cancelled->Send(id);
        return;
    }
    CColorDialogStateData state(ColorRefFromArgb(chosen));
    ApplyDialogChoice(*this, state);
    if (CConnectorOut* done = OutputAt(1)) done->Send(NextTriggerId());
    RedrawSchematicWindow(*this);
}

const Gdiplus::ARGB* CInstColorDialog::R2L_GetColor(TriggerId, WORD) {
    Gdiplus::ARGB alpha = 255;
    CConnectorIn* alphaInput = InputAt(1);
    // An unlinked input means opaque. Only the low byte counts: 300 becomes 44, and -1 becomes
    // 255.
    if (alphaInput && !alphaInput->GetLinks().empty()) alpha = Gdiplus::ARGB(alphaInput->R2L_GetInt(NextTriggerId())) & 0xFF;
    // Kept in a member because the caller gets a pointer to it; the next read overwrites the
    // value.
    m_answer = alpha << 24 | (ArgbFromColorRef(m_colour) & 0x00FFFFFF);
    return &m_answer;
}

CStateData* CInstColorDialog::GetStateData() { return new CColorDialogStateData(m_colour); }

void CInstColorDialog::SetStateData(CStateData* state) {
    const auto* colour = dynamic_cast<const CColorDialogStateData*>(state);
    if (!colour) return;
    m_colour = colour->colour;
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}

/*
 * Picks one bitmap out of an array and keeps its own copy, so reads of the outputs answer from
 * that copy and never pull the inputs. TakeEntry does the pulling and copying for both the end of
 * a load and a trigger, and the outputs are sent only after it succeeds.
 */
#include "components/frontpanel/CInstBitmapGetAt.h"

#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/gdiplus/Gdiplus.h"

CInstBitmapGetAt::CInstBitmapGetAt(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

CInstBitmapGetAt::~CInstBitmapGetAt() = default;

bool CInstBitmapGetAt::TakeEntry() {
    CConnectorIn* arrayInput = InputAt(0);
    CConnectorIn* indexInput = InputAt(1);
    std::vector<Gdiplus::Bitmap*>* list = arrayInput ? arrayInput->R2L_GetBitmapArray(NextTriggerId()) : nullptr;
    const std::int32_t index = indexInput ? indexInput->R2L_GetInt(NextTriggerId()) : 0;
    // Negative is tested before the cast, which would turn -1 into a huge position; with 3
    // entries, 0 to 2 pass.
    if (!list || index < 0 || std::size_t(index) >= list->size()) return false;
    const Gdiplus::Bitmap* entry = (*list)[std::size_t(index)];
    if (!entry) return false;
    m_copy.reset(entry->Clone(0, 0, Gdiplus::INT(entry->GetWidth()), Gdiplus::INT(entry->GetHeight()), entry->GetPixelFormat()));
    return true;
}

void CInstBitmapGetAt::OnLoaded() {
    CInst::OnLoaded();
    if (!TakeEntry()) return;
    for (int i = 0; i < 2; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(NextTriggerId());
}

void CInstBitmapGetAt::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 2 || !TakeEntry()) return;
    RefreshTriggerId(id);
    // Both outputs carry the trigger's own id here, while OnLoaded has none to pass on and draws a
    // fresh one for each.
    for (int i = 0; i < 2; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(id);
}

Gdiplus::Bitmap* CInstBitmapGetAt::R2L_GetBitmap(TriggerId, WORD index) { return index == 0 ? m_copy.get() : nullptr; }

std::int32_t CInstBitmapGetAt::R2L_GetInt(TriggerId, WORD index) {
    if (!m_copy) return 0;
    if (index == 1) return Gdiplus::INT(m_copy->GetWidth());
    if (index == 2) return Gdiplus::INT(m_copy->GetHeight());
    return 0;
}

/*
 * Measures a text on demand: triggers are passed on by id, and a receiver that pulls the box makes
 * Measure pull text, area, font and format with its own id. The result is kept in a member, so the
 * returned pointer shows the latest measurement.
 */
#include "components/frontpanel/CInstMeasureText.h"

#include <string>

#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/SynthWindowLink.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/Graphics.h"

void CInstMeasureText::L2R_TriggerId(TriggerId id, WORD) {
    if (id == m_sentId) return;
    m_sentId = id;
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

const Gdiplus::RectF* CInstMeasureText::R2L_GetArea(TriggerId id, WORD) {
    if (id != m_measuredId) {
        // The id is recorded before measuring, so repeated pulls with it, including any made while
        // Measure runs, get the stored box.
        m_measuredId = id;
        Measure(id);
    }
    return &m_box;
}

void CInstMeasureText::Measure(TriggerId id) {
    IComponentEngine* synth = GetEngine();
    if (!synth || !synth->Window().GetSchematicWindow()) return;
    // Cleared only once a window exists; from here on an empty text, a missing area or a failed
    // measurement gives a zero box.
    m_box = Gdiplus::RectF();
    CConnectorIn* textInput = InputAt(0);
    const CString text = textInput ? textInput->R2L_GetString(id) : CString();
    const auto layout = PullArea(InputAt(1), id);
    if (text.IsEmpty() || !layout) return;
    const std::unique_ptr<Gdiplus::Font> font = PullTextFont(InputAt(2), id, 1.0f);
    CConnectorIn* formatInput = InputAt(3);
    const Gdiplus::StringFormat* format = formatInput ? formatInput->R2L_GetStringFormat(id) : nullptr;
    // Text metrics do not depend on the surface, so a small image stands in for the window.
    Gdiplus::Bitmap surface(1, 1);
    const Gdiplus::Graphics graphics(&surface);
    const std::u16string wide = qm::Cp1252ToUtf16(text.View());
    Gdiplus::RectF box;
    if (graphics.MeasureString(wide.c_str(), static_cast<Gdiplus::INT>(wide.size()), font.get(), *layout,
                               format ? format : &DefaultTextFormat(), &box) == Gdiplus::Ok)
        m_box = box;
}

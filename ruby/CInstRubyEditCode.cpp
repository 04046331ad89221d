// The Ruby component's code in the editing environment: its body's size, the editor window over
// the code and the error line the editors mark.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "codeedit/CMultiLineEditor.h"
#include "core/CClipScope.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ColourGeometry.h"
#include "core/GdiplusHelpers.h"
#include "core/IComponentEngine.h"
#include "core/IModule.h"
#include "core/ISchematicWindow.h"
#include "core/MouseMessage.h"
#include "core/ResourceBitmaps.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthWindowLink.h"
#include "core/TextDrawing.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ruby/CInstRubyEdit.h"
#include "ruby/CRubyParser.h"
#include "ruby/CTimedEventRefreshRubyEditor.h"
#include "ruby/RubyEditPanelLayout.h"
#include "ruby/RubyInterpreterHost.h"

namespace ct = connector_types;
using Gdiplus::PointF;
using Gdiplus::RectF;

void CInstRubyEdit::Resize(float width, float height) {
    // The full size includes 4 units of width and 2 of height around the code. The height never
    // falls below two units per connector: a height of 5 with three inputs gives 6, not 3.
    m_bodyWidth = std::max(width - 4.0f, 1.0f);
    m_bodyHeight = std::max(height - 2.0f, 2.0f * float(std::max(m_inputs.size(), m_outputs.size())));
    // Outputs sit on whole grid units, so the fraction is cut off: a body width of 8.7 puts them
    // at 10. Their vertical offsets stay.
    const auto x = static_cast<std::int16_t>(m_bodyWidth + 2.0f);
    for (std::size_t k = 0; k < m_outputs.size(); ++k) {
        m_outputs[k]->SetIndex(static_cast<int>(k));
        m_outputs[k]->SetOffset(x, m_outputs[k]->GetYOffset());
    }
}

// No flag of its own: the window's existence is the state, so it cannot get out of step.
bool CInstRubyEdit::IsEditorOpen() const { return m_windowEditor->HasWindow(); }

// --- The editor window

CMultiLineEditorParser* CInstRubyEdit::GetParser() { return m_parser.get(); }

// Two grid units high, so the text grows with the zoom: 16 at zoom 8, and 2 without a module.
float CInstRubyEdit::GetFontSize() { return 2.0f * (m_parent ? AsModule(*m_parent).GetZoom() : 1.0f); }

void CInstRubyEdit::RestoreEditors() {
    // Both editors are loaded from m_code, so it must hold the new text before this is called.
    for (CMultiLineEditor* editor : {m_windowEditor.get(), m_drawingEditor.get()}) {
        editor->RestoreState(m_code);
        editor->Reparse();
    }
}

void CInstRubyEdit::OnCodeChanged() {
    // The typed text reaches m_code first, because everything after it works with the component's
    // stored code.
    m_windowEditor->SaveState(m_code);
    ++m_editCounter;
    ApplyCodeChange();
    m_windowEditor->Reparse();
    RedrawPanel();
}

int CInstRubyEdit::OnEditEnd(const CMultiLineStateData& start, const CMultiLineStateData& now) {
    // Takes over the final state for both the component and the windowless editor, which draws the
    // code again once the window is gone. The start state is passed on along with the final one.
    m_code = now;
    m_drawingEditor->RestoreState(now);
    IComponentEngine* synth = GetEngine();
    const int closed = m_windowEditor->FinishEdit(*this, synth ? synth->Window().GetSchematicWindow() : nullptr, start, now);
    // OpenEditor may have hidden the tab and scroll marks over a low body.
    m_body.SetDecorations(true);
    if (synth) synth->Window().InvalidateComponent(this);
    return closed;
}

void CInstRubyEdit::ApplyCodeChange() {
    // Old watches go before the new code runs, so the panel cannot mix them with its results; the
    // ready method is called after the run has been posted. Each view input is then redrawn with a
    // trigger id of its own.
    ClearWatches();
    PostRunRuby(true);
    if (HasCallback(RubyCallback::Ready)) RunMethod(CString("ready"), 0, nullptr);
    for (auto& input : m_inputs)
        if (input->GetType() == ct::kView) input->R2L_Redraw(NextTriggerId());
}

void CInstRubyEdit::SetStateData(CStateData* state) {
    // Null or a state of another type yields null from the cast and is ignored.
    const auto* snapshot = dynamic_cast<const CMultiLineStateData*>(state);
    if (!snapshot) return;
    // The undo step of an edit just closed brings the text the component already runs.
    if (snapshot->text == m_code.text && snapshot->lineFlags == m_code.lineFlags) return;
    // The order is needed: RestoreEditors reads m_code, and the code is applied once both editors
    // show it.
    m_code = *snapshot;
    ++m_editCounter;
    RestoreEditors();
    ApplyCodeChange();
    if (IComponentEngine* synth = GetEngine()) synth->Window().InvalidateComponent(this);
}

// --- The error line

void CInstRubyEdit::QueueEditorRefresh() {
    IComponentEngine* synth = GetEngine();
    // Without an engine, or while it is being destroyed, no event is made, since it would hold a
    // pointer to this component.
    if (!synth || IsSynthBeingDestroyed()) return;
    auto event = std::make_unique<CTimedEventRefreshRubyEditor>(this);
    event->time = synth->GetEventTime();
    // On the Ruby thread the event goes through the interpreter host's GUI queue; any other thread
    // posts it to the engine directly. Ownership moves with it either way.
    if (IsOnRubyThread()) GetRubyInterpreterHost().AddGuiEvent(std::move(event));
    else synth->PostGuiTimedEvent(std::move(event));
}


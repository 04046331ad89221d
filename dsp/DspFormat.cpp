/*
 * Runs the DSP grammar once over a text to collect colour spans, with CDspFormatter supplying the
 * steps. FormatDspCode passes the shared formatter to ParseDspCodeForColouring, which sets Parse
 * between BeginPass and EndPass. BeginPass creates the recorder that AddColourSpan writes through;
 * EndPass drops it and turns the stop pointer into an offset. Steps that add colours may therefore
 * run only between the two, and the offset is read after EndPass.
 */
#include "dsp/DspFormat.h"

#include "asm/CodeNames.h"
#include "dsp/CDspBase.h"
#include "dsp/CDspFormatter.h"
#include "platform/win32/MessageSink.h"

template class CDspBase<CDspFormatter>;

namespace {

// Built on first use and kept for the process: building the grammar is the expensive part.
CDspBase<CDspFormatter>& TheFormatter() {
    static CDspBase<CDspFormatter> formatter;
    return formatter;
}

}  // namespace

void CDspFormatter::BeginPass(const char* base, ColourSpanList& spans) {
    m_compatibilityMode = CompatibilityNone;
    // The grammar holds the tables by reference, so they are emptied in place.
    m_scalarNames = DspNameTable();
    m_arrayNames = DspNameTable();
    m_base = base;
    m_recorder.emplace(base, spans);
    m_stopOffset = -1;
}

void CDspFormatter::EndPass(const char* stop, const char* last) {
    m_stopOffset = stop == last ? -1 : std::int32_t(stop - m_base);
    m_recorder.reset();
}

void CDspFormatter::AddColourSpan(const char* first, const char* last, int red, int green, int blue) {
    m_recorder->AddColourSpan(first, last, red, green, blue);
}

void CDspFormatter::LoadPredefinedDspNames() {
    if (m_compatibilityMode == Compatibility_3_0_8) return;
    for (const char* name : PredefinedCodeNames) m_scalarNames.add(name);
}

void CDspFormatter::CopyPragmaLine(const char* first, const char* last) {
    m_compatibilityMode = Compatibility_3_0_8;
    ColourDirective(first, last);
}

bool ParseDspCodeForColouring(CDspBase<CDspFormatter>& formatter, std::string_view text, ColourSpanList& spans) {
    if (formatter.IsPassRunning()) {
        // The running pass sets its own stop offset when it ends.
        AfxMessageBox("ParseDspCodeForColouring> !formatter.IsPassRunning()");
        formatter.SetStopOffset(0);
        return false;
    }
    const char* first = text.data();
    const char* last = first + text.substr(0, text.find('\0')).size();
    formatter.BeginPass(first, spans);
    const char* stop = first;
    try {
        stop = formatter.Parse(first, last);
    } catch (...) {
        // Ends the pass before rethrowing, so the recorder does not stay tied to the caller's
        // list. The stop offset is then 0, or -1 for an empty text.
        formatter.EndPass(first, last);
        throw;
    }
    formatter.EndPass(stop, last);
    return stop == last;
}

int FormatDspCode(std::string text, ColourSpanList& spans) {
    CDspBase<CDspFormatter>& formatter = TheFormatter();
    return ParseDspCodeForColouring(formatter, text, spans) ? -1 : formatter.GetStopOffset();
}

/*
 * Runs the assembler's grammar over editor text to collect colour spans and find where reading
 * stops. FormatAsmCode passes the process's one formatter to ParseAsmTextForColouring, which puts
 * the parse between BeginPass and EndPass. The span recorder exists only between those two, so the
 * colouring hooks need a running pass.
 */
#include "asm/AsmFormat.h"

#include <string>

#include "asm/AsmDeclaration.h"
#include "asm/CAsmBase.h"
#include "asm/CAsmFormatter.h"
#include "platform/win32/MessageSink.h"

template class CAsmBase<CAsmFormatter>;

namespace {

// Built on first use and kept for the process: building the grammar is the expensive part.
CAsmBase<CAsmFormatter>& TheFormatter() {
    static CAsmBase<CAsmFormatter> formatter;
    return formatter;
}

}  // namespace

void CAsmFormatter::BeginPass(const char* base, ColourSpanList& spans) {
    ResetAsmFormatterSymbols();
    m_base = base;
    m_recorder.emplace(base, spans);
}

void CAsmFormatter::EndPass(const char* stop, const char* last) {
    ResetAsmFormatterSymbols();
    // Set after the reset, which puts -1 back. A stop 12 characters into the text gives 12.
    m_stopOffset = stop == last ? -1 : std::int32_t(stop - m_base);
    m_recorder.reset();
}

void CAsmFormatter::ResetAsmFormatterSymbols() {
    m_stopOffset = -1;
    m_declKeyword = {};
    m_declArraySize = "1";
}

void CAsmFormatter::AddColourSpan(const char* first, const char* last, int red, int green, int blue) {
    m_recorder->AddColourSpan(first, last, red, green, blue);
}

bool CAsmFormatter::DeclaredArrayFits() const { return IsDeclarableArray(m_declKeyword, m_declArraySize); }

void CAsmFormatter::SetDeclKeyword(const char* first, const char* last) {
    // A view into the text being parsed, not a copy; EndPass clears it before that text can go
    // away.
    m_declKeyword = std::string_view(first, std::size_t(last - first));
    ColourKeyword(first, last);
}

void CAsmFormatter::SetDeclName(const char* first, const char* last) {
    // Each name starts again at one element, so a size given for the name before it does not carry
    // over.
    m_declArraySize = "1";
    ColourVariable(first, last);
}

void CAsmFormatter::SetDeclArraySize(const char* first, const char* last) {
    m_declArraySize = std::string_view(first, std::size_t(last - first));
    ColourValue(first, last);
}

bool ParseAsmTextForColouring(CAsmBase<CAsmFormatter>& formatter, std::string_view text, ColourSpanList& spans) {
    if (formatter.IsPassRunning()) {
        // The running pass sets its own stop offset when it ends.
        AfxMessageBox("ParseAsmTextForColouring> !formatter.IsPassRunning()");
        // FormatAsmCode returns this offset on failure, so a refused pass reports 0 and not the -1
        // of a complete read.
        formatter.SetStopOffset(0);
        return false;
    }
    const char* first = text.data();
    const char* last = first + text.substr(0, text.find('\0')).size();
    // Spans already in the list belong to the caller; the cut after a failure starts behind them.
    const int before = spans.GetSize();
    formatter.BeginPass(first, spans);
    const char* stop = first;
    try {
        stop = formatter.Parse(first, last);
    } catch (...) {
        // The formatter outlives this call, so the pass must end here too, or every later one
        // would be refused as nested.
        formatter.EndPass(first, last);
        throw;
    }
    formatter.EndPass(stop, last);
    if (stop == last) return true;
    // A statement that failed leaves the spans of what it tried; from the stop on the text is
    // not read, so it shows nothing.
    spans.CutAt(before, formatter.GetStopOffset());
    std::string line = "ASM Code Error near: ";
    line.append(stop, last);
    line += "\r\n";
    OutputDebugStringA(line.c_str());
    return false;
}

int FormatAsmCode(std::string text, ColourSpanList& spans) {
    CAsmBase<CAsmFormatter>& formatter = TheFormatter();
    return ParseAsmTextForColouring(formatter, text, spans) ? -1 : formatter.GetStopOffset();
}

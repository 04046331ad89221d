#pragma once
// DSP code coloured for the code editor by the language's own grammar, run with the formatter's
// steps (dsp/CDspFormatter.h). Passes run one at a time, on the user-interface thread: the
// process has one formatter and it takes no lock; a pass started inside another is refused.
#include <string>
#include <string_view>

#include "platform/texteditor/ColourSpan.h"

template <class Actions>
class CDspBase;
class CDspFormatter;

// Appends the spans of the text (offsets in it, in the order the steps ran) to the list; -1 when
// the whole text read, else the offset where reading stopped. The text ends at its first zero
// character.
int FormatDspCode(std::string text, ColourSpanList& spans);

// One pass of a formatter over the text: true when the whole text read; the formatter's
// GetStopOffset() then says -1, else where reading stopped. A formatter's tables and mode are
// emptied at the start of every pass.
bool ParseDspCodeForColouring(CDspBase<CDspFormatter>& formatter, std::string_view text, ColourSpanList& spans);

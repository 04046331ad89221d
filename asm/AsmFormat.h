#pragma once
// Assembler text coloured for the code editor by the assembler's own grammar, run with the
// formatter's hooks (asm/CAsmFormatter.h). Passes run one at a time, on the user-interface thread:
// the process has one formatter and it takes no lock; a pass started inside another is refused.
#include <string>
#include <string_view>

#include "platform/texteditor/ColourSpan.h"

template <class Policy>
class CAsmBase;
class CAsmFormatter;

// Appends the spans of the text (offsets in it, in the order the hooks ran) to the list; -1 when
// the whole text read, else the offset where reading stopped, which is where the assembler of
// the x86-64 target stops. The text ends at its first zero character.
int FormatAsmCode(std::string text, ColourSpanList& spans);

// One pass of a formatter over the text: true when the whole text read; the formatter's
// GetStopOffset() then says -1, else where reading stopped, and the debug output has the line
// "ASM Code Error near: " with the rest of the text, as the assembler writes it.
bool ParseAsmTextForColouring(CAsmBase<CAsmFormatter>& formatter, std::string_view text, ColourSpanList& spans);

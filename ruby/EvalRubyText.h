#pragma once
// Ruby source evaluated on the interpreter thread under protection, with the line
// "#encoding:Windows-1252" in front, so that line 1 of the text is line 2 of the source.
#include "platform/mfc/CString.h"

// The exception state: 0 when the text ran without raising.
int EvalRubyText(const CString& text);

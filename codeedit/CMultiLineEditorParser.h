#pragma once
// Colours the text of an embedded editor and marks where it stops being readable: the line
// lists are rebuilt whole from the editor's text, one list per line.
#include <vector>

#include "platform/texteditor/ColourSpan.h"

class CMultiLineEditor;

class CMultiLineEditorParser {
public:
    virtual ~CMultiLineEditorParser() = default;
    virtual void Parse(CMultiLineEditor& editor, std::vector<ColourSpanList>& lines) = 0;
};

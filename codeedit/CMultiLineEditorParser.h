#pragma once
// Colours the text of an embedded editor and marks where it stops being readable.
class CMultiLineEditor;

class CMultiLineEditorParser {
public:
    virtual ~CMultiLineEditorParser() = default;
    virtual void Parse(CMultiLineEditor& editor) = 0;
};

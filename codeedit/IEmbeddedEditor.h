#pragma once
// The component side of an embedded text editor: what the editor asks of the component that
// hosts it. The order of the operations is fixed.
class CMultiLineEditorParser;
class CMultiLineStateData;

class IEmbeddedEditor {
public:
    virtual ~IEmbeddedEditor() = default;
    // The parser that colours the text; none by default.
    virtual CMultiLineEditorParser* GetParser() { return nullptr; }
    // The editor's font height in pixels.
    virtual float GetFontSize() = 0;
    // After every edit.
    virtual void OnCodeChanged() = 0;
    // When the editor loses the focus: the state when it gained it, and the state now.
    virtual int OnEditEnd(const CMultiLineStateData& start, const CMultiLineStateData& now) = 0;
};

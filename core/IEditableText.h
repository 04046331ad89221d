#pragma once
// A component whose value is a text the user edits, as code that builds a module fills it in:
// the text is set and taken over as if the user had typed it.
#include "platform/mfc/CString.h"

class IEditableText {
public:
    virtual void SetEditedText(const CString& text) = 0;

protected:
    ~IEditableText() = default;
};

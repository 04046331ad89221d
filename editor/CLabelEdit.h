#pragma once
// The box the schematic window opens over a label or a connector's name to rename it in place. It
// hands its text over once to the schematic window that is its parent, after its window is gone.
#include "components/frontpanel/CInPlaceEdit.h"

class CLabelEdit : public CInPlaceEdit {
public:
    CLabelEdit();
    ~CLabelEdit() override;

    void CloseEdit(bool tab, bool clickedOutside) override;
    // Closes the box without handing its text over: the rename is dropped.
    void Abandon();

protected:
    int OnCreate(LPCREATESTRUCT createStruct) override;

private:
    // Set once the text went (or was dropped): destroying the window takes the focus, which closes again.
    bool m_closing = false;
};

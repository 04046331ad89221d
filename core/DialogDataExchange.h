#pragma once
// Dialog data exchange of a check box with a bool member: the box shows 1 or 0; saving, only a
// ticked box (1) gives true, so the indeterminate state (2) is false.
class CDataExchange {
public:
    explicit CDataExchange(bool saveAndValidate) : m_bSaveAndValidate(saveAndValidate) {}
    bool m_bSaveAndValidate;
};

// checkState is the box's value (0 clear, 1 ticked, 2 indeterminate).
void DDX_CheckBool(CDataExchange* exchange, int& checkState, bool& value);

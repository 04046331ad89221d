#pragma once
// Files dragged over and dropped on an area of a View chain. The dropped paths that pass the
// filter (a list of extensions such as "*.wav, mp3", folders when input 3 says so, at most
// input 4 of them, at least one) become the file list; the drag-over flag is set by the first
// accepted drag over and cleared by the drop, a leave, leaving the area or a rejected drag.
#include <vector>

#include "core/CInst.h"

class CInstMouseDropFiles final : public CInst {
public:
    using CInst::CInst;

    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;

    // The paths the inputs accept, in their order.
    std::vector<CString> AcceptedFiles(TriggerId id, const std::vector<CString>& paths);

private:
    void Send(int output, TriggerId id);

    float m_x = 0;
    float m_y = 0;
    std::vector<CString> m_files;
    bool m_dragOver = false;
};

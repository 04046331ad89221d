#pragma once
// The undo snapshot of an edit box: its text.
#include <memory>

#include "core/CStateData.h"
#include "platform/mfc/CString.h"

class CEditBaseStateData : public CStateData {
public:
    explicit CEditBaseStateData(const CString& text) : text(text) {}
    std::unique_ptr<CStateData> Clone() const override { return std::make_unique<CEditBaseStateData>(*this); }

    CString text;
};

#pragma once
// The undo snapshots of the choosers: the colour dialog's colour (red in the low byte), the file
// dialog's path and the folder dialog's folder (both shaped like an edit box's text).
#include <memory>

#include "components/frontpanel/CEditBaseStateData.h"
#include "core/CStateData.h"
#include "window/WinUser.h"

class CColorDialogStateData : public CStateData {
public:
    explicit CColorDialogStateData(COLORREF colour) : colour(colour) {}
    std::unique_ptr<CStateData> Clone() const override { return std::make_unique<CColorDialogStateData>(*this); }

    COLORREF colour;
};

class CFileDialogStateData : public CEditBaseStateData {
public:
    using CEditBaseStateData::CEditBaseStateData;
    std::unique_ptr<CStateData> Clone() const override { return std::make_unique<CFileDialogStateData>(*this); }
};

class CFolderDialogStateData : public CEditBaseStateData {
public:
    using CEditBaseStateData::CEditBaseStateData;
    std::unique_ptr<CStateData> Clone() const override { return std::make_unique<CFolderDialogStateData>(*this); }
};

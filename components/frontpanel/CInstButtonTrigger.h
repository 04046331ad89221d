#pragma once
// A push button in the schematic: a click on it, or a press of its panel's button, sends a
// trigger on its one output.
#include "components/frontpanel/CInstProperty.h"
#include "core/HitRecord.h"

class CInstButtonTrigger : public CInstProperty {
public:
    using CInstProperty::CInstProperty;

    // Only from version 59: older records store nothing.
    void LoadData(CArchive& ar, std::int16_t version) override;
    // Cursor kind -1 on the 2 x 2 button.
    HitRecord* HitTest(float x, float y) override;
    void HandleMouse(MouseMessage* message) override;
    void CreatePanelModule() override;
    void OnPanelChanged(TriggerId id) override;

private:
    HitRecord m_hit;
};

#pragma once
// The link from a component with a property panel to the module that is its panel, and the layout
// of the panel's module GUIs that it keeps (and stores) while the panel is not loaded.
#include <cstdint>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"

class CArchive;
class CInst;
class CInstCustom;

// One module GUI of a panel: scroll offset, panel size, view size, user edge flags (bits 1, 2, 4,
// 8) and an optional custom rectangle.
struct ModuleGuiSnapshot {
    float scrollX = 0, scrollY = 0;
    float panelWidth = 0, panelHeight = 0;
    float viewWidth = 0, viewHeight = 0;
    bool edges[4] = {false, false, false, false};
    bool hasCustomRect = false;
    Gdiplus::RectF customRect;
};

class CModulePropertiesLink {
public:
    explicit CModulePropertiesLink(CInst* owner = nullptr) : owner(owner) {}

    // The link record: snapshot entries (edge flags and custom rectangle from version 157), then
    // the wireless order numbers. A truncated record raises the archive's read error.
    void Load(CArchive& ar, std::int16_t version);
    void Save(CArchive& ar) const;

    // The property-panel module; null while no panel is loaded.
    CInstCustom* panel = nullptr;
    CInst* owner;
    std::vector<ModuleGuiSnapshot> snapshot;
    std::vector<std::int16_t> orderNumbers;
    bool pinned = false;
    // PENDING(property components): owning the panel module, converting its ports, taking and
    // restoring the snapshot from the panel's module GUIs, and the panel-input and output pulls.
};

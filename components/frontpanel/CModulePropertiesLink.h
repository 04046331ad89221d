#pragma once
// The link from a component with a property panel to the module that is its panel: it owns the
// panel module, serves the panel's input ports from the component and reads its output ports, and
// keeps the layout of the panel's module GUIs (and stores it) while the panel is not loaded.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/CInst.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CArchive;
class CInstCustom;
class IModule;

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
    explicit CModulePropertiesLink(CInst* owner = nullptr);
    ~CModulePropertiesLink();
    CModulePropertiesLink(const CModulePropertiesLink&) = delete;
    CModulePropertiesLink& operator=(const CModulePropertiesLink&) = delete;

    // The link record: snapshot entries (edge flags and custom rectangle from version 157), then
    // the wireless order numbers. Read whole before anything changes; a truncated record raises
    // the archive's read error. A loaded panel gets what was read.
    void Load(CArchive& ar, std::int16_t version);
    // A loaded panel's layout is taken first.
    void Save(CArchive& ar);

    // --- The panel module
    // Takes the panel (a module; anything else counts as none), turns its ports into panel ports
    // and gives it the kept layout (or keeps its own when there is none).
    void SetModule(std::unique_ptr<CInst> panel);
    // Keeps the panel's layout and hands the module back; null without one.
    std::unique_ptr<CInst> ReleaseModule();
    CInstCustom* GetPanel() const;
    void TakeSnapshot();
    void RestoreSnapshot();

    // A trigger pushed out of the panel's input port n (0 the label, 1 the value); nothing
    // without a panel.
    void TriggerPanelInput(TriggerId id, int input);

    // --- What the panel's input port of that number pulls: nothing for port 0 (or unassigned),
    // the owner's output port - 1 while there is one (converted by the connector), else the
    // owner's own pull with index port - 1.
    bool PanelBoolean(TriggerId id, int port);
    std::int32_t PanelInt(TriggerId id, int port);
    float PanelFloat(TriggerId id, int port);
    CString PanelString(TriggerId id, int port);
    Gdiplus::StringFormat* PanelStringFormat(TriggerId id, int port);
    const Gdiplus::ARGB* PanelColor(TriggerId id, int port);
    Gdiplus::Pen* PanelPen(TriggerId id, float zoom, int port);
    Gdiplus::Font* PanelFont(TriggerId id, float zoom, int port);
    Gdiplus::Bitmap* PanelBitmap(TriggerId id, int port);

    // --- The panel's output of that index; false (the value untouched) or null when there is no
    // panel or the output port has nothing linked inside.
    bool ReadPanelOutput(TriggerId id, WORD index, bool& value);
    bool ReadPanelOutput(TriggerId id, WORD index, std::int32_t& value);
    bool ReadPanelOutput(TriggerId id, WORD index, float& value);
    bool ReadPanelOutput(TriggerId id, WORD index, CString& value);
    const Gdiplus::ARGB* ReadPanelColor(TriggerId id, WORD index);
    Gdiplus::Pen* ReadPanelPen(TriggerId id, float zoom, WORD index);
    Gdiplus::Font* ReadPanelFont(TriggerId id, float zoom, WORD index);
    Gdiplus::StringFormat* ReadPanelStringFormat(TriggerId id, WORD index);
    Gdiplus::Bitmap* ReadPanelBitmap(TriggerId id, WORD index);

    CInst* owner;
    std::vector<ModuleGuiSnapshot> snapshot;
    std::vector<std::int16_t> orderNumbers;
    // Set when the panel was built on demand by a component-path lookup; DestroyPanel keeps it.
    bool pinned = false;

private:
    void ConvertPorts();
    // The owner's output at index, when there is one.
    CConnectorOut* OwnerOutput(std::int16_t index) const;
    bool PanelOutputYields(WORD index) const;

    std::unique_ptr<CInst> m_panel;
    // The same object as a module; set exactly while there is a panel.
    IModule* m_panelModule = nullptr;
};

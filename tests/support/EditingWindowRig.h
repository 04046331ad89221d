#pragma once
// A schematic window in the editor run mode on the headless screen, showing an engine's root at
// zoom 8, its actions recorded by name, its rename box driven by keys and clicks and its
// whole-window repaints and thumbnail refreshes counted; the window is the engine's window.
#include <memory>
#include <string>
#include <vector>

#include "core/CSynth.h"
#include "core/SynthWindowLink.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "editor/CLabelEdit.h"
#include "support/HeadlessWindowTest.h"
#include "support/RecordingActionFactory.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/SyntheticInput.h"

namespace qm::test {

class CountingSchematicWnd : public CSchematicWnd {
public:
    void RedrawNow() override {
        ++redraws;
        CSchematicWnd::RedrawNow();
    }
    void RefreshNavStrip(bool currentOnly) override {
        thumbnailRefreshes.push_back(currentOnly);
        CSchematicWnd::RefreshNavStrip(currentOnly);
    }
    int redraws = 0;
    std::vector<bool> thumbnailRefreshes;
};

// A test component whose connectors the user may define and that may take the keyboard focus as
// a test says; it keeps the last state it was given.
class EditableComponent : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    bool HasUserConnectors() override { return userConnectors; }
    bool IsKeyboardFocusable() override { return focusable; }
    void SetStateData(CStateData* state) override {
        if (const auto* code = dynamic_cast<const CMultiLineStateData*>(state)) lastCodeText = code->text;
    }
    bool userConnectors = false;
    bool focusable = false;
    CString lastCodeText;
};

class EditingWindowRig : public HeadlessWindowTest {
protected:
    static constexpr float kZoom = 8;
    // Three inputs and one output, with a symbol.
    static constexpr std::int16_t kPinsType = 218;
    // No symbol: no connectors, and a label box 6 units wide.
    static constexpr std::int16_t kPlainType = 14;

    void SetUp() override {
        HeadlessWindowTest::SetUp();
        ShowAtZoom(kZoom);
        window.AttachSynth(&synth);
        window.CreateChild(host, 400, 300);
        window.GetRecording().SetFactory(std::make_unique<RecordingActionFactory>(recorded));
        synth.Window().SetSchematicWindow(&window);
    }
    void TearDown() override {
        synth.Window().SetSchematicWindow(nullptr);
        window.AttachSynth(nullptr);
        HeadlessWindowTest::TearDown();
    }
    CInstCustom& Root() { return *synth.GetRootModule(); }
    void ShowAtZoom(float zoom) {
        Root().SetZoom(zoom);
        Root().SetViewOffset(Gdiplus::PointF(0, 0));
    }
    EditableComponent* Add(int x, int y, const char* label = "", std::int16_t type = kPinsType) {
        auto* c = static_cast<EditableComponent*>(
            Root().GetContents().AddComponent(std::make_unique<EditableComponent>(&synth, &Root(), type)));
        c->MoveBy(std::int16_t(x), std::int16_t(y));
        c->SetLabel(label);
        return c;
    }
    void Select(std::vector<CInst*> components) {
        std::vector<InstHandle> handles;
        for (CInst* c : components) handles.emplace_back(c);
        window.GetModifier().SetSelection(handles);
    }
    // A window point inside the label box (the part above the body) or inside a connector's name box.
    POINT OnLabel(CInst* c) {
        const Gdiplus::RectF r = window.GetModifier().GetLabelRect(InstHandle(c));
        return POINT{LONG(r.X + r.Width / 2), LONG(r.Y + r.Height / 4)};
    }
    POINT OnName(CInst* c, int connector) {
        const Gdiplus::RectF r = window.GetModifier().GetConnectorLabelRect(InstHandle(c), connector);
        return POINT{LONG(r.X + r.Width / 2), LONG(r.Y + r.Height / 2)};
    }
    void Send(UINT message, POINT p, WPARAM flags = 0) { window.SendMessage(message, flags, MakePointParam(p.x, p.y)); }
    void Click(POINT p, WPARAM flags = 0) {
        Send(WM_LBUTTONDOWN, p, flags | MK_LBUTTON);
        Send(WM_LBUTTONUP, p, flags);
    }
    std::vector<std::string> Names() const { return ActionNames(recorded); }

    // The open rename box (null when none) and what a user does to it.
    CLabelEdit* Box() { return window.GetRenaming().GetBox(); }
    CString BoxText() {
        CString text;
        if (Box()) Box()->GetWindowText(text);
        return text;
    }
    // Replaces the selected text, as typing does.
    void TypeInBox(const char* text) {
        ASSERT_NE(Box(), nullptr);
        ASSERT_EQ(CWnd::GetFocus(), Box()->GetSafeHwnd());
        TypeText(text);
    }
    void PressEnterInBox() { PressKey(VK_RETURN, '\r'); }
    void PressTabInBox() { PressKey(VK_TAB, '\t'); }
    void PressEscapeInBox() { PressKey(VK_ESCAPE, 0x1B); }
    void ClickOutsideBox() {
        ASSERT_NE(Box(), nullptr);
        PostMouse(Box()->GetSafeHwnd(), WM_LBUTTONDOWN, POINT{-5, -5}, MK_LBUTTON);
    }

    ScopedRunMode editorMode{0};
    CSynth synth;
    CountingSchematicWnd window;
    std::vector<RecordedAction> recorded;
};

}  // namespace qm::test

#pragma once
// A gesture of the editing window driven with posted mouse messages (SyntheticInput.h), and the
// three ways one is cut short: another window takes the capture, the window is destroyed, or
// the module the gesture works in is removed (the view goes up first, then it is deleted).
#include <cstdint>
#include <ostream>

#include "editor/RemovedComponents.h"
#include "support/EditingWindowRig.h"
#include "support/SyntheticInput.h"

namespace qm::test {

enum class GestureCut { kLostCapture, kDestroyedWindow, kModuleRemoved };

inline std::ostream& operator<<(std::ostream& out, GestureCut cut) {
    switch (cut) {
        case GestureCut::kLostCapture: return out << "LostCapture";
        case GestureCut::kDestroyedWindow: return out << "DestroyedWindow";
        case GestureCut::kModuleRemoved: return out << "ModuleRemoved";
    }
    return out;
}

class GestureRig : public EditingWindowRig {
protected:
    void SetUp() override {
        EditingWindowRig::SetUp();
        // The window skips a move to the point of the last one any schematic window took.
        MoveTo({399, 0}, 0);
    }
    void TearDown() override {
        SetModifierKeys(false, false, false);
        EditingWindowRig::TearDown();
    }
    // A window that is gone gets nothing.
    void Post(UINT message, POINT p, WPARAM flags) {
        if (HWND handle = window.GetWindowHandle()) PostMouse(handle, message, p, flags);
    }
    void Press(POINT p, WPARAM flags = 0) { Post(WM_LBUTTONDOWN, p, flags | MK_LBUTTON); }
    void MoveTo(POINT p, WPARAM flags = MK_LBUTTON) { Post(WM_MOUSEMOVE, p, flags); }
    void Release(POINT p, WPARAM flags = 0) { Post(WM_LBUTTONUP, p, flags); }
    static int ShownCursor() { return int(reinterpret_cast<std::uintptr_t>(GetCursor())); }

    // A module in the root, shown at the root's zoom and offset.
    CInstCustom* EnterNewModule() {
        auto* module = static_cast<CInstCustom*>(
            Root().GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, &Root(), 30, 20)));
        module->SetZoom(kZoom);
        module->SetViewOffset(Gdiplus::PointF(0, 0));
        window.GetModifier().EnterModule(InstHandle(module));
        return module;
    }
    ScriptedComponent* AddTo(CInstCustom& module, int x, int y) {
        auto* c = static_cast<ScriptedComponent*>(
            module.GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, &module, kPinsType)));
        c->MoveBy(std::int16_t(x), std::int16_t(y));
        return c;
    }
    void CutShort(GestureCut cut, CInstCustom* shownModule) {
        switch (cut) {
            case GestureCut::kLostCapture:
                other.CreateEx(0, nullptr, "other", WS_CHILD, 0, 0, 10, 10, host);
                other.SetCapture();
                break;
            case GestureCut::kDestroyedWindow:
                window.DestroyWindow();
                break;
            case GestureCut::kModuleRemoved: {
                window.GetModifier().ShowModule(InstHandle(&Root()));
                RemovedComponents removed = window.GetModifier().RemoveComponents({InstHandle(shownModule)});
                removed.Release();
                break;
            }
        }
    }

    CWnd other;
};

}  // namespace qm::test

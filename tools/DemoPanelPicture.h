#pragma once
// The demo's editor as a host shows it, drawn headless: the demo schematic in an engine of this
// process, run as the plug-in runs it, its editor opened in a host window of the size the editor
// asks for, and the window's pixels taken from the headless screen. Header-only, for qm-demo and
// the demo's tests.
#include <memory>
#include <stdexcept>
#include <string>

#include "core/GdiplusHelpers.h"
#include "editor/CSchematicWnd.h"
#include "platform/Codepage.h"
#include "platform/RunMode.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/win32/MessageQueue.h"
#include "plugin/CVst2Editor.h"
#include "plugin/IEditorWindow.h"
#include "tools/DemoSchematic.h"
#include "window/CWnd.h"
#include "window/HeadlessScreen.h"
#include "window/WindowBackend.h"

namespace qm::demo {

// noteText stands in for the Ruby component's text (null: the text it shows before any note).
inline std::unique_ptr<Gdiplus::Bitmap> DrawDemoPanel(const char* noteText = nullptr) {
    StartGdiplus();
    const std::int32_t oldRunMode = RunMode;
    SetRunMode(2);
    SetEditorWindowFactory(&MakeSchematicEditorWindow);
    HeadlessScreen& screen = GetHeadlessScreen();
    screen.Reset();
    std::unique_ptr<Gdiplus::Bitmap> picture;
    {
        build::PluginSchematic schematic;
        schematic.synth.Clock().SetSampleRate(48000.0f, true);
        BuildDemoSynth(*schematic.module, kVoiceCode, noteText);
        // As the plug-in does once it is made: the first program shows its values.
        for (const auto& component : schematic.module->GetContents().GetComponents())
            if (component->GetTypeId() == CInstPresetManager::kTypeId)
                static_cast<CInstPresetManager*>(component.get())->SelectProgram(0, true, false);
        CVst2Editor editor(nullptr, &schematic.synth, schematic.module);
        ERect* rect = nullptr;
        editor.getRect(&rect);
        const int width = rect->right - rect->left;
        const int height = rect->bottom - rect->top;
        screen.SetScreenSize(width, height);
        const HWND host = screen.AddHostWindow(RECT{0, 0, width, height});
        editor.open(host);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        picture = screen.Capture(RECT{0, 0, width, height});
        editor.close();
    }
    DestroyAllWindowsOfBackend();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    SetEditorWindowFactory(nullptr);
    screen.Reset();
    SetRunMode(oldRunMode);
    if (!picture) throw std::runtime_error("the demo's editor drew nothing");
    return picture;
}

// "" on success, else why not.
inline std::string SavePng(Gdiplus::Bitmap& picture, const std::string& path) {
    CLSID png;
    if (GetEncoderClsid(u"image/png", &png) < 0) return "no PNG encoder";
    if (picture.Save(Cp1252ToUtf16(path).c_str(), &png) != Gdiplus::Ok) return "could not write " + path;
    return "";
}

}  // namespace qm::demo

// Pictures of the selection as the window shows it (Shift+C, D, F and X): to the clipboard, and
// with D and F also as a PNG clipping in the user's documents folder.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "components/frontpanel/BitmapValues.h"
#include "core/IComponentEngine.h"
#include "core/GdiplusHelpers.h"
#include "core/SynthSessionState.h"
#include "editor/CSchematicWnd.h"
#include "editor/SchematicKeys.h"
#include "editor/SchematicWindowEngine.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileUtils.h"
#include "platform/Paths.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"
#include "window/IClipboard.h"
#include "window/KeyState.h"

using Gdiplus::Bitmap;
using Gdiplus::Color;
using Gdiplus::Graphics;
using Gdiplus::RectF;

namespace {

bool Held(int key) { return GetKeyState(key) < 0; }

int Snap(int edge, float zoom) { return int(std::round(float(edge) / zoom) * zoom); }

bool EncodePng(const Bitmap& picture, std::vector<BYTE>& bytes) {
    CLSID png{};
    return GetEncoderClsid(u"image/png", &png) >= 0 && EncodeBitmap(picture, png, bytes);
}

// Paths in messages as the file system names them.
CString Shown(CString path) {
    path.Replace('\\', '/');
    return path;
}

CString ClippingName(CSynth* synth) {
    IComponentEngine* engine = AsEngine(synth);
    CString name = engine ? GetFileNamePart(engine->Session().GetSchematicPath()) : CString();
    SplitOffExtension(name);
    return name + " clip";
}

// The clipping under a name not yet taken; "" when it was written, else what went wrong.
CString SaveClipping(const Bitmap& picture, CSynth* synth) {
    const CString folder = GetDocumentsFolder() + "\\" + GetProductName() + "\\Clippings";
    CreateFolderPath(folder);
    if (!qm::FolderExists(folder)) return "the folder " + Shown(folder) + " could not be made";
    CString name = ClippingName(synth);
    MakeUniqueFileName(folder, name, ".png");
    const CString path = folder + "\\" + name + ".png";
    std::vector<BYTE> bytes;
    if (!EncodePng(picture, bytes)) return Shown(path) + " could not be encoded";
    qm::AtomicFileWriter file(qm::ToNativePath(path));
    // Without replacing: a file that took the name since it was chosen stays.
    if (!file.Write(bytes.data(), bytes.size()) || !file.Commit(false))
        return Shown(path) + " could not be written (" + CString(std::strerror(file.Error())) + ")";
    return CString();
}

// The clipboard keeps no transparency other programs agree on: the picture goes there over white.
bool CopyToClipboard(Bitmap& picture) {
    Bitmap opaque(Gdiplus::INT(picture.GetWidth()), Gdiplus::INT(picture.GetHeight()), Gdiplus::PixelFormat24bppRGB);
    if (!opaque.HasPixels()) return false;
    {
        Graphics graphics(&opaque);
        graphics.Clear(Color(0xffffffff));
        graphics.DrawImage(&picture, 0, 0);
    }
    std::vector<BYTE> bytes;
    return EncodePng(opaque, bytes) && GetClipboard().SetPng(bytes);
}

}  // namespace

void SchematicKeys::CopySelectionPicture() {
    if (m_window.m_modifier->GetSelection().empty()) return;
    const bool withLinks = !Held(VK_CONTROL);
    const bool frame = Held('X') || Held('D');
    const bool tight = !frame && (Held('C') || Held('F'));
    if (!frame && !tight) return;
    const bool save = Held('F') || Held('D');
    const float z = m_window.m_modifier->GetZoom();

    const RectF bounds = m_window.m_modifier->SchematicToWindow(frame ? m_window.m_modifier->GetSelectionBounds(withLinks)
                                                             : m_window.m_modifier->GetSelectedComponentsBounds(withLinks, true, withLinks));
    if (tight) {
        // The picture is taken from the back buffer: it must show no selection marks.
        ClearSelection();
        m_window.RedrawNow();
    }
    const int grow = 4 * int(z);
    const int left = Snap(int(std::lround(bounds.X)), z) - grow;
    const int top = Snap(int(std::lround(bounds.Y)), z) - grow;
    const int right = Snap(int(std::lround(bounds.GetRight())), z) + grow;
    const int bottom = Snap(int(std::lround(bounds.GetBottom())), z) + grow;

    Bitmap picture(right - left, bottom - top, Gdiplus::PixelFormat32bppPARGB);
    {
        Graphics graphics(&picture);
        graphics.TranslateTransform(Gdiplus::REAL(-left), Gdiplus::REAL(-top));
        const auto lock = schematic_engine::LockRedraw(m_window.m_modifier->GetSynth());
        const RECT area{left, top, right, bottom};
        if (m_window.m_painting.GetBackBuffer().GetBitmap()) m_window.m_painting.GetBackBuffer().Draw(&graphics, &area);
    }

    // Failures are told once per picture, together.
    CString failures;
    if (save) {
        const CString failure = SaveClipping(picture, m_window.m_modifier->GetSynth());
        if (!failure.IsEmpty()) failures += "The clipping was not saved: " + failure + ".";
    }
    if (!CopyToClipboard(picture)) {
        if (!failures.IsEmpty()) failures += "\n";
        failures += "The picture of the selection could not be put on the clipboard.";
    }
    if (!failures.IsEmpty()) AfxMessageBox(failures, MB_OK | MB_ICONWARNING);
}

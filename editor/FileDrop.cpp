/*
 * Handles drags and drops over the schematic window. RouteDragOver offers a file list to the
 * component under the pointer first, keeping that component in m_target and its answer in
 * m_handled. A drop that no component claims is turned into new components by InsertDroppedData,
 * each recorded as an insertion of its own. Work with components during a drag runs under the
 * redraw lock, while inserting runs after it is released.
 */
#include "editor/FileDrop.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "components/frontpanel/CInstBitmapFile.h"
#include "components/frontpanel/CInstMultiLineEdit.h"
#include "core/CSharedBitmap.h"
#include "editor/CModule.h"
#include "editor/CSchematicWnd.h"
#include "editor/IDropTargetRegistration.h"
#include "editor/IToolboxModel.h"
#include "editor/SchematicWindowEngine.h"
#include "modules/CInstCustom.h"
#include "platform/FileUtils.h"
#include "platform/RunMode.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"
#include "window/DropTarget.h"

using Gdiplus::PointF;

namespace {

constexpr std::int16_t kBitmapFileType = 105;
constexpr int kTextEditWidth = 70;
constexpr int kTextEditHeight = 30;
const char* const kBitmapModuleCaption = "Bitmap";

enum class DroppedKind { Module, Text, Picture };

struct DroppedExtension {
    const char* extension;
    DroppedKind kind;
};
// Entries must be lower case and include the dot, because the lookup compares them exactly with a
// lower-cased extension.
constexpr DroppedExtension kDroppedExtensions[] = {
    {".hom", DroppedKind::Module},  {".rmo", DroppedKind::Module},  {".txt", DroppedKind::Text},
    {".bmp", DroppedKind::Picture}, {".gif", DroppedKind::Picture}, {".png", DroppedKind::Picture},
    {".jpg", DroppedKind::Picture}, {".jpeg", DroppedKind::Picture},
};

// A file named "Lead.HOM" is found as ".hom". An unlisted extension gives null, and
// InsertDroppedFile then passes over the file.
const DroppedExtension* FindDroppedExtension(const CString& path) {
    CString base = path;
    CString extension = SplitOffExtension(base);
    extension.MakeLower();
    for (const DroppedExtension& entry : kDroppedExtensions)
        if (extension == entry.extension) return &entry;
    return nullptr;
}

bool OffersInsertableData(const IDropData& data) { return data.HasFileList() || data.HasText() || data.HasBitmap(); }

bool InsertTextEdit(CSchematicWnd& window, PointF point, const CString& text) {
    const InstHandle made = window.GetInsertion().InsertComponentAt(point, CInstMultiLineEdit::kTypeId);
    if (made.IsEmpty()) return false;
    if (auto* edit = dynamic_cast<CInstMultiLineEdit*>(made.Get())) edit->SetText(text, edit->NextTriggerId());
    int width = kTextEditWidth, height = kTextEditHeight;
    made.SetSize(width, height);
    // Recorded last, when the text and size are already in place.
    window.GetInsertion().RecordInsertedItems({made});
    return true;
}

// The library's bitmap module, its picture from load. A module that cannot show its picture goes
// again before anything is recorded, so every module a drop leaves behind is part of a recorded
// insertion.
bool InsertPictureModule(CSchematicWnd& window, const CGOToolboxItem* item, PointF point,
                         const std::function<bool(CInstBitmapFile&)>& load) {
    // Null when there is no toolbox model or it has no such entry.
    if (!item) return false;
    const InstHandle made = window.GetModifier().AddToolboxItem(point, item, nullptr);
    if (made.IsEmpty()) return false;
    auto* module = dynamic_cast<CInstCustom*>(made.Get());
    auto* bitmap = module ? dynamic_cast<CInstBitmapFile*>(FindComponentByType(*module, kBitmapFileType)) : nullptr;
    // The order matters: load must fill the bitmap before FitModuleToPicture reads its holder, and
    // a bitmap that was found implies that module is not null.
    if (!bitmap || !load(*bitmap) || !FitModuleToPicture(*module, bitmap->GetHolder())) {
        made.RemoveFromModule();
        return false;
    }
    window.GetInsertion().RecordInsertedItems({made});
    return true;
}

}  // namespace

// Scales the picture to an eighth and then limits it to 64 by 43 with its proportions kept. An 800
// x 600 picture gives 100 x 75, then 64 x 48, then about 57.3 x 43, so the module becomes about
// 63.3 x 45. A small picture is not enlarged to the limits.
bool FitModuleToPicture(CInstCustom& module, const CSharedBitmap* holder) {
    const Gdiplus::Bitmap* image = holder ? holder->GetImage() : nullptr;
    // Refusing a zero height here also keeps the division for the aspect valid.
    if (!image || image->GetWidth() == 0 || image->GetHeight() == 0) return false;
    const float w = float(image->GetWidth()), h = float(image->GetHeight());
    const float aspect = w / h;
    float width = w / 8, height = h / 8;
    if (width > 64) {
        width = 64;
        height = 64 / aspect;
    }
    // Tested after the width because a width cut to 64 can still leave the height above 43. This
    // step only narrows the width further, so the first limit still holds.
    if (height > 43) {
        height = 43;
        width = aspect * 43;
    }
    // The added 6 and 2 make 70 x 45 the largest size a module can get here.
    module.SetSize(width + 6, height + 2);
    return true;
}

FileDrop::FileDrop(CSchematicWnd& window) : m_window(window), m_registration(MakeDropTargetRegistration(window)) {}

FileDrop::~FileDrop() = default;

bool FileDrop::Register() { return m_registration->Register(); }

void FileDrop::Revoke() { m_registration->Revoke(); }

bool FileDrop::TakesDraggedData(POINT point) const {
    // A plug-in refuses drops on empty space whatever they carry, so only a drag over a
    // component is worth reading.
    if (!IsPluginRunMode()) return true;
    InstHandle hit(nullptr);
    return m_window.GetModifier().HitTestComponent(m_window.SchematicPointOf(point), hit);
}

DWORD FileDrop::OnDragEnter(const IDropData& data, DWORD keyState, POINT point) {
    // Kept for OnDragLeave, which is given no data to read the names from.
    m_files = ::GetDroppedFileNames(data);
    return OnDragOver(data, keyState, point);
}

// A component is asked first and can accept files even where the schematic can't be edited.
// Otherwise the copy effect needs an editable schematic and a file list, text or a bitmap.
DWORD FileDrop::OnDragOver(const IDropData& data, DWORD, POINT point) {
    const auto lock = schematic_engine::LockRedraw(m_window.GetModifier().GetSynth());
    if (RouteDragOver(&data, m_window.SchematicPointOf(point))) return DROPEFFECT_COPY;
    if (!IsSchematicEditable()) return DROPEFFECT_NONE;
    return OffersInsertableData(data) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

void FileDrop::OnDragLeave() {
    const auto lock = schematic_engine::LockRedraw(m_window.GetModifier().GetSynth());
    m_window.ForgetRemovedComponents();
    // Only a target that accepted the drag is told that it left.
    if (m_target && m_handled) {
        // No point comes with this call, so the current cursor position stands in for it.
        POINT cursor{};
        GetCursorPos(&cursor);
        m_window.ScreenToClient(&cursor);
        InstHandle(m_target).SendDragLeave(m_window.SchematicPointOf(cursor), m_window.GetModifier().GetZoom(), m_files);
    }
    m_handled = false;
    m_target = nullptr;
    m_files.clear();
}

bool FileDrop::OnDrop(const IDropData& data, DWORD, POINT point) {
    // A drag's files may only be readable once it is dropped.
    m_files = ::GetDroppedFileNames(data);
    const PointF p = m_window.SchematicPointOf(point);
    {
        const auto lock = schematic_engine::LockRedraw(m_window.GetModifier().GetSynth());
        // Sends the component one more drag-over at the drop point, so m_target and m_handled are
        // up to date before the drop.
        if (RouteDragOver(&data, p)) {
            // Sent before OnDragLeave, which clears both the target and m_files. OnDragLeave also
            // takes the redraw lock while it is held here, so the same thread must be able to take
            // it twice.
            const bool taken = InstHandle(m_target).SendDrop(p, m_window.GetModifier().GetZoom(), m_files);
            // The component also hears the drag end after the drop.
            OnDragLeave();
            return taken;
        }
    }
    m_files.clear();
    // Unlocked from here: a module file that cannot be read is said in a message box.
    if (!IsSchematicEditable() || !OffersInsertableData(data)) return false;
    return InsertDroppedData(data, p);
}

// Returns whether a component currently claims the drag. The target changes only when another
// component is hit or the drag can't be routed, and the old target hears a leave if it had
// accepted.
bool FileDrop::RouteDragOver(const IDropData* data, PointF point) {
    m_window.ForgetRemovedComponents();
    const float zoom = m_window.GetModifier().GetZoom();
    // An open child window, a gesture in progress or a drag without files ends the routing and
    // clears the target.
    if (m_window.GetWindow(GW_CHILD) || m_window.GetInteractionState() != GestureSlot::kIdle || !data || !data->HasFileList()) {
        if (m_target && m_handled) InstHandle(m_target).SendDragLeave(point, zoom, {});
        m_handled = false;
        m_target = nullptr;
        return false;
    }
    InstHandle hit(nullptr);
    // With no component hit the last answer stands, so a target that accepted keeps the drag until
    // another one is hit.
    if (!m_window.GetModifier().HitTestComponent(point, hit)) return m_handled;
    const std::vector<CString> files = ::GetDroppedFileNames(*data);
    if (hit.Get() != m_target) {
        if (m_target && m_handled) InstHandle(m_target).SendDragLeave(point, zoom, files);
        m_window.ForgetRemovedComponents();
        m_target = hit.Get();
        m_handled = false;
    }
    if (m_target) {
        const bool handled = InstHandle(m_target).SendDragOver(point, zoom, files);
        m_window.ForgetRemovedComponents();
        // m_target is read again after ForgetRemovedComponents, so a target that is gone by then
        // doesn't count as having accepted.
        m_handled = m_target && handled;
    }
    return m_handled;
}

// Uses the first kind of data that applies: files, then text, then a bitmap. A file list settles
// the result even if none of its files could be inserted.
bool FileDrop::InsertDroppedData(const IDropData& data, PointF point) {
    if (data.HasFileList()) {
        bool inserted = false;
        // The call stands left of the || so that it runs for every file; the other way round, the
        // first success would skip the rest. If the first and third of three files work, both are
        // inserted and the result is true.
        for (const CString& path : ::GetDroppedFileNames(data)) inserted = InsertDroppedFile(path, point) || inserted;
        return inserted;
    }
    if (data.HasText()) {
        const CString text = data.GetText();
        // Empty text falls through to the bitmap.
        if (!text.IsEmpty()) return InsertTextEdit(m_window, point, text);
    }
    if (!data.HasBitmap()) return false;
    std::vector<std::uint8_t> encoded;
    data.GetBitmap(encoded);
    const CGOToolboxItem* item = m_window.GetToolboxModel() ? m_window.GetToolboxModel()->FindSystemModuleItem(kBitmapModuleCaption) : nullptr;
    return InsertPictureModule(m_window, item, point, [&](CInstBitmapFile& bitmap) { return bitmap.SetFromEncodedImage(encoded); });
}

bool FileDrop::InsertDroppedFile(const CString& path, PointF point) {
    const DroppedExtension* entry = FindDroppedExtension(path);
    if (!entry) return false;
    switch (entry->kind) {
        case DroppedKind::Module: {
            const InstHandle made = InsertModuleFile(point, path);
            if (made.IsEmpty()) return false;
            m_window.GetInsertion().RecordInsertedItems({made});
            return true;
        }
        case DroppedKind::Text: {
            CString text;
            // The file is read first, so an unreadable one creates no component.
            return ReadTextFile(path, text) && InsertTextEdit(m_window, point, text);
        }
        case DroppedKind::Picture: {
            const CGOToolboxItem* item = m_window.GetToolboxModel() ? m_window.GetToolboxModel()->FindSystemModuleItem(kBitmapModuleCaption) : nullptr;
            return InsertPictureModule(m_window, item, point, [&](CInstBitmapFile& bitmap) { return bitmap.LoadFromFile(path); });
        }
    }
    return false;
}

// Reads the file before touching the schematic, so a failed read shows its message and adds
// nothing. Recording the new module is left to the caller, as InsertDroppedFile does.
InstHandle FileDrop::InsertModuleFile(PointF point, const CString& path, CInstCustom* target) {
    CModule entry;
    CString reason;
    if (!entry.ReadFile(path, &reason)) {
        CString text = FormatString("The module file %s could not be read.", path.GetString());
        if (!reason.IsEmpty()) text += "\n" + reason;
        AfxMessageBox(text.GetString(), MB_OK);
        return InstHandle(nullptr);
    }
    // The entry is local to this call, so the model must not keep the pointer to it.
    const InstHandle made = m_window.GetModifier().AddModuleFromToolbox(point, &entry, target);
    made.RefreshConnectors();
    return made;
}

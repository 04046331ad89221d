// Files, text and pictures dragged onto the schematic window from other programs: handed to the
// component under the pointer when it takes them, else (editor only) made into components.
#include "editor/FileDrop.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "components/frontpanel/CInstBitmapFile.h"
#include "components/frontpanel/CInstMultiLineEdit.h"
#include "core/CSharedBitmap.h"
#include "editor/CModule.h"
#include "editor/CSchematicWnd.h"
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
constexpr DroppedExtension kDroppedExtensions[] = {
    {".hom", DroppedKind::Module},  {".rmo", DroppedKind::Module},  {".txt", DroppedKind::Text},
    {".bmp", DroppedKind::Picture}, {".gif", DroppedKind::Picture}, {".png", DroppedKind::Picture},
    {".jpg", DroppedKind::Picture}, {".jpeg", DroppedKind::Picture},
};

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
    const InstHandle made = window.InsertComponentAt(point, CInstMultiLineEdit::kTypeId);
    if (made.IsEmpty()) return false;
    if (auto* edit = dynamic_cast<CInstMultiLineEdit*>(made.Get())) edit->SetText(text, edit->NextTriggerId());
    made.SetSize(kTextEditWidth, kTextEditHeight);
    window.RecordInsertedItems({made});
    return true;
}

// The library's bitmap module, its picture from load. A module that cannot show its picture goes
// again before anything is recorded, so every module a drop leaves behind is part of a recorded
// insertion.
bool InsertPictureModule(CSchematicWnd& window, const CGOToolboxItem* item, PointF point,
                         const std::function<bool(CInstBitmapFile&)>& load) {
    if (!item) return false;
    const InstHandle made = window.GetModifier().AddToolboxItem(point, item, nullptr);
    if (made.IsEmpty()) return false;
    auto* module = dynamic_cast<CInstCustom*>(made.Get());
    auto* bitmap = module ? dynamic_cast<CInstBitmapFile*>(FindComponentByType(*module, kBitmapFileType)) : nullptr;
    if (!bitmap || !load(*bitmap) || !FitModuleToPicture(*module, bitmap->GetHolder())) {
        made.RemoveFromModule();
        return false;
    }
    window.RecordInsertedItems({made});
    return true;
}

}  // namespace

bool FitModuleToPicture(CInstCustom& module, const CSharedBitmap* holder) {
    const Gdiplus::Bitmap* image = holder ? holder->GetImage() : nullptr;
    if (!image || image->GetWidth() == 0 || image->GetHeight() == 0) return false;
    const float w = float(image->GetWidth()), h = float(image->GetHeight());
    const float aspect = w / h;
    float width = w / 8, height = h / 8;
    if (width > 64) {
        width = 64;
        height = 64 / aspect;
    }
    if (height > 43) {
        height = 43;
        width = aspect * 43;
    }
    module.SetSize(width + 6, height + 2);
    return true;
}

bool CSchematicWnd::TakesDraggedData(POINT point) const {
    // A plug-in refuses drops on empty space whatever they carry, so only a drag over a
    // component is worth reading.
    if (!IsPluginRunMode()) return true;
    InstHandle hit(nullptr);
    return m_modifier->HitTestComponent(SchematicPointOf(point), hit);
}

DWORD CSchematicWnd::OnDragEnter(const IDropData& data, DWORD keyState, POINT point) {
    m_fileDrag.files = GetDroppedFileNames(data);
    return OnDragOver(data, keyState, point);
}

DWORD CSchematicWnd::OnDragOver(const IDropData& data, DWORD, POINT point) {
    const auto lock = schematic_engine::LockRedraw(m_modifier->GetSynth());
    if (RouteDragOver(&data, SchematicPointOf(point))) return DROPEFFECT_COPY;
    if (!IsEditingEnvironment()) return DROPEFFECT_NONE;
    return OffersInsertableData(data) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

void CSchematicWnd::OnDragLeave() {
    const auto lock = schematic_engine::LockRedraw(m_modifier->GetSynth());
    ForgetRemovedComponents();
    if (m_fileDrag.target && m_fileDrag.handled) {
        POINT cursor{};
        GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        InstHandle(m_fileDrag.target).SendDragLeave(SchematicPointOf(cursor), m_modifier->GetZoom(), m_fileDrag.files);
    }
    m_fileDrag.handled = false;
    m_fileDrag.target = nullptr;
    m_fileDrag.files.clear();
}

bool CSchematicWnd::OnDrop(const IDropData& data, DWORD, POINT point) {
    // A drag's files may only be readable once it is dropped.
    m_fileDrag.files = GetDroppedFileNames(data);
    const PointF p = SchematicPointOf(point);
    {
        const auto lock = schematic_engine::LockRedraw(m_modifier->GetSynth());
        if (RouteDragOver(&data, p)) {
            const bool taken = InstHandle(m_fileDrag.target).SendDrop(p, m_modifier->GetZoom(), m_fileDrag.files);
            // The component also hears the drag end after the drop.
            OnDragLeave();
            return taken;
        }
    }
    m_fileDrag.files.clear();
    // Unlocked from here: a module file that cannot be read is said in a message box.
    if (!IsEditingEnvironment() || !OffersInsertableData(data)) return false;
    return InsertDroppedData(data, p);
}

bool CSchematicWnd::InsertDroppedData(const IDropData& data, PointF point) {
    if (data.HasFileList()) {
        bool inserted = false;
        for (const CString& path : GetDroppedFileNames(data)) inserted = InsertDroppedFile(path, point) || inserted;
        return inserted;
    }
    if (data.HasText()) {
        const CString text = data.GetText();
        if (!text.IsEmpty()) return InsertTextEdit(*this, point, text);
    }
    if (!data.HasBitmap()) return false;
    std::vector<std::uint8_t> encoded;
    data.GetBitmap(encoded);
    const CGOToolboxItem* item = m_toolboxModel ? m_toolboxModel->FindSystemModuleItem(kBitmapModuleCaption) : nullptr;
    return InsertPictureModule(*this, item, point, [&](CInstBitmapFile& bitmap) { return bitmap.SetFromEncodedImage(encoded); });
}

bool CSchematicWnd::InsertDroppedFile(const CString& path, PointF point) {
    const DroppedExtension* entry = FindDroppedExtension(path);
    if (!entry) return false;
    switch (entry->kind) {
        case DroppedKind::Module: {
            const InstHandle made = InsertModuleFile(point, path);
            if (made.IsEmpty()) return false;
            RecordInsertedItems({made});
            return true;
        }
        case DroppedKind::Text: {
            CString text;
            return ReadTextFile(path, text) && InsertTextEdit(*this, point, text);
        }
        case DroppedKind::Picture: {
            const CGOToolboxItem* item = m_toolboxModel ? m_toolboxModel->FindSystemModuleItem(kBitmapModuleCaption) : nullptr;
            return InsertPictureModule(*this, item, point, [&](CInstBitmapFile& bitmap) { return bitmap.LoadFromFile(path); });
        }
    }
    return false;
}

InstHandle CSchematicWnd::InsertModuleFile(PointF point, const CString& path, CInstCustom* target) {
    CModule entry;
    CString reason;
    if (!entry.ReadFile(path, &reason)) {
        CString text = FormatString("The module file %s could not be read.", path.GetString());
        if (!reason.IsEmpty()) text += "\n" + reason;
        AfxMessageBox(text.GetString(), MB_OK);
        return InstHandle(nullptr);
    }
    const InstHandle made = m_modifier->AddModuleFromToolbox(point, &entry, target);
    made.RefreshConnectors();
    return made;
}

#include "app/ComponentClipboard.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "app/SchematicDocument.h"
#include "catalogue/ComponentCreation.h"
#include "core/ProcessGlobals.h"
#include "core/UseBitmapPoolIndex.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "modules/CInstCustom.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "platform/mfc/CFile.h"
#include "window/IClipboard.h"

namespace component_clipboard {

namespace {

constexpr int kHolderType = 1;
constexpr UINT kArchiveBufferSize = 4096;
constexpr UINT kArchiveGrowth = 16384;

std::vector<CInst*> PointersOf(const std::vector<InstHandle>& set) {
    std::vector<CInst*> pointers;
    pointers.reserve(set.size());
    for (const InstHandle& handle : set)
        if (!handle.IsEmpty()) pointers.push_back(handle.Get());
    return pointers;
}

// Whole grid units; a half unit toward the sign, so that the view's truncation gives them back.
float PixelsFor(int units, float zoom) { return (float(units) + (units < 0 ? -0.5f : units > 0 ? 0.5f : 0.0f)) * zoom; }

// The move that takes the set from where it was to where it lands, kept inside the schematic.
POINT LandingOffset(const std::vector<InstHandle>& set, std::optional<Gdiplus::PointF> at) {
    float left = std::numeric_limits<float>::max(), top = left;
    float right = std::numeric_limits<float>::lowest(), bottom = right;
    for (const InstHandle& component : set) {
        const Gdiplus::RectF body = component.GetBodyRectScaled(1.0f);
        left = std::min(left, body.X);
        top = std::min(top, body.Y);
        right = std::max(right, body.X + body.Width);
        bottom = std::max(bottom, body.Y + body.Height);
    }
    const float extent = CSchematicModifier::kSchematicExtent;
    const auto landing = [extent](float wanted, float low, float high) {
        // Inside the extent where the set fits; its top left corner at 0 where it does not.
        const float most = std::max(0.0f, extent - (high - low));
        return LONG(std::floor(std::clamp(wanted, 0.0f, most) - low + 0.5f));
    };
    if (at) return POINT{landing(std::round(at->X), left, right), landing(std::round(at->Y), top, bottom)};
    return POINT{landing(left + kPasteOffset, left, right), landing(top + kPasteOffset, top, bottom)};
}

}  // namespace

std::vector<std::uint8_t> SaveComponents(const std::vector<InstHandle>& set) {
    const std::vector<CInst*> components = PointersOf(set);
    if (components.empty()) return {};
    CInstCustom* parent = components.front()->GetParent();
    if (!parent) throw CString("The components belong to no module.");
    std::unique_ptr<CInst> holder = CreateComponentOrThrow(kHolderType, nullptr, nullptr, 0, 0);
    auto& module = static_cast<CInstCustom&>(*holder);
    CMemFile memory(kArchiveGrowth);
    {
        // The pictures travel inside the bytes: another engine has another pool.
        const BitmapPoolIndexOffScope ownPictures;
        parent->CloneComponentsInto(components, module, false);
        CArchive ar(&memory, CArchive::store, kArchiveBufferSize);
        SchematicDocument::WriteArchive(module, ar);
        ar.Close();
    }
    const BYTE* data = memory.GetData();
    return std::vector<std::uint8_t>(data, data + memory.GetLength());
}

std::unique_ptr<CInstCustom> LoadComponents(const std::vector<std::uint8_t>& bytes, CString& error) {
    try {
        if (bytes.size() > std::numeric_limits<UINT>::max()) throw CString("The data is too large.");
        CMemFile memory(const_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
        CArchive ar(&memory, CArchive::load, kArchiveBufferSize);
        WORD version = 0;
        ar >> version;
        if (version > WORD(SchematicFormatVersion()) || version < WORD(MinSchematicFormatVersion()))
            throw FormatString("Their format version %u is not one this program reads (%d to %d).", unsigned(version),
                               int(MinSchematicFormatVersion()), int(SchematicFormatVersion()));
        std::int16_t typeId = 0;
        ar >> typeId;
        std::unique_ptr<CInst> holder = CreateComponentOrThrow(typeId, nullptr, nullptr, 0, 0);
        if (!holder->IsModule()) throw CString("They hold no module.");
        {
            const BitmapPoolIndexOffScope ownPictures;
            holder->Load(ar, std::int16_t(version));
        }
        return std::unique_ptr<CInstCustom>(static_cast<CInstCustom*>(holder.release()));
    } catch (const CString& text) {
        error = text;
    } catch (const CException& failure) {
        error = failure.what();
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    if (error.IsEmpty()) error = "They end too early.";
    return nullptr;
}

bool CanPaste() { return GetClipboard().HasPrivateData(); }

CString CopySelection(CSchematicWnd& view) {
    const std::vector<InstHandle> selection = view.GetModifier().GetSelection();
    if (selection.empty()) return "Select the components to copy first.";
    std::vector<std::uint8_t> bytes;
    try {
        bytes = SaveComponents(selection);
    } catch (const CString& text) {
        return "The selection could not be copied: " + text;
    } catch (const CException& failure) {
        return CString("The selection could not be copied: ") + failure.what();
    }
    if (!GetClipboard().SetPrivateData(bytes)) return "The clipboard did not take the components.";
    return CString();
}

CString CutSelection(CSchematicWnd& view) {
    CString message = CopySelection(view);
    if (message.IsEmpty()) view.DeleteSelection();
    return message;
}

CString Paste(CSchematicWnd& view, std::optional<Gdiplus::PointF> at) {
    CSchematicModifier& model = view.GetModifier();
    CInstCustom* shown = model.GetShownModule();
    if (!shown) return "There is no schematic to paste into.";
    std::vector<std::uint8_t> bytes;
    if (!GetClipboard().GetPrivateData(bytes)) return "The clipboard holds no components to paste.";
    CString error;
    const std::unique_ptr<CInstCustom> held = LoadComponents(bytes, error);
    if (!held) return "The components on the clipboard could not be read. " + error;
    std::vector<CInst*> wanted;
    int refused = 0;
    for (const auto& component : held->GetContents().GetComponents()) {
        if (!component) continue;
        if (model.CanPlace(component->GetTypeId())) wanted.push_back(component.get());
        else ++refused;
    }
    if (wanted.empty())
        return refused > 0 ? CString("The components on the clipboard cannot be placed in this module.")
                           : CString("The clipboard holds no components to paste.");
    std::vector<InstHandle> pasted;
    for (CInst* copy : held->CloneComponentsInto(wanted, *shown, true))
        if (copy) pasted.emplace_back(copy);
    if (pasted.empty()) return "The components on the clipboard could not be placed.";
    const POINT offset = LandingOffset(pasted, at);
    // Copies of synchronised modules stay synchronised among themselves only.
    RenumberSyncIds(pasted);
    const float zoom = model.GetZoom();
    RemovedComponents dropped = model.RemoveComponents(pasted);
    view.PerformAction(view.GetActionFactory().DropItems(
        &model, Gdiplus::PointF(PixelsFor(offset.x, zoom), PixelsFor(offset.y, zoom)), std::move(dropped)));
    model.ClearSelection(true);
    for (const InstHandle& component : pasted) model.SetSelected(component, true);
    view.RedrawNow();
    model.RefreshNavStrip(false);
    const int lost = int(wanted.size() - pasted.size()) + refused;
    if (lost > 0) return FormatString("%d of the components on the clipboard could not be placed here.", lost);
    return CString();
}

}  // namespace component_clipboard

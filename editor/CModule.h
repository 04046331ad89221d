#pragma once
// The toolbox's entry for one module: a module file of a library, or a module of the open
// schematic being added to the toolbox. It keeps the module's name, path, help text, connector
// types, front-panel flag, size and tags without keeping the module loaded, loads the module on
// demand, draws its picture, writes it as a module file and clones it into a schematic.
//
// The entry's module has no parent and no engine: a copy placed in a schematic gets the engine
// of the module it goes into, and bitmaps inside the entry's module carry their own images.
#include <cstdint>
#include <memory>
#include <vector>

#include "catalogue/IToolboxModuleEntry.h"
#include "core/ConnectorTypeIds.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

namespace Gdiplus {
class Bitmap;
}

class CArchive;

class CModule : public IToolboxModuleEntry {
public:
    // An empty entry, for a module file to be loaded.
    CModule();
    // An entry holding a copy of the module (at (0, 0), its bitmaps carried in the copy).
    CModule(const CString& name, CInstCustom* module);
    ~CModule() override;
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;

    // Reads the module file (only its header with headerOnly). False, with nothing loaded, for an
    // empty path, a file that cannot be opened, a version outside the engine's range (after
    // which the entry never tries again) and a header-only ".rmo". A truncated or broken file
    // raises the archive's exception to the caller; a record of an unknown type raises the
    // engine's "Schematic Load: Type (%d) not found" text (a CString).
    bool Load(const CString& path, bool headerOnly, std::int16_t& version);
    // Load of the whole file for a drop: every read error ends in false with nothing loaded, and
    // the reason in reason when one is known (the engine's own load message); nothing is shown.
    bool ReadFile(const CString& path, CString* reason = nullptr);
    // Writes the module file, loading the module first when needed. The file at the path is
    // replaced only once all of the new one is written.
    bool Save(const CString& path);
    // Deletes the loaded module unless the entry is pinned.
    void Unload();

    void UpdateConnectorTypes(bool force);
    bool HasConnectorType(ConnectorTypeId type);
    float GetWidthScaled(float factor);
    float GetHeightScaled(float factor);
    CString GetPath() const { return m_path; }

    // The picture of the module fitted into width x height pixels, inside a 5-pixel margin;
    // true when it was (re)made.
    bool EnsurePicture(float width, float height);
    // The picture for the rectangle's size, its margin around the rectangle.
    void DrawPicture(Gdiplus::Graphics* graphics, const Gdiplus::RectF& rect);
    // A copy of the module appended to the target at the pixel position divided by the zoom and
    // rounded, made with the target's engine busy; null when the module cannot be loaded, there
    // is no target or the position is off the grid.
    CInst* CreateInstance(CInstCustom* target, int x, int y, float zoom);

    // --- IToolboxModuleEntry
    CString GetName() const override { return m_name; }
    CString GetHelpText() const override { return m_helpText; }
    std::vector<CString> GetTags() const override { return m_tags; }
    void SetTags(const std::vector<CString>& tags) override { m_tags = tags; }
    bool HasFrontPanel() const override { return m_hasFrontPanel; }
    bool IsSystemModule() const override;
    Gdiplus::SizeF GetSizeAtScale1() const override;
    bool UpdateThumbnail(int width, int height) override;
    void DrawThumbnail(Gdiplus::Graphics* graphics, const Gdiplus::RectF& rect) override;
    CInst* InstantiateInto(CInstCustom& target, Gdiplus::PointF pixels, float zoom) override;

    // The loaded module; null while not loaded.
    CInstCustom* GetModule() const { return m_module.get(); }
    const std::vector<ConnectorTypeId>& GetConnectorTypes() const { return m_connectorTypes; }
    Gdiplus::Bitmap* GetPicture() const { return m_picture.get(); }
    bool IsPinned() const { return m_pinned; }
    void SetPinned(bool pinned) { m_pinned = pinned; }

private:
    // Loads the module from the entry's path unless it is loaded; a file that cannot be read
    // leaves it unloaded.
    bool EnsureLoaded();
    void ReadHeader(CArchive& ar, std::int16_t version);
    void WriteHeader(CArchive& ar);

    std::unique_ptr<CInstCustom> m_module;
    bool m_readTags = true;
    CString m_path;
    std::unique_ptr<Gdiplus::Bitmap> m_picture;
    float m_width = -1;
    float m_height = -1;
    CString m_name;
    bool m_loadFailed = false;
    std::vector<ConnectorTypeId> m_connectorTypes;
    CString m_helpText;
    bool m_connectorTypesKnown = false;
    bool m_hasFrontPanel = false;
    std::vector<CString> m_tags;
    bool m_pinned = false;
};

#pragma once
// One entry of the toolbox: a component type (through a prototype component made for the toolbox)
// or a module file, drawn as a row of parts laid out for the toolbox's width. Pixels throughout:
// the toolbox draws items at zoom 1 with its scroll position as offset. Selected and disabled are
// derived from the toolbox, never stored.
#include <memory>
#include <vector>

#include "catalogue/CGOButton.h"
#include "catalogue/CGOToolboxItemFavoriteBtn.h"
#include "catalogue/CGOToolboxItemFlag.h"
#include "catalogue/CGOToolboxItemImage.h"
#include "catalogue/CGOToolboxItemInsertCounter.h"
#include "catalogue/CGOToolboxItemLabel.h"
#include "catalogue/CGOToolboxItemShortcut.h"
#include "catalogue/CGOToolboxItemTags.h"
#include "platform/mfc/CString.h"

class CInst;
class CPrimitiveSymbol;
class IToolboxItemHost;
class IToolboxModuleEntry;

class CGOToolboxItem : public CGOButton {
public:
    // The item owns what it stands for; a null host leaves every item unselected and disabled.
    CGOToolboxItem(IToolboxItemHost* host, std::unique_ptr<CInst> prototype);
    CGOToolboxItem(IToolboxItemHost* host, std::unique_ptr<IToolboxModuleEntry> entry);
    // A prototype of the Ruby code component leaves through the Ruby cleanup.
    ~CGOToolboxItem() override;

    std::int32_t GetKind() const override { return GraphicsObjKindToolboxItem; }
    // Sizes the item for a width and picture scale: 21 high without a picture, else the scaled
    // picture's height + 30; measures the label for the room left; then SetRect.
    void Layout(Gdiplus::Graphics* graphics, const Gdiplus::PointF& origin, float width, float imageScale);
    // Places the parts left to right for the rectangle.
    void SetRect(const Gdiplus::RectF& rect) override;
    // The star button, else the add-tag button or the tags, else the item, else null.
    CGraphicsObj* HitTest(const Gdiplus::PointF& point) override;
    // Both throw the integer 42: these states are the toolbox's.
    bool SetSelected(bool selected) override;
    bool SetDisabled(bool disabled) override;
    bool IsSelected() const override;
    bool IsDisabled() const override;
    void DrawFrame(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;
    void DrawContent(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    // The toolbox's selection count while this item is selected, else 0.
    int GetInsertCount() const;
    CString GetCaption() const;
    CString GetName() const;
    CString GetHelpText() const;
    CString GetModuleHelpText() const;
    // 0 for a module entry and for a prototype without a symbol.
    int GetTypeId() const;
    std::vector<CString> GetTags() const;
    void SetTags(const std::vector<CString>& tags);
    bool HasTag(const CString& tag) const;
    bool HasFrontPanel() const;
    bool IsExperimental() const;
    // Experimental types only while "Show Experimental Components" is on; modules always.
    bool IsShownInToolbox() const;
    bool IsSystemModule() const;
    // Asks a module entry to remake its thumbnail for the picture's size; nothing for a primitive.
    void UpdateThumbnail();
    // The picture's natural size, asked once: the module's size at scale 1 or the prototype's
    // body; (0, 0) without either.
    Gdiplus::SizeF GetImageSize();
    bool HasNoImage() const { return m_noImage; }
    int GetMatchScore() const { return m_matchScore; }
    void SetMatchScore(int score) { m_matchScore = score; }

    IToolboxModuleEntry* GetModuleEntry() const { return m_entry.get(); }
    // A module item's file read again: the new entry, its picture size asked afresh.
    void ReplaceModuleEntry(std::unique_ptr<IToolboxModuleEntry> entry);
    CInst* GetPrototype() const { return m_prototype.get(); }
    CGOToolboxItemImage& GetImage() { return m_image; }
    CGOToolboxItemFavoriteBtn& GetFavoriteButton() { return m_favorite; }
    const CGOToolboxItemFavoriteBtn& GetFavoriteButton() const { return m_favorite; }
    CGOToolboxItemTags& GetTagsPart() { return m_tags; }
    CGOToolboxItemLabel& GetLabel() { return m_label; }
    CGOToolboxItemShortcut& GetShortcut() { return m_shortcut; }
    CGOToolboxItemInsertCounter& GetInsertCounter() { return m_insertCounter; }
    // Null until a layout places the marker of an experimental component.
    CGOToolboxItemFlag* GetFlag() const { return m_flag.get(); }

private:
    CGOToolboxItem(IToolboxItemHost* host, std::unique_ptr<CInst> prototype, std::unique_ptr<IToolboxModuleEntry> entry);
    CPrimitiveSymbol* GetPrototypeSymbol() const;
    bool IsSelectedItem() const;

    IToolboxItemHost* m_host;
    std::unique_ptr<IToolboxModuleEntry> m_entry;
    std::unique_ptr<CInst> m_prototype;
    CGOToolboxItemImage m_image;
    CGOToolboxItemFavoriteBtn m_favorite;
    CGOToolboxItemTags m_tags;
    CGOToolboxItemLabel m_label;
    CGOToolboxItemShortcut m_shortcut;
    CGOToolboxItemInsertCounter m_insertCounter;
    std::unique_ptr<CGOToolboxItemFlag> m_flag;
    bool m_noImage = true;
    int m_matchScore = 0;
    Gdiplus::SizeF m_imageSize{-999, -999};
};

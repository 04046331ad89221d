#pragma once
// Stand-ins for what a toolbox item asks of the toolbox and of a module entry, and a fresh symbol
// under a type id for one test, so items can be built around known sizes, flags and tags.
#include <cmath>
#include <memory>
#include <vector>

#include "catalogue/CGOToolboxItem.h"
#include "catalogue/IToolboxItemHost.h"
#include "catalogue/IToolboxModuleEntry.h"
#include "catalogue/SymbolTable.h"
#include "core/CInst.h"
#include "modules/CInstCustom.h"

namespace qm::test {

class FakeToolboxHost : public IToolboxItemHost {
public:
    const CGOToolboxItem* GetSelectedItem() const override { return selected; }
    int GetSelectionCount() const override { return count; }
    bool CanInsert(const CGOToolboxItem&) const override { return canInsert; }

    void Select(const CGOToolboxItem* item, int times = 1) {
        selected = item;
        count = times;
    }

    const CGOToolboxItem* selected = nullptr;
    int count = 0;
    bool canInsert = true;
};

// A module entry with the fields given; it records the thumbnails asked of it (and the components'
// shadow switch while it draws one) and tells the test when it is deleted.
class FakeModuleEntry : public IToolboxModuleEntry {
public:
    CString GetName() const override { return name; }
    CString GetHelpText() const override { return helpText; }
    std::vector<CString> GetTags() const override { return tags; }
    void SetTags(const std::vector<CString>& replaced) override { tags = replaced; }
    bool HasFrontPanel() const override { return frontPanel; }
    bool IsSystemModule() const override { return systemModule; }
    Gdiplus::SizeF GetSizeAtScale1() const override {
        ++sizeQueries;
        return size;
    }
    bool UpdateThumbnail(int width, int height) override {
        thumbnailSizes.emplace_back(width, height);
        return true;
    }
    void DrawThumbnail(Gdiplus::Graphics*, const Gdiplus::RectF& rect) override {
        drawnAt.push_back(rect);
        shadowFlagWhileDrawn = ComponentShadowFlag;
    }
    // A plain module of copySize at the nearest grid point, unless makesCopies is off.
    CInst* InstantiateInto(CInstCustom& target, Gdiplus::PointF pixels, float zoom) override {
        instantiatedAt.push_back(pixels);
        if (!makesCopies) return nullptr;
        auto copy = std::make_unique<CInstCustom>(1, target.GetSynth(), &target,
                                                  static_cast<WORD>(std::lround(pixels.X / zoom)),
                                                  static_cast<WORD>(std::lround(pixels.Y / zoom)));
        copy->SetSize(copySize.Width, copySize.Height);
        return target.GetContents().AddComponent(std::move(copy));
    }
    ~FakeModuleEntry() override {
        if (deleted) *deleted = true;
    }

    CString name = "Module";
    CString helpText;
    std::vector<CString> tags;
    bool frontPanel = false;
    bool systemModule = false;
    Gdiplus::SizeF size{0, 0};
    mutable int sizeQueries = 0;
    std::vector<std::pair<int, int>> thumbnailSizes;
    std::vector<Gdiplus::RectF> drawnAt;
    int shadowFlagWhileDrawn = -1;
    bool* deleted = nullptr;
    bool makesCopies = true;
    Gdiplus::SizeF copySize{6, 3};
    std::vector<Gdiplus::PointF> instantiatedAt;
};

// Replaces the symbol of a type id by an empty one for the test's lifetime and puts the defined
// one back afterwards.
class ScopedTestSymbol {
public:
    explicit ScopedTestSymbol(int typeId) : m_typeId(typeId) {
        m_defined = std::move(GetSymbolTable()[std::size_t(typeId)]);
        symbol = CreateSymbol(GetSymbolTable(), typeId);
    }
    ~ScopedTestSymbol() { GetSymbolTable()[std::size_t(m_typeId)] = std::move(m_defined); }
    ScopedTestSymbol(const ScopedTestSymbol&) = delete;
    ScopedTestSymbol& operator=(const ScopedTestSymbol&) = delete;

    CPrimitiveSymbol* symbol;

private:
    int m_typeId;
    std::unique_ptr<CPrimitiveSymbol> m_defined;
};

}  // namespace qm::test

#pragma once
// The "+N" badge in the top left corner of the selected toolbox item, counting how often the item
// was picked in a row: the corner of a white oval with a soft shadow and the count.
#include "catalogue/CGraphicsObj.h"
#include "platform/mfc/CString.h"

class CGOToolboxItem;

class CGOToolboxItemInsertCounter : public CGraphicsObj {
public:
    explicit CGOToolboxItemInsertCounter(CGOToolboxItem* item) : m_item(item) {}
    std::int32_t GetKind() const override { return GraphicsObjKindToolboxItemInsertCounter; }
    // Empty up to a count of 1, else "+N".
    CString GetText() const;
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

private:
    CGOToolboxItem* m_item;
};

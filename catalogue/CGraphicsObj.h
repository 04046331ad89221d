#pragma once
// The base of every drawable shape, label and title of symbols, glyphs, the toolbox and the
// connector editor: visibility, rectangle, two colours and a shadow offset. Drawing adds the
// offset to the geometry and then multiplies by the zoom.
#include <cstdint>

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {
class Graphics;
}

// The class code each graphics class reports; the connector editor tells its buttons apart by it.
enum GraphicsObjKind : std::int32_t {
    GraphicsObjKindBase = 0,
    GraphicsObjKindArc = 1,
    GraphicsObjKindEllipse = 3,
    GraphicsObjKindEllipseFilled = 4,
    GraphicsObjKindLine = 5,
    GraphicsObjKindPath = 7,
    GraphicsObjKindPathFilled = 8,
    GraphicsObjKindRectFilled = 10,
    GraphicsObjKindRoundRectFilled = 11,
    GraphicsObjKindSingleLineText = 14,
    GraphicsObjKindStdPrimitiveBackground = 20,
    GraphicsObjKindStdPrimitiveGroupLabel = 21,
    GraphicsObjKindStdPrimitiveInputGroupLabel = 22,
    GraphicsObjKindStdPrimitiveOutputGroupLabel = 23,
    GraphicsObjKindStdPrimitiveLabel = 24,
    GraphicsObjKindStdPrimitiveInputLabel = 25,
    GraphicsObjKindStdPrimitiveOutputLabel = 26,
    GraphicsObjKindStdPrimitiveTitle = 27,
    GraphicsObjKindFavoriteIcon = 37,
    GraphicsObjKindConnectorIcon = 49,
    GraphicsObjKindIOModifierConnectorBtn = 51,
    GraphicsObjKindIOModifierAddBtn = 52,
    GraphicsObjKindIOModifierRemoveBtn = 53,
    GraphicsObjKindIOModifierRenameBtn = 54,
    GraphicsObjKindIOModifierMoveUpBtn = 55,
    GraphicsObjKindIOModifierMoveDownBtn = 56,
    GraphicsObjKindMoveConnectorIcon = 57,
    GraphicsObjKindRenameConnectorIcon = 58,
    GraphicsObjKindAddConnectorIcon = 59,
    GraphicsObjKindRemoveConnectorIcon = 60,
    GraphicsObjKindToolboxItem = 64,
    GraphicsObjKindToolboxItemImage = 65,
    GraphicsObjKindToolboxItemFavoriteBtn = 66,
    GraphicsObjKindToolboxItemTags = 67,
    GraphicsObjKindToolboxItemAddTagBtn = 68,
    GraphicsObjKindTagIcon = 69,
    GraphicsObjKindToolboxItemLabel = 71,
    GraphicsObjKindToolboxItemShortcut = 72,
    GraphicsObjKindToolboxItemInsertCounter = 73,
    GraphicsObjKindToolboxItemFlag = 74,
};

constexpr Gdiplus::ARGB StdPrimitiveBodyColour = 0xff606060;

class CGraphicsObj {
public:
    explicit CGraphicsObj(const Gdiplus::RectF& rect = Gdiplus::RectF()) : m_rect(rect) {}
    virtual ~CGraphicsObj() = default;
    CGraphicsObj(const CGraphicsObj&) = delete;
    CGraphicsObj& operator=(const CGraphicsObj&) = delete;

    virtual std::int32_t GetKind() const { return GraphicsObjKindBase; }
    // The setters give true when the value changed.
    virtual bool SetVisible(bool visible);
    virtual bool IsVisible() const { return m_visible; }
    virtual void SetRect(const Gdiplus::RectF& rect) { m_rect = rect; }
    virtual Gdiplus::RectF GetRect() const { return m_rect; }
    // In the object's units; text objects measure their text on the graphics.
    virtual Gdiplus::SizeF GetSize(Gdiplus::Graphics* graphics);
    virtual bool SetColor(Gdiplus::ARGB colour);
    virtual Gdiplus::ARGB GetColor() const { return m_colour; }
    virtual bool SetColor2(Gdiplus::ARGB colour);
    virtual Gdiplus::ARGB GetColor2() const { return m_colour2; }
    virtual bool SetShadowOffset(float offset);
    virtual float GetShadowOffset() const { return m_shadowOffset; }
    virtual void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset);
    virtual void DrawIfVisible(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset);
    // Draws the object once in grey at half its alpha, moved by the shadow offset; only the
    // colour is replaced for the pass, so parts drawn in other colours keep theirs.
    virtual void DrawShadow(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset);
    // Left and top edges hit, right and bottom edges do not.
    virtual CGraphicsObj* HitTest(const Gdiplus::PointF& point);

protected:
    bool m_visible = true;
    Gdiplus::RectF m_rect;
    Gdiplus::ARGB m_colour = 0xff000000;
    Gdiplus::ARGB m_colour2 = 0x80808080;
    float m_shadowOffset = 0.4f;
};

// The rectangle moved by the offset and multiplied by the zoom, as every shape draws it.
Gdiplus::RectF GraphicsObjDeviceRect(const Gdiplus::RectF& rect, float zoom, const Gdiplus::PointF& offset);

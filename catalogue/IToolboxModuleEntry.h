#pragma once
// The module file a toolbox item stands for, as far as the item reads it.
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

namespace Gdiplus {
class Graphics;
}

class CInst;
class CInstCustom;

// Implemented by editor/CModule; the toolbox (editor/toolbox/ToolboxModel.h) makes and keeps them.
class IToolboxModuleEntry {
public:
    virtual ~IToolboxModuleEntry() = default;
    virtual CString GetName() const = 0;
    // The text of the module's help component.
    virtual CString GetHelpText() const = 0;
    virtual std::vector<CString> GetTags() const = 0;
    virtual void SetTags(const std::vector<CString>& tags) = 0;
    virtual bool HasFrontPanel() const = 0;
    // True when the module's file lies in the "System" module library.
    virtual bool IsSystemModule() const = 0;
    // The module component's body at scale 1.
    virtual Gdiplus::SizeF GetSizeAtScale1() const = 0;
    // Remakes the thumbnail for that size when it differs; true when remade.
    virtual bool UpdateThumbnail(int width, int height) = 0;
    // The thumbnail for the rectangle's size, at the rectangle's origin.
    virtual void DrawThumbnail(Gdiplus::Graphics* graphics, const Gdiplus::RectF& rect) = 0;
    // A copy of the module appended to the target at the pixel position divided by the zoom and
    // rounded, made with the target's engine busy; null when no copy could be made.
    virtual CInst* InstantiateInto(CInstCustom& target, Gdiplus::PointF pixels, float zoom) = 0;
};

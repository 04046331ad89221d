#pragma once
// A link's bend points, given in pixels at the zoom when made and stored on the link in whole
// grid units (an empty list removes them). A clone holds the copy's link between the same
// connectors, or none, and then does nothing.
#include <memory>
#include <utility>
#include <vector>

#include "editor/CUndoStack.h"
#include "editor/LinkHandle.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CActionChangeLinkPoints : public CAction {
public:
    CActionChangeLinkPoints(CSchematicModifier* context, const LinkHandle& link, std::vector<Gdiplus::PointF> before,
                            std::vector<Gdiplus::PointF> after, float zoom)
        : CAction(context), m_link(link), m_before(std::move(before)), m_after(std::move(after)), m_zoom(zoom) {}
    void Apply() override { m_link.SetBendPoints(m_after, m_zoom); }
    void Revert() override { m_link.SetBendPoints(m_before, m_zoom); }
    std::unique_ptr<CAction> CloneForCopy(const InstHandle& source, const InstHandle& copy) const override;
    const LinkHandle& GetLink() const { return m_link; }

private:
    LinkHandle m_link;
    std::vector<Gdiplus::PointF> m_before, m_after;
    float m_zoom;
};

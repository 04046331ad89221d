#pragma once
// The editor's handle of one component: the connector edits that the connector commands of the
// schematic window perform. Connector numbers count the inputs first, then the outputs.
#include <vector>

#include "core/CInst.h"
#include "core/HitRecord.h"
#include "platform/mfc/CString.h"

class InstHandle {
public:
    explicit InstHandle(CInst* component) : m_component(component) {}
    CInst* Get() const { return m_component; }
    bool IsEmpty() const { return m_component == nullptr; }
    bool operator==(const InstHandle& other) const { return m_component == other.m_component; }

    // The mouse senders: each delivers one message at p / zoom (grid units of the shown module),
    // grid step zoom, and answers the component's handled byte. p: schematic pixels. A null
    // handle delivers nothing and answers false.
    bool SendLDown(Gdiplus::PointF p, float zoom) const;
    bool SendLUp(Gdiplus::PointF p, float zoom) const;
    bool SendLUpCaptured(Gdiplus::PointF p, float zoom) const;
    bool SendMove(Gdiplus::PointF p, float zoom) const;
    bool SendMoveCaptured(Gdiplus::PointF p, float zoom) const;
    bool SendRDown(Gdiplus::PointF p, float zoom) const;
    bool SendRUp(Gdiplus::PointF p, float zoom) const;
    bool SendLDouble(Gdiplus::PointF p, float zoom) const;
    bool SendRDouble(Gdiplus::PointF p, float zoom) const;
    bool SendWheel(Gdiplus::PointF p, float zoom, float delta) const;
    bool SendWheelCaptured(Gdiplus::PointF p, float zoom, float delta) const;
    bool SendDragOver(Gdiplus::PointF p, float zoom, const std::vector<CString>& files) const;
    bool SendDragLeave(Gdiplus::PointF p, float zoom, const std::vector<CString>& files) const;
    bool SendDrop(Gdiplus::PointF p, float zoom, const std::vector<CString>& files) const;

    // The component's own hit test at p (schematic pixels) taken to its local grid units.
    HitRecord* HitTest(Gdiplus::PointF p, float zoom) const;
    bool IsEnterableModule() const { return m_component && m_component->IsEnterableModule(); }
    bool HasUserConnectors() const { return m_component && m_component->HasUserConnectors(); }
    // Whether p (schematic pixels) lies in the label's rectangle; false outside the editor.
    bool HitLabel(Gdiplus::PointF p, float zoom) const;

    // Schematic pixels (grid units times the zoom); empty for an empty handle.
    Gdiplus::RectF GetBodyRectScaled(float zoom) const;
    // The part of the window a redraw of the component may touch: the body at the zoom, for an
    // enterable module whose panel keeps the module frame 3 units narrower and 1 lower.
    Gdiplus::RectF GetRedrawClipRectScaled(float zoom) const;

    // True when that connector exists and has a link.
    bool ConnectorHasLinks(int connector) const;
    // A new connector after position i, typed and placed in x like connector i (the first one
    // when i is out of range); the connectors from there on are renumbered at y = 2k + 3. An
    // input's owner hears OnInputInserted with the new index first, an output's OnOutputInserted.
    void InsertInputConnector(int position);
    void InsertOutputConnector(int position);
    // The owner hears OnInputDeleted / OnOutputDeleted with the index first; the connector's links
    // go with it. Nothing for an index out of range.
    void DeleteInputConnector(int index);
    void DeleteOutputConnector(int index);

private:
    CInst* m_component;
};

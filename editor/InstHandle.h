#pragma once
// The editor's handle of one component: the connector edits that the connector commands of the
// schematic window perform. Connector numbers count the inputs first, then the outputs.
#include "core/CInst.h"

class InstHandle {
public:
    explicit InstHandle(CInst* component) : m_component(component) {}
    CInst* Get() const { return m_component; }
    bool IsEmpty() const { return m_component == nullptr; }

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

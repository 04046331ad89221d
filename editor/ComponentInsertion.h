#pragma once
// Components the schematic window makes at a point: by type id (letter shortcuts, dropped text),
// for a connector type (a link dropped on empty space with Ctrl), and the recording of what was
// made as one drop. GUI thread; points in schematic pixels unless said.
#include <vector>

#include "core/ConnectorTypeIds.h"
#include "editor/InstHandle.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CString.h"

class CInstCustom;
class CSchematicWnd;

class ComponentInsertion {
public:
    explicit ComponentInsertion(CSchematicWnd& window) : m_window(window) {}

    // code > 0: a component type, placed 2 units above the point (edit components at it);
    // code < 0: minus a connector type's code (ComponentTypeForConnectorType). Null when nothing
    // was made.
    InstHandle InsertComponentAt(Gdiplus::PointF point, int code, CInstCustom* target = nullptr);
    // Records the new components as one drop and selects them.
    void RecordInsertedItems(const std::vector<InstHandle>& items);
    // The component made for a link of that type dropped on empty space; 0 for none, below 0 the
    // codes InsertComponentAt takes.
    static int ComponentTypeForConnectorType(ConnectorTypeId type);
    // The component for a link end dropped with Ctrl at end (window pixels); its connector 0 is
    // the link's target. Null when none is made.
    InstHandle CreateComponentForConnector(Gdiplus::PointF end, float zoom, ConnectorTypeId type, const CString& description,
                                           bool shift);

private:
    CSchematicWnd& m_window;
};

#pragma once
// Where the schematic window gets the actions it records: one method per action class. An action
// class that is not built yet answers null, which the window records as nothing.
#include <memory>
#include <vector>

#include "codeedit/CMultiLineStateData.h"
#include "core/CStateData.h"
#include "core/ConnectorTypeIds.h"
#include "modules/GuiViewTransformChain.h"
#include "editor/InstHandle.h"
#include "editor/LinkHandle.h"
#include "editor/RemovedComponents.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CAction;
class CSchematicModifier;

class IEditActionFactory {
public:
    using Action = std::unique_ptr<CAction>;
    virtual ~IEditActionFactory() = default;

    // --- Selection and module actions; offsets in schematic pixels, rectangles in grid units
    virtual Action OffsetSelected(CSchematicModifier* context, float dx, float dy) = 0;
    virtual Action ResizeSelected(CSchematicModifier* context, const Gdiplus::Rect& before, const Gdiplus::Rect& after) = 0;
    // dropped: the new components, not in their module until the action applies.
    virtual Action DropItems(CSchematicModifier* context, Gdiplus::PointF position, RemovedComponents dropped) = 0;
    virtual Action DeleteSelected(CSchematicModifier* context) = 0;
    virtual Action MakeModule(CSchematicModifier* context) = 0;

    // --- Links; connector numbers count the inputs first
    virtual Action CreateNewLink(CSchematicModifier* context, const InstHandle& source, int sourceConnector,
                                 const InstHandle& target, int targetInput, bool replica, bool sourceIsOutputIndex) = 0;
    virtual Action DeleteTopLink(CSchematicModifier* context, const InstHandle& component, int input) = 0;
    virtual Action DeleteLink(CSchematicModifier* context, const InstHandle& source, int sourceConnector,
                              const InstHandle& target, int targetInput) = 0;
    virtual Action MoveLink(CSchematicModifier* context, const InstHandle& oldComponent, int oldInput,
                            const InstHandle& newComponent, int newConnector) = 0;
    virtual Action MoveLinkPos(CSchematicModifier* context, const InstHandle& component, int input, int from, int to) = 0;
    virtual Action ChangeLinkPoints(CSchematicModifier* context, const LinkHandle& link,
                                    std::vector<Gdiplus::PointF> before, std::vector<Gdiplus::PointF> after,
                                    float zoom) = 0;

    // --- Front-panel items
    virtual Action OffsetGuiSelection(CSchematicModifier* context, std::vector<GuiViewTransformChain> items,
                                      Gdiplus::PointF displacement) = 0;
    virtual Action ChangeGuiItemArea(CSchematicModifier* context, GuiViewTransformChain item, const Gdiplus::RectF& area) = 0;
    virtual Action ResizeGuiClientArea(CSchematicModifier* context, const InstHandle& module, const Gdiplus::RectF& before,
                                       const Gdiplus::RectF& after) = 0;
    virtual Action ToggleGuiItemEdgeAlignement(CSchematicModifier* context, GuiViewTransformChain item, int edge,
                                               bool value) = 0;

    // --- Components, connectors and states
    virtual Action RenameComponent(CSchematicModifier* context, const InstHandle& component, const CString& text) = 0;
    virtual Action RenameConnector(CSchematicModifier* context, const InstHandle& component, int connector,
                                   const CString& text) = 0;
    virtual Action ToggleAutoPGUI(CSchematicModifier* context, const InstHandle& module, bool before, bool after) = 0;
    virtual Action ToggleAutoMGUI(CSchematicModifier* context, const InstHandle& module, bool before, bool after) = 0;
    virtual Action MakeProperty(CSchematicModifier* context, const InstHandle& component) = 0;
    virtual Action DeleteConnector(CSchematicModifier* context, const InstHandle& component, int connector) = 0;
    virtual Action AddConnector(CSchematicModifier* context, const InstHandle& component, int connector) = 0;
    virtual Action MoveConnector(CSchematicModifier* context, const InstHandle& component, int connector, bool up) = 0;
    virtual Action ChangeConnectorType(CSchematicModifier* context, const InstHandle& component, int connector,
                                       ConnectorTypeId type) = 0;
    virtual Action ChangeEdit(CSchematicModifier* context, const InstHandle& component, const CString& before,
                              const CString& after) = 0;
    virtual Action ChangeCode(CSchematicModifier* context, const InstHandle& component,
                              std::unique_ptr<CMultiLineStateData> before, std::unique_ptr<CMultiLineStateData> after) = 0;
    virtual Action StateChange(CSchematicModifier* context, const InstHandle& component,
                               std::unique_ptr<CStateData> before, std::unique_ptr<CStateData> after) = 0;
    // The modules' sync id; keepSyncMode leaves the window in its synchronise mode.
    virtual Action ChangeSync(CSchematicModifier* context, std::vector<InstHandle> modules, std::int16_t id,
                              bool keepSyncMode) = 0;
};

// The actions this library builds: every method answers a real action (Make Module of an empty
// selection answers null).
std::unique_ptr<IEditActionFactory> MakeEditActionFactory();

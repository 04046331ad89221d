// The actions the engine itself builds; the rest come with the editor tools.
#include "codeedit/CMultiLineStateData.h"
#include "core/CStateData.h"
#include "editor/CSchematicModifier.h"
#include "editor/IEditActionFactory.h"
#include "editor/actions/CActionAddConnector.h"
#include "editor/actions/CActionChangeCode.h"
#include "editor/actions/CActionChangeConnectorType.h"
#include "editor/actions/CActionChangeEdit.h"
#include "editor/actions/CActionChangeGuiItemArea.h"
#include "editor/actions/CActionChangeLinkPoints.h"
#include "editor/actions/CActionChangeSync.h"
#include "editor/actions/CActionCreateNewLink.h"
#include "editor/actions/CActionDeleteConnector.h"
#include "editor/actions/CActionDeleteLink.h"
#include "editor/actions/CActionDeleteSelected.h"
#include "editor/actions/CActionDeleteTopLink.h"
#include "editor/actions/CActionDropItems.h"
#include "editor/actions/CActionMakeModule.h"
#include "editor/actions/CActionMakeProperty.h"
#include "editor/actions/CActionMoveConnector.h"
#include "editor/actions/CActionMoveLink.h"
#include "editor/actions/CActionMoveLinkPos.h"
#include "editor/actions/CActionOffsetGuiSelection.h"
#include "editor/actions/CActionOffsetSelected.h"
#include "editor/actions/CActionRenameComponent.h"
#include "editor/actions/CActionRenameConnector.h"
#include "editor/actions/CActionResizeGuiClientArea.h"
#include "editor/actions/CActionResizeSelected.h"
#include "editor/actions/CActionStateChange.h"
#include "editor/actions/CActionToggleAutoMGUI.h"
#include "editor/actions/CActionToggleAutoPGUI.h"
#include "editor/actions/CActionToggleGuiItemEdgeAlignement.h"

namespace {

// Wraps each request in a new action object that the caller then owns, as a rule passing the
// arguments on untested. The factory keeps no state, and MakeModule is the one method that looks
// at an argument and may return null. Checks such as connector ranges or whether anything changed
// therefore belong to the callers.
class EditActionFactory : public IEditActionFactory {
public:
    Action OffsetSelected(CSchematicModifier* context, float dx, float dy) override {
        return std::make_unique<CActionOffsetSelected>(context, dx, dy);
    }
    Action DeleteSelected(CSchematicModifier* context) override { return std::make_unique<CActionDeleteSelected>(context); }
    // The dropped components arrive by value and are moved into the action, so the factory keeps
    // none of them.
    Action DropItems(CSchematicModifier* context, Gdiplus::PointF position, RemovedComponents dropped) override {
        return std::make_unique<CActionDropItems>(context, position, std::move(dropped));
    }
    // An empty selection makes nothing to record.
    Action MakeModule(CSchematicModifier* context) override {
        // The context is tested first because the selection is read through it. A null context
        // also gives a null action, so a caller must test the result before using it.
        if (!context || context->GetSelection().empty()) return nullptr;
        return std::make_unique<CActionMakeModule>(context);
    }
    // Both snapshots are held by unique_ptr, so ownership passes from the caller through this call
    // to the action, and the caller can't read them afterwards.
    Action ChangeCode(CSchematicModifier* context, const InstHandle& component, std::unique_ptr<CMultiLineStateData> before,
                      std::unique_ptr<CMultiLineStateData> after) override {
        return std::make_unique<CActionChangeCode>(context, component, std::move(before), std::move(after));
    }
    // The two texts are not compared here. OnEditEnd asks for this action only when they differ,
    // which keeps edits without a change out of the record.
    Action ChangeEdit(CSchematicModifier* context, const InstHandle& component, const CString& before,
                      const CString& after) override {
        return std::make_unique<CActionChangeEdit>(context, component, before, after);
    }
    // Takes over both state snapshots in the same way as ChangeCode.
    Action StateChange(CSchematicModifier* context, const InstHandle& component, std::unique_ptr<CStateData> before,
                       std::unique_ptr<CStateData> after) override {
        return std::make_unique<CActionStateChange>(context, component, std::move(before), std::move(after));
    }
    Action MakeProperty(CSchematicModifier* context, const InstHandle& component) override {
        return std::make_unique<CActionMakeProperty>(context, component);
    }
    // Both the old and the new flag are handed over, with the old one first. Swapping them would
    // still compile.
    Action ToggleAutoPGUI(CSchematicModifier* context, const InstHandle& module, bool before, bool after) override {
        return std::make_unique<CActionToggleAutoPGUI>(context, module, before, after);
    }
    Action ToggleAutoMGUI(CSchematicModifier* context, const InstHandle& module, bool before, bool after) override {
        return std::make_unique<CActionToggleAutoMGUI>(context, module, before, after);
    }
    // The list is this call's own copy and is destroyed on return, so the action has to copy it
    // and must not keep a reference to it.
    Action ChangeSync(CSchematicModifier* context, std::vector<InstHandle> modules, std::int16_t id,
                      bool keepSyncMode) override {
        return std::make_unique<CActionChangeSync>(context, modules, id, keepSyncMode);
    }

    // Only one text is passed, so an old name must come from the component itself.
    Action RenameComponent(CSchematicModifier* context, const InstHandle& component, const CString& text) override {
        return std::make_unique<CActionRenameComponent>(context, component, text);
    }
    Action RenameConnector(CSchematicModifier* context, const InstHandle& component, int connector,
                           const CString& text) override {
        return std::make_unique<CActionRenameConnector>(context, component, connector, text);
    }
    // ApplyConnectorCommand has already checked that the component is in the schematic and that
    // the connector number exists. A new caller has to do the same.
    Action DeleteConnector(CSchematicModifier* context, const InstHandle& component, int connector) override {
        return std::make_unique<CActionDeleteConnector>(context, component, connector);
    }
    // The number names an existing connector: ApplyConnectorCommand lets 0 to 2 through for a
    // component with three connectors and refuses 3.
    Action AddConnector(CSchematicModifier* context, const InstHandle& component, int connector) override {
        return std::make_unique<CActionAddConnector>(context, component, connector);
    }
    // The direction flag is the one ApplyConnectorCommand has just tried with CanMoveConnector, so
    // a move the component refuses never gets this far.
    Action MoveConnector(CSchematicModifier* context, const InstHandle& component, int connector, bool up) override {
        return std::make_unique<CActionMoveConnector>(context, component, connector, up);
    }
    // CSchematicWnd::ChangeConnectorType makes the same range and membership checks before it asks
    // for this action.
    Action ChangeConnectorType(CSchematicModifier* context, const InstHandle& component, int connector,
                               ConnectorTypeId type) override {
        return std::make_unique<CActionChangeConnectorType>(context, component, connector, type);
    }

    // These rectangles hold whole numbers, while ChangeGuiItemArea and ResizeGuiClientArea take
    // floating-point ones.
    Action ResizeSelected(CSchematicModifier* context, const Gdiplus::Rect& before, const Gdiplus::Rect& after) override {
        return std::make_unique<CActionResizeSelected>(context, before, after);
    }
    // The source end comes before the target end, as in ConnectorPair. The two flags at the end
    // are neighbours of the same type, so a swapped pair would compile without a warning.
    Action CreateNewLink(CSchematicModifier* context, const InstHandle& source, int sourceConnector,
                         const InstHandle& target, int targetInput, bool replica, bool sourceIsOutputIndex) override {
        return std::make_unique<CActionCreateNewLink>(context, source, sourceConnector, target, targetInput, replica,
                                                      sourceIsOutputIndex);
    }
    // Names the link by its input end alone, whereas DeleteLink needs both ends.
    Action DeleteTopLink(CSchematicModifier* context, const InstHandle& component, int input) override {
        return std::make_unique<CActionDeleteTopLink>(context, component, input);
    }
    Action DeleteLink(CSchematicModifier* context, const InstHandle& source, int sourceConnector,
                      const InstHandle& target, int targetInput) override {
        return std::make_unique<CActionDeleteLink>(context, source, sourceConnector, target, targetInput);
    }
    // Each end is a component with its connector number, the old end first. Both pairs have the
    // same types, so the compiler can't notice them being exchanged.
    Action MoveLink(CSchematicModifier* context, const InstHandle& oldComponent, int oldInput,
                    const InstHandle& newComponent, int newConnector) override {
        return std::make_unique<CActionMoveLink>(context, oldComponent, oldInput, newComponent, newConnector);
    }
    // Both positions are passed on without a range check.
    Action MoveLinkPos(CSchematicModifier* context, const InstHandle& component, int input, int from, int to) override {
        return std::make_unique<CActionMoveLinkPos>(context, component, input, from, to);
    }
    // Both point lists are moved into the action, and the zoom travels with them.
    Action ChangeLinkPoints(CSchematicModifier* context, const LinkHandle& link, std::vector<Gdiplus::PointF> before,
                            std::vector<Gdiplus::PointF> after, float zoom) override {
        return std::make_unique<CActionChangeLinkPoints>(context, link, std::move(before), std::move(after), zoom);
    }
    // As in ChangeSync, the list ends with this call and the action needs its own copy.
    Action OffsetGuiSelection(CSchematicModifier* context, std::vector<GuiViewTransformChain> items,
                              Gdiplus::PointF offset) override {
        return std::make_unique<CActionOffsetGuiSelection>(context, items, offset);
    }
    // Only the new area is given, in contrast to ResizeGuiClientArea, which gets the old one as
    // well.
    Action ChangeGuiItemArea(CSchematicModifier* context, GuiViewTransformChain item, const Gdiplus::RectF& area) override {
        return std::make_unique<CActionChangeGuiItemArea>(context, std::move(item), area);
    }
    Action ResizeGuiClientArea(CSchematicModifier* context, const InstHandle& module, const Gdiplus::RectF& before,
                               const Gdiplus::RectF& after) override {
        return std::make_unique<CActionResizeGuiClientArea>(context, module, before, after);
    }
    // The edge is a plain number and is not checked here.
    Action ToggleGuiItemEdgeAlignement(CSchematicModifier* context, GuiViewTransformChain item, int edge,
                                       bool value) override {
        return std::make_unique<CActionToggleGuiItemEdgeAlignement>(context, std::move(item), edge, value);
    }
};

}  // namespace

// Returning the interface lets the class stay private to its unnamed namespace. Each call makes a
// separate factory.
std::unique_ptr<IEditActionFactory> MakeEditActionFactory() { return std::make_unique<EditActionFactory>(); }

// The actions the engine itself builds; the rest come with the editor tools.
#include "codeedit/CMultiLineStateData.h"
#include "core/CStateData.h"
#include "editor/CActionChangeCode.h"
#include "editor/CActionMakeModule.h"
#include "editor/CSchematicModifier.h"
#include "editor/IEditActionFactory.h"
#include "editor/SelectionActions.h"
#include "editor/actions/CActionAddConnector.h"
#include "editor/actions/CActionChangeConnectorType.h"
#include "editor/actions/CActionDeleteConnector.h"
#include "editor/actions/CActionMoveConnector.h"
#include "editor/actions/CActionRenameComponent.h"
#include "editor/actions/CActionRenameConnector.h"

namespace {

class EditActionFactory : public IEditActionFactory {
public:
    Action OffsetSelected(CSchematicModifier* context, float dx, float dy) override {
        return std::make_unique<CActionOffsetSelected>(context, dx, dy);
    }
    Action DeleteSelected(CSchematicModifier* context) override { return std::make_unique<CActionDeleteSelected>(context); }
    Action DropItems(CSchematicModifier* context, Gdiplus::PointF position, RemovedComponents dropped) override {
        return std::make_unique<CActionDropItems>(context, position, std::move(dropped));
    }
    // An empty selection makes nothing to record.
    Action MakeModule(CSchematicModifier* context) override {
        if (!context || context->GetSelection().empty()) return nullptr;
        return std::make_unique<CActionMakeModule>(context);
    }
    Action ChangeCode(CSchematicModifier*, const InstHandle& component, std::unique_ptr<CMultiLineStateData> before,
                      std::unique_ptr<CMultiLineStateData> after) override {
        return std::make_unique<CActionChangeCode>(component, std::move(before), std::move(after));
    }

    Action RenameComponent(CSchematicModifier* context, const InstHandle& component, const CString& text) override {
        return std::make_unique<CActionRenameComponent>(context, component, text);
    }
    Action RenameConnector(CSchematicModifier* context, const InstHandle& component, int connector,
                           const CString& text) override {
        return std::make_unique<CActionRenameConnector>(context, component, connector, text);
    }
    Action DeleteConnector(CSchematicModifier* context, const InstHandle& component, int connector) override {
        return std::make_unique<CActionDeleteConnector>(context, component, connector);
    }
    Action AddConnector(CSchematicModifier* context, const InstHandle& component, int connector) override {
        return std::make_unique<CActionAddConnector>(context, component, connector);
    }
    Action MoveConnector(CSchematicModifier* context, const InstHandle& component, int connector, bool up) override {
        return std::make_unique<CActionMoveConnector>(context, component, connector, up);
    }
    Action ChangeConnectorType(CSchematicModifier* context, const InstHandle& component, int connector,
                               ConnectorTypeId type) override {
        return std::make_unique<CActionChangeConnectorType>(context, component, connector, type);
    }

    // PENDING(editor tools): the other action classes.
    Action ResizeSelected(CSchematicModifier*, const Gdiplus::Rect&, const Gdiplus::Rect&) override { return nullptr; }
    Action CreateNewLink(CSchematicModifier*, const InstHandle&, int, const InstHandle&, int, bool, bool) override {
        return nullptr;
    }
    Action DeleteTopLink(CSchematicModifier*, const InstHandle&, int) override { return nullptr; }
    Action DeleteLink(CSchematicModifier*, const InstHandle&, int, const InstHandle&, int) override { return nullptr; }
    Action MoveLink(CSchematicModifier*, const InstHandle&, int, const InstHandle&, int) override { return nullptr; }
    Action MoveLinkPos(CSchematicModifier*, const InstHandle&, int, int, int) override { return nullptr; }
    Action ChangeLinkPoints(CSchematicModifier*, const LinkHandle&, std::vector<Gdiplus::PointF>,
                            std::vector<Gdiplus::PointF>, float) override {
        return nullptr;
    }
    Action OffsetGuiSelection(CSchematicModifier*, std::vector<GuiViewTransformChain>, Gdiplus::PointF) override {
        return nullptr;
    }
    Action ChangeGuiItemArea(CSchematicModifier*, GuiViewTransformChain, const Gdiplus::RectF&) override { return nullptr; }
    Action ResizeGuiClientArea(CSchematicModifier*, const InstHandle&, const Gdiplus::RectF&, const Gdiplus::RectF&) override {
        return nullptr;
    }
    Action ToggleGuiItemEdgeAlignement(CSchematicModifier*, GuiViewTransformChain, int, bool) override { return nullptr; }
    Action ToggleAutoPGUI(CSchematicModifier*, const InstHandle&, bool, bool) override { return nullptr; }
    Action ToggleAutoMGUI(CSchematicModifier*, const InstHandle&, bool, bool) override { return nullptr; }
    Action MakeProperty(CSchematicModifier*, const InstHandle&) override { return nullptr; }
    Action ChangeEdit(CSchematicModifier*, const InstHandle&, const CString&, const CString&) override { return nullptr; }
    Action StateChange(CSchematicModifier*, const InstHandle&, std::unique_ptr<CStateData>,
                       std::unique_ptr<CStateData>) override {
        return nullptr;
    }
};

}  // namespace

std::unique_ptr<IEditActionFactory> MakeEditActionFactory() { return std::make_unique<EditActionFactory>(); }

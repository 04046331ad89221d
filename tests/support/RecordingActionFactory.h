#pragma once
// An action factory that writes down every action the window asks for, with its arguments, and
// hands out the engine's own actions where it builds them, else an action that changes nothing.
#include <memory>
#include <string>
#include <vector>

#include "editor/CUndoStack.h"
#include "editor/IEditActionFactory.h"

namespace qm::test {

struct RecordedAction {
    explicit RecordedAction(std::string name, float dx = 0, float dy = 0) : name(std::move(name)), dx(dx), dy(dy) {}
    std::string name;
    float dx = 0, dy = 0;
    Gdiplus::Rect before, after;
    CInst* component = nullptr;
    bool oldFlag = false, newFlag = false;
};

// Applies and reverts nothing.
class InertAction : public CAction {
public:
    explicit InertAction(CSchematicModifier* context) : CAction(context) {}
    void Apply() override {}
    void Revert() override {}
};

class RecordingActionFactory : public IEditActionFactory {
public:
    explicit RecordingActionFactory(std::vector<RecordedAction>& log) : m_log(log) {}

    Action OffsetSelected(CSchematicModifier* context, float dx, float dy) override {
        m_log.emplace_back("OffsetSelected", dx, dy);
        return m_real->OffsetSelected(context, dx, dy);
    }
    Action ResizeSelected(CSchematicModifier* context, const Gdiplus::Rect& before, const Gdiplus::Rect& after) override {
        RecordedAction entry("ResizeSelected");
        entry.before = before, entry.after = after;
        m_log.push_back(entry);
        return Inert(context);
    }
    Action DropItems(CSchematicModifier* context, Gdiplus::PointF position, RemovedComponents dropped) override {
        m_log.emplace_back("DropItems");
        return m_real->DropItems(context, position, std::move(dropped));
    }
    Action DeleteSelected(CSchematicModifier* context) override {
        m_log.emplace_back("DeleteSelected");
        return m_real->DeleteSelected(context);
    }
    Action MakeModule(CSchematicModifier* context) override { return Named("MakeModule", context); }
    Action CreateNewLink(CSchematicModifier* c, const InstHandle&, int, const InstHandle&, int, bool, bool) override {
        return Named("CreateNewLink", c);
    }
    Action DeleteTopLink(CSchematicModifier* c, const InstHandle&, int) override { return Named("DeleteTopLink", c); }
    Action DeleteLink(CSchematicModifier* c, const InstHandle&, int, const InstHandle&, int) override {
        return Named("DeleteLink", c);
    }
    Action MoveLink(CSchematicModifier* c, const InstHandle&, int, const InstHandle&, int) override {
        return Named("MoveLink", c);
    }
    Action MoveLinkPos(CSchematicModifier* c, const InstHandle&, int, int, int) override { return Named("MoveLinkPos", c); }
    Action ChangeLinkPoints(CSchematicModifier* c, const LinkHandle&, std::vector<Gdiplus::PointF>,
                            std::vector<Gdiplus::PointF>, float) override {
        return Named("ChangeLinkPoints", c);
    }
    Action OffsetGuiSelection(CSchematicModifier* c, std::vector<GuiViewTransformChain>, Gdiplus::PointF) override {
        return Named("OffsetGuiSelection", c);
    }
    Action ChangeGuiItemArea(CSchematicModifier* c, GuiViewTransformChain, const Gdiplus::RectF&) override {
        return Named("ChangeGuiItemArea", c);
    }
    Action ResizeGuiClientArea(CSchematicModifier* c, const InstHandle&, const Gdiplus::RectF&, const Gdiplus::RectF&) override {
        return Named("ResizeGuiClientArea", c);
    }
    Action ToggleGuiItemEdgeAlignement(CSchematicModifier* c, GuiViewTransformChain, int, bool) override {
        return Named("ToggleGuiItemEdgeAlignement", c);
    }
    Action RenameComponent(CSchematicModifier* c, const InstHandle&, const CString&) override {
        return Named("RenameComponent", c);
    }
    Action RenameConnector(CSchematicModifier* c, const InstHandle&, int, const CString&) override {
        return Named("RenameConnector", c);
    }
    Action ToggleAutoPGUI(CSchematicModifier* c, const InstHandle& module, bool before, bool after) override {
        return Toggle("ToggleAutoPGUI", c, module, before, after);
    }
    Action ToggleAutoMGUI(CSchematicModifier* c, const InstHandle& module, bool before, bool after) override {
        return Toggle("ToggleAutoMGUI", c, module, before, after);
    }
    Action MakeProperty(CSchematicModifier* c, const InstHandle& component) override {
        return Toggle("MakeProperty", c, component, false, false);
    }
    Action DeleteConnector(CSchematicModifier* c, const InstHandle&, int) override { return Named("DeleteConnector", c); }
    Action AddConnector(CSchematicModifier* c, const InstHandle&, int) override { return Named("AddConnector", c); }
    Action MoveConnector(CSchematicModifier* c, const InstHandle&, int, bool) override { return Named("MoveConnector", c); }
    Action ChangeConnectorType(CSchematicModifier* c, const InstHandle&, int, ConnectorTypeId) override {
        return Named("ChangeConnectorType", c);
    }
    Action ChangeEdit(CSchematicModifier* c, const InstHandle&, const CString&, const CString&) override {
        return Named("ChangeEdit", c);
    }
    Action ChangeCode(CSchematicModifier* c, const InstHandle& component, std::unique_ptr<CMultiLineStateData> before,
                      std::unique_ptr<CMultiLineStateData> after) override {
        m_log.emplace_back("ChangeCode");
        return m_real->ChangeCode(c, component, std::move(before), std::move(after));
    }
    Action StateChange(CSchematicModifier* c, const InstHandle&, std::unique_ptr<CStateData>,
                       std::unique_ptr<CStateData>) override {
        return Named("StateChange", c);
    }

private:
    Action Inert(CSchematicModifier* context) { return std::make_unique<InertAction>(context); }
    Action Named(const char* name, CSchematicModifier* context) {
        m_log.emplace_back(name);
        return Inert(context);
    }
    Action Toggle(const char* name, CSchematicModifier* context, const InstHandle& component, bool before, bool after) {
        RecordedAction entry(name);
        entry.component = component.Get(), entry.oldFlag = before, entry.newFlag = after;
        m_log.push_back(entry);
        return Inert(context);
    }

    std::vector<RecordedAction>& m_log;
    std::unique_ptr<IEditActionFactory> m_real = MakeEditActionFactory();
};

}  // namespace qm::test

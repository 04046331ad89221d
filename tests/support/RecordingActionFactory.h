/*
 * Every override first appends one RecordedAction to a log that the caller owns, then returns an
 * action, which comes from the real factory or is an InertAction. The private helpers Link, Edit
 * and Toggle map the arguments of related requests onto the same fields, so one flat record serves
 * all of them. The log follows the order of the requests, not the order in which the actions are
 * applied, and it can be read without the factory.
 */
#pragma once
// An action factory that writes down every action the window asks for, with its arguments, and
// hands out the engine's own actions where it builds them, else an action that changes nothing.
#include <memory>
#include <string>
#include <vector>

#include "editor/CUndoStack.h"
#include "editor/IEditActionFactory.h"

namespace qm::test {

// One flat record for every kind of request, so the name decides which fields mean something.
// Fields a request does not set keep their defaults: null components, connector -1, false flags,
// empty texts and lists. The component pointers are plain and keep nothing alive, so a test may
// follow them only while the components still exist.
struct RecordedAction {
    explicit RecordedAction(std::string name, float dx = 0, float dy = 0) : name(std::move(name)), dx(dx), dy(dy) {}
    std::string name;
    // Offsets for OffsetSelected and OffsetGuiSelection; MoveLinkPos puts its from and to
    // positions here instead.
    float dx = 0, dy = 0;
    Gdiplus::Rect before, after;
    CInst* component = nullptr;
    // Before and after for the toggles. Link keeps replica in oldFlag and outputIndex in newFlag,
    // and ChangeSync keeps keepSyncMode in newFlag.
    bool oldFlag = false, newFlag = false;
    // Link actions: the ends (connector numbers or indices as passed) and the point lists.
    CInst* target = nullptr;
    // -1 stands for no connector. ToggleGuiItemEdgeAlignement stores its edge in connector.
    int connector = -1, targetConnector = -1;
    std::vector<Gdiplus::PointF> oldPoints, newPoints;
    // Renames, edits and connector type changes.
    CString oldText, newText;
    ConnectorTypeId type = 0;
    // Drops: the new components.
    std::vector<CInst*> dropped;
    // Front-panel actions: the area asked for, and the client area before it.
    Gdiplus::RectF area, oldArea;
};

// Drops the arguments and keeps the order and any repeats, so a test can compare a whole sequence
// of requests with a plain list of names.
inline std::vector<std::string> ActionNames(const std::vector<RecordedAction>& recorded) {
    std::vector<std::string> names;
    for (const RecordedAction& action : recorded) names.push_back(action.name);
    return names;
}

// Applies and reverts nothing; counts both, under the name it was made for.
class InertAction : public CAction {
public:
    explicit InertAction(CSchematicModifier* context, std::string name = {}) : CAction(context), name(std::move(name)) {}
    void Apply() override { ++applied; }
    void Revert() override { ++reverted; }
    std::string name;
    // Counted separately, so Apply, Revert and Apply again leave applied at 2 and reverted at 1.
    int applied = 0, reverted = 0;
};

class RecordingActionFactory : public IEditActionFactory {
public:
    // Keeps a reference to the log, so the vector must outlive the factory.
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
        RecordedAction entry("DropItems");
        // The raw pointers are read out before dropped is moved into the real factory, since the
        // handles may be gone from it afterwards. The position is not logged.
        for (const InstHandle& handle : dropped.GetHandles()) entry.dropped.push_back(handle.Get());
        m_log.push_back(entry);
        return m_real->DropItems(context, position, std::move(dropped));
    }
    Action DeleteSelected(CSchematicModifier* context) override {
        m_log.emplace_back("DeleteSelected");
        return m_real->DeleteSelected(context);
    }
    Action MakeModule(CSchematicModifier* context) override {
        m_log.emplace_back("MakeModule");
        return m_real->MakeModule(context);
    }
    Action CreateNewLink(CSchematicModifier* c, const InstHandle& source, int output, const InstHandle& target, int input,
                         bool replica, bool outputIndex) override {
        // An output 1 joined to input 0 is logged as connector 1 and targetConnector 0.
        return Link("CreateNewLink", c, source, output, target, input, replica, outputIndex);
    }
    Action DeleteTopLink(CSchematicModifier* c, const InstHandle& component, int input) override {
        // Only one end is given, so a null handle and -1 fill the place of the other.
        return Link("DeleteTopLink", c, component, input, InstHandle(nullptr), -1);
    }
    Action DeleteLink(CSchematicModifier* c, const InstHandle& source, int output, const InstHandle& target,
                      int input) override {
        return Link("DeleteLink", c, source, output, target, input);
    }
    Action MoveLink(CSchematicModifier* c, const InstHandle& oldComponent, int oldInput, const InstHandle& newComponent,
                    int newConnector) override {
        // Here component and connector hold the end the link leaves, and target and
        // targetConnector the one it moves to, not a source and a target.
        return Link("MoveLink", c, oldComponent, oldInput, newComponent, newConnector);
    }
    Action MoveLinkPos(CSchematicModifier* c, const InstHandle& component, int input, int from, int to) override {
        // The positions travel in dx and dy: a move from place 2 to place 0 is logged as dx 2 and
        // dy 0.
        RecordedAction entry("MoveLinkPos", float(from), float(to));
        entry.component = component.Get(), entry.connector = input;
        m_log.push_back(entry);
        return Inert(c, "MoveLinkPos");
    }
    Action ChangeLinkPoints(CSchematicModifier* c, const LinkHandle&, std::vector<Gdiplus::PointF> before,
                            std::vector<Gdiplus::PointF> after, float) override {
        RecordedAction entry("ChangeLinkPoints");
        // Both lists arrive by value, so they can be moved into the entry. The link and the last
        // float are not logged.
        entry.oldPoints = std::move(before), entry.newPoints = std::move(after);
        m_log.push_back(entry);
        return Inert(c, "ChangeLinkPoints");
    }
    Action OffsetGuiSelection(CSchematicModifier* c, std::vector<GuiViewTransformChain>, Gdiplus::PointF by) override {
        m_log.emplace_back("OffsetGuiSelection", by.X, by.Y);
        return Inert(c, "OffsetGuiSelection");
    }
    Action ChangeGuiItemArea(CSchematicModifier* c, GuiViewTransformChain, const Gdiplus::RectF& area) override {
        RecordedAction entry("ChangeGuiItemArea");
        entry.area = area;
        m_log.push_back(entry);
        return Inert(c, "ChangeGuiItemArea");
    }
    Action ResizeGuiClientArea(CSchematicModifier* c, const InstHandle& module, const Gdiplus::RectF& before,
                               const Gdiplus::RectF& after) override {
        RecordedAction entry("ResizeGuiClientArea");
        entry.component = module.Get(), entry.oldArea = before, entry.area = after;
        m_log.push_back(entry);
        return Inert(c, "ResizeGuiClientArea");
    }
    Action ToggleGuiItemEdgeAlignement(CSchematicModifier* c, GuiViewTransformChain, int edge, bool value) override {
        RecordedAction entry("ToggleGuiItemEdgeAlignement");
        entry.connector = edge, entry.newFlag = value;
        m_log.push_back(entry);
        return Inert(c, "ToggleGuiItemEdgeAlignement");
    }
    Action RenameComponent(CSchematicModifier* c, const InstHandle& component, const CString& text) override {
        // The request carries no earlier text, so oldText stays empty, and -1 shows that the
        // component itself is renamed and not a connector.
        return Edit("RenameComponent", c, component, -1, {}, text);
    }
    Action RenameConnector(CSchematicModifier* c, const InstHandle& component, int connector, const CString& text) override {
        return Edit("RenameConnector", c, component, connector, {}, text);
    }
    Action ToggleAutoPGUI(CSchematicModifier* c, const InstHandle& module, bool before, bool after) override {
        return Toggle("ToggleAutoPGUI", c, module, before, after);
    }
    Action ToggleAutoMGUI(CSchematicModifier* c, const InstHandle& module, bool before, bool after) override {
        return Toggle("ToggleAutoMGUI", c, module, before, after);
    }
    Action MakeProperty(CSchematicModifier* c, const InstHandle& component) override {
        // No flag comes with this request, so both are logged as false and only the name and
        // component tell anything.
        return Toggle("MakeProperty", c, component, false, false);
    }
    Action DeleteConnector(CSchematicModifier* c, const InstHandle& component, int connector) override {
        return Edit("DeleteConnector", c, component, connector);
    }
    Action AddConnector(CSchematicModifier* c, const InstHandle& component, int connector) override {
        return Edit("AddConnector", c, component, connector);
    }
    // newFlag: up.
    Action MoveConnector(CSchematicModifier* c, const InstHandle& component, int connector, bool up) override {
        Action action = Edit("MoveConnector", c, component, connector);
        // Edit has just appended its entry, so back() is this request's own. Nothing else may be
        // logged between the two lines.
        m_log.back().newFlag = up;
        return action;
    }
    Action ChangeConnectorType(CSchematicModifier* c, const InstHandle& component, int connector,
                               ConnectorTypeId type) override {
        Action action = Edit("ChangeConnectorType", c, component, connector);
        m_log.back().type = type;
        return action;
    }
    Action ChangeEdit(CSchematicModifier* c, const InstHandle& component, const CString& before, const CString& after) override {
        return Edit("ChangeEdit", c, component, -1, before, after);
    }
    Action ChangeCode(CSchematicModifier* c, const InstHandle& component, std::unique_ptr<CMultiLineStateData> before,
                      std::unique_ptr<CMultiLineStateData> after) override {
        // Only the name is logged; both states are owned pointers that go on to the real factory.
        m_log.emplace_back("ChangeCode");
        return m_real->ChangeCode(c, component, std::move(before), std::move(after));
    }
    Action StateChange(CSchematicModifier* c, const InstHandle&, std::unique_ptr<CStateData>,
                       std::unique_ptr<CStateData>) override {
        return Named("StateChange", c);
    }
    // The real action: the synchronise mode depends on what it keeps.
    Action ChangeSync(CSchematicModifier* c, std::vector<InstHandle> modules, std::int16_t id, bool keepSyncMode) override {
        RecordedAction entry("ChangeSync");
        // Read before modules is moved away below. Only the first module is logged, and an empty
        // list gives a null component instead of a call to front() on nothing.
        entry.component = modules.empty() ? nullptr : modules.front().Get();
        entry.newFlag = keepSyncMode;
        m_log.push_back(entry);
        return m_real->ChangeSync(c, std::move(modules), id, keepSyncMode);
    }

private:
    // Without a name the InertAction has an empty one, as for ResizeSelected and the toggles;
    // their log entry still has the name.
    Action Inert(CSchematicModifier* context, std::string name = {}) {
        return std::make_unique<InertAction>(context, std::move(name));
    }
    Action Named(const char* name, CSchematicModifier* context) {
        m_log.emplace_back(name);
        return Inert(context, name);
    }
    Action Link(const char* name, CSchematicModifier* context, const InstHandle& from, int connector, const InstHandle& to,
                int targetConnector, bool replica = false, bool outputIndex = false) {
        RecordedAction entry(name);
        entry.component = from.Get(), entry.connector = connector;
        entry.target = to.Get(), entry.targetConnector = targetConnector;
        entry.oldFlag = replica, entry.newFlag = outputIndex;
        m_log.push_back(entry);
        return Inert(context, name);
    }
    // Callers that have no texts leave both empty; -1 as connector means the request is about the
    // whole component.
    Action Edit(const char* name, CSchematicModifier* context, const InstHandle& component, int connector,
                const CString& before = {}, const CString& after = {}) {
        RecordedAction entry(name);
        entry.component = component.Get(), entry.connector = connector;
        entry.oldText = before, entry.newText = after;
        m_log.push_back(entry);
        return Inert(context, name);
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

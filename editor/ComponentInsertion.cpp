/*
 * Turns a component code into a component in the shown module or a given target, and records
 * finished insertions as one undoable drop. A link dropped on empty space goes through
 * CreateComponentForConnector, which picks the code, inserts, labels and then records.
 * InsertComponentAt itself records nothing, so its caller has to pass the result to
 * RecordInsertedItems.
 */
#include "editor/ComponentInsertion.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "core/IComponentEngine.h"
#include "editor/CSchematicWnd.h"
#include "editor/IToolboxModel.h"
#include "modules/CInstCustom.h"

using Gdiplus::PointF;

namespace {

// Below this a code names a module output port of connector type -code - kOutputPortCode.
constexpr int kOutputPortCode = 2000;
constexpr std::int16_t kOutputPortType = 139;
constexpr std::int16_t kRubyType = 1110;

// Code -1 per connector type: what a link of that type dropped on empty space makes.
struct ConnectorComponent {
    ConnectorTypeId connectorType;
    int code;
};
// A positive code is a primitive's type number; a negative one is the negated connector type,
// which InsertComponentAt resolves to a Ruby primitive (7 and 51) or a System module.
constexpr ConnectorComponent kConnectorComponents[] = {
    {1, 88},  {2, 11},  {3, 29},  {5, -5},   {6, -6},   {7, -7},   {8, 130},  {9, -9},
    {15, 406}, {16, -16}, {23, 236}, {24, 236}, {33, 236}, {39, -39}, {51, -51},
};

// The "System" library modules made for connector types that have no primitive of their own.
struct SystemModule {
    ConnectorTypeId connectorType;
    const char* caption;
};
constexpr SystemModule kSystemModules[] = {
    {5, "Poly Readout"}, {6, "Mono Readout"}, {9, "Trigger Counter"}, {16, "Display Window"}, {39, "Mono Readout"},
};

bool IsUnliftedEdit(int type) { return type == 11 || type == 29 || type == 88 || type == 236 || type == 406; }

}  // namespace

int ComponentInsertion::ComponentTypeForConnectorType(ConnectorTypeId type) {
    for (const ConnectorComponent& entry : kConnectorComponents)
        if (entry.connectorType == type) return entry.code;
    // Zero means nothing can be made for this type, and both callers of the code treat it so.
    return 0;
}

InstHandle ComponentInsertion::InsertComponentAt(PointF p, int code, CInstCustom* target) {
    CSchematicModifier& model = m_window.GetModifier();
    IToolboxModel* toolbox = m_window.GetToolboxModel();
    const float z = model.GetZoom();
    if (code > 0) {
        // At zoom 4 the lift is 8, but with p.Y at 5 it is cut to 5, so the component lands at 0.
        // A negative p.Y gives a negative lift, which also brings it to 0, even for the types that
        // are otherwise not lifted.
        const float lift = std::min(IsUnliftedEdit(code) ? 0.0f : 2 * z, p.Y);
        return model.AddPrimitive(PointF(p.X, p.Y - lift), std::int16_t(code), target);
    }
    if (code == 0) return InstHandle(nullptr);
    const int t = -code;
    if (t == 7 || t == 51) {
        const InstHandle made = model.AddPrimitive(p, kRubyType, target);
        made.SetConnectorType(0, ConnectorTypeId(t));
        return made;
    }
    // Code -2005 gives t = 2005 and so an output port of connector type 5. This has to be tested
    // before the System table, which knows plain connector types only.
    if (t > kOutputPortCode) {
        const CInstCustom* shown = model.GetShownModule();
        // An output port needs a module around the shown one, so none is made at the top level.
        if (!shown || !shown->GetParent()) return InstHandle(nullptr);
        const InstHandle made = model.AddPrimitive(p, kOutputPortType, target);
        made.SetConnectorType(0, ConnectorTypeId(t - kOutputPortCode));
        return made;
    }
    if (!toolbox) return InstHandle(nullptr);
    const auto* entry = std::find_if(std::begin(kSystemModules), std::end(kSystemModules),
                                     [t](const SystemModule& m) { return m.connectorType == t; });
    if (entry == std::end(kSystemModules)) return InstHandle(nullptr);
    const CGOToolboxItem* item = toolbox->FindSystemModuleItem(entry->caption);
    if (!item) return InstHandle(nullptr);
    return model.AddToolboxItem(PointF(p.X + z, p.Y - z), item, target);
}

// The items are already in the model when this is called. They are taken out and handed to a drop
// action, whose Apply puts them back, so that the insertion enters the undo record like any other
// drop.
void ComponentInsertion::RecordInsertedItems(const std::vector<InstHandle>& items) {
    if (items.empty()) return;
    CSchematicModifier& model = m_window.GetModifier();
    IToolboxModel* toolbox = m_window.GetToolboxModel();
    // The drop puts them back in when it applies.
    RemovedComponents dropped = model.RemoveComponents(items);
    // Made where they land: nothing to move by.
    m_window.PerformAction(m_window.GetActionFactory().DropItems(&model, PointF(0, 0), std::move(dropped)));
    model.ClearSelection(true);
    for (const InstHandle& item : items) model.SetSelected(item, true);
    if (toolbox)
        for (const InstHandle& item : items)
            if (!item.IsEnterableModule()) toolbox->AddRecentPrimitive(item.GetTypeId());
    m_window.RedrawNow();
    model.RefreshNavStrip(false);
    m_window.RepaintToolbox();
}

InstHandle ComponentInsertion::CreateComponentForConnector(PointF end, float zoom, ConnectorTypeId type,
                                                      const CString& description, bool shift) {
    // With Shift the code asks for an output port: type 5 becomes -2005, which InsertComponentAt
    // decodes back to 5.
    const int code = shift ? -kOutputPortCode - type : ComponentTypeForConnectorType(type);
    if (code == 0) return InstHandle(nullptr);
    const PointF at = m_window.GetModifier().WindowToSchematic(end);
    const InstHandle made = InsertComponentAt(PointF(at.X, at.Y - zoom), code);
    if (made.IsEmpty()) return made;
    // Labelled before recording, so the name belongs to the insertion and is not an undo step of
    // its own.
    if (!description.IsEmpty()) made.SetLabel(description);
    RecordInsertedItems({made});
    return made;
}

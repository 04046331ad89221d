#include "editor/actions/CActionDropItems.h"

#include <stdexcept>
#include <utility>

#include "editor/CSchematicModifier.h"
#include "editor/actions/ComponentSets.h"

CActionDropItems::CActionDropItems(CSchematicModifier* context, Gdiplus::PointF position, RemovedComponents dropped)
    : CAction(context), m_position(position), m_components(dropped.GetHandles()), m_held(std::move(dropped)) {}

void CActionDropItems::Apply() {
    if (!actions::RequireContext(GetContext()).RestoreComponents(m_held)) throw std::runtime_error("the dropped components have no module");
}

void CActionDropItems::Revert() { m_held = actions::RequireContext(GetContext()).RemoveComponents(m_components); }

bool CActionDropItems::AffectsStreamCode() const {
    for (const InstHandle& component : m_components)
        if (component.IsEnterableModule()) return true;
    return false;
}

void CActionDropItems::RefreshAfter(bool applied, bool reapplied, bool) {
    if (applied || reapplied)
        for (const InstHandle& component : m_components) actions::RefreshConnectorsOf(component);
}

bool CActionDropItems::RestoreWirelessTypes(bool applied, bool reapplied, bool reverted) {
    if (applied || reapplied) {
        for (const InstHandle& component : m_components) {
            component.RematchAllWireless();
            component.RematchWirelessAfterEdit();
        }
    }
    if (reverted) actions::WakeServedInputs(GetShownModule(), m_components);
    return true;
}

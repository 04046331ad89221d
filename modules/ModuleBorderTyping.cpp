/*
 * Settles the type that a module's port shows on both sides of the border. Each pass pairs port i
 * with the module connector of the same index, starts from the type of the port's own connector,
 * lets links on either side replace it where the port allows that, and writes one result to both
 * connectors. A pass returns at once for the module that a BorderRebuildScope holds on the same
 * thread.
 */
#include "modules/ModuleBorderTyping.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ConnectorTypeIds.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstCustom.h"
#include "modules/PortRecord.h"

thread_local bool g_moduleLoadRebuild = false;

namespace {

using connector_types::kTemplate;
thread_local CInstCustom* t_heldBorderRebuild = nullptr;

}  // namespace

BorderRebuildScope::BorderRebuildScope(CInstCustom& module) : m_module(module), m_saved(t_heldBorderRebuild) {
    t_heldBorderRebuild = &module;
}

BorderRebuildScope::~BorderRebuildScope() {
    // The hold is lifted before the passes, which would otherwise return at once. If an enclosing
    // scope holds the same module, this puts that hold back and the passes wait for the outer
    // scope.
    t_heldBorderRebuild = m_saved;
    RebuildModuleInputs(m_module);
    RebuildModuleOutputs(m_module);
}

bool IsPlainStreamType(ConnectorTypeId type) { return ConnectorTypeHasTrait(type, PlainStream); }

BYTE StreamFamilyFlag(ConnectorTypeId type) {
    if (ConnectorTypeHasTrait(type, FloatStream)) return kPortFloatStream;
    if (ConnectorTypeHasTrait(type, BooleanStream)) return kPortBooleanStream;
    if (ConnectorTypeHasTrait(type, DoubleStream)) return kPortDoubleStream;
    return 0;
}

BYTE ChosenTypeFlags(ConnectorTypeId type) {
    if (type == kTemplate) return 0;
    // The family bit is added for plain stream types only: 39 gives the fixed-type bit plus the
    // float bit, 3.
    if (IsPlainStreamType(type)) return kPortFixedType | StreamFamilyFlag(type);
    return kPortFixedType;
}

ConnectorTypeId FamilyStreamType(BYTE portFlags) {
    if (portFlags & kPortFloatStream) return 39;
    if (portFlags & kPortBooleanStream) return 44;
    if (portFlags & kPortDoubleStream) return 45;
    return 0;
}

void RebuildModuleInputs(CInstCustom& module) {
    if (&module == t_heldBorderRebuild) return;
    const bool inEngine = module.GetSynth() != nullptr;
    // Indexed, not iterated: a push-back below may reach code that edits the lists.
    for (std::size_t i = 0; i < module.GetInputPorts().size(); ++i) {
        CInstAllIn* port = module.GetInputPorts()[i];
        CConnectorOut* inside = port ? port->GetPortConnector() : nullptr;
        CConnectorIn* border = module.GetModuleInput(static_cast<int>(i));
        if (!inside || !border) continue;
        ConnectorTypeId type = inside->GetType();
        const bool insideLinked = !inside->GetLinks().empty();
        const bool outsideLinked = !border->GetLinks().empty();
        if (port->IsOutputTemplate(0)) {
            // With nothing linked inside, a Template port takes the type of its outside source;
            // linked only inside, it asks the inside. Linked on both sides it stays Template, as
            // it does without a synth.
            if (type == kTemplate && !insideLinked) {
                if (outsideLinked && inEngine) type = border->GetSourceType();
            } else if (type == kTemplate) {
                if (!outsideLinked && inEngine) type = inside->L2R_GetInputType(module.NextTriggerId());
            } else if (!insideLinked && !outsideLinked && !g_moduleLoadRebuild) {
                // No link on either side supports the concrete type any more, so the port opens up
                // again and its flags go with the type.
                type = kTemplate;
                port->SetPortFlags(0);
            }
        } else if (port->IsFixedPolyMono()) {
            border->R2L_SetInOutType(module.NextTriggerId(), type);
        }
        // A lookup may leave 0, which stands for no type; the connectors get Template instead.
        if (type == 0) type = kTemplate;
        border->SetType(type);
        inside->SetType(type);
    }
}

void RebuildModuleOutputs(CInstCustom& module) {
    if (&module == t_heldBorderRebuild) return;
    const bool inEngine = module.GetSynth() != nullptr;
    for (std::size_t i = 0; i < module.GetOutputPorts().size(); ++i) {
        CInstAllOut* port = module.GetOutputPorts()[i];
        CConnectorIn* inside = port ? port->GetPortConnector() : nullptr;
        CConnectorOut* border = module.GetModuleOutput(static_cast<int>(i));
        if (!inside || !border) continue;
        ConnectorTypeId type = inside->GetType();
        const ConnectorTypeId family = port->IsInputStream(0)          ? 39
                                       : port->IsInputStreamBoolean(0) ? 44
                                       : port->IsInputStreamDouble(0)  ? 45
                                                                       : 0;
        if (family) {
            // The components outside may push their concrete stream type back through the module.
            inside->SetType(family);
            border->L2R_ReLink(module.NextTriggerId());
            // Read again because the relinking can change it. If the family type is still there,
            // or nothing is linked outside, it is announced to the components inside; a different
            // type pushed from outside is kept without that announcement.
            type = inside->GetType();
            if ((border->GetLinks().empty() || type == family) && inEngine)
                inside->R2L_SetInOutType(module.NextTriggerId(), type);
        } else if (port->IsFixedPolyMono()) {
            // For an output the far side is inside the module, so the announcement starts at the
            // port's own connector; the input pass starts at the border.
            inside->R2L_SetInOutType(module.NextTriggerId(), type);
        }
        if (port->IsInputTemplate(0)) {
            const bool insideLinked = !inside->GetLinks().empty();
            const bool outsideLinked = !border->GetLinks().empty();
            if (type == kTemplate && !insideLinked) {
                if (outsideLinked && inEngine) type = border->L2R_GetInputType(module.NextTriggerId());
            } else if (type == kTemplate) {
                if (!outsideLinked && inEngine) type = inside->GetSourceType();
            } else if (!insideLinked && !outsideLinked && !g_moduleLoadRebuild) {
                type = kTemplate;
                port->SetPortFlags(0);
            }
        }
        if (type == 0) type = kTemplate;
        border->SetType(type);
        inside->SetType(type);
    }
}

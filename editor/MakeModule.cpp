// "Make Module": a set of components copied into a new module placed where they were, every link
// that crossed the set's border re-made through a new port of the module.
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/ModuleNesting.h"
#include "editor/CSchematicModifier.h"
#include "modules/CInstCustom.h"
#include "modules/ModuleBorderTyping.h"

using Gdiplus::PointF;
using Gdiplus::RectF;

namespace {

constexpr std::int16_t kModuleType = 1;
constexpr std::int16_t kInputPortType = 138;
constexpr std::int16_t kOutputPortType = 139;

// Levels of contents from the module's own down to the root's, which is the first.
int ContentsLevel(const CInstCustom* module) {
    int level = 0;
    for (const CInstCustom* m = module; m && level <= kMaxModuleNesting; m = m->GetParent()) ++level;
    return level;
}

RectF Scaled(const RectF& r, float by) { return RectF(r.X * by, r.Y * by, r.Width * by, r.Height * by); }

CConnectorOut* OutputOf(CInst* component, int index) {
    CConnectorBase* connector = component ? component->GetOutputForLink(static_cast<std::int16_t>(index)) : nullptr;
    return connector && !connector->IsInput() ? static_cast<CConnectorOut*>(connector) : nullptr;
}

CConnectorIn* InputOf(CInst* component, int index) {
    return component ? AsInput(component->GetInputForLink(static_cast<std::int16_t>(index))) : nullptr;
}

}  // namespace

InstHandle SchematicEditingModel::MakeModule(std::vector<InstHandle> set) {
    const std::vector<InstHandle> given = std::move(set);
    CInstCustom* parent = nullptr;
    std::vector<CInst*> components;
    std::vector<InstHandle> handles;
    for (const InstHandle& handle : given) {
        if (handle.IsEmpty() || !handle.Get()->GetParent()) continue;
        if (!parent) parent = handle.Get()->GetParent();
        // One module's components only: a link cannot cross two borders at once.
        if (handle.Get()->GetParent() != parent) continue;
        components.push_back(handle.Get());
        handles.push_back(handle);
    }
    if (components.empty()) return InstHandle(nullptr);
    if (ContentsLevel(parent) + 1 > kMaxModuleNesting)
        throw std::runtime_error("Make Module: modules are nested deeper than " + std::to_string(kMaxModuleNesting) +
                                 " levels");

    // Geometry in pixels at the parent's zoom; the view's own operations measure at the shown zoom.
    const float z = parent->GetZoom();
    const float shown = GetZoom();
    if (!(z > 0) || !(shown > 0)) return InstHandle(nullptr);
    const RectF bounds = Scaled(GetComponentsBounds(handles, false, false, false), z / shown);
    const InstHandle placed = AddPrimitive(PointF(bounds.X + bounds.Width / 2 - 4 * z, bounds.Y), kModuleType, parent);
    auto* module = placed.IsEnterableModule() ? dynamic_cast<CInstCustom*>(placed.Get()) : nullptr;
    if (!module) return InstHandle(nullptr);

    const std::vector<CInst*> clones = parent->CloneComponentsInto(components, *module);
    std::unordered_map<const CInst*, CInst*> copyOf;
    std::vector<InstHandle> copies;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (!clones[i]) continue;
        copyOf[components[i]] = clones[i];
        copies.emplace_back(clones[i]);
    }
    if (!copies.empty()) MoveComponents(copies, (20 * z - bounds.X) * shown / z, (3 * z - bounds.Y) * shown / z);

    const RectF moved = Scaled(GetComponentsBounds(copies, false, false, false), z / shown);
    const float inputX = std::trunc(std::max(moved.X - 16 * z, z));
    const float outputX = std::trunc(std::min(moved.X + moved.Width + 10 * z, 1000 * z));
    // Ports are placed at the module's own zoom, in grid units of the parent's.
    const float inner = module->GetZoom() / z;
    int nextInput = static_cast<int>(module->GetInputCount());
    int nextOutput = static_cast<int>(module->GetOutputCount());
    // The module's connectors are ordered once, after the last port: once per port would make
    // many ports cost quadratic time.
    const auto portAt = [&](float x, int k, std::int16_t type) {
        const float y = 4.0f * static_cast<float>(k) * z + std::trunc(4 * z);
        return FinishPlacement(PlaceComponent(PointF(x * inner, y * inner), type, module));
    };

    const std::unordered_set<const CInst*> inside(components.begin(), components.end());
    const std::vector<CLink*> border = parent->CollectBorderLinks(components, CInstCustom::BorderLinkOrder::Grouped);
    // One re-typing of the module's ports after the last link, not one per link.
    std::optional<BorderRebuildScope> heldRebuilds(std::in_place, *module);
    for (std::size_t i = 0; i < border.size();) {
        CLink* first = border[i];
        const bool incoming = inside.count(first->GetTargetOwner()) != 0;
        std::size_t end = i + 1;
        // Grouped, so one port serves a run of links from one outside output (into one outside input).
        while (end < border.size() && inside.count(border[end]->GetTargetOwner()) == std::size_t(incoming) &&
               (incoming ? border[end]->GetSource() == first->GetSource() : border[end]->GetTarget() == first->GetTarget()))
            ++end;
        std::vector<CLink*> group;
        for (std::size_t j = i; j < end; ++j) {
            const CInst* insideEnd = incoming ? border[j]->GetTargetOwner() : border[j]->GetSource()->GetOwner();
            if (copyOf.count(insideEnd)) group.push_back(border[j]);
        }
        i = end;
        if (group.empty()) continue;
        if (incoming) {
            const InstHandle port = portAt(inputX, nextInput, kInputPortType);
            CConnectorOut* portOutput = OutputOf(port.Get(), 0);
            CConnectorIn* moduleInput = port.IsEmpty() ? nullptr : module->FindInputForPort(port.Get());
            if (!portOutput || !moduleInput) continue;
            ++nextInput;
            for (CLink* link : group) {
                CConnectorIn* copyInput = InputOf(copyOf[link->GetTargetOwner()], link->GetTarget()->GetIndex());
                module->AddLinkAt(portOutput, copyInput, -1, link->GetTargetPosition(), true);
            }
            parent->AddLinkAt(first->GetSource(), moduleInput, group.front()->GetSourcePosition(), -1, true);
        } else {
            const InstHandle port = portAt(outputX, nextOutput, kOutputPortType);
            CConnectorIn* portInput = InputOf(port.Get(), 0);
            CConnectorOut* moduleOutput = port.IsEmpty() ? nullptr : module->FindOutputForPort(port.Get());
            if (!portInput || !moduleOutput) continue;
            ++nextOutput;
            for (CLink* link : group) {
                CConnectorOut* copyOutput = OutputOf(copyOf[link->GetSource()->GetOwner()], link->GetSource()->GetIndex());
                module->AddLinkAt(copyOutput, portInput, link->GetSourcePosition(), -1, true);
            }
            parent->AddLinkAt(moduleOutput, first->GetTarget(), -1, group.front()->GetTargetPosition(), true);
        }
    }
    module->ArrangeConnectors();
    heldRebuilds.reset();
    module->Resize(static_cast<float>(module->GetWidth() + 2), 0);
    return placed;
}

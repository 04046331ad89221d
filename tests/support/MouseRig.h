#pragma once
// Mouse components on a View chain (ViewRig): mouse areas on the root's View output with their
// area and tooltip sources, components on an area's Mouse output, value sources on chosen inputs,
// and one sink that records every output in the order the outputs fire.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/MouseMessage.h"
#include "support/ViewRig.h"

namespace qm::test {

constexpr ConnectorTypeId kMouseType = 12;

class MouseRig : public ViewRig {
public:
    MouseRig() { sink = Add<ScriptedComponent>(); }

    struct Area {
        CInst* area;
        ViewValueSource* rect;
        ViewValueSource* tooltip;
    };
    // A mouse area (type 65) on the root's View output, after those linked before.
    Area MouseArea(Gdiplus::RectF rect) {
        CInst* area = Primitive(65);
        ViewValueSource* rectSource = Source(*area, 1);
        rectSource->area = rect;
        return {area, rectSource, Source(*area, 2)};
    }
    // A component of the type on the area's Mouse output (after those linked before), every
    // output recorded by the sink.
    CInst* On(CInst& area, std::int16_t typeId) {
        CInst* component = Make(typeId);
        Link(OutputOf(area, 0), *component, 0);
        Record(*component);
        return component;
    }
    // Every output of the component linked to a new input of the sink.
    void Record(CInst& component) {
        for (std::size_t i = 0; i < component.GetOutputCount(); ++i) {
            CConnectorOut& output = OutputOf(component, static_cast<int>(i));
            if (output.GetType() == kMouseType || output.GetType() == kViewType) continue;
            sink->AddInput(output.GetType());
            const int input = static_cast<int>(sink->GetInputCount()) - 1;
            ConnectComponents(*synth.GetRootModule(), output, sink->In(input));
            m_ends.push_back({&component, static_cast<int>(i)});
        }
    }
    // A scripted source on the component's input (any value a test sets on it).
    ScriptedComponent* Feed(CInst& component, int input) {
        auto* source = Add<ScriptedComponent>();
        source->AddOutput(InputOf(component, input).GetType());
        Link(source->Out(0), component, input);
        return source;
    }

    // The outputs that fired, in order: (component, output index).
    std::vector<std::pair<CInst*, int>> Fired() const {
        std::vector<std::pair<CInst*, int>> fired;
        for (const auto& push : sink->triggers) fired.push_back(m_ends[push.index]);
        return fired;
    }
    // The output indexes of one component that fired, in order.
    std::vector<int> FiredOf(const CInst* component) const {
        std::vector<int> fired;
        for (const auto& [who, output] : Fired())
            if (who == component) fired.push_back(output);
        return fired;
    }
    // The ids the component's output fired with, in order.
    std::vector<TriggerId> IdsOf(const CInst* component, int output) const {
        std::vector<TriggerId> ids;
        for (const auto& push : sink->triggers)
            if (m_ends[push.index] == std::pair<CInst*, int>(const_cast<CInst*>(component), output)) ids.push_back(push.id);
        return ids;
    }
    void ClearFired() { sink->triggers.clear(); }

    // A message from the root down its View output; answered as it came back.
    MouseMessage Send(std::int32_t code, float x, float y, TriggerId id = 0) {
        MouseMessage message(code, Gdiplus::PointF(x, y), 8);
        root->Out(0).L2R_MouseEvent(id ? id : root->NextTriggerId(), &message);
        return message;
    }

    ScriptedComponent* sink = nullptr;

private:
    std::vector<std::pair<CInst*, int>> m_ends;
};

}  // namespace qm::test

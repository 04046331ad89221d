#pragma once
// Device components to test the device bases with until the real classes exist: each one has an
// input and an output of its own, and notes at each Stop and Start what its probe says (whether
// its links were attached: a detached link stays listed on the component, so the probe asks the
// far end).
#include <functional>
#include <memory>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

namespace qm::test {

inline constexpr std::int16_t kLabJackTypeId = 1013;
inline constexpr std::int16_t kOwlTypeId = 1032;

template <class Base>
class DeviceStandIn : public Base {
public:
    struct Step {
        bool start;
        bool linked;
    };

    // Type 14 names no symbol, so the stand-in has only the connectors it adds itself.
    DeviceStandIn(CSynth* synth, CInstCustom* parent, std::int16_t typeId = 14) : Base(typeId, synth, parent, 0, 0) {
        this->m_inputs.push_back(std::make_unique<CConnectorIn>(this, 0, 0, 0));
        this->m_inputs.back()->SetType(2);
        this->m_outputs.push_back(std::make_unique<CConnectorOut>(this, 0, 0, 0));
        this->m_outputs.back()->SetType(2);
    }

    void Stop() override {
        Base::Stop();
        steps.push_back({false, Linked()});
    }
    void Start() override {
        Base::Start();
        steps.push_back({true, Linked()});
    }

    bool Linked() const { return probe && probe(); }
    CConnectorIn& In() { return *this->m_inputs[0]; }
    CConnectorOut& Out() { return *this->m_outputs[0]; }

    std::function<bool()> probe;
    std::vector<Step> steps;
};

}  // namespace qm::test

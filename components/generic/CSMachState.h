#pragma once
// A state of a state machine and its transitions, in the order the description gives them.
#include <cstdint>
#include <memory>
#include <vector>

class CSMachTransition {
public:
    CSMachTransition(std::int32_t event, std::int32_t target) : m_event(event), m_target(target) {}
    virtual ~CSMachTransition() = default;

    std::int32_t m_event;
    std::int32_t m_target;
};

class CSMachState {
public:
    explicit CSMachState(std::int32_t number) : m_number(number) {}
    virtual ~CSMachState() = default;
    CSMachState(const CSMachState&) = delete;
    CSMachState& operator=(const CSMachState&) = delete;

    void AddTransition(std::int32_t event, std::int32_t target) {
        m_transitions.push_back(std::make_unique<CSMachTransition>(event, target));
    }
    // The first transition for the event; null when there is none.
    const CSMachTransition* Find(std::int32_t event) const {
        for (const auto& transition : m_transitions)
            if (transition->m_event == event) return transition.get();
        return nullptr;
    }

    std::int32_t m_number;
    std::vector<std::unique_ptr<CSMachTransition>> m_transitions;
};

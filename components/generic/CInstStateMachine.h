#pragma once
// A finite state machine written as text on input 1: "s<n>;" declares state n and makes it the one
// being defined, "<event>-><target>;" adds a transition to it. A trigger on input 0 takes the
// current state's first transition for the event number, a trigger on input 2 returns to the first
// declared state. Output 0 is the current state number, output 1 whether the text parsed whole.
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "components/generic/CSMachState.h"
#include "core/CInst.h"

// What one parse of a description builds; each parse has its own, so parses never share state.
struct StateMachineDescription {
    std::vector<std::unique_ptr<CSMachState>> states;
    bool parsedCompletely = false;
};

// Statements are built up to the first that does not match; trailing white space is not consumed.
StateMachineDescription ParseStateMachineDescription(std::string_view text);

class CInstStateMachine : public CInst {
public:
    CInstStateMachine(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStateMachine() override;

    void OnLoaded() override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    // Rebuilds the machine from the text and sends a fresh trigger on output 1.
    void ParseDescription(std::string_view text);

    const std::vector<std::unique_ptr<CSMachState>>& States() const { return m_states; }
    const CSMachState* CurrentState() const { return m_currentState; }

private:
    void Adopt(StateMachineDescription description);

    std::vector<std::unique_ptr<CSMachState>> m_states;
    CSMachState* m_initialState = nullptr;
    CSMachState* m_currentState = nullptr;
    std::int32_t m_currentNumber = 0;
    bool m_parsedCompletely = false;
    // The last declared state of each number: a transition enters it.
    std::unordered_map<std::int32_t, CSMachState*> m_lastOfNumber;
};

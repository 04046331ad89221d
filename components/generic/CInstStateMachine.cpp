/*
 * Builds states from text, then steps through them by trigger. ParseStateMachineDescription works
 * on a local context, and Adopt takes over the result and derives the number lookup and the
 * initial and current pointers. m_states owns the states and the other members only borrow them,
 * so all must be replaced together. A transition stores its number before output 0 sends, so a
 * pull made in response sees the new value.
 */
#include "components/generic/CInstStateMachine.h"

#include <boost/spirit/include/classic_core.hpp>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

namespace sc = boost::spirit::classic;

namespace {

struct ParseContext {
    StateMachineDescription& result;
    CSMachState* defining = nullptr;
    std::int32_t declared = 0;
    std::int32_t event = 0;
    std::int32_t target = 0;
};

bool IsDescriptionSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

}  // namespace

StateMachineDescription ParseStateMachineDescription(std::string_view text) {
    StateMachineDescription result;
    ParseContext context{result};
    const char* first = text.data();
    const char* const last = text.data() + text.size();
    while (first != last && IsDescriptionSpace(*first)) ++first;

    const auto space = sc::ch_p(' ') | '\t' | '\n' | '\v' | '\f' | '\r';
    const auto declared = [&context](std::int32_t n) { context.declared = n; };
    const auto event = [&context](std::int32_t n) { context.event = n; };
    const auto target = [&context](std::int32_t n) { context.target = n; };
    // Runs only once the closing ';' has matched, so an unfinished statement declares nothing. The
    // number comes from the context because this action receives just the matched range. The
    // pointer stays valid when the vector grows, since the states live on the heap.
    const auto endState = [&context](const char*, const char*) {
        context.result.states.push_back(std::make_unique<CSMachState>(context.declared));
        context.defining = context.result.states.back().get();
    };
    // A transition written before the first state still matches but is dropped, as there is no
    // state to hold it.
    const auto endTransition = [&context](const char*, const char*) {
        if (context.defining) context.defining->AddTransition(context.event, context.target);
    };
    const sc::int_parser<std::int32_t> number;
    const auto state = (sc::ch_p('s') >> number[declared] >> ';')[endState];
    const auto transition = (number[event] >> "->" >> number[target] >> ';')[endTransition];
    const auto description = *(state | transition);

    // The repetition also succeeds on zero statements, so a hit alone proves little and the stop
    // position decides. Empty text counts as parsed whole and yields no states.
    const sc::parse_info<const char*> info = sc::parse(first, last, description, space);
    result.parsedCompletely = info.hit && info.stop == last;
    return result;
}

CInstStateMachine::CInstStateMachine(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    StateMachineDescription machine;
    machine.states.push_back(std::make_unique<CSMachState>(0));
    machine.states.back()->AddTransition(1, 2);
    machine.states.push_back(std::make_unique<CSMachState>(2));
    machine.states.back()->AddTransition(1, 0);
    Adopt(std::move(machine));
    m_parsedCompletely = false;
}

CInstStateMachine::~CInstStateMachine() = default;

// Moving the vector keeps the state addresses, so the borrowed pointers are taken after the move.
// Later duplicates overwrite earlier ones in the lookup, while the first declared state stays
// initial. m_currentNumber is not touched.
void CInstStateMachine::Adopt(StateMachineDescription description) {
    m_lastOfNumber.clear();
    m_states = std::move(description.states);
    for (const auto& state : m_states) m_lastOfNumber[state->m_number] = state.get();
    m_initialState = m_states.empty() ? nullptr : m_states.front().get();
    m_currentState = m_initialState;
    m_parsedCompletely = description.parsedCompletely;
}

void CInstStateMachine::ParseDescription(std::string_view text) {
    m_currentState = m_initialState = nullptr;
    m_lastOfNumber.clear();
    m_states.clear();
    Adopt(ParseStateMachineDescription(text));
    if (CConnectorOut* output = OutputAt(1)) output->Send(NextTriggerId());
}

void CInstStateMachine::OnLoaded() {
    CInst::OnLoaded();
    CConnectorIn* input = InputAt(1);
    const CString text = input ? input->R2L_GetString(NextTriggerId()) : CString();
    ParseDescription(std::string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
}

bool CInstStateMachine::R2L_GetBoolean(TriggerId, WORD) { return m_parsedCompletely; }

std::int32_t CInstStateMachine::R2L_GetInt(TriggerId, WORD) { return m_currentNumber; }

void CInstStateMachine::L2R_TriggerId(TriggerId id, WORD index) {
    switch (index) {
        // With "s0;1->2;s2;1->0;" in state 0, event 1 sets the number to 2 and enters state 2. An
        // event without a transition returns early, so output 0 stays silent.
        case 0: {
            CConnectorIn* input = InputAt(0);
            const std::int32_t event = input ? input->R2L_GetInt(id) : 0;
            if (!m_currentState) return;
            const CSMachTransition* transition = m_currentState->Find(event);
            if (!transition) return;
            m_currentNumber = transition->m_target;
            // A number no state carries leaves the current state where it was.
            if (const auto found = m_lastOfNumber.find(m_currentNumber); found != m_lastOfNumber.end())
                m_currentState = found->second;
            break;
        }
        case 1: {
            CConnectorIn* input = InputAt(1);
            const CString text = input ? input->R2L_GetString(id) : CString();
            ParseDescription(std::string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
            return;
        }
        // With no states the number is kept, yet output 0 still sends.
        case 2:
            m_currentState = m_initialState;
            if (m_currentState) m_currentNumber = m_currentState->m_number;
            break;
        default: return;
    }
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

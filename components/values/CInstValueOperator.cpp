/*
 * Decides when a small operator recomputes its float and when a trigger goes on through output 0.
 * Triggers enter at L2R_TriggerId and pulls at CachedValue; both share m_cacheId and m_value, so
 * what one computes the other may reuse. Subclasses supply Compute or Apply and fetch their
 * operands with the Pull helpers.
 */
#include "components/values/CInstValueOperator.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

CInstValueOperator::CInstValueOperator(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y,
                                       Caching caching)
    : CInst(typeId, synth, parent, x, y),
      m_caching(caching),
      m_cacheId(caching == Caching::None || caching == Caching::EveryTrigger ? kNeverPassed : kNeverComputed) {}

void CInstValueOperator::L2R_TriggerId(TriggerId id, WORD) {
    if (m_caching == Caching::EveryTrigger) {
        SendOn(id);
        return;
    }
    // A pull can have set m_cacheId too: in a caching mode, a first pull with id 7 makes a later
    // trigger 7 stop here.
    if (id == m_cacheId) return;
    m_cacheId = id;
    // Stored before the send, so a pull with this id during the send is answered without another
    // Compute.
    if (m_caching != Caching::None) m_value = Compute(id);
    SendOn(id);
}

void CInstValueOperator::OnInputLinksChanged(WORD index) {
    if (m_caching != Caching::PerPullId && m_caching != Caching::UntilTrigger) return;
    // Linking sends a trigger of its own; only the last link going leaves a value to refresh.
    const CConnectorIn* input = InputAt(index);
    // m_cacheId is left alone: while it is still kNeverComputed, the next pull computes once more.
    if (index == 0 && input && input->GetLinks().empty()) m_value = Compute(NextTriggerId());
}

float CInstValueOperator::CachedValue(TriggerId id) {
    switch (m_caching) {
        case Caching::None:
        case Caching::EveryTrigger:
            return Compute(id);
        case Caching::PerPullId:
            if (m_cacheId == kNeverComputed) {
                m_cacheId = id;
                m_value = Compute(id);
            } else if (id != m_cacheId) {
                // Only the first pull or a trigger moves m_cacheId, so two pulls with another id
                // compute twice.
                m_value = Compute(id);
            }
            return m_value;
        case Caching::UntilTrigger:
            if (m_cacheId == kNeverComputed) {
                m_cacheId = id;
                m_value = Compute(id);
            }
            return m_value;
        case Caching::FanOut:
            if (m_cacheId == kNeverComputed) {
                m_cacheId = m_pullId = id;
                m_value = Compute(id);
            } else if (id != m_pullId) {
                // Noted even when nothing is computed, so further pulls with this id skip the
                // fan-out test and share one value.
                m_pullId = id;
                if (id != m_cacheId && IsFanOutActive()) {
                    m_cacheId = id;
                    m_value = Compute(id);
                }
            }
            return m_value;
    }
    return m_value;
}

float CInstValueOperator::Compute(TriggerId) { return 0; }

float CInstValueOperator::PullFloat(int input, TriggerId id) {
    CConnectorIn* connector = InputAt(input);
    return connector ? connector->R2L_GetFloat(id) : 0.0f;
}

std::int32_t CInstValueOperator::PullInt(int input, TriggerId id) {
    CConnectorIn* connector = InputAt(input);
    return connector ? connector->R2L_GetInt(id) : 0;
}

bool CInstValueOperator::PullBoolean(int input, TriggerId id) {
    CConnectorIn* connector = InputAt(input);
    return connector && connector->R2L_GetBoolean(id);
}

CString CInstValueOperator::PullString(int input, TriggerId id) {
    CConnectorIn* connector = InputAt(input);
    return connector ? connector->R2L_GetString(id) : CString();
}

void CInstValueOperator::SendOn(TriggerId id) {
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

float CInstFloatOperator::R2L_GetFloat(TriggerId id, WORD) { return CachedValue(id); }

// Both inputs are pulled even for a one-input operator, in an order C++ leaves open.
std::int32_t CInstIntOperator::R2L_GetInt(TriggerId id, WORD) { return Apply(PullInt(0, id), PullInt(1, id)); }

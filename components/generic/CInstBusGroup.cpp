/*
 * Routes requests that arrive from the bus with a member name to the member inputs, and sends
 * pushes at a member input out as bus calls with its name. Input 0 holds the names, so member k
 * sits at input k + 1 and its name at m_names[k]. EachMember serves passes that may touch several
 * members, FirstMember the values that need one answer. Sound setup runs in two rounds that share
 * m_initVisited.
 */
#include "components/generic/CInstBusGroup.h"

#include <algorithm>
#include <utility>

#include "streamcode/PolySectionContext.h"

using connector_types::kTemplate;

CInstBusGroup::CInstBusGroup(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : BusComponent<CConnectorIn>(typeId, synth, parent, x, y, 1, 2) {}

// With the names a, b, a, a request for "a" visits members 0 and 2 here, whereas a value pull
// through FirstMember reads member 0 alone.
template <typename Visit>
void CInstBusGroup::EachMember(const CString& name, bool allForEmpty, Visit visit) {
    ParseNamesIfNeeded();
    const bool all = allForEmpty && name.IsEmpty();
    // By position: a member's request may reach back into this component.
    for (std::size_t k = 0; k < NamedMemberCount(); ++k)
        if (all || m_names[k] == name) visit(k, Member(k));
}

CConnectorIn* CInstBusGroup::FirstMember(const CString& name) {
    ParseNamesIfNeeded();
    for (std::size_t k = 0; k < NamedMemberCount(); ++k)
        if (m_names[k] == name) return &Member(k);
    return nullptr;
}

// --- Connectors

void CInstBusGroup::OnInputLinksChanged(WORD index) {
    // A change of the names arrives as a trigger at input 0 and is handled in L2R_TriggerId.
    if (index == 0) return;
    if (CConnectorIn* input = InputAt(index)) {
        const ConnectorTypeId type = input->GetSourceType();
        input->SetType(type ? type : kTemplate);
    }
    ParseNamesIfNeeded();
    RebuildMembers();
    TrimMembers();
    ApplyMemberNames();
}

void CInstBusGroup::OnOutputLinksChanged(WORD index) {
    CInst::OnOutputLinksChanged(index);
    ParseNamesIfNeeded();
    ApplyMemberNames();
}

CConnectorBase* CInstBusGroup::GetInputConnector(int i) {
    if (i < 0) return nullptr;
    const auto index = static_cast<std::size_t>(i);
    if (index < m_inputs.size()) return m_inputs[index].get();
    // Indexes past the inputs continue into the pool: with three inputs, i = 3 asks for pooled
    // connector 0 and i = 4 for 1, counted from the newest.
    return m_members.PooledFromNewest(index - m_inputs.size());
}

void CInstBusGroup::ApplyMemberNames() {
    for (std::size_t k = 0; k < GetMemberConnectorCount(); ++k) {
        CConnectorIn& member = Member(k);
        if (k >= m_names.size()) {
            member.SetType(kTemplate);
            member.SetName(kNotApplicable);
            continue;
        }
        member.SetName(m_names[k]);
        // Typed once since it was made: it follows its source.
        if (member.GetPreviousType() == 0) {
            // A member whose previous type is not 0 never gets here, so new names alone do not
            // retype it.
            const ConnectorTypeId type = member.GetSourceType();
            member.SetType(type ? type : kTemplate);
        }
    }
}

// --- Stream passes, by member name

void CInstBusGroup::R2L_BusAllocateOffsets(const CString& member, TriggerId passId, int* offset, WORD) {
    // A bus end asks with the empty name, once per pass, so all named members are laid out in one
    // call.
    EachMember(member, true, [&](std::size_t, CConnectorIn& input) { input.R2L_AllocateOffsets(passId, offset); });
}

void CInstBusGroup::R2L_BusCompile(const CString& member, TriggerId passId, int stage, char* code, int* writePosition,
                                   WORD) {
    // An empty name is no wildcard here: code is emitted just for members whose name matches
    // exactly.
    EachMember(member, false, [&](std::size_t, CConnectorIn& input) {
        input.R2L_Compile(passId, stage, code, writePosition);
    });
}

void CInstBusGroup::R2L_BusInitData(const CString& member, TriggerId passId, CMonoSoundProcess* process, WORD) {
    EachMember(member, false, [&](std::size_t, CConnectorIn& input) { input.R2L_InitData(passId, process); });
}

// A bus end asks for its own member in the first round and for all in the second, so envelopes
// register only along members some bus end uses, while every member's variables are listed.
void CInstBusGroup::R2L_BusInitSound(const CString& member, TriggerId passId, PolySectionContext* context, WORD) {
    ParseNamesIfNeeded();
    if (!context) {
        EachMember(member, true, [&](std::size_t, CConnectorIn& input) { input.R2L_InitSound(passId, nullptr); });
        return;
    }
    // The first request of a new pass resets the flags; later bus ends in the same round add
    // theirs to them.
    if (passId != m_initPass && context->firstRound) {
        m_initPass = passId;
        m_initVisited.assign(m_inputs.size(), false);
    }
    if (!member.IsEmpty()) {
        EachMember(member, false, [&](std::size_t k, CConnectorIn& input) {
            input.R2L_InitSound(passId, context);
            // With the names a, b, c and a bus end that uses b, there are four flags, slot 0 stays
            // unused and slot 2 is set. In the second round b keeps collect as it was, while a and
            // c run with it off.
            if (k + 1 < m_initVisited.size()) m_initVisited[k + 1] = true;
        });
        return;
    }
    // Flags left by another pass say nothing about this one; once cleared, they turn collect off
    // for all members.
    if (context->passId != m_initPass) std::fill(m_initVisited.begin(), m_initVisited.end(), false);
    EachMember(member, true, [&](std::size_t k, CConnectorIn& input) {
        const bool visited = k + 1 < m_initVisited.size() && m_initVisited[k + 1];
        const bool collect = context->collect;
        if (!visited) context->collect = false;
        input.R2L_InitSound(passId, context);
        // The members share one context, so the caller's setting must be back before the next one
        // runs.
        context->collect = collect;
    });
    // The flags are spent once all members have run: a second request with the empty name in the
    // same pass runs them with collect off, so nothing is collected twice.
    std::fill(m_initVisited.begin(), m_initVisited.end(), false);
}

int CInstBusGroup::R2L_BusGetOffset(const CString& member, TriggerId passId, WORD) {
    // Asked while code is laid out: the names parsed for the allocation stand.
    for (std::size_t k = 0; k < NamedMemberCount(); ++k)
        if (m_names[k] == member) return Member(k).R2L_GetOffset(passId);
    return 0;
}

// --- Values, by member name. Each member is pulled with an id of its own: the caller's id
// stamps the bus, not the member.

template <typename R, typename... Params, typename... Args>
R CInstBusGroup::FromMember(const CString& name, R (CConnectorIn::*pull)(TriggerId, Params...), Args&&... args) {
    CConnectorIn* input = FirstMember(name);
    // R() answers an unknown name with 0, an empty string or null, which a bus end hands on as it
    // is.
    return input ? (input->*pull)(NextTriggerId(), std::forward<Args>(args)...) : R();
}

float CInstBusGroup::R2L_BusGetFloat(const CString& member, TriggerId, WORD) {
    return FromMember(member, &CConnectorIn::R2L_GetFloat);
}
std::int32_t CInstBusGroup::R2L_BusGetInt(const CString& member, TriggerId, WORD) {
    return FromMember(member, &CConnectorIn::R2L_GetInt);
}
CString CInstBusGroup::R2L_BusGetString(const CString& member, TriggerId, WORD) {
    return FromMember(member, &CConnectorIn::R2L_GetString);
}
const Gdiplus::RectF* CInstBusGroup::R2L_BusGetArea(const CString& member, TriggerId, WORD) {
    return FromMember(member, &CConnectorIn::R2L_GetArea);
}
const Gdiplus::ARGB* CInstBusGroup::R2L_BusGetColor(const CString& member, TriggerId, WORD) {
    return FromMember(member, &CConnectorIn::R2L_GetColor);
}
Gdiplus::Pen* CInstBusGroup::R2L_BusGetPen(const CString& member, TriggerId, float zoom, WORD) {
    return FromMember(member, &CConnectorIn::R2L_GetPen, zoom);
}
std::vector<std::int32_t>* CInstBusGroup::R2L_BusGetIntArray(const CString& member, TriggerId, WORD) {
    return FromMember(member, &CConnectorIn::R2L_GetIntArray);
}
std::vector<float>* CInstBusGroup::R2L_BusGetFloatArray(const CString& member, TriggerId, WORD) {
    return FromMember(member, &CConnectorIn::R2L_GetFloatArray);
}
std::vector<CString>* CInstBusGroup::R2L_BusGetStringArray(const CString& member, TriggerId, WORD) {
    return FromMember(member, &CConnectorIn::R2L_GetStringArray);
}
float* CInstBusGroup::R2L_BusGetColorMatrix(const CString& member, TriggerId, WORD) {
    return FromMember(member, &CConnectorIn::R2L_GetColorMatrix);
}

// --- Pushes and requests

void CInstBusGroup::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == 0) {
        // New names change which member a bus request finds, and stream code is tied to members by
        // name, so the code is rebuilt after the refresh.
        RefreshMembers(true);
        RecompileEngine();
        return;
    }
    if (index >= m_inputs.size()) return;
    ParseNamesIfNeeded();
    if (CConnectorOut* bus = BusOutput()) bus->L2R_BusTriggerId(m_inputs[index]->GetName(), id);
}

void CInstBusGroup::L2R_StreamReLink(TriggerId passId, WORD index) {
    // One relink per pass is enough for all inputs, as a bus end ignores the name and relinks all
    // its float stream outputs.
    if (passId == m_relinkPass) return;
    m_relinkPass = passId;
    ParseNamesIfNeeded();
    if (index < 1 || index > NamedMemberCount()) return;
    if (CConnectorOut* bus = BusOutput()) bus->L2R_BusReLink(m_inputs[index]->GetName(), passId);
}

void CInstBusGroup::L2R_OffsetChange(TriggerId passId, CInst*, WORD index) {
    ParseNamesIfNeeded();
    if (index < 1 || index > NamedMemberCount()) return;
    CConnectorIn& input = *m_inputs[index];
    if (CConnectorOut* bus = BusOutput()) bus->L2R_BusOffsetChange(passId, input.GetName(), input.R2L_GetOffset(passId));
}

void CInstBusGroup::R2L_BusSetInOutType(const CString& member, TriggerId id, ConnectorTypeId type, WORD) {
    EachMember(member, false, [&](std::size_t, CConnectorIn& input) {
        // The input takes the type before the request travels on, so a source that asks back finds
        // the new type.
        input.SetType(type);
        input.R2L_SetInOutType(id, type);
    });
}

void CInstBusGroup::R2L_BusGetNames(TriggerId, std::set<CString>& names, WORD) {
    ParseNamesIfNeeded();
    names.insert(m_names.begin(), m_names.end());
}

bool CInstBusGroup::L2R_StreamIsActive(TriggerId passId, WORD) {
    // The index plays no part, and a bus end answers true as soon as one of its outputs is active,
    // so the members count as active together.
    CConnectorOut* bus = BusOutput();
    return bus && bus->L2R_StreamIsActive(passId);
}

void CInstBusGroup::L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints,
                                               WORD index) {
    ParseNamesIfNeeded();
    // Input 0 has no member, so valid indexes start at 1: input 1 belongs to m_names[0].
    if (index < 1 || index > NamedMemberCount()) return;
    if (CConnectorOut* bus = BusOutput()) bus->L2R_BusGetPolyStreamEndPoints(m_names[index - 1], passId, endPoints);
}

void CInstBusGroup::R2L_BusGetPolyStreamEndPoints(const CString& member, TriggerId passId,
                                                  std::set<IPolyStreamEndPoint*>& endPoints, WORD) {
    EachMember(member, true, [&](std::size_t, CConnectorIn& input) {
        input.R2L_GetPolyStreamEndPoints(passId, endPoints);
    });
}

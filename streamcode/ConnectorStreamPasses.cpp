// The stream compiler's passes through connectors: offsets, code, data and poly initialisation.
#include <cstring>
#include <set>

#include "asm/CompiledCodeUnit.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/ConnectorCalls.h"
#include "core/LinkList.h"
#include "core/PassStamps.h"
#include "core/SynthListeners.h"
#include "platform/StackHeadroom.h"
#include "platform/win32/Sync.h"
#include "streamcode/CMonoSoundProcess.h"
#include "streamcode/CodeBuffer.h"
#include "streamcode/GlueSnippets.h"
#include "streamcode/PolySectionContext.h"

namespace {

// The mixed result lies at the start of the area and the conversion snippets' "tmp" at byte 32.
// Each part has 32 bytes, enough for four doubles.
constexpr int kMixAreaBytes = 64;
constexpr int kMixScratchOffset = 32;
constexpr int kValueSlotBytes = 16;
// Wide enough for four doubles, whatever type the member turns out to have.
constexpr int kBusSlotBytes = 32;

// Stream passes go straight to a link's source output: links add no step of their own to them.
// By position, so that a list changed by a pass in progress is never read past its end; a path
// as long as the user made it goes on on a stack segment of its own where the thread's runs low.
template <typename Visit>
void EachSource(const LinkList& links, Visit visit) {
    for (std::size_t i = 0; i < links.size(); ++i)
        if (CConnectorOut* source = links[i]->GetSource())
            qm::WithStackHeadroom([&] { visit(*links[i], *source, i); });
}

}  // namespace

// --- Inputs

void CConnectorIn::R2L_AllocateOffsets(TriggerId passId, int* offset) {
    // The stamp lets an input that is reached by several paths reserve its room once per pass.
    if (!TakesPartInStreamPasses() || !FirstVisit(m_allocationPass, passId)) return;
    // The mix area is reserved before the sources reserve theirs: with *offset at 12608 it takes
    // bytes 12608 to 12671, and the sources go on from 12672.
    if (IsMixing()) {
        MergeCache().mixOffset = *offset;
        *offset += kMixAreaBytes;
    }
    EachSource(m_links, [&](CLink&, CConnectorOut& source, std::size_t) { source.R2L_AllocateOffsets(passId, offset); });
}

// Emits the code of the sources first, so that their values are computed before the mixing code
// reads them. A mixing input then loads its first link into registers, merges the other links into
// them and stores the result in its mix area. R2L_AllocateOffsets must have run before, as it sets
// mixOffset.
void CConnectorIn::R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition) {
    // The cast turns a negative stage into a huge number, so one comparison rejects both ends of
    // the range.
    if (!TakesPartInStreamPasses() || static_cast<unsigned>(stage) >= m_compilePasses.size()) return;
    // Each stage has its own stamp, because the stages are compiled one after another under the
    // same pass id.
    if (!FirstVisit(m_compilePasses[static_cast<std::size_t>(stage)], passId)) return;
    EachSource(m_links, [&](CLink&, CConnectorOut& source, std::size_t) {
        source.R2L_Compile(passId, stage, code, writePosition);
    });
    if (!IsMixing()) return;
    const std::int32_t mixOffset = MergeCache().mixOffset;
    const ConnectorTypeId type = GetType();
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        CLink& link = *m_links[i];
        CConnectorOut* source = link.GetSource();
        const std::int32_t sourceOffset = source ? source->R2L_GetOffset(passId) : 0;
        // Only the first link may use the load code, which overwrites the registers; merge code
        // adds to what they hold, or ORs it for booleans. Each link is converted from its own
        // source type to the type of this input.
        const auto unit = i == 0 ? GetConversionLoadCode(link.GetSourceType(), type, sourceOffset,
                                                         mixOffset + kMixScratchOffset)
                                 : GetConversionMergeCode(link.GetSourceType(), type, sourceOffset,
                                                          mixOffset + kMixScratchOffset);
        AppendStageCode(*unit, stage, code, writePosition);
    }
    AppendStageCode(*GetConversionStoreCode(type, mixOffset), stage, code, writePosition);
}

void CConnectorIn::R2L_InitData(TriggerId passId, CMonoSoundProcess* process) {
    if (!TakesPartInStreamPasses()) return;
    // Only a mixing input stops repeats here. With other inputs the call goes on to the source,
    // where a value output has a stamp of its own.
    if (IsMixing() && !FirstVisit(MergeCache().passId, passId)) return;
    EachSource(m_links, [&](CLink&, CConnectorOut& source, std::size_t) { source.R2L_InitData(passId, process); });
}

void CConnectorIn::R2L_InitSound(TriggerId passId, PolySectionContext* context) {
    if (!TakesPartInStreamPasses()) return;
    // This is the stamp R2L_InitData uses too, so the two passes need different pass ids for both
    // to get through a mixing input.
    if (IsMixing() && !FirstVisit(MergeCache().passId, passId)) return;
    EachSource(m_links, [&](CLink&, CConnectorOut& source, std::size_t) { source.R2L_InitSound(passId, context); });
}

// Made on first use. R2L_BusGetOffset looks at the pointer itself and takes null to mean that no
// members were laid out here.
CBusMemberCache& CConnectorIn::BusMemberCache() {
    if (!m_busMemberCache) m_busMemberCache = std::make_unique<CBusMemberCache>();
    return *m_busMemberCache;
}

// With fewer than two links the source's own slots serve, and nothing is reserved here. Otherwise
// this input gets one slot for each member name found on its links, not just for the one asked
// for, which is why a single stamp per pass is enough for all members.
void CConnectorIn::R2L_BusAllocateOffsets(const CString& member, TriggerId passId, int* offset) {
    if (!FirstVisit(m_allocationPass, passId)) return;
    if (m_links.size() < 2) {
        EachSource(m_links, [&](CLink&, CConnectorOut& source, std::size_t) {
            source.R2L_BusAllocateOffsets(member, passId, offset);
        });
        return;
    }
    std::set<CString> names;
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        if (CConnectorOut* source = m_links[i]->GetSource()) source->R2L_BusAllocateOffsets(member, passId, offset);
        m_links[i]->R2L_BusGetNames(passId, names);
    }
    CBusMemberCache& cache = BusMemberCache();
    // The sources have reserved their room by now, so these slots follow it. With *offset at 13000
    // and three names, the base slot is at 13000, the members at 13032, 13064 and 13096 in the
    // order of the sorted names, and *offset ends at 13128.
    cache.baseOffset = *offset;
    *offset += kBusSlotBytes;
    // Drops the names of an earlier pass, whose offsets no longer hold.
    cache.memberOffsets.clear();
    for (const CString& name : names) {
        cache.memberOffsets.emplace(name, *offset);
        *offset += kBusSlotBytes;
    }
}

// The bus counterpart of R2L_Compile for one member: code of the sources first, then load, merge
// and store. It has no stamp, so each call emits code again.
void CConnectorIn::R2L_BusCompile(const CString& member, TriggerId passId, int stage, char* code, int* writePosition) {
    EachSource(m_links, [&](CLink&, CConnectorOut& source, std::size_t) {
        source.R2L_BusCompile(member, passId, stage, code, writePosition);
    });
    if (m_links.size() < 2) return;
    CBusMemberCache& cache = BusMemberCache();
    const auto found = cache.memberOffsets.find(member);
    const std::int32_t memberOffset = found == cache.memberOffsets.end() ? 0 : found->second;
    const ConnectorTypeId type = L2R_BusGetInputType(member, passId);
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        CConnectorOut* source = m_links[i]->GetSource();
        const std::int32_t sourceOffset = source ? source->R2L_BusGetOffset(member, passId) : 0;
        // Both sides have the member's type, so the snippets without conversion are picked: for
        // floats kind 10 for the first link, 20 for the others and 30 for the store.
        const auto unit = i == 0 ? GetConversionLoadCode(type, type, sourceOffset, cache.baseOffset)
                                 : GetConversionMergeCode(type, type, sourceOffset, cache.baseOffset);
        AppendStageCode(*unit, stage, code, writePosition);
    }
    AppendStageCode(*GetConversionStoreCode(type, memberOffset), stage, code, writePosition);
}

// Answers with the merged slot when this input laid one out for the member. A single link, or a
// name not in the cache, is answered by the source of the first link instead; no link or no source
// gives 0.
int CConnectorIn::R2L_BusGetOffset(const CString& member, TriggerId passId) {
    if (m_links.size() >= 2 && m_busMemberCache) {
        const auto found = m_busMemberCache->memberOffsets.find(member);
        if (found != m_busMemberCache->memberOffsets.end()) return found->second;
    }
    if (m_links.empty()) return 0;
    CConnectorOut* source = m_links[0]->GetSource();
    return source ? source->R2L_BusGetOffset(member, passId) : 0;
}

void CConnectorIn::R2L_BusInitData(const CString& member, TriggerId passId, CMonoSoundProcess* process) {
    if (m_links.size() >= 2) {
        CBusMemberCache& cache = BusMemberCache();
        // Only the latest pair of pass and member is remembered: member A twice in a row goes on
        // once, but A, B, A goes on three times.
        if (cache.lastPass == passId && cache.lastMember == member) return;
        cache.lastPass = passId;
        cache.lastMember = member;
    }
    EachSource(m_links, [&](CLink&, CConnectorOut& source, std::size_t) {
        source.R2L_BusInitData(member, passId, process);
    });
}

void CConnectorIn::R2L_BusInitSound(const CString& member, TriggerId passId, PolySectionContext* context) {
    EachSource(m_links, [&](CLink&, CConnectorOut& source, std::size_t) {
        source.R2L_BusInitSound(member, passId, context);
    });
}

// --- Outputs

void CConnectorOut::R2L_AllocateOffsets(TriggerId passId, int* offset) {
    if (!FirstVisit(m_allocationPass, passId) || !m_owner) return;
    // A value output gets a slot of its own, which R2L_InitData or WriteValueToData fills; for
    // other types the owner lays out the room.
    if (!IsValueOutputType(GetType())) {
        m_owner->R2L_AllocateOffsets(passId, offset, OwnerIndexArgument());
        return;
    }
    StreamValueBinding& binding = StreamBinding();
    binding.monoOffset = *offset;
    // A poly pass points both offsets at the same slot, while a mono pass leaves the polyOffset of
    // the last poly pass standing.
    if (IsPolyPass()) binding.polyOffset = *offset;
    *offset += kValueSlotBytes;
}

void CConnectorOut::R2L_Compile(TriggerId passId, int stage, char* code, int* writePosition) {
    if (static_cast<unsigned>(stage) >= m_compilePasses.size()) return;
    // An output feeding several inputs is reached once for each of them; the stamp keeps its owner
    // from emitting the stage again.
    if (!FirstVisit(m_compilePasses[static_cast<std::size_t>(stage)], passId)) return;
    CallIfPresent(m_owner, &CInst::R2L_Compile, passId, stage, code, writePosition, OwnerIndexArgument());
}

void CConnectorOut::R2L_InitData(TriggerId passId, CMonoSoundProcess* process) {
    if (!IsValueOutputType(GetType())) {
        CallIfPresent(m_owner, &CInst::R2L_InitData, passId, process, OwnerIndexArgument());
        return;
    }
    // Without a binding no slot was laid out, so there is nothing to fill.
    if (!m_streamBinding || !FirstVisit(m_streamBinding->passId, passId)) return;
    StreamValueBinding& binding = *m_streamBinding;
    binding.value = R2L_GetFloat(passId);
    // For the process already bound only the value kept in the binding is renewed. The listener
    // and the four lanes are dealt with when the process changes.
    if (binding.process == process) return;
    // A process that is still there keeps no listener the binding has left.
    if (binding.processCalls) binding.processCalls->RemoveRemoveListener(this);
    binding.process = process;
    binding.processCalls = process;
    if (!process) return;
    process->AddRemoveListener(this);
    process->GetDataAreaRecord().WriteFourLanes(binding.monoOffset, binding.value);
}

void CConnectorOut::R2L_InitSound(TriggerId passId, PolySectionContext* context) {
    if (!IsValueOutputType(GetType())) {
        CallIfPresent(m_owner, &CInst::R2L_InitSound, passId, context, OwnerIndexArgument());
        return;
    }
    StreamValueBinding& binding = StreamBinding();
    // Either stamp, that of the context or that of this pass, keeps the output from entering the
    // list twice.
    if (!context || binding.passId == static_cast<std::int32_t>(context->passId)) return;
    if (!FirstVisit(binding.passId, passId)) return;
    // No data area is written here: the output enlists itself, and its value reaches a slot when
    // WriteValueToData is called with an area.
    context->valueOutputs.push_back(this);
    binding.polyOwner = context->owner;
}

// The pointer carries no size, so the caller must pass an area laid out with the offset that poly
// selects, with 16 bytes of room there.
void CConnectorOut::WriteValueToData(std::uint8_t* dataArea, bool poly) {
    if (!m_streamBinding || !dataArea) return;
    const float value = m_streamBinding->value;
    std::uint8_t* slot = dataArea + (poly ? m_streamBinding->polyOffset : m_streamBinding->monoOffset);
    for (int lane = 0; lane < 4; ++lane) std::memcpy(slot + 4 * lane, &value, sizeof value);
}

void CConnectorOut::R2L_BusAllocateOffsets(const CString& member, TriggerId passId, int* offset) {
    // One stamp serves all members and is shared with R2L_AllocateOffsets, so only the first
    // request of a pass reaches the owner, whichever member it names.
    if (!FirstVisit(m_allocationPass, passId)) return;
    CallIfPresent(m_owner, &CInst::R2L_BusAllocateOffsets, member, passId, offset, OwnerIndexArgument());
}

void CConnectorOut::R2L_BusCompile(const CString& member, TriggerId passId, int stage, char* code,
                                   int* writePosition) {
    // Passed on without a stamp, since one pass may ask the same output for several members in
    // turn.
    CallIfPresent(m_owner, &CInst::R2L_BusCompile, member, passId, stage, code, writePosition, OwnerIndexArgument());
}

int CConnectorOut::R2L_BusGetOffset(const CString& member, TriggerId passId) {
    return CallIfPresent(m_owner, &CInst::R2L_BusGetOffset, member, passId, OwnerIndexArgument());
}

void CConnectorOut::R2L_BusInitData(const CString& member, TriggerId passId, CMonoSoundProcess* process) {
    CallIfPresent(m_owner, &CInst::R2L_BusInitData, member, passId, process, OwnerIndexArgument());
}

void CConnectorOut::R2L_BusInitSound(const CString& member, TriggerId passId, PolySectionContext* context) {
    CallIfPresent(m_owner, &CInst::R2L_BusInitSound, member, passId, context, OwnerIndexArgument());
}

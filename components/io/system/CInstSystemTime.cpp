/*
 * Takes one snapshot of the clock per trigger and then fires all eight outputs under one id, so
 * their values belong to the same moment.
 */
#include "components/io/system/CInstSystemTime.h"

#include "core/CConnectorOut.h"
#include "platform/mfc/CArchive.h"

namespace {

constexpr int kFieldCount = 8;

}  // namespace

CInstSystemTime::CInstSystemTime(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    // Gives pulls a time before the first trigger or load.
    m_clock(&m_time);
}

WORD* CInstSystemTime::Field(int index) {
    // This order serves the outputs and the archive alike, so changing it would misread stored
    // schematics. Index 2, for example, is the month.
    WORD* const fields[kFieldCount] = {&m_time.wDayOfWeek, &m_time.wDay,    &m_time.wMonth,  &m_time.wYear,
                                       &m_time.wHour,      &m_time.wMinute, &m_time.wSecond, &m_time.wMilliseconds};
    return index >= 0 && index < kFieldCount ? fields[index] : nullptr;
}

void CInstSystemTime::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 0 || id == m_sentId) return;
    TriggerId outgoing = id;
    // Set before the sends, so a trigger that comes back during them is recognised and cannot
    // loop.
    m_sentId = RefreshTriggerId(outgoing);
    m_clock(&m_time);
    for (int output = 0; output < kFieldCount; ++output)
        if (CConnectorOut* out = OutputAt(output)) out->Send(m_sentId);
}

std::int32_t CInstSystemTime::R2L_GetInt(TriggerId, WORD index) {
    const WORD* field = Field(index);
    return field ? *field : 0;
}

void CInstSystemTime::LoadData(CArchive& ar, std::int16_t) {
    for (int i = 0; i < kFieldCount; ++i) ar >> *Field(i);
}

void CInstSystemTime::SaveData(CArchive& ar) {
    for (int i = 0; i < kFieldCount; ++i) ar << *Field(i);
}

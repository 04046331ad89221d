// Reading the probe capture of the main sound process: the compiled code records the four lanes
// of one probed data location into a ring of 256 entries while the schematic is edited.
#include <cstring>

#include "core/CConnectorBase.h"
#include "core/IComponentEngine.h"
#include "platform/win32/Sync.h"
#include "streamcode/CMonoSoundProcess.h"
#include "streamcode/GlueSnippets.h"

namespace {

// Must agree with the mask of 255 by which the probe snippet wraps its index.
constexpr int kRingEntries = 256;
// The whole record up to the end of the ring of double entries.
constexpr std::int32_t kProbeRecordBytes = kDataProbeRing + kRingEntries * 32 - kDataProbeOffset;

// Fields are given as offsets in the data area, while record already points at kDataProbeOffset,
// hence the subtraction.
std::int32_t ReadField(const std::uint8_t* record, std::int32_t field) {
    std::int32_t value;
    std::memcpy(&value, record + (field - kDataProbeOffset), sizeof value);
    return value;
}

void WriteField(std::uint8_t* record, std::int32_t field, std::int32_t value) {
    std::memcpy(record + (field - kDataProbeOffset), &value, sizeof value);
}

template <typename T>
bool ReadProbeSamples(CConnectorBase& connector, T out[4][256], T minimum[4], T maximum[4]) {
    CInst* owner = connector.GetOwner();
    IComponentEngine* synth = owner ? owner->GetEngine() : nullptr;
    if (!synth) return false;
    // The audio thread writes the record while it runs the compiled code.
    CSingleLock lock(&synth->GetAudioMutex(), true);
    const bool isDouble = sizeof(T) == sizeof(double);
    const std::uint8_t* record = connector.GetProbeRecord(synth->GetMainSoundProcess(), isDouble);
    if (!record) return false;
    const std::int64_t writeIndex = ReadField(record, kDataProbeIndex);
    const std::uint8_t* ring = record + (kDataProbeRing - kDataProbeOffset);
    for (int k = 0; k < kRingEntries; ++k) {
        // The index names the newest entry, so the oldest one follows it: at index 5 the copy
        // begins with entry 6 and ends, at k = 255, with entry 5. An entry is 16 bytes for floats
        // and 32 for doubles.
        const std::uint8_t* entry = ring + ((writeIndex + 1 + k) % kRingEntries) * 4 * sizeof(T);
        for (int lane = 0; lane < 4; ++lane) std::memcpy(&out[lane][k], entry + lane * sizeof(T), sizeof(T));
    }
    if (minimum) std::memcpy(minimum, record + (kDataProbeMinimum - kDataProbeOffset), 4 * sizeof(T));
    if (maximum) std::memcpy(maximum, record + (kDataProbeMaximum - kDataProbeOffset), 4 * sizeof(T));
    return true;
}

}  // namespace

// Aims the probe as well as reading it. When the record is set to another offset or precision, it
// is set anew and null is returned; a later call succeeds once the compiled code has stored a
// sample and raised the index to 0 or more.
std::uint8_t* CConnectorBase::GetProbeRecord(CMonoSoundProcess* process, bool isDouble) {
    if (!process || !UsesSoundProcess(process, isDouble)) return nullptr;
    CProcessDataArea& area = process->GetDataAreaRecord();
    // Room for the ring of doubles is required for a float probe too, though that fills only half
    // of it.
    if (!area.Holds(kDataProbeOffset, kProbeRecordBytes)) return nullptr;
    const int offset = R2L_GetOffset(NextTriggerId());
    if (offset < 0 || offset >= area.GetSize()) return nullptr;
    std::uint8_t* record = area.GetBlock() + kDataProbeOffset;
    const std::int32_t kind = isDouble ? 1 : 0;
    if (ReadField(record, kDataProbeOffset) != offset || ReadField(record, kDataProbeIsDouble) != kind) {
        WriteField(record, kDataProbeOffset, offset);
        WriteField(record, kDataProbeIsDouble, kind);
        // At -1 the probe snippet takes its next sample as both minimum and maximum, so extremes
        // of the previous location do not carry over.
        WriteField(record, kDataProbeIndex, -1);
        return nullptr;
    }
    return ReadField(record, kDataProbeIndex) >= 0 ? record : nullptr;
}

bool CConnectorBase::GetProbeSamples(float out[4][256], float minimum[4], float maximum[4]) {
    return ReadProbeSamples(*this, out, minimum, maximum);
}

bool CConnectorBase::GetProbeSamplesDouble(double out[4][256], double minimum[4], double maximum[4]) {
    return ReadProbeSamples(*this, out, minimum, maximum);
}

/*
 * Reads a whole audio file into one owned buffer and offers it through a Mem value built on that
 * buffer, with its rate, channel and frame counts on further outputs. A load goes from path to
 * reader to samples, then optionally through a channel selection, and replaces the members only
 * when all of that has worked. Status changes are sent separately from the values. The old buffer
 * must outlive the value sends, as consumers may still hold the old Mem pointer.
 */
#include "components/midiaudio/CInstWaveLoad.h"

#include "components/midiaudio/CAbstractAudioFileReader.h"
#include "components/midiaudio/WaveFileReading.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CParsePath.h"
#include "platform/mfc/CArchive.h"

namespace {
enum Input { kPathIn = 0, kLoadIn = 1, kClearIn = 2, kChannelIn = 3 };
enum Status { kEmpty = 0, kLoading = 1, kLoaded = 2, kNoSamples = 3, kNotOpened = 4 };
}  // namespace

CInstWaveLoad::CInstWaveLoad(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

CInstWaveLoad::~CInstWaveLoad() = default;

std::int32_t CInstWaveLoad::R2L_GetInt(TriggerId, WORD index) {
    switch (index) {
    case 1: return m_sampleRate;
    case 2: return m_channels;
    // Frames are values divided by channels, so 88200 stereo values give 44100. With nothing
    // loaded the channel count is 0 and must not be divided by.
    case 3: return m_channels == 0 ? 0 : m_valueCount / m_channels;
    case 4: return m_status;
    default: return 0;
    }
}

MemData* CInstWaveLoad::R2L_GetMem(TriggerId, WORD) { return m_mem.get(); }

void CInstWaveLoad::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == kLoadIn) LoadFromPath(id);
    else if (index == kClearIn) Clear(id);
}

void CInstWaveLoad::SendStatus(std::int32_t status) {
    // Stored before the send, so a consumer that pulls in response already reads the new status.
    m_status = status;
    if (CConnectorOut* output = OutputAt(4)) output->Send(NextTriggerId());
}

void CInstWaveLoad::SendValueOutputs(TriggerId id) {
    for (int i = 0; i < 4; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(id);
}

void CInstWaveLoad::LoadFromPath(TriggerId id) {
    CConnectorIn* pathInput = InputAt(kPathIn);
    const CString path = ResolveSchematicPath(GetSynth(), pathInput ? pathInput->R2L_GetString(id) : CString());
    std::unique_ptr<AudioFile::CAbstractAudioFileReader> reader = CreateAudioFileReader(path);
    if (!reader) {
        SendStatus(kNotOpened);
        return;
    }
    SendStatus(kLoading);
    WaveFileSamples samples = ReadWholeFile(*reader);
    if (!samples.buffer) {
        SendStatus(kNoSamples);
        return;
    }
    CConnectorIn* channelInput = InputAt(kChannelIn);
    const std::int32_t selector = channelInput ? channelInput->R2L_GetInt(id) : 0;
    // Selector 0, or one above the channel count, keeps all channels: 3 on a stereo file leaves
    // both. A mono file ignores the selector.
    if (samples.channels > 1 && selector != 0 && selector <= samples.channels) {
        if (!SelectChannel(samples, selector)) {
            SendStatus(kNoSamples);
            return;
        }
    }
    // Build, store, send, and only then let the old value go.
    auto mem = std::make_unique<MemData>(samples.buffer.get(), ByteLengthOf(samples.valueCount), samples.channels);
    SampleBuffer oldBuffer = std::move(m_buffer);
    std::unique_ptr<MemData> oldMem = std::move(m_mem);
    m_buffer = std::move(samples.buffer);
    m_mem = std::move(mem);
    m_sampleRate = samples.sampleRate;
    m_channels = samples.channels;
    m_valueCount = samples.valueCount;
    SendValueOutputs(id);
    // The Mem value goes before the buffer it was built on.
    oldMem.reset();
    oldBuffer.reset();
    SendStatus(kLoaded);
}

// The members are emptied first, so consumers pull null and zeros during the sends. The locals
// free the old samples on return.
void CInstWaveLoad::Clear(TriggerId id) {
    SampleBuffer oldBuffer = std::move(m_buffer);
    std::unique_ptr<MemData> oldMem = std::move(m_mem);
    m_sampleRate = 0;
    m_channels = 0;
    m_valueCount = 0;
    SendValueOutputs(id);
    SendStatus(kEmpty);
}

void CInstWaveLoad::OnLoaded() {
    CInst::OnLoaded();
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}

void CInstWaveLoad::LoadData(CArchive& ar, std::int16_t) {
    std::int32_t rate = 0, channels = 0, count = 0;
    ar >> rate >> channels >> count;
    // Read before any member changes, so an exception from the archive leaves the present value
    // whole.
    SampleBuffer buffer = ReadStoredSamples(ar, count);
    // Dropped first because it refers to the buffer that the next line replaces.
    m_mem.reset();
    m_buffer = std::move(buffer);
    m_sampleRate = rate;
    m_channels = channels;
    if (m_buffer) {
        m_valueCount = count;
        m_mem = std::make_unique<MemData>(m_buffer.get(), ByteLengthOf(count), channels);
        m_status = kLoaded;
    } else {
        m_valueCount = 0;
        m_status = kEmpty;
    }
}

// Rate and channels come first, then the samples with their count, in the order LoadData expects.
// An empty value is written with a count of 0.
void CInstWaveLoad::SaveData(CArchive& ar) {
    ar << m_sampleRate << m_channels;
    WriteStoredSamples(ar, m_buffer ? m_buffer.get() : nullptr, m_buffer ? m_valueCount : 0);
}

/*
 * Counts pulses on two channels and reports their frequency, total time and total count. A count
 * callback or a reset leads to PostCountReport, which posts one event per output; HandleSyncEvent
 * stores the totals and fires the outputs. Pulls of the totals read those stored values, while a
 * pull of the frequency asks the library anew. Inputs and outputs are numbered in groups per
 * channel, so channel and meaning are found by division and remainder.
 */
#include "components/io/devices/phidgets/CInstPhidgetsFreqCtr.h"

#include "core/CConnectorIn.h"
#include "core/threads/SyncEvent.h"

namespace {

constexpr WORD kInputsPerChannel = 4;
constexpr WORD kOutputsPerChannel = 3;

}  // namespace

CInstPhidgetsFreqCtr::CInstPhidgetsFreqCtr(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPhidgets(typeId, synth, parent, x, y) {}

CInstPhidgetsFreqCtr::~CInstPhidgetsFreqCtr() { ForgetSelf(); }

void CInstPhidgetsFreqCtr::CreateDeviceHandle() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) library->CPhidgetFrequencyCounter_create(&m_handle);
}

void CInstPhidgetsFreqCtr::RegisterHandlers() {
    if (const Phidget21Functions* library = GetPhidget21Functions())
        library->CPhidgetFrequencyCounter_set_OnCount_Handler(m_handle, &CountHandler, HandlerUser());
    CInstPhidgets::RegisterHandlers();
}

int CInstPhidgetsFreqCtr::CountHandler(PhidgetHandle, void* user, int channel, int time, int counts) {
    WithComponent<CInstPhidgetsFreqCtr>(user, [=](CInstPhidgetsFreqCtr& counter) { counter.OnCount(channel, time, counts); });
    return 0;
}

bool CInstPhidgetsFreqCtr::AcceptDeviceId(int deviceId) { return deviceId == 53; }

// Moves the values 0, 1 and 2 up to the codes 1, 2 and 3 and limits the rest: -5 gives 1, 7 gives
// 3.
int CInstPhidgetsFreqCtr::FilterCodeFor(std::int32_t value) { return value <= 0 ? 1 : value == 1 ? 2 : 3; }

// Used by the count callback on the library's thread and by the reset input, so it posts events
// and leaves the stored totals alone. The caller supplies the frequency because a reset reports 0
// instead of asking.
void CInstPhidgetsFreqCtr::PostCountReport(const Phidget21Functions& library, int channel, double frequency) {
    if (channel < 0 || channel >= kChannels) return;
    long long count = 0, time = 0;
    library.CPhidgetFrequencyCounter_getTotalCount(m_handle, channel, &count);
    library.CPhidgetFrequencyCounter_getTotalTime(m_handle, channel, &time);
    // Channel 0 uses tags 1 to 3, channel 1 tags 4 to 6.
    const int first = kOutputsPerChannel * channel + 1;
    // The totals are 64-bit; their low 32 bits go on.
    PostSyncEvent(std::make_unique<SyncEventFloat>(static_cast<float>(frequency), first));
    // Going through the unsigned type keeps the bits, so a total of 2147483648 shows as
    // -2147483648 and 4294967301 as 5.
    PostSyncEvent(std::make_unique<SyncEventInt>(static_cast<std::int32_t>(static_cast<std::uint32_t>(time)), first + 1));
    PostSyncEvent(std::make_unique<SyncEventInt>(static_cast<std::int32_t>(static_cast<std::uint32_t>(count)), first + 2));
}

// The time and counts of this one report are ignored, as the outputs show totals. The frequency
// stays 0 if the library gives none.
void CInstPhidgetsFreqCtr::OnCount(int channel, int, int) {
    const Phidget21Functions* library = GetPhidget21Functions();
    if (!library) return;
    double frequency = 0;
    library->CPhidgetFrequencyCounter_getFrequency(m_handle, channel, &frequency);
    PostCountReport(*library, channel, frequency);
}

std::int32_t CInstPhidgetsFreqCtr::R2L_GetInt(TriggerId, WORD index) {
    if (index < 1 || index > kOutputsPerChannel * kChannels) return 0;
    // Output 5 gives channel (5 - 1) / 3 = 1 and remainder 1, the total time. Remainder 0 is the
    // frequency, which R2L_GetFloat answers.
    const int channel = (index - 1) / kOutputsPerChannel;
    switch ((index - 1) % kOutputsPerChannel) {
    case 1: return m_totalTimes[channel];
    case 2: return m_totalCounts[channel];
    default: return 0;
    }
}

float CInstPhidgetsFreqCtr::R2L_GetFloat(TriggerId, WORD index) {
    if (index < 1 || index > kOutputsPerChannel * kChannels || (index - 1) % kOutputsPerChannel != 0) return 0;
    // Read from the device at the pull; a failed read answers 0.
    double frequency = 0;
    // A handle is enough here; unlike the inputs, a pull does not ask whether the device is
    // attached.
    if (m_handle)
        if (const Phidget21Functions* library = Library())
            library->CPhidgetFrequencyCounter_getFrequency(m_handle, (index - 1) / kOutputsPerChannel, &frequency);
    return static_cast<float>(frequency);
}

void CInstPhidgetsFreqCtr::L2R_TriggerId(TriggerId id, WORD index) {
    if (index < kFirstDeviceIn) {
        CInstPhidgets::L2R_TriggerId(id, index);
        return;
    }
    if (index >= kFirstDeviceIn + kInputsPerChannel * kChannels || !GetSynth() || !IsAttached()) return;
    const Phidget21Functions* library = Library();
    if (!library) return;
    // Input 8 gives channel (8 - 2) / 4 = 1 and remainder 2, the timeout of the second channel.
    const int channel = (index - kFirstDeviceIn) / kInputsPerChannel;
    CConnectorIn* input = InputAt(index);
    switch ((index - kFirstDeviceIn) % kInputsPerChannel) {
    case 0:
        library->CPhidgetFrequencyCounter_setEnabled(m_handle, channel, input->R2L_GetBoolean(id));
        break;
    case 1:
        library->CPhidgetFrequencyCounter_setFilter(m_handle, channel, FilterCodeFor(input->R2L_GetInt(id)));
        break;
    case 2:
        library->CPhidgetFrequencyCounter_setTimeout(m_handle, channel,
                                                     IsLinked(index) ? input->R2L_GetInt(id) : kUnlinkedTimeout);
        break;
    // The reset input's value is not read; the trigger alone resets, whether it carries true or
    // false.
    default:
        library->CPhidgetFrequencyCounter_reset(m_handle, channel);
        // Comes after the reset, so the totals it reads are the new ones.
        PostCountReport(*library, channel, 0);
        break;
    }
}

void CInstPhidgetsFreqCtr::HandleSyncEvent(SyncEvent* event) {
    const std::int32_t tag = event->tag;
    if (tag < 1 || tag > kOutputsPerChannel * kChannels) {
        CInstPhidgets::HandleSyncEvent(event);
        return;
    }
    const int channel = (tag - 1) / kOutputsPerChannel;
    // Tag 6 gives channel 1 and kind 2, the total count.
    const int kind = (tag - 1) % kOutputsPerChannel;
    if (kind == 0 && event->GetFloat())
        m_frequencies[channel] = *event->GetFloat();
    else if (kind == 1 && event->GetInt())
        m_totalTimes[channel] = *event->GetInt();
    else if (kind == 2 && event->GetInt())
        m_totalCounts[channel] = *event->GetInt();
    else
        return;
    // Reached when the payload has the type its kind needs; an event with another payload is
    // dropped without firing.
    Fire(static_cast<WORD>(tag));
}

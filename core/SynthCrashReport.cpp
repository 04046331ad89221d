// The report of a fault inside the stream code: a heading and the listing around the fault,
// published once through the audio output selectors.
#include <algorithm>
#include <cstdint>

#include "asm/CodeFaultRecord.h"
#include "asm/CodeListing.h"
#include "core/CConnectorOut.h"
#include "core/CSynth.h"
#include "core/SynthCrashReport.h"
#include "core/IStandaloneAudio.h"
#include "core/ProcessGlobals.h"

namespace {

constexpr std::int32_t kBytesListedBeforeFault = 100;
constexpr std::int32_t kLinesBeforeFault = 400;
constexpr std::int32_t kLinesFromFault = 60;

}  // namespace

void SynthCrashReport::ReportStreamCodeCrash() {
    // A text still standing means the fault has been reported; ClearCrashText opens the way for
    // the next report.
    if (!m_crashText.IsEmpty()) return;
    m_synth.AudioDevices().StopDirectSound(true);
    m_synth.AudioDevices().StopAsio(true);
    CodeFaultRecord fault{};
    {
        // The record is copied under the lock, so the listing below works on the copy after the
        // lock is released.
        CSingleLock audio(&AudioMutex, true);
        if (const CodeFaultRecord* record = GetCodeFaultRecord()) fault = *record;
    }
    // Leaves the text empty, so a later call can still report.
    if (!fault.faultAddress) return;
    // The text is the system's own, misspelling included.
    m_crashText = "Stream assmembler code caused a crash\r\n";
    const auto* code = static_cast<const std::uint8_t*>(fault.codeStart);
    const auto start = reinterpret_cast<std::uintptr_t>(code);
    const auto address = reinterpret_cast<std::uintptr_t>(fault.faultAddress);
    // Outside the code's range the report consists of the heading alone.
    if (code && fault.codeLength > 0 && address >= start &&
        address - start < static_cast<std::uintptr_t>(fault.codeLength)) {
        // Offset of the fault in the code. At 250 the first listing runs from 150 up to 250 and
        // the second starts at 250; at 40 the first starts at 0, and at 0 it is left out.
        const auto k = static_cast<std::int32_t>(address - start);
        if (k > 0) m_crashText += DisassembleCode(code, k, std::max(0, k - kBytesListedBeforeFault), kLinesBeforeFault);
        m_crashText += ">>>  ";
        m_crashText += DisassembleCode(code, fault.codeLength, k, kLinesFromFault);
    }
    for (CInst* selector : {m_directSoundOutputSelector, m_asioOutputSelector}) {
        if (!selector) continue;
        const TriggerId id = m_synth.NextTriggerId();
        if (auto* output = dynamic_cast<CConnectorOut*>(selector->GetOutputForLink(0))) output->Send(id);
    }
}

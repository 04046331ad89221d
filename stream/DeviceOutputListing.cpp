/*
 * Builds the listing as plain text from whichever source applies first: crash text, the no-device
 * message, or the input offsets followed by the disassembly of both code buffers.
 */
#include "stream/DeviceOutputListing.h"

#include "asm/CodeListing.h"
#include "core/CConnectorIn.h"
#include "core/IComponentEngine.h"
#include "core/SynthCrashReport.h"
#include "streamcode/IAudioOutputProcessing.h"

namespace {
constexpr std::int32_t kListedLines = 400;
}  // namespace

CString DeviceOutputListing(CInst& owner, IAudioOutputProcessing& processing, bool deviceSelected, TriggerId id) {
    if (IComponentEngine* synth = owner.GetEngine(); synth && !synth->CrashReport().GetCrashText().IsEmpty()) return synth->CrashReport().GetCrashText();
    if (!deviceSelected) return "No audio code compiled";
    CString text;
    for (std::size_t k = 0; k < owner.GetInputCount(); ++k) {
        auto* input = static_cast<CConnectorIn*>(owner.GetInputConnector(static_cast<int>(k)));
        CString line;
        // An empty connector slot still gets its line, with offset 0, so the printed numbers keep
        // matching the input indexes.
        line.Format("in%d=%d\r\n", static_cast<int>(k), input ? input->R2L_GetOffset(id) : 0);
        text += line;
    }
    text += "\r\n***** Init ***** \r\n";
    // Without a code buffer the heading stands alone.
    if (processing.GetInitCode())
        text += DisassembleCode(processing.GetInitCode(), processing.GetInitCodeSize(), 0, kListedLines);
    text += "\r\n***** Sample Rate ***** \r\n";
    if (processing.GetSampleCode())
        text += DisassembleCode(processing.GetSampleCode(), processing.GetSampleCodeSize(), 0, kListedLines);
    return text;
}

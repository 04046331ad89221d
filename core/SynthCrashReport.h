#pragma once
// The engine's part that reports a fault inside the stream code: once, until a device start
// clears the text, with a heading and the listing around the fault, published through the audio
// output selectors (DirectSound first). GUI thread.
#include "platform/mfc/CString.h"

class CInst;
class CSynth;

class SynthCrashReport {
public:
    explicit SynthCrashReport(CSynth& synth) : m_synth(synth) {}
    SynthCrashReport(const SynthCrashReport&) = delete;
    SynthCrashReport& operator=(const SynthCrashReport&) = delete;

    // Stops the devices, writes the text and sends each selector's output 0 a fresh trigger.
    void ReportStreamCodeCrash();
    void ClearCrashText() { m_crashText.Empty(); }
    const CString& GetCrashText() const { return m_crashText; }
    // The stand-alone audio part sets them as the output selectors register.
    void SetCrashReportSelectors(CInst* directSoundOutput, CInst* asioOutput) {
        m_directSoundOutputSelector = directSoundOutput;
        m_asioOutputSelector = asioOutput;
    }

private:
    CSynth& m_synth;
    CString m_crashText;
    CInst* m_directSoundOutputSelector = nullptr;
    CInst* m_asioOutputSelector = nullptr;
};

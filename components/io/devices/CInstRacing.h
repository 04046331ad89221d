#pragma once
// Brings the racing simulator's live telemetry into the schematic: while input 0 is true a reader
// thread waits for samples (16 ms at a time), turns the newest into the text of a Ruby hash
// literal and hands it to the GUI thread, where output 1 shows it and output 0 turns true. The
// reader ends by itself when the simulator goes (tag 3). Type 1090.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/threads/CSyncInst.h"

class CRacingTelemetryReader;
class CWorkerThread;

class CInstRacing : public CSyncInst {
public:
    static constexpr std::int16_t kTypeId = 1090;
    static constexpr std::int32_t kSampleTag = 2;
    static constexpr std::int32_t kGoneTag = 3;

    CInstRacing(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstRacing() override;

    // Test hook: the reader's names and clock, set before a start.
    void SetTelemetry(std::string mapping, std::string event, std::function<double()> clock = {});

    void Stop() override;
    bool TriggersOnLinkChange(WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

    bool IsReaderRunning() const;

private:
    void StartReader();
    void StopReader();
    void Fire(WORD output, TriggerId id);

    bool m_running = false;
    CString m_text;
    std::shared_ptr<CRacingTelemetryReader> m_reader;
    std::unique_ptr<CWorkerThread> m_worker;
};

/*
 * Runs a worker thread that reads telemetry samples and passes them as sync events to
 * HandleSyncEvent, which updates the members and fires the outputs. The worker touches only the
 * shared reader and its own buffer, while m_text, m_running and m_worker belong to the event and
 * trigger side. A true run input starts the thread. It ends through StopReader, or by itself once
 * the reader reports that the connection is gone.
 */
#include "components/io/devices/CInstRacing.h"

#include <utility>
#include <vector>

#include "components/io/devices/CRacingTelemetryReader.h"
#include "components/io/devices/RacingSampleText.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/threads/CWorkerThread.h"
#include "core/threads/SyncEvent.h"

namespace {

constexpr WORD kRunIn = 0;
constexpr WORD kRunningOut = 0;
constexpr WORD kTextOut = 1;
constexpr int kWaitMs = 16;

}  // namespace

CInstRacing::CInstRacing(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CSyncInst(typeId, synth, parent, x, y), m_reader(std::make_shared<CRacingTelemetryReader>()) {}

CInstRacing::~CInstRacing() { StopReader(); }

void CInstRacing::SetTelemetry(std::string mapping, std::string event, std::function<double()> clock) {
    m_reader->SetNames(std::move(mapping), std::move(event));
    // An empty clock leaves the reader's present one in place.
    if (clock) m_reader->SetClock(std::move(clock));
}

void CInstRacing::Fire(WORD output, TriggerId id) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

// A worker object can outlive its thread's work: after the simulator goes, m_worker stays set
// until StopReader runs, so both conditions are needed.
bool CInstRacing::IsReaderRunning() const { return m_worker && !m_worker->HasEnded(); }

void CInstRacing::StartReader() {
    m_worker = std::make_unique<CWorkerThread>("CInstRacing");
    // The thread holds its own share of the reader. It also posts through this, so the component
    // must not be destroyed while the thread runs; the destructor calls StopReader for that.
    std::shared_ptr<CRacingTelemetryReader> reader = m_reader;
    m_worker->Start([this, reader](std::stop_token token) {
        std::vector<std::uint8_t> buffer;
        bool first = true;
        while (!token.stop_requested()) {
            if (reader->WaitForData(kWaitMs, &buffer)) {
                const std::size_t length = reader->SampleLength();
                std::string text;
                // If the sample length grows from 100 to 120, say, the old buffer no longer
                // matches, is resized to 120 zero bytes, and that pass posts nothing. The next
                // pass that finds 120 bytes makes the text.
                if (!buffer.empty() && buffer.size() == length) {
                    text = RacingTelemetry::SampleText(reader->Header(), buffer);
                } else {
                    // A new layout: this pass only sizes the buffer; the first one after a start
                    // still tells the component that samples arrive.
                    buffer.assign(length, 0);
                    if (!first) continue;
                }
                first = false;
                if (token.stop_requested()) break;
                PostSyncEvent(std::make_unique<SyncEventString>(CString(text.c_str()), kSampleTag));
            } else if (!reader->IsConnected()) {
                reader->Unmap();
                if (!token.stop_requested()) PostSyncEvent(std::make_unique<SyncEventBool>(false, kGoneTag));
                return;
            }
        }
        reader->Unmap();
    });
}

void CInstRacing::StopReader() {
    if (m_worker) {
        m_worker->Stop();
        m_worker.reset();
    }
    // The flag is cleared before firing so that a receiver reading output 0 gets false. A second
    // call finds it already false and fires nothing.
    if (m_running) {
        m_running = false;
        Fire(kRunningOut, NextTriggerId());
    }
}

void CInstRacing::Stop() {
    CSyncInst::Stop();
    StopReader();
}

bool CInstRacing::TriggersOnLinkChange(WORD) { return false; }

bool CInstRacing::R2L_GetBoolean(TriggerId, WORD index) { return index == kRunningOut && m_running; }

CString CInstRacing::R2L_GetString(TriggerId, WORD index) { return index == kTextOut ? m_text : CString(); }

void CInstRacing::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != kRunIn) return;
    CConnectorIn* input = InputAt(kRunIn);
    const bool run = input && input->R2L_GetBoolean(id);
    if (!m_running) {
        // m_running turns true only with the first sample, so the thread itself is checked too;
        // otherwise a second true trigger before that sample would start another reader.
        if (run && !IsReaderRunning()) {
            if (m_worker) m_worker->Stop();  // a reader that ended by itself
            StartReader();
        }
    } else if (!run) {
        StopReader();
    }
}

void CInstRacing::HandleSyncEvent(SyncEvent* event) {
    if (event->tag == kSampleTag) {
        if (!m_worker) return;  // queued before a stop
        const TriggerId id = NextTriggerId();
        // The first sample after a start switches output 0 on, under the same trigger id as the
        // text that follows.
        if (!m_running) {
            m_running = true;
            Fire(kRunningOut, id);
        }
        if (CString* text = event->GetString()) m_text = *text;
        Fire(kTextOut, id);
    } else if (event->tag == kGoneTag) {
        StopReader();
    }
}

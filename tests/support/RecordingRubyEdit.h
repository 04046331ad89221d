/*
 * A call from the interpreter host or a Ruby event becomes one text in m_calls, and no Ruby code
 * runs for it here. Methods that must answer give a fixed or echoed value, while PostEvent also
 * passes its event on to the host. m_mutex guards the texts and the off flag, so calls may arrive
 * on the Ruby thread while a test reads copies through Calls and IsOff. The constructor marks the
 * component alive and the destructor takes the mark back.
 */
#pragma once
// A Ruby code component (type 1110) that records what the interpreter host and the Ruby events ask
// of it, in order, as texts ("SetOutputValue 2", "ReleasePendingOutput 7", "post SetOutValue"...),
// and posts to the host it is given. Plain CInst otherwise, with connectors added by hand.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CInst.h"
#include "core/CTimedEventBase.h"
#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyEventArg.h"
#include "ruby/RubyInterpreterHost.h"

namespace qm::test {

class RecordingRubyEdit : public CInst, public IRubyEditComponent {
public:
    // The host is not owned and may be null; PostEvent then returns false.
    RecordingRubyEdit(RubyInterpreterHost* host, CSynth* synth = nullptr, CInstCustom* parent = nullptr)
        : CInst(IRubyEditComponent::kTypeId, synth, parent, 0, 0), m_host(host) {
        // The type's symbol gave it connectors; the tests add their own.
        m_inputs.clear();
        m_outputs.clear();
        MarkRubyEditAlive(*this, true);
    }
    // Runs before any member or base is destroyed, so the mark is gone while the component is
    // still whole.
    ~RecordingRubyEdit() override { MarkRubyEditAlive(*this, false); }

    void AddInput(ConnectorTypeId type) {
        // The size before the push is the new connector's index, so the first gets 0 and the
        // second 1.
        m_inputs.push_back(std::make_unique<CConnectorIn>(this, static_cast<int>(m_inputs.size()), 0, 0));
        m_inputs.back()->SetType(type);
    }
    void AddOutput(ConnectorTypeId type) {
        m_outputs.push_back(std::make_unique<CConnectorOut>(this, static_cast<int>(m_outputs.size()), 0, 0));
        m_outputs.back()->SetType(type);
    }
    CConnectorOut& Out(int index) { return *m_outputs[static_cast<std::size_t>(index)]; }
    CConnectorIn& In(int index) { return *m_inputs[static_cast<std::size_t>(index)]; }

    std::vector<std::string> Calls() const {
        std::lock_guard lock(m_mutex);
        // A copy, so the caller can compare it after the lock is released.
        return m_calls;
    }
    bool IsOff() const {
        std::lock_guard lock(m_mutex);
        return m_off;
    }
    void Note(const std::string& call) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(call);
    }

    bool PostEvent(std::unique_ptr<CTimedEventBase> event) override {
        // Noted first, because the event is moved away on the next line and its kind can no longer
        // be read.
        Note("post " + std::string(event->GetKindName().View()));
        return m_host ? m_host->PostEvent(std::move(event)) : false;
    }
    void SetInterpreterOff(bool off, bool showError) override {
        // Locks and pushes directly, since Note would lock the same non-recursive mutex again. Off
        // without showing an error gives "SetInterpreterOff 10".
        std::lock_guard lock(m_mutex);
        m_off = off;
        m_calls.push_back(std::string("SetInterpreterOff ") + (off ? "1" : "0") + (showError ? "1" : "0"));
    }
    void CompileRubyCode(bool runInit, bool systemModule) override {
        Note("CompileRubyCode " + std::to_string(runInit) + std::to_string(systemModule));
    }
    void SetInputValue(std::int32_t input, const RubyEventArg& value) override {
        Note("SetInputValue " + std::to_string(input) + " " + std::to_string(value.code));
    }
    void SetOutputValue(std::int32_t output, RubyValue value) override {
        Note("SetOutputValue " + std::to_string(output) + " " + std::to_string(value));
    }
    RubyValue GetPendingOutput(std::int32_t pendingId) override {
        Note("GetPendingOutput " + std::to_string(pendingId));
        // Echoes the id, so pending output 7 answers with the Ruby integer 7.
        return RubyFixnum(pendingId);
    }
    void ReleasePendingOutput(std::int32_t pendingId) override {
        // The suffix lets a test check on which thread the release ran.
        Note("ReleasePendingOutput " + std::to_string(pendingId) + (IsOnRubyThread() ? " on ruby thread" : ""));
    }
    void RunDraw(std::int32_t viewInput, const CString& name) override {
        Note("RunDraw " + std::to_string(viewInput) + " " + std::string(name.View()));
    }
    void CallMethod(RubyEventArg* result, const CString& name, std::int32_t count, const RubyEventArg*) override {
        Note("CallMethod " + std::string(name.View()) + " " + std::to_string(count));
        // A caller that wants no result may pass null.
        if (result) result->code = 2;
    }
    void CallScheduledMethod(const CString& name, RubyValue args) override {
        Note("CallScheduledMethod " + std::string(name.View()) + " " + std::to_string(args));
    }
    void LoadOrSaveState(std::uint8_t**, std::int32_t*, bool load) override {
        Note("LoadOrSaveState " + std::to_string(load));
    }
    void ParseText(const CString& text, RubyColouredLines*) override { Note("ParseText " + std::string(text.View())); }
    void SetupGlobalVariables() override { Note("SetupGlobalVariables"); }
    void SetupInputVariables() override { Note("SetupInputVariables"); }
    void ReleaseRubyValues() override { Note("ReleaseRubyValues"); }

    void T_Event(CTimedEventBase* event, WORD index) override {
        Note("T_Event " + std::string(event->GetKindName().View()) + " " + std::to_string(index));
    }

private:
    RubyInterpreterHost* m_host;
    // Mutable, so the const readers Calls and IsOff can lock it.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    bool m_off = false;
};

}  // namespace qm::test

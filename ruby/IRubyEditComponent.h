#pragma once
// What the interpreter host and the Ruby timed events ask of a Ruby code component (type 1110):
// the component's side of posting, switching its interpreter off, and the work the events do on
// the interpreter thread. Everything but PostEvent and SetInterpreterOff runs on the interpreter
// thread only.
#include <cstdint>
#include <memory>

#include "ruby/RubyValue.h"

class CInst;
class CString;
class CTimedEventBase;
struct RubyColouredLines;  // the code editor's coloured-line list
struct RubyEventArg;

class IRubyEditComponent {
public:
    static constexpr std::int16_t kTypeId = 1110;

    // Drops what may not run while the component's interpreter is off, else posts to the host.
    virtual bool PostEvent(std::unique_ptr<CTimedEventBase> event) = 0;
    virtual void SetInterpreterOff(bool off, bool showError) = 0;

    virtual void CompileRubyCode(bool runInit, bool systemModule) = 0;
    virtual void SetInputValue(std::int32_t input, const RubyEventArg& value) = 0;
    virtual void SetOutputValue(std::int32_t output, RubyValue value) = 0;
    virtual RubyValue GetPendingOutput(std::int32_t pendingId) = 0;
    virtual void ReleasePendingOutput(std::int32_t pendingId) = 0;
    virtual void RunDraw(std::int32_t viewInput, const CString& viewInputName) = 0;
    // A null result asks for none.
    virtual void CallMethod(RubyEventArg* result, const CString& name, std::int32_t count,
                            const RubyEventArg* args) = 0;
    virtual void CallScheduledMethod(const CString& name, RubyValue args) = 0;
    virtual void LoadOrSaveState(std::uint8_t** data, std::int32_t* length, bool load) = 0;
    virtual void ParseText(const CString& text, RubyColouredLines* lines) = 0;
    virtual void SetupGlobalVariables() = 0;
    virtual void SetupInputVariables() = 0;
    virtual void ReleaseRubyValues() = 0;
    // At the end of a run an input's trigger waits for: what the run sent may be stored here
    // already, so that the trigger sends it on without handing over again.
    virtual void StoreCollectedOutputs() {}

protected:
    ~IRubyEditComponent() = default;
};

// The component as a Ruby code component; null for any other component and for null.
IRubyEditComponent* AsRubyEdit(CInst* component);

// A Ruby code component says while it lives: events freed after it (an engine deleted with
// events of its Ruby components still queued) must not reach for it.
void MarkRubyEditAlive(CInst& component, bool alive);
// The component's ReleasePendingOutput, while it lives; its deletion waits for the call to end.
void ReleasePendingOutputOf(CInst* component, std::int32_t pendingId);

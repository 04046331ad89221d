#pragma once
// The Ruby code component (type 1110): user Ruby code stored with the component, user connectors
// whose values reach Ruby as timed events on the interpreter thread, and the component's Ruby
// object, @ins and @outs.
//
// Removal is C++'s: the interpreter host's cleanup (RubyEditRemoval.h) takes a removed component,
// lets the interpreter thread release its Ruby values, and deletes it there once its Ruby object
// no longer points at it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "codeedit/CMultiLineStateData.h"
#include "codeedit/IEmbeddedEditor.h"
#include "core/CInst.h"
#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyEventArg.h"
#include "ruby/RubyValue.h"

class CInstRubyEdit : public CInst, public IEmbeddedEditor, public IRubyEditComponent {
public:
    static constexpr std::int16_t kTypeId = IRubyEditComponent::kTypeId;
    // The record written; earlier ones are read as their version says.
    static constexpr std::int16_t kRecordVersion = 160;
    // Connectors a record may carry, inputs and outputs together.
    static constexpr std::int32_t kMaxStoredConnectors = 1000;
    static constexpr float kNewBodyWidth = 40.0f;
    static constexpr float kNewBodyHeight = 25.0f;

    CInstRubyEdit(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstRubyEdit() override;

    // The selectable connector types, in menu order.
    static const std::vector<ConnectorTypeId>& SelectableTypes();
    // The per-user "Snippets/{default}.txt", read once per process; empty when it cannot be read.
    static CString GetDefaultCode();

    // --- CInst
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void DetachLinks() override;
    void ReattachLinks() override;
    void Stop() override;
    void Start() override;
    bool HasError() override;
    bool HasUserConnectors() override { return true; }
    bool CanSetInputType(WORD) override { return true; }
    bool CanSetOutputType(WORD) override { return true; }
    std::vector<ConnectorTypeId> GetAllowedInputTypes(WORD) override { return SelectableTypes(); }
    std::vector<ConnectorTypeId> GetAllowedOutputTypes(WORD) override { return SelectableTypes(); }
    void SetInputType(int i, ConnectorTypeId type) override;
    void OnInputDeleted(WORD index) override;
    void OnInputInserted(WORD index) override;
    void OnInputMoved(WORD index, bool up) override;
    void OnOutputDeleted(WORD index) override;
    void OnOutputInserted(WORD index) override;
    void OnOutputMoved(WORD index, bool up) override;
    void Resize(float width, float height) override;
    bool IsResizable() override { return true; }
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
    void T_Event(CTimedEventBase* event, WORD index) override;

    // --- IEmbeddedEditor (the editor body comes with the code editor)
    float GetFontSize() override { return 12.0f; }
    void OnCodeChanged() override {}
    int OnEditEnd(const CMultiLineStateData&, const CMultiLineStateData&) override { return 0; }

    // --- Posting
    // Drops what may not run while the interpreter is off; keeps the error text, its source and
    // the parent's error mark in step with the run.
    bool PostEvent(std::unique_ptr<CTimedEventBase> event) override;
    bool PostRunRuby(bool runInit);
    bool PostEventMethod(std::int16_t input, const RubyEventArg& value, double time);
    void SetInterpreterOff(bool off, bool showError) override;
    bool IsInterpreterOff() const { return m_interpreterOff.load(); }

    // --- Texts, under the text lock
    void SetErrorText(const CString& text, std::int32_t line);
    CString GetErrorText() const;
    std::int32_t GetErrorLine() const;
    CString GetErrorSource() const;
    void ClearErrors();

    const CMultiLineStateData& GetCodeState() const { return m_code; }
    void SetCodeText(const CString& text);
    float GetBodyWidth() const { return m_bodyWidth; }
    float GetBodyHeight() const { return m_bodyHeight; }

    // --- Removal
    // Deletes every connector, has the interpreter thread release the Ruby values, then sets the
    // deleted flag.
    void CleanupForDelete();
    bool IsDeleted() const { return m_deleted.load(); }
    // True once no Ruby object points at the component any more: it never had one, the collector
    // freed it, or ReleaseRubyValues cut it loose.
    bool IsFreeOfRuby() const { return m_freeOfRuby.load(); }
    // The free function of the component's Ruby object (interpreter thread, in the collector).
    static void FreeRubyObject(void* component);

    // --- IRubyEditComponent (interpreter thread)
    void CompileRubyCode(bool runInit, bool systemModule) override;
    void SetInputValue(std::int32_t input, const RubyEventArg& value) override;
    void SetOutputValue(std::int32_t output, RubyValue value) override;
    RubyValue GetPendingOutput(std::int32_t pendingId) override;
    void ReleasePendingOutput(std::int32_t pendingId) override;
    void RunDraw(std::int32_t viewInput, const CString& viewInputName) override;
    void CallMethod(RubyEventArg* result, const CString& name, std::int32_t count, const RubyEventArg* args) override;
    void CallScheduledMethod(const CString& name, RubyValue args) override;
    void LoadOrSaveState(std::uint8_t** data, std::int32_t* length, bool load) override;
    void ParseText(const CString& text, RubyColouredLines* lines) override;
    void SetupGlobalVariables() override;
    void SetupInputVariables() override;
    void ReleaseRubyValues() override;

    // Interpreter thread: the component's Ruby object, @ins and @outs; nil before they are made.
    RubyValue GetRubyObject() const { return m_rubyObject; }
    RubyValue GetInputsArray() const { return m_inputsArray; }
    RubyValue GetOutputsArray() const { return m_outputsArray; }

private:
    struct StoredConnector {
        ConnectorTypeId type;
        CString name;
    };

    void DeliverInputValue(std::int16_t input, const RubyEventArg& value, double time);
    RubyEventArg CaptureInputValue(TriggerId id, int input);
    double CurrentTime();
    void PostArrayEdit(bool setupFirst, const char* format, int a, int b = 0);
    void FollowErrorMark();
    void MakeRubyValues();
    void ApplyStoredConnectors(const std::vector<StoredConnector>& inputs, const std::vector<StoredConnector>& outputs);

    float m_bodyWidth = 18.0f;
    float m_bodyHeight = 18.0f;
    float m_panelHeight = 6.0f;
    float m_altPanelHeight = 0.5f;

    // Interpreter thread only, each a collector root once made.
    RubyValue m_firstInput = kRubyNil;
    RubyValue m_inputsArray = kRubyNil;
    RubyValue m_outputsArray = kRubyNil;
    RubyValue m_rubyObject = 0;  // 0 until first made, nil after release
    RubyValue m_pendingOutputs = kRubyNil;
    bool m_arraysMade = false;
    // Read by the engine's threads, which deliver timed values only once the object exists.
    std::atomic<bool> m_hasRubyObject{false};
    bool m_globalsBound = false;

    CMultiLineStateData m_code;
    std::int32_t m_editCounter = 0;
    bool m_hasResult = false;
    std::atomic<bool> m_interpreterOff{false};

    mutable std::mutex m_textLock;
    CString m_errorText;
    CString m_resultText;
    CString m_errorSource;
    std::int32_t m_errorLine = -1;

    bool m_collectingOutputs = false;
    std::vector<std::int32_t> m_collectedOutputs;
    std::vector<std::int32_t> m_collectedIds;

    bool m_engineGoing = false;  // the engine was being destroyed when the component was removed
    std::atomic<bool> m_deleted{false};
    std::atomic<bool> m_freeOfRuby{false};
};

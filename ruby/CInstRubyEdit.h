#pragma once
// The Ruby code component (type 1110): user Ruby code stored with the component, user connectors
// whose values reach Ruby as timed events on the interpreter thread, and the component's Ruby
// object, @ins and @outs.
//
// Removal is C++'s: the interpreter host's cleanup (RubyEditRemoval.h) takes a removed component,
// lets the interpreter thread release its Ruby values, and deletes it there once its Ruby object
// no longer points at it.
//
// Pulls never reach Ruby: whenever @outs changes on the interpreter thread the component
// publishes its elements as C++ values (RubyPublishedOutputs.h), and the getters read those.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "codeedit/CMultiLineStateData.h"
#include "core/MousePositionInfo.h"
#include "codeedit/IEmbeddedEditor.h"
#include "core/CInst.h"
#include "core/HitRecord.h"
#include "ruby/CInstRubyEditBody.h"
#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyEditView.h"
#include "ruby/RubyEventArg.h"
#include "ruby/RubyPublishedOutputs.h"
#include "ruby/RubyValue.h"
#include "ruby/ViewClass.h"

class CMenu;
class CMultiLineEditor;
class CRubyParser;
class CTimedEventCreateDropList;
class CTimedEventCreateEdit;
class CVKGuiEditRuby;
class IComponentEngine;
struct RubyCallRecord;

// The methods the engine calls when the code defines them, in scanning order.
enum class RubyCallback : std::uint8_t {
    Init, Ready, Event, Draw, ViewSize, IsInMousePoint, MouseCursor, MouseTooltip, MouseMove,
    MouseMoveCaptured, MouseLDown, MouseLUp, MouseLDouble, MouseRDown, MouseRUp, MouseRDouble,
    MouseLUpCaptured, MouseWheel, MouseWheelCaptured, MouseEnter, MouseLeave, MouseDrop, MouseDragLeave,
    MouseDragOver, EditChanged, EditFinished, MessageBoxFinished, DropListFinished, DropListCanceled,
    Count
};

class CInstRubyEdit : public CInst, public IEmbeddedEditor, public IRubyEditComponent {
    // The native methods of the RubyEdit class work on the component they wrap.
    friend struct RubyEditNatives;
    // Its parts reach the connectors, the record's sizes, the editors and the Ruby object.
    friend class CInstRubyEditBody;
    friend class RubyEditView;

public:
    static constexpr std::size_t kCallbackCount = static_cast<std::size_t>(RubyCallback::Count);
    static const std::array<const char*, kCallbackCount>& CallbackNames();
    // A negative method time-out: the preference "Ruby timeout" applies.
    static constexpr std::int32_t kTimeoutFromPreference = -1000;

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
    void OnLoaded() override;

    // --- Pulls, from the published outputs (any thread)
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    // Each pointer stays valid until the output's next pull of the same kind.
    const Gdiplus::RectF* R2L_GetArea(TriggerId id, WORD index) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;
    // Copies of what the Color, Pen, Font, StringFormat or Bitmap object held when @outs was
    // published; null for an element of another class. The pen and font are the object's own,
    // in grid units, whatever the zoom.
    const Gdiplus::ARGB* R2L_GetColor(TriggerId id, WORD index) override;
    Gdiplus::Pen* R2L_GetPen(TriggerId id, float zoom, WORD index) override;
    Gdiplus::Font* R2L_GetFont(TriggerId id, float zoom, WORD index) override;
    Gdiplus::StringFormat* R2L_GetStringFormat(TriggerId id, WORD index) override;
    Gdiplus::Bitmap* R2L_GetBitmap(TriggerId id, WORD index) override;

    // --- The View protocol (GUI thread). Draws and mouse messages become synchronous calls of the
    // Ruby object's methods; everything passes on along the View connectors.
    void R2L_SetMouseCapture(TriggerId id, CLink* link, WORD index) override;
    void R2L_ReleaseMouseCapture(TriggerId id, WORD index) override;
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) override;
    void R2L_Redraw(TriggerId id, WORD index) override;
    void R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) override;
    void L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD index) override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override;
    void L2R_GetWirelessOuts(TriggerId id, std::vector<CInstWirelessOut*>& outputs, WORD index) override;
    CSchematicControlArea* R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD index) override;
    Gdiplus::RectF* R2L_GetViewArea(TriggerId id, WORD index) override;
    void L2R_ViewAreaChanged(TriggerId id, WORD index) override;
    CInstModuleGui* R2L_GetView(TriggerId id, WORD index) override;
    // The cursor kind of a mouseCursor word, matched exactly; 0 for any other word.
    static std::int32_t CursorKindOfWord(const CString& word) { return RubyEditView::CursorKindOfWord(word); }
    RubyEditView& GetView() { return m_view; }

    // --- The code editor body (editing environment, ruby/CInstRubyEditBody.h)
    CInstRubyEditBody& GetBody() { return m_body; }
    Gdiplus::RectF GetBodyRect(float zoom) override { return m_body.GetBodyRect(zoom); }
    Gdiplus::RectF GetLabelRect(float x, float y) override { return m_body.GetLabelRect(x, y); }
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override {
        m_body.Draw(graphics, x, y, zoom, clip);
    }
    void HandleMouse(MouseMessage* message) override { m_body.HandleMouse(message); }
    HitRecord* HitTest(float x, float y) override { return m_body.HitTest(x, y); }
    void SetStateData(CStateData* state) override;
    float GetPanelHeight() const { return m_body.GetPanelHeight(); }
    float GetStoredPanelHeight() const { return m_panelHeight; }
    float GetAltPanelHeight() const { return m_altPanelHeight; }
    float GetPanelContentHeight() const { return m_body.GetPanelContentHeight(); }
    float GetPanelScroll() const { return m_body.GetPanelScroll(); }
    Gdiplus::RectF GetSnippetButtonRect() const { return m_body.GetSnippetButtonRect(); }
    void OpenEditor(Gdiplus::PointF point) { m_body.OpenEditor(point); }
    bool IsEditorOpen() const;
    // After the code changed: watches cleared, code recompiled, ready called, views redrawn.
    void ApplyCodeChange();
    // GUI thread: the editor showing the code marks the error line.
    void RefreshEditorError() { m_body.RefreshEditorError(); }
    void ClearWatches();
    CMultiLineEditor& GetWindowEditor() { return *m_windowEditor; }
    CMultiLineEditor& GetDrawingEditor() { return *m_drawingEditor; }
    CRubyParser& GetRubyParser() { return *m_parser; }

    // --- Snippets (editing environment): text files in the per-user "Snippets" folder tree.
    // The folder's files and subfolders as menu entries, each with its level (1 for the folder's
    // own files) and, for a snippet, its text.
    struct SnippetEntry {
        CString name;
        std::int32_t level = 0;
        bool isFolder = false;
    };
    static constexpr UINT kSnippetTitleId = 33666;
    static constexpr UINT kFirstSnippetCommand = 64000;
    // Folders deeper than this below the snippet folder are left out.
    static constexpr std::int32_t kMaxSnippetDepth = 32;
    static CString GetSnippetFolder();
    void LoadSnippets();
    const std::vector<SnippetEntry>& GetSnippetEntries() const { return m_snippetEntries; }
    const std::vector<CString>& GetSnippetTexts() const { return m_snippetTexts; }
    void ShowSnippetMenu();
    // The chosen command id - 64000; negative for a dismissed menu.
    void OnSnippetCommand(std::int32_t index);
    // Whether the whole code was written.
    bool SaveSnippet();
    bool SaveDefaultCode();
    // The menu of the snippet entries and the three commands, under the title item.
    void BuildSnippetMenu(CMenu& menu) const;

    // --- IEmbeddedEditor
    CMultiLineEditorParser* GetParser() override;
    // Twice the zoom of the module holding the component.
    float GetFontSize() override;
    void OnCodeChanged() override;
    int OnEditEnd(const CMultiLineStateData& start, const CMultiLineStateData& now) override;

    // --- Posting
    // Drops what may not run while the interpreter is off; keeps the error text, its source and
    // the parent's error mark in step with the run.
    bool PostEvent(std::unique_ptr<CTimedEventBase> event) override;
    bool PostRunRuby(bool runInit);
    bool PostEventMethod(std::int16_t input, const RubyEventArg& value, double time);
    // The named method with up to 8 arguments; code 0 when it did not run or gave nothing usable.
    RubyEventArg RunMethod(const CString& name, std::int32_t count, const RubyEventArg* args);
    void SetInterpreterOff(bool off, bool showError) override;
    bool IsInterpreterOff() const { return m_interpreterOff.load(); }

    // --- Texts, under the text lock
    void SetErrorText(const CString& text, std::int32_t line);
    CString GetErrorText() const;
    std::int32_t GetErrorLine() const;
    CString GetErrorSource() const;
    void ClearErrors();
    CString GetResultText() const;
    bool HasResult() const;
    // The watch list, in name order (bytes compared); an empty name is "Quick Watch".
    void SetWatch(const CString& name, const CString& text);
    std::vector<std::pair<CString, CString>> GetWatches() const;
    // Queues the body's bottom panel for redraw.
    void RedrawPanel();
    bool HasCallback(RubyCallback callback) const { return m_callbacks[static_cast<std::size_t>(callback)].load(); }
    // Milliseconds; negative for the preference.
    void SetMethodTimeout(std::int32_t milliseconds) { m_timeout = milliseconds; }
    std::int32_t GetMethodTimeout() const { return m_timeout; }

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
    // The component a RubyEdit object wraps, null once released; raises Ruby's TypeError for any
    // other object (interpreter thread).
    static CInstRubyEdit* FromRubyObject(RubyValue object);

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
    void StoreCollectedOutputs() override;

    // --- Interpreter thread
    void EnsureRubyArrays();
    void ScanRubyCallbacks();
    // The exception just caught ($! and $@) as the error text.
    void FormatRubyError(const CString& method);
    // The arity of a public method of the object; -999 when it has none, 0 when the query fails.
    std::int32_t MethodArgCount(const CString& name);
    void HoldPendingOutput(std::int32_t pendingId, RubyValue value);
    void ResultToEventArg(RubyEventArg& result, RubyValue value);
    // Any thread: to_s of a Ruby value, empty when it raised or could not run.
    CString ValueToText(RubyValue value);
    // Under protection (state 0 when nothing raised); with the time-out, outside the exported run
    // modes, the call runs in a Ruby thread and one that overruns switches the interpreter off.
    RubyValue RunProtected(const RubyCallRecord& record, bool withTimeout, int& state);
    // The outputs as the pulls see them: all of @outs, or its element at the index.
    void PublishOutputs();
    void PublishOutput(std::int32_t index);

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
    void RegisterRoots();
    void UndefineCodeMethods();
    void SetInstanceVariables();
    RubyValue RunWithTimeout(const RubyCallRecord& record, int& state);
    std::shared_ptr<const PublishedValue> PublishElement(std::size_t index, bool exactFloats);
    // The component's own redraw; on the interpreter thread without waiting for the redraw mutex.
    void QueueRedrawOf(IComponentEngine& synth, const Gdiplus::RectF& area);
    void ApplyStoredConnectors(const std::vector<StoredConnector>& inputs, const std::vector<StoredConnector>& outputs);

    float m_bodyWidth = 18.0f;
    float m_bodyHeight = 18.0f;
    float m_panelHeight = 6.0f;
    float m_altPanelHeight = 0.5f;

    // The editing environment's body (ruby/CInstRubyEditBody.h), GUI thread.
    CInstRubyEditBody m_body{*this};
    // Both editors take the state and are coloured again.
    void RestoreEditors();
    void QueueEditorRefresh();
    std::unique_ptr<CRubyParser> m_parser;
    std::unique_ptr<CMultiLineEditor> m_windowEditor;
    std::unique_ptr<CMultiLineEditor> m_drawingEditor;
    bool m_colouringStarted = false;
    std::vector<SnippetEntry> m_snippetEntries;
    std::vector<CString> m_snippetTexts;

    // Interpreter thread only, each a collector root once made.
    RubyValue m_firstInput = kRubyNil;
    RubyValue m_inputsArray = kRubyNil;
    RubyValue m_outputsArray = kRubyNil;
    RubyValue m_rubyObject = 0;  // 0 until first made, nil after release
    RubyValue m_pendingOutputs = kRubyNil;
    bool m_arraysMade = false;
    bool m_rootsRegistered = false;
    bool m_publishing = false;
    bool m_publishAgain = false;
    // The element each published value was made from, for values that cannot change in place.
    std::vector<RubyValue> m_publishedFrom;
    RubyPublishedOutputs m_published;
    std::array<std::atomic<bool>, kCallbackCount> m_callbacks{};
    std::int32_t m_timeout = kTimeoutFromPreference;
    // Read by the engine's threads, which deliver timed values only once the object exists.
    std::atomic<bool> m_hasRubyObject{false};
    bool m_globalsBound = false;

    CMultiLineStateData m_code;
    std::int32_t m_editCounter = 0;
    std::int32_t m_compiledEditCounter = -1;
    bool m_hasResult = false;
    std::atomic<bool> m_interpreterOff{false};

    mutable std::mutex m_textLock;
    CString m_errorText;
    CString m_resultText;
    CString m_errorSource;
    std::int32_t m_errorLine = -1;
    std::map<CString, CString> m_watches;

    // Set by the poster; read on the interpreter thread, also by a run its poster gave up.
    std::atomic<bool> m_collectingOutputs{false};
    std::vector<std::int32_t> m_collectedOutputs;
    std::vector<std::int32_t> m_collectedIds;
    bool m_collectedStored = false;  // by the run, on the interpreter thread; read after its hand-over

    bool m_engineGoing = false;  // the engine was being destroyed when the component was removed
    std::atomic<bool> m_deleted{false};
    std::atomic<bool> m_freeOfRuby{false};

    // Front panel: the View protocol and the GUI requests of Ruby code (ruby/RubyEditView.h).
    RubyEditView m_view{*this};
};

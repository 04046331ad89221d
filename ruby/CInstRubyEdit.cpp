/*
 * Runs the Ruby code of one schematic component and links it to the engine. Engine calls are
 * packed into events and go through PostEvent to the interpreter host, while the methods that
 * assert the Ruby thread do the work there: bind the globals, fill the instance variables, call
 * the script under protection, turn an error into text and publish the outputs. Pulls by the
 * engine read the published copies and do not enter Ruby. The flag m_interpreterOff closes this
 * path, for instance after a time-out, until the component is switched on again.
 */
#include "ruby/CInstRubyEdit.h"

#include <ruby.h>
#include <ruby/encoding.h>

#include <algorithm>
#include <cmath>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <map>
#include <vector>

#include "codeedit/CMultiLineEditor.h"
#include "components/frontpanel/CDropListItems.h"
#include "components/frontpanel/CInstGuiDropList.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CPreferences.h"
#include "core/CTimedEventBase.h"
#include "core/CTimedEventMIDI.h"
#include "core/IComponentEngine.h"
#include "core/IEditorWindow.h"
#include "core/IModule.h"
#include "core/ISchematicControlParent.h"
#include "core/ISchematicWindow.h"
#include "core/MouseMessage.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthWindowLink.h"
#include "modules/CSchematicControlArea.h"
#include "platform/Codepage.h"
#include "platform/FileUtils.h"
#include "platform/MidiMessage.h"
#include "platform/RunMode.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/FontFamily.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Region.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "platform/win32/MessageSink.h"
#include "ruby/BrushClasses.h"
#include "ruby/CRubyParser.h"
#include "ruby/CTimedEventCleanupRuby.h"
#include "ruby/CTimedEventCreateDropList.h"
#include "ruby/CTimedEventCreateEdit.h"
#include "ruby/CTimedEventRubyRedraw.h"
#include "ruby/CTimedEventRunRuby.h"
#include "ruby/CTimedEventRunRubyCode.h"
#include "ruby/CTimedEventRunRubyDraw.h"
#include "ruby/CTimedEventRunRubyEventMethod.h"
#include "ruby/CTimedEventRunRubyLoadSave.h"
#include "ruby/CTimedEventRunRubyMethod.h"
#include "ruby/CTimedEventRunRubySetOutValue.h"
#include "ruby/CTimedEventRunRubyToS.h"
#include "ruby/CTimedEventSetupGlobalAndInputVars.h"
#include "ruby/CTimedEventValue.h"
#include "ruby/CVKGuiEditRuby.h"
#include "ruby/EvalRubyText.h"
#include "ruby/LineFormatClass.h"
#include "ruby/RubyCallRecord.h"
#include "ruby/RubyEditRemoval.h"
#include "ruby/RubyErrorText.h"
#include "ruby/RubyInterpreterHost.h"
#include "ruby/RubyValueConversion.h"
#include "window/CMenu.h"
#include "window/CWnd.h"
#include "window/IDialogService.h"

namespace ct = connector_types;

namespace {

constexpr UINT kSwitchedOffMessageId = 19242;
constexpr const char* kSystemModuleLabel = "___SYSTEM___";

// The type has no mark function, so the component's Ruby values stay alive through the addresses
// RegisterRoots registers. With RUBY_TYPED_FREE_IMMEDIATELY the collector may call FreeRubyObject
// in the middle of a sweep, so that function must not create Ruby objects.
const rb_data_type_t RubyEditType = {
    "RubyEdit",
    {nullptr, &CInstRubyEdit::FreeRubyObject, nullptr, nullptr, {nullptr}},
    nullptr,
    nullptr,
    RUBY_TYPED_FREE_IMMEDIATELY,
};

// The component whose slots the global names read and write; the spare slots once it is gone.
CInstRubyEdit* g_boundComponent = nullptr;
std::array<RubyValue, 5> g_spareSlots = {kRubyNil, kRubyNil, kRubyNil, kRubyNil, kRubyNil};
// The order is that of the slots given to BindGlobals: the object, the first input, the inputs,
// the outputs, the pending outputs. Changing one list without the other would cross the names.
constexpr std::array<const char*, 5> kGlobalNames = {"$intern_this", "$intern_in", "$intern_ins", "$intern_outs",
                                                      "$intern_fouts"};

// Ties each global name to the address of a slot, not to its value: a script that assigns to the
// name writes the slot. Binding again moves all five names to another component, and the slots
// must exist for as long as they are bound.
void BindGlobals(const std::array<RubyValue*, 5>& slots) {
    for (std::size_t k = 0; k < kGlobalNames.size(); ++k)
        rb_define_variable(kGlobalNames[k], reinterpret_cast<VALUE*>(slots[k]));
}

bool IsSelectable(std::int32_t type) {
    const auto& types = CInstRubyEdit::SelectableTypes();
    return std::find(types.begin(), types.end(), static_cast<ConnectorTypeId>(type)) != types.end();
}

}  // namespace

// --- Construction and removal

CInstRubyEdit::CInstRubyEdit(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y),
      m_parser(std::make_unique<CRubyParser>(*this)),
      m_windowEditor(std::make_unique<CMultiLineEditor>(this)),
      m_drawingEditor(std::make_unique<CMultiLineEditor>(this)) {
    if (GetSymbol()) Resize(kNewBodyWidth + 4.0f, kNewBodyHeight + 2.0f);
    // The default code has to be in m_code before RestoreState, so that the drawing editor starts
    // with it. The host is started further down, before PostRunRuby posts the first run.
    if (IsEditingEnvironment()) m_code.text = GetDefaultCode();
    m_drawingEditor->RestoreState(m_code);
    RubyInterpreterHost& host = GetRubyInterpreterHost();
    host.Start();
    RegisterWithModule();
    MarkRubyEditAlive(*this, true);
    AddToAfterLoadList();
    PostRunRuby(true);
}

CInstRubyEdit::~CInstRubyEdit() {
    MarkRubyEditAlive(*this, false);
    // Deleted directly (never removed through the interpreter host), it still is in the list.
    UnregisterFromModule();
}

// The list is also the check for stored connectors: LoadData refuses a type that is not in it, so
// removing an entry makes records that use it unreadable.
const std::vector<ConnectorTypeId>& CInstRubyEdit::SelectableTypes() {
    static const std::vector<ConnectorTypeId> types = {
        ct::kFloat,  ct::kInt,  ct::kString, ct::kFloatArray, ct::kIntArray, ct::kStringArray,
        ct::kTrigger, ct::kBoolean, ct::kValue, ct::kView, ct::kArea, ct::kMouse,
        ct::kColour, ct::kPen, ct::kFont, ct::kStringFormat, ct::kBitmap, ct::kMidi};
    return types;
}

CString CInstRubyEdit::GetDefaultCode() {
    // Later rewrites of the file by the snippet commands do not reach components made afterwards.
    static const CString code = [] {
        CString text;
        // The result of this one read is kept for the life of the process, a failed one too: if
        // the file is missing at the first call, later calls go on returning an empty text.
        if (!ReadTextFile(GetUserDataFolder() + "\\Snippets\\{default}.txt", text)) return CString();
        return text;
    }();
    return code;
}

void CInstRubyEdit::SetCodeText(const CString& text) {
    m_code.text = text;
    // CompileRubyCode compares this counter with the one of its last evaluation. Without the step
    // it would run the Proc made from the old text. Nothing is posted here, so the new text takes
    // effect with the next run.
    ++m_editCounter;
    m_drawingEditor->RestoreState(m_code);
}

// Takes the component out of the engine first, then hands its Ruby values to the interpreter
// thread, and leaves the module at the end. Deleting the component is left to the removal object,
// which hears from ReleaseRubyValues or FreeRubyObject once Ruby has let go.
void CInstRubyEdit::CleanupForDelete() {
    m_inputs.clear();
    m_outputs.clear();
    // Remembered in a member because ReleaseRubyValues reads it later, on the interpreter thread,
    // to leave out the last collector run when the whole engine goes.
    m_engineGoing = IsSynthBeingDestroyed();
    if (IComponentEngine* synth = GetEngine(); synth && !m_engineGoing) {
        synth->CancelTimedEvents(this, false);
        // Ruby code may have left it holding the mouse.
        synth->Listeners().RemoveMouseCaptureComponent(this);
        if (synth->Window().GetMouseCaptureHolder() == this) synth->Window().SetMouseCaptureHolder(nullptr);
    }
    // Straight to the host, flagged: the values go even while the component's interpreter is
    // off, and a refused or dropped cleanup still releases them on the interpreter thread.
    auto cleanup = std::make_unique<CTimedEventCleanupRuby>(this);
    cleanup->deleteOnRubyThread = true;
    RubyInterpreterHost& host = GetRubyInterpreterHost();
    host.PostEvent(std::move(cleanup));
    // Without an interpreter thread no Ruby object was ever made.
    if (host.GetThreadId() == 0) GetRubyEditRemoval().OnFreeOfRuby(*this, m_freeOfRuby);
    m_deleted = true;
    // A dropped post switched it off, which queued a redraw.
    if (IComponentEngine* synth = GetEngine(); synth && !m_engineGoing) synth->Window().DropFromRedrawQueues(this);
    // Out of its module for good: what deletes it later may outlive the module.
    UnregisterFromModule();
    m_parent = nullptr;
}

// Called by the collector when it frees the wrapping object. The pointer is null if
// ReleaseRubyValues has already cut the object loose, and then there is nothing to report.
// Otherwise nil marks the object as released, so SetupGlobalVariables does not make a new one.
void CInstRubyEdit::FreeRubyObject(void* data) {
    if (auto* component = static_cast<CInstRubyEdit*>(data)) {
        component->m_rubyObject = kRubyNil;
        GetRubyEditRemoval().OnFreeOfRuby(*component, component->m_freeOfRuby);
    }
}

// Undoes RegisterRoots, SetupGlobalVariables and EnsureRubyArrays. It has to be finished before
// the component's memory goes, since Ruby holds addresses of its members both as collector roots
// and behind the global names.
void CInstRubyEdit::ReleaseRubyValues() {
    AssertOnRubyThread();
    if (m_rubyObject != 0 && m_rubyObject != kRubyNil) {
        // The object may outlive the component in Ruby's hands; it no longer points here.
        RTYPEDDATA_DATA(static_cast<VALUE>(m_rubyObject)) = nullptr;
    }
    // Saved here because m_arraysMade is cleared before the test that decides about the collector
    // run.
    const bool made = m_arraysMade;
    if (g_boundComponent == this) {
        // The global names must not read slots of a component that goes.
        BindGlobals({&g_spareSlots[0], &g_spareSlots[1], &g_spareSlots[2], &g_spareSlots[3], &g_spareSlots[4]});
        g_boundComponent = nullptr;
    }
    if (m_rootsRegistered) {
        for (RubyValue* root : {&m_rubyObject, &m_firstInput, &m_inputsArray, &m_outputsArray, &m_pendingOutputs})
            rb_gc_unregister_address(reinterpret_cast<VALUE*>(root));
        m_rootsRegistered = false;
    }
    m_published.Clear();
    m_publishedFrom.clear();
    // Nil and 0 differ for this member: 0 means that no object has been made yet, nil that it has
    // been released. With nil, EnsureRubyArrays and SetupGlobalVariables refuse to build anything
    // again.
    m_rubyObject = kRubyNil;
    m_hasRubyObject = false;
    m_firstInput = m_inputsArray = m_outputsArray = m_pendingOutputs = kRubyNil;
    m_arraysMade = false;
    // Lets the collector free soon what only this component's arrays still held. It comes after
    // the roots are gone, since registered slots would count as references.
    if (made && !m_engineGoing) rb_gc_start();
    // Last: the removal may delete the component now.
    GetRubyEditRemoval().OnFreeOfRuby(*this, m_freeOfRuby);
}

// --- Stop, start, links

void CInstRubyEdit::DetachLinks() {
    CInst::DetachLinks();
    Stop();
    UnregisterFromModule();
}

// The base call comes first, because Start asks the view inputs to redraw and that request travels
// over the links.
void CInstRubyEdit::ReattachLinks() {
    CInst::ReattachLinks();
    Start();
    RegisterWithModule();
}

// Drops waiting events and redraws and takes back the module's error mark. The error text itself
// is kept, and from it Start sets the mark again.
void CInstRubyEdit::Stop() {
    if (IComponentEngine* synth = GetEngine()) {
        synth->CancelTimedEvents(this, false);
        synth->Window().DropFromRedrawQueues(this);
    }
    if (CInstCustom* parent = GetParent()) AsModule(*parent).ClearErrorInside();
}

void CInstRubyEdit::Start() {
    if (CInstCustom* parent = GetParent(); parent && !GetErrorText().IsEmpty()) AsModule(*parent).MarkErrorInside();
    for (auto& input : m_inputs)
        if (input->GetType() == ct::kView) input->R2L_Redraw(NextTriggerId());
}

bool CInstRubyEdit::HasError() { return !GetErrorText().IsEmpty(); }

// --- Posting

bool CInstRubyEdit::PostEvent(std::unique_ptr<CTimedEventBase> event) {
    if (!event) return false;
    // Taken now because the event is moved away before the name is needed again.
    const CString name = event->GetKindName();
    if (m_interpreterOff) {
        // While switched off, colouring the text still works, and loading or saving state does if
        // the preference allows it. Any other event goes back to the host through ReleaseEvent,
        // and the caller gets false.
        const bool passes = name == "RunRubyParseText" ||
                            (name == "RunRubyLoadSave" && GetPreferences().m_allowSaveIoWhenRubyOff);
        if (!passes) {
            GetRubyInterpreterHost().ReleaseEvent(std::move(event), false);
            return false;
        }
    }
    const CString before = GetErrorText();
    // An error is cleared only by a new event of the kind that caused it. One left by
    // RunRubyLoadSave survives any number of successful RunRubyParseText events and goes when the
    // next RunRubyLoadSave is posted.
    if (name == GetErrorSource()) SetErrorText(CString(), -1);
    const bool ran = GetRubyInterpreterHost().PostEvent(std::move(event));
    const CString after = GetErrorText();
    // The comparison is with the text from before the clearing, so the same message coming again
    // does not count as new and keeps its recorded source.
    if (!after.IsEmpty() && after != before) {
        std::lock_guard lock(m_textLock);
        m_errorSource = name;
    }
    FollowErrorMark();
    return ran;
}

// Brings the module's mark in line with the error text, and calls the module only when the two
// differ. Without a parent or engine, or while the engine is being destroyed, it does nothing.
void CInstRubyEdit::FollowErrorMark() {
    CInstCustom* parent = GetParent();
    if (!parent || !GetSynth() || IsSynthBeingDestroyed()) return;
    if (!GetErrorText().IsEmpty()) {
        if (!AsModule(*parent).IsErrorInside()) AsModule(*parent).MarkErrorInside();
    } else if (AsModule(*parent).IsErrorInside()) {
        AsModule(*parent).ClearErrorInside();
    }
}

bool CInstRubyEdit::PostRunRuby(bool runInit) {
    auto event = std::make_unique<CTimedEventRunRuby>(this);
    event->runInit = runInit;
    // For a module with this label CompileRubyCode keeps the methods already defined and runs the
    // code without a time limit.
    event->systemModule = GetSynth() && GetParent() && AsModule(*GetParent()).AsComponent().GetLabel() == kSystemModuleLabel;
    return PostEvent(std::move(event));
}

// Builds the three arguments of the script's event method: which input, its value, the time.
// CallMethod later cuts them to what the method takes. The argument carries the time as a float,
// while event->time keeps the full double.
bool CInstRubyEdit::PostEventMethod(std::int16_t input, const RubyEventArg& value, double time) {
    auto event = std::make_unique<CTimedEventRunRubyEventMethod>(this);
    CConnectorIn* connector = InputAt(input);
    event->args[0] = RubyEventArg::ConnectorReference(input, connector ? connector->GetName() : CString());
    event->args[1] = value;
    event->args[2] = RubyEventArg::Float(static_cast<float>(time));
    event->time = time;
    return PostEvent(std::move(event));
}

void CInstRubyEdit::SetInterpreterOff(bool off, bool showError) {
    // The exchange sets the flag and gives its old value in one step, so when two threads switch
    // the component off together, only one of them goes on to clear the errors and set the
    // message.
    if (m_interpreterOff.exchange(off) == off) return;
    if (off) {
        ClearErrors();
        if (showError) {
            SetErrorText(ResourceString(kSwitchedOffMessageId), -1);
            if (CInstCustom* parent = GetParent(); parent && GetSynth() && !IsSynthBeingDestroyed() &&
                                                   !AsModule(*parent).IsErrorInside())
                AsModule(*parent).MarkErrorInside();
        }
    } else {
        // Evaluated anew as after an edit: init, ready, the views redrawn, the old watches gone.
        m_drawingEditor->RestoreState(m_code);
        m_drawingEditor->Reparse();
        m_windowEditor->RestoreState(m_code);
        ++m_editCounter;
        ApplyCodeChange();
        m_windowEditor->Reparse();
        RedrawPanel();
    }
    if (IComponentEngine* synth = GetEngine()) QueueRedrawOf(*synth, Gdiplus::RectF());
}

// The redraw request may start on either side. On the Ruby thread it is handed to RedrawFromRuby,
// on other threads it is queued at once. The lambda copies the area but refers to the engine,
// which must therefore outlive it.
void CInstRubyEdit::QueueRedrawOf(IComponentEngine& synth, const Gdiplus::RectF& area) {
    auto queue = [this, &synth, area] { synth.Window().QueueRedraw(this, area, false); };
    if (IsOnRubyThread()) {
        RedrawFromRuby(synth, *this, queue);
    } else {
        queue();
    }
}

// --- Texts

void CInstRubyEdit::SetErrorText(const CString& text, std::int32_t line) {
    bool lineChanged = false;
    {
        std::lock_guard lock(m_textLock);
        m_errorText = text;
        lineChanged = m_errorLine != line;
        m_errorLine = line;
    }
    // Done after the lock is released, so that what the refresh sets off can read the error again.
    // A new text on the same line needs no refresh.
    if (lineChanged) QueueEditorRefresh();
}

CString CInstRubyEdit::GetErrorText() const {
    std::lock_guard lock(m_textLock);
    return m_errorText;
}

std::int32_t CInstRubyEdit::GetErrorLine() const {
    std::lock_guard lock(m_textLock);
    return m_errorLine;
}

CString CInstRubyEdit::GetErrorSource() const {
    std::lock_guard lock(m_textLock);
    return m_errorSource;
}

void CInstRubyEdit::ClearErrors() {
    // SetErrorText takes m_textLock itself, so it has to run before this method takes the lock.
    SetErrorText(CString(), -1);
    std::lock_guard lock(m_textLock);
    m_resultText = CString();
    m_hasResult = false;
}

CString CInstRubyEdit::GetResultText() const {
    std::lock_guard lock(m_textLock);
    return m_resultText;
}

bool CInstRubyEdit::HasResult() const {
    std::lock_guard lock(m_textLock);
    return m_hasResult;
}

void CInstRubyEdit::SetWatch(const CString& name, const CString& text) {
    // Watches without a name share one entry, so the latest of them replaces the one before.
    const CString key = name.IsEmpty() ? CString("Quick Watch") : name;
    std::lock_guard lock(m_textLock);
    m_watches[key] = text;
}

std::vector<std::pair<CString, CString>> CInstRubyEdit::GetWatches() const {
    std::lock_guard lock(m_textLock);
    return {m_watches.begin(), m_watches.end()};
}

void CInstRubyEdit::ClearWatches() {
    std::lock_guard lock(m_textLock);
    m_watches.clear();
}

void CInstRubyEdit::RedrawPanel() {
    IComponentEngine* synth = GetEngine();
    // A panel of half a unit or less counts as closed and is not redrawn.
    if (!synth || IsSynthBeingDestroyed() || m_panelHeight <= 0.5f) return;
    // The panel is the strip at the bottom of the body: with a body height of 60 and a panel
    // height of 20 the area starts at 40 and is 20 high.
    QueueRedrawOf(*synth, Gdiplus::RectF(1.0f, m_bodyHeight - m_panelHeight, m_bodyWidth, m_panelHeight));
}

// --- Connectors

void CInstRubyEdit::PostArrayEdit(bool setupFirst, const char* format, int a, int b) {
    if (setupFirst) PostEvent(std::make_unique<CTimedEventSetupGlobalAndInputVars>(this));
    auto code = std::make_unique<CTimedEventRunRubyCode>();
    code->target = this;
    // The order a, b, b, a serves the swap: with a = 2 and b = 1 the text becomes @ins[2],@ins[1]
    // = @ins[1],@ins[2]. The formats for delete and insert have one place and use just the first
    // number.
    code->codeText.Format(format, a, b, b, a);
    PostEvent(std::move(code));
    PostRunRuby(false);
}

void CInstRubyEdit::OnInputDeleted(WORD index) {
    // Before the arrays exist there is nothing to shift, because EnsureRubyArrays will build the
    // inputs from the connectors as they are then. The same test guards the other five methods of
    // this group.
    if (!m_arraysMade) return;
    PostArrayEdit(false, "$intern_this.instance_eval do \n @ins.delete_at %d \n end", index);
}

void CInstRubyEdit::OnInputInserted(WORD index) {
    if (!m_arraysMade) return;
    PostArrayEdit(true, "$intern_this.instance_eval do \n @ins.insert %d,nil \n end", index);
}

void CInstRubyEdit::OnInputMoved(WORD index, bool up) {
    if (!m_arraysMade) return;
    // The second number is the neighbour it trades places with: moving input 3 up swaps slots 3
    // and 2, moving it down swaps 3 and 4.
    PostArrayEdit(true, "$intern_this.instance_eval do \n @ins[%d],@ins[%d] = @ins[%d],@ins[%d] \n end", index,
                  up ? index - 1 : index + 1);
}

void CInstRubyEdit::OnOutputDeleted(WORD index) {
    if (!m_arraysMade) return;
    PostArrayEdit(false, "$intern_this.instance_eval do \n @outs.delete_at %d \n end", index);
}

void CInstRubyEdit::OnOutputInserted(WORD index) {
    if (!m_arraysMade) return;
    PostArrayEdit(true, "$intern_this.instance_eval do \n @outs.insert %d,nil \n end", index);
}

void CInstRubyEdit::OnOutputMoved(WORD index, bool up) {
    if (!m_arraysMade) return;
    PostArrayEdit(true, "$intern_this.instance_eval do \n @outs[%d],@outs[%d] = @outs[%d],@outs[%d] \n end", index,
                  up ? index - 1 : index + 1);
}

void CInstRubyEdit::SetInputType(int i, ConnectorTypeId type) {
    CInst::SetInputType(i, type);
    // Value and MIDI inputs cannot be pulled, as CaptureInputValue has no case for them, so the
    // script is given nil in place of the old value. For other types the trigger path fetches the
    // present value.
    if (type == ct::kValue || type == ct::kMidi) {
        RubyEventArg nil;
        nil.code = ct::kValue;
        nil.payload = kRubyNil;
        DeliverInputValue(static_cast<std::int16_t>(i), nil, CurrentTime());
    } else {
        L2R_TriggerId(NextTriggerId(), static_cast<WORD>(i));
    }
}

// --- Inputs

double CInstRubyEdit::CurrentTime() {
    IComponentEngine* synth = GetEngine();
    return synth ? synth->GetEventTime() : 0.0;
}

// Pulls the present value of an input on the calling thread and packs it for the trip to the
// interpreter thread. A trigger carries only its type code. Types without a case, such as views
// and mouse inputs, and a missing connector give an empty argument.
RubyEventArg CInstRubyEdit::CaptureInputValue(TriggerId id, int input) {
    CConnectorIn* connector = InputAt(input);
    if (!connector) return RubyEventArg{};
    switch (connector->GetType()) {
    case ct::kString: return RubyEventArg::String(connector->R2L_GetString(id));
    case ct::kFloat: return RubyEventArg::Float(connector->R2L_GetFloat(id));
    case ct::kInt: return RubyEventArg::Int(connector->R2L_GetInt(id));
    case ct::kBoolean: return RubyEventArg::Boolean(connector->R2L_GetBoolean(id));
    case ct::kArea: return RubyEventArg::Area(connector->R2L_GetArea(id));
    case ct::kColour: return RubyEventArg::Colour(connector->R2L_GetColor(id));
    case ct::kPen: return RubyEventArg::Pen(connector->R2L_GetPen(id, 1.0f));
    case ct::kBitmap: return RubyEventArg::Bitmap(connector->R2L_GetBitmap(id));
    case ct::kFont: return RubyEventArg::Font(connector->R2L_GetFont(id, 1.0f));
    case ct::kStringFormat: return RubyEventArg::StringFormat(connector->R2L_GetStringFormat(id));
    case ct::kFloatArray: return RubyEventArg::FloatArray(connector->R2L_GetFloatArray(id));
    case ct::kIntArray: return RubyEventArg::IntArray(connector->R2L_GetIntArray(id));
    case ct::kStringArray: return RubyEventArg::StringArray(connector->R2L_GetStringArray(id));
    case ct::kTrigger: {
        RubyEventArg trigger;
        trigger.code = ct::kTrigger;
        return trigger;
    }
    default:
        return RubyEventArg{};
    }
}

// Chooses how the script learns of a new value. If the last scan found an event method, that
// method is called; otherwise the whole code runs again, without init, with the value placed in
// the input. The panel is redrawn in both cases.
void CInstRubyEdit::DeliverInputValue(std::int16_t input, const RubyEventArg& value, double time) {
    if (HasCallback(RubyCallback::Event)) {
        PostEventMethod(input, value, time);
    } else {
        auto event = std::make_unique<CTimedEventRunRuby>(this);
        event->inputIndex = input;
        event->inputValue = value;
        event->runInit = false;
        event->time = time;
        PostEvent(std::move(event));
    }
    RedrawPanel();
}

// Runs the script for a triggered input and holds back what it sends until the run is over; then
// the outputs are stored and sent from here, in the order in which the script sent them.
void CInstRubyEdit::L2R_TriggerId(TriggerId id, WORD index) {
    CConnectorIn* input = InputAt(index);
    if (!input || input->GetType() == ct::kValue || m_interpreterOff) return;
    const RubyEventArg value = CaptureInputValue(id, index);
    m_collectedOutputs.clear();
    m_collectedIds.clear();
    m_collectedStored = false;
    m_collectingOutputs = true;
    DeliverInputValue(static_cast<std::int16_t>(index), value, CurrentTime());
    m_collectingOutputs = false;
    // Given up (its run may still be collecting): what it sent is not sent on.
    if (m_interpreterOff) return;
    std::vector<std::int32_t> outputs;
    std::vector<std::int32_t> ids;
    // The lists are taken over before anything is sent: a Send may lead back into this method
    // through a loop of links, and the inner call clears the members.
    outputs.swap(m_collectedOutputs);
    ids.swap(m_collectedIds);
    for (std::size_t k = 0; k < outputs.size() && k < ids.size(); ++k) {
        // In this case StoreCollectedOutputs has already put the values in the outputs during the
        // run, so sending is all that is left.
        if (m_collectedStored) {
            if (CConnectorOut* output = OutputAt(outputs[k])) output->Send(NextTriggerId());
            continue;
        }
        auto store = std::make_unique<CTimedEventRunRubySetOutValue>(this);
        store->outputIndex = outputs[k];
        store->pendingId = ids[k];
        store->takePending = true;
        // Each value is stored right before its own send. If the script sent 1 and then 2 to the
        // same output, the links see 1 first and 2 second; storing both beforehand would show them
        // 2 twice.
        PostEvent(std::move(store));
        if (CConnectorOut* output = OutputAt(outputs[k])) output->Send(NextTriggerId());
    }
}

void CInstRubyEdit::L2R_Midi(TriggerId, MidiMessage* message, WORD index) {
    if (!message) return;
    DeliverInputValue(static_cast<std::int16_t>(index), RubyEventArg::Midi(message), CurrentTime());
}

void CInstRubyEdit::T_Event(CTimedEventBase* event, WORD index) {
    // Outputs sent while a timed event is handled must not end up in the lists of a trigger.
    m_collectingOutputs = false;
    // The index arrives unsigned, so the cast turns 65535 into -1, which is refused here along
    // with events for a component that has no Ruby object yet.
    if (!event || static_cast<std::int16_t>(index) < 0 || m_interpreterOff || !m_hasRubyObject) return;
    const auto input = static_cast<std::int16_t>(index);
    if (event->GetKind() == CTimedEventValue::kKind) {
        auto* valueEvent = dynamic_cast<CTimedEventValue*>(event);
        if (!valueEvent) return;
        RubyEventArg value;
        value.code = ct::kValue;
        value.payload = valueEvent->value;
        value.frame = valueEvent->streamFrame;
        // The time of the event is passed on, not the present engine time, so the script sees the
        // moment the event was scheduled for.
        DeliverInputValue(input, value, event->time);
    } else if (event->GetKind() == CTimedEventMIDI::kKind) {
        if (MidiMessage* message = event->GetMidiMessage()) DeliverInputValue(input, RubyEventArg::Midi(message), event->time);
    }
}

// --- The record

void CInstRubyEdit::LoadData(CArchive& ar, std::int16_t version) {
    CString code;
    float width = 0.0f;
    float height = 0.0f;
    ar >> code >> width >> height;
    float panel = m_panelHeight;
    float altPanel = m_altPanelHeight;
    if (version > 118) ar >> panel >> altPanel;
    BYTE off = 0;
    if (version > 119) ar >> off;
    std::vector<StoredConnector> inputs;
    std::vector<StoredConnector> outputs;
    if (version > 115) {
        std::int32_t n = 0;
        std::int32_t m = 0;
        ar >> n >> m;
        // The sum is made in 64 bits, because two large counts could overflow 32 bits and slip
        // under the limit.
        if (n < 0 || m < 0 || static_cast<std::int64_t>(n) + m > kMaxStoredConnectors)
            throw CArchiveException(CArchiveException::badIndex, CString(),
                                    CString("Ruby component: connector count out of range"));
        for (std::int32_t k = 0; k < n + m; ++k) {
            std::int16_t type = 0;
            CString name;
            ar >> type >> name;
            if (type < 0 || type > 51 || !IsSelectable(type))
                throw CArchiveException(CArchiveException::badSchema, CString(),
                                        FormatString("Ruby component: connector type %d cannot be selected", type));
            (k < n ? inputs : outputs).push_back({static_cast<ConnectorTypeId>(type), name});
        }
    }
    std::vector<std::uint8_t> state;
    bool hasState = false;
    if (version > 117) {
        std::int32_t length = 0;
        ar >> length;
        if (length < 0)
            throw CArchiveException(CArchiveException::badIndex, CString(), CString("Ruby component: negative state length"));
        // Tested before the buffer is made, so a damaged length cannot ask for more memory than
        // the record has data.
        if (static_cast<ULONGLONG>(length) > ar.GetRemaining())
            throw CArchiveException(CArchiveException::endOfFile, CString(), CString("Ruby component: state beyond the data"));
        state.resize(static_cast<std::size_t>(length));
        if (length > 0) ar.ReadExact(state.data(), state.size());
        hasState = length > 0;
    }
    std::map<std::int32_t, std::int32_t> flags;
    bool hasFlags = false;
    if (version > 143) {
        std::int32_t count = 0;
        ar >> count;
        // Above version 152 an entry is a line and a flag, 8 bytes; before that it is a flag
        // alone, 4 bytes. With 100 bytes left, at most 12 of the longer entries are accepted.
        const ULONGLONG each = version > 152 ? 8 : 4;
        if (count < 0 || static_cast<ULONGLONG>(count) > ar.GetRemaining() / each)
            throw CArchiveException(CArchiveException::endOfFile, CString(), CString("Ruby component: line flags beyond the data"));
        for (std::int32_t k = 0; k < count; ++k) {
            std::int32_t line = k;
            std::int32_t flag = 0;
            if (version > 152) ar >> line;
            ar >> flag;
            if (version > 152 || flag != 0) flags[line] = flag;
        }
        hasFlags = true;
    }

    // Everything is read: only now does the component change.
    m_code.text = code;
    ++m_editCounter;
    m_panelHeight = panel;
    m_altPanelHeight = altPanel;
    if (version > 119) {
        // The two preferences override the stored switch, and forcing off wins if both are set.
        // The flag is set directly, so no message appears and no run is posted by the change
        // itself.
        bool isOff = off == 1;
        const CPreferences& preferences = GetPreferences();
        if (preferences.m_forceOnAllRubyComponents) isOff = false;
        if (preferences.m_forceOffAllRubyComponents) isOff = true;
        m_interpreterOff = isOff;
    }
    if (version > 115) ApplyStoredConnectors(inputs, outputs);
    // After the connectors: they set the least body height.
    Resize(width + 4.0f, height + 2.0f);
    if (hasFlags) m_code.lineFlags = std::move(flags);
    m_drawingEditor->RestoreState(m_code);
    m_colouringStarted = false;

    if (m_code.text.Find("def ") >= 0) {
        PostRunRuby(false);
    } else {
        for (const auto& [line, flag] : m_code.lineFlags) {
            if (flag == 0) continue;
            SetErrorText(FormatString("Line %d: error", line + 1), line);
            break;
        }
    }
    // Posted after the run above, so that methods the code defines are in place when the state
    // arrives. The event holds the addresses of two locals of this block and must be finished with
    // them when PostEvent returns.
    if (hasState) {
        std::uint8_t* bytes = state.data();
        std::int32_t length = static_cast<std::int32_t>(state.size());
        auto load = std::make_unique<CTimedEventRunRubyLoadSave>(this);
        load->load = true;
        load->data = &bytes;
        load->length = &length;
        PostEvent(std::move(load));
    }
}

void CInstRubyEdit::ApplyStoredConnectors(const std::vector<StoredConnector>& inputs,
                                          const std::vector<StoredConnector>& outputs) {
    // Connectors that exist are kept and given the stored type and name, surplus ones are removed
    // and missing ones appended. With 3 inputs and 5 stored, the first 3 are reused and inputs 3
    // and 4 are made, with 7 and 9 as their last argument.
    m_inputs.resize(std::min(m_inputs.size(), inputs.size()));
    m_outputs.resize(std::min(m_outputs.size(), outputs.size()));
    for (std::size_t j = 0; j < inputs.size(); ++j) {
        if (j == m_inputs.size())
            m_inputs.push_back(std::make_unique<CConnectorIn>(this, static_cast<int>(j), 0, static_cast<int>(2 * j + 1)));
        CConnectorIn& input = *m_inputs[j];
        input.SetIndex(static_cast<int>(j));
        input.SetType(inputs[j].type);
        input.SetName(inputs[j].name);
    }
    const int outputX = static_cast<int>(m_bodyWidth + 2.0f);
    for (std::size_t j = 0; j < outputs.size(); ++j) {
        if (j == m_outputs.size())
            m_outputs.push_back(
                std::make_unique<CConnectorOut>(this, static_cast<int>(j), outputX, static_cast<int>(2 * j + 1)));
        CConnectorOut& output = *m_outputs[j];
        output.SetIndex(static_cast<int>(j));
        output.SetType(outputs[j].type);
        output.SetName(outputs[j].name);
    }
}

void CInstRubyEdit::SaveData(CArchive& ar) {
    std::uint8_t* bytes = nullptr;
    std::int32_t length = 0;
    auto save = std::make_unique<CTimedEventRunRubyLoadSave>(this);
    save->load = false;
    save->data = &bytes;
    save->length = &length;
    // If the event is refused or the script gives no String, bytes stays null and a state of
    // length 0 is written.
    PostEvent(std::move(save));
    // The state buffer is the interpreter thread's malloc.
    std::unique_ptr<std::uint8_t, decltype(&std::free)> owned(bytes, &std::free);
    if (!bytes) length = 0;

    // The order and widths must match what LoadData reads for the newest version. The body size is
    // written without the margins of 4 and 2, which LoadData adds again before it resizes.
    ar << m_code.text << m_bodyWidth << m_bodyHeight << m_panelHeight << m_altPanelHeight;
    ar << static_cast<BYTE>(m_interpreterOff ? 1 : 0);
    ar << static_cast<std::int32_t>(m_inputs.size()) << static_cast<std::int32_t>(m_outputs.size());
    for (const auto& input : m_inputs) ar << static_cast<std::int16_t>(input->GetType()) << input->GetName();
    for (const auto& output : m_outputs) ar << static_cast<std::int16_t>(output->GetType()) << output->GetName();
    ar << length;
    if (length > 0) ar.Write(bytes, static_cast<UINT>(length));
    ar << static_cast<std::int32_t>(m_code.lineFlags.size());
    for (const auto& [line, flag] : m_code.lineFlags) ar << line << flag;
}

// --- Interpreter thread

namespace {

// SetInstanceVariables uses these names for the first input and the two arrays. A connector with
// the same name would overwrite them, so it gets no variable of its own.
bool IsReservedName(const CString& name) { return name == "in" || name == "ins" || name == "outs"; }

VALUE ReturnNil(int, VALUE*, VALUE) { return Qnil; }

struct ProtectedCall {
    const RubyCallRecord* record;
    VALUE (*run)(const RubyCallRecord&);
};

// rb_protect hands over a single VALUE, so the address of the record travels in it. The record
// must stay in place until rb_protect returns, which holds for the callers' stack variables.
VALUE RunRecordThunk(VALUE argument) {
    return static_cast<VALUE>(RunCallRecord(*reinterpret_cast<const RubyCallRecord*>(argument)));
}

struct TimeoutCall {
    VALUE receiver;
    std::int64_t handle;
    float seconds;
};

// Ruby code does the waiting, so the record is passed to it as a number, the handle, together with
// the limit in seconds.
VALUE RunTimeoutThunk(VALUE argument) {
    const auto* call = reinterpret_cast<const TimeoutCall*>(argument);
    return rb_funcall(call->receiver, rb_intern("tlwbRunMethodTimeout"), 2, LL2NUM(call->handle),
                      rb_float_new(call->seconds));
}

struct MethodArgCountCall {
    VALUE receiver;
    VALUE name;
};

VALUE MethodArgCountThunk(VALUE argument) {
    const auto* call = reinterpret_cast<const MethodArgCountCall*>(argument);
    return rb_funcall(call->receiver, rb_intern("methodArgCount"), 1, call->name);
}

VALUE ToSThunk(VALUE value) { return rb_funcall(value, rb_intern("to_s"), 0); }

VALUE BacktraceThunk(VALUE error) { return rb_funcall(error, rb_intern("backtrace"), 0); }

// to_s under protection: false when it raised or gave no String.
bool ProtectedText(VALUE value, CString& text) {
    int state = 0;
    const VALUE shown = rb_protect(ToSThunk, value, &state);
    if (state != 0) {
        // Without this the error of to_s would stay behind as Ruby's current error and could be
        // taken for one of the script.
        rb_set_errinfo(Qnil);
        return false;
    }
    text = RubyStringBytes(shown);
    return RB_TYPE_P(shown, T_STRING);
}

RubyCallRecord Record(RubyValue receiver, const char* method) {
    RubyCallRecord record;
    record.receiver = receiver;
    record.method = rb_intern(method);
    return record;
}

// Runs work under protection: Ruby code may have frozen the object or its arrays. False when it
// raised.
template <typename Work>
bool Protected(Work&& work) {
    int state = 0;
    rb_protect(
        [](VALUE argument) -> VALUE {
            (*reinterpret_cast<std::remove_reference_t<Work>*>(argument))();
            return Qnil;
        },
        reinterpret_cast<VALUE>(&work), &state);
    if (state != 0) rb_set_errinfo(Qnil);
    return state == 0;
}

// Immediates never change in place: a published value made from one stays true while it is there.
bool IsImmutable(VALUE value) { return RB_SPECIAL_CONST_P(value); }

}  // namespace

// The place of a name in this list is its index in m_callbacks, so the order has to agree with the
// enumeration RubyCallback.
const std::array<const char*, CInstRubyEdit::kCallbackCount>& CInstRubyEdit::CallbackNames() {
    static constexpr std::array<const char*, kCallbackCount> names = {
        "init",          "ready",           "event",           "draw",           "viewSize",
        "isInMousePoint", "mouseCursor",    "mouseTooltip",    "mouseMove",      "mouseMoveCaptured",
        "mouseLDown",    "mouseLUp",        "mouseLDouble",    "mouseRDown",     "mouseRUp",
        "mouseRDouble",  "mouseLUpCaptured", "mouseWheel",     "mouseWheelCaptured", "mouseEnter",
        "mouseLeave",    "mouseDrop",       "mouseDragLeave",  "mouseDragOver",  "editChanged",
        "editFinished",  "messageBoxFinished", "dropListFinished", "dropListCanceled"};
    return names;
}

// An object of another type makes rb_check_typeddata raise a TypeError, so this belongs in code
// that Ruby called or that runs under rb_protect. The result is null for an object whose component
// has let it go.
CInstRubyEdit* CInstRubyEdit::FromRubyObject(RubyValue object) {
    return static_cast<CInstRubyEdit*>(rb_check_typeddata(static_cast<VALUE>(object), &RubyEditType));
}

// Registers the members' addresses once, not their contents, so values stored in them later are
// protected without another call. The component may not be freed before ReleaseRubyValues has
// unregistered them.
void CInstRubyEdit::RegisterRoots() {
    AssertOnRubyThread();
    if (m_rootsRegistered) return;
    // Before anything is stored there: registering may run the collector.
    for (RubyValue* root : {&m_rubyObject, &m_firstInput, &m_inputsArray, &m_outputsArray, &m_pendingOutputs})
        rb_gc_register_address(reinterpret_cast<VALUE*>(root));
    m_rootsRegistered = true;
}

// Makes the wrapping object at the first call and points the global names at this component. The
// runners call it before each run, since another component may have bound the names in the
// meantime.
void CInstRubyEdit::SetupGlobalVariables() {
    AssertOnRubyThread();
    if (m_rubyObject == kRubyNil) return;  // released
    RegisterRoots();
    if (m_rubyObject == 0) {
        const RubyValue klass = GetRubyInterpreterHost().GetClassObjects().rubyEdit;
        m_rubyObject = TypedData_Wrap_Struct(klass != kRubyNil ? static_cast<VALUE>(klass) : rb_cObject, &RubyEditType, this);
        m_hasRubyObject = true;
    }
    BindGlobals({&m_rubyObject, &m_firstInput, &m_inputsArray, &m_outputsArray, &m_pendingOutputs});
    g_boundComponent = this;
    m_globalsBound = true;
}

// Builds the script's arrays once. Each input starts with a neutral value of its type, so code
// that computes with @ins before a value has arrived finds 0.0 or an empty text, not nil; types
// without a case start as nil. The outputs array starts empty and grows as outputs are stored.
void CInstRubyEdit::EnsureRubyArrays() {
    AssertOnRubyThread();
    if (m_arraysMade || m_rubyObject == kRubyNil) return;
    RegisterRoots();
    m_outputsArray = rb_ary_new();
    m_inputsArray = rb_ary_new();
    m_pendingOutputs = rb_hash_new();
    const VALUE inputs = static_cast<VALUE>(m_inputsArray);
    for (std::size_t k = 0; k < m_inputs.size(); ++k) {
        VALUE initial = Qnil;
        switch (m_inputs[k]->GetType()) {
        case ct::kString: initial = static_cast<VALUE>(RubyStringFromText(CString())); break;
        case ct::kFloat: initial = rb_float_new(0.0); break;
        case ct::kInt: initial = INT2FIX(0); break;
        case ct::kBoolean: initial = Qfalse; break;
        case ct::kFloatArray:
        case ct::kIntArray:
        case ct::kStringArray: initial = rb_ary_new(); break;
        default: break;
        }
        rb_ary_store(inputs, static_cast<long>(k), initial);
        // The first input has a slot of its own, which feeds $intern_in and @in. SetInputValue has
        // to keep it equal to element 0.
        m_firstInput = rb_ary_entry(inputs, 0);
    }
    m_arraysMade = true;
}

void CInstRubyEdit::SetupInputVariables() {
    AssertOnRubyThread();
    if (m_rubyObject == 0 || m_rubyObject == kRubyNil) return;
    if (m_inputs.empty() || !m_arraysMade) return;
    // If something raises partway, the variables not yet reached keep their earlier values and the
    // run goes on.
    Protected([this] { SetInstanceVariables(); });
}

void CInstRubyEdit::SetInstanceVariables() {
    const VALUE self = static_cast<VALUE>(m_rubyObject);
    const VALUE inputs = static_cast<VALUE>(m_inputsArray);
    const VALUE outputs = static_cast<VALUE>(m_outputsArray);
    rb_iv_set(self, "@in", static_cast<VALUE>(m_firstInput));
    rb_iv_set(self, "@ins", inputs);
    rb_iv_set(self, "@outs", outputs);
    rb_iv_set(self, "@this", self);
    // Gives a named connector its own variable: an input called freq at position 1 makes @freq
    // refer to element 1 of @ins. Outputs are handled after the inputs, so where both have the
    // same name the output's element stays.
    auto setNamed = [&](const CConnectorBase& connector, VALUE array, long k) {
        const CString name = connector.GetName();
        if (name.IsEmpty() || IsReservedName(name)) return;
        rb_iv_set(self, (CString("@") + name).GetString(), rb_ary_entry(array, k));
    };
    // A script can assign anything to the global names, which write straight into these slots, so
    // the slots have to be tested for still being arrays.
    if (RB_TYPE_P(inputs, T_ARRAY))
        for (std::size_t k = 0; k < m_inputs.size() && static_cast<long>(k) < RARRAY_LEN(inputs); ++k)
            setNamed(*m_inputs[k], inputs, static_cast<long>(k));
    if (RB_TYPE_P(outputs, T_ARRAY))
        for (std::size_t k = 0; k < m_outputs.size() && static_cast<long>(k) < RARRAY_LEN(outputs); ++k)
            setNamed(*m_outputs[k], outputs, static_cast<long>(k));
}

// Removes what an earlier version of the code defined on the object. Without it, a draw method
// deleted from the text would still be found by ScanRubyCallbacks and called.
void CInstRubyEdit::UndefineCodeMethods() {
    const VALUE self = static_cast<VALUE>(m_rubyObject);
    VALUE own = Qfalse;
    const VALUE names = rb_obj_singleton_methods(1, &own, self);
    const VALUE singleton = rb_singleton_class(self);
    for (long k = 0; k < RARRAY_LEN(names); ++k) {
        const ID name = rb_sym2id(rb_ary_entry(names, k));
        // This method is spared because CompileRubyCode calls it right afterwards to run the code.
        if (std::strcmp(rb_id2name(name), "tlwbEvalProc") != 0) rb_undef(singleton, name);
    }
    // rb_undef makes later calls of a name fail even where the class defines it, so these two are
    // given back as methods that return nil. Code that defines its own replaces them.
    rb_define_singleton_method(self, "saveState", RUBY_METHOD_FUNC(ReturnNil), 0);
    rb_define_singleton_method(self, "loadState", RUBY_METHOD_FUNC(ReturnNil), 1);
}

// Notes which callbacks the script defines, so that engine calls can be skipped without asking
// Ruby. Only methods of the object itself and of modules it was extended with count, not those of
// its class. It has to run after the code, which is what defines them.
void CInstRubyEdit::ScanRubyCallbacks() {
    AssertOnRubyThread();
    for (auto& flag : m_callbacks) flag = false;
    if (m_rubyObject == 0 || m_rubyObject == kRubyNil) return;
    const VALUE names = rb_obj_singleton_methods(0, nullptr, static_cast<VALUE>(m_rubyObject));
    const auto& callbacks = CallbackNames();
    for (long k = 0; k < RARRAY_LEN(names); ++k) {
        const char* name = rb_id2name(rb_sym2id(rb_ary_entry(names, k)));
        for (std::size_t c = 0; c < callbacks.size(); ++c)
            if (std::strcmp(name, callbacks[c]) == 0) m_callbacks[c] = true;
    }
}

// Evaluates the code if it changed, runs it, looks for callbacks, calls init if asked and
// publishes the outputs. If a step fails, the later ones are left out. A run that was given up
// publishes nothing, while a run that raised still publishes what it had set.
void CInstRubyEdit::CompileRubyCode(bool runInit, bool systemModule) {
    AssertOnRubyThread();
    ClearErrors();
    EnsureRubyArrays();
    SetupGlobalVariables();
    SetupInputVariables();
    if (m_rubyObject == kRubyNil) return;
    if (!systemModule) {
        for (auto& flag : m_callbacks) flag = false;
        Protected([this] { UndefineCodeMethods(); });
    }
    // With an empty text the old methods are already gone at this point, so only the outputs
    // remain to be published.
    if (m_code.text.IsEmpty()) {
        PublishOutputs();
        return;
    }
    int state = 0;
    if (m_editCounter != m_compiledEditCounter) {
        state = EvalRubyText(CString("$intern_this.instance_eval { @intern_tlwbEvalProc = Proc.new do \n") + m_code.text +
                             "\n end }");
        m_compiledEditCounter = m_editCounter;
    }
    // Volatile keeps the value on the stack, where the collector finds it, while init and other
    // Ruby code run before it is turned into text.
    volatile VALUE value = Qnil;
    if (state == 0) value = RunProtected(Record(m_rubyObject, "tlwbEvalProc"), !systemModule, state);
    if (m_interpreterOff || state != 0) {
        // A run given up leaves the outputs as they were before it.
        const bool givenUp = m_interpreterOff;
        if (!givenUp) FormatRubyError(CString());
        rb_set_errinfo(Qnil);
        if (!givenUp) PublishOutputs();
        return;
    }
    ScanRubyCallbacks();
    if (runInit && HasCallback(RubyCallback::Init)) {
        RunProtected(Record(m_rubyObject, "init"), true, state);
        if (state != 0 && GetErrorText().IsEmpty()) {
            FormatRubyError(CString("init"));
            RedrawPanel();
        }
        rb_set_errinfo(Qnil);
        // A time-out's message stays.
        if (state != 0 || m_interpreterOff) {
            if (!m_interpreterOff) PublishOutputs();
            return;
        }
    }
    CString text;
    if (ProtectedText(value, text)) {
        std::lock_guard lock(m_textLock);
        m_resultText = text;
        m_hasResult = !NIL_P(value);
    }
    SetErrorText(CString(), -1);
    PublishOutputs();
}

// Runs a call under protection, with a time limit if one applies. A state other than 0 means that
// it raised; the error then remains Ruby's current one for FormatRubyError, and the caller has to
// clear it afterwards.
RubyValue CInstRubyEdit::RunProtected(const RubyCallRecord& record, bool withTimeout, int& state) {
    AssertOnRubyThread();
    state = 0;
    if (withTimeout && !IsExportedRunMode()) {
        // A negative m_timeout stands for the limit in the preferences. A limit of 0 or less means
        // that the call runs without one, as does exported mode.
        const std::int32_t timeout = m_timeout < 0 ? GetPreferences().m_rubyTimeout : m_timeout;
        if (timeout > 0) return RunWithTimeout(record, state);
    }
    return rb_protect(RunRecordThunk, reinterpret_cast<VALUE>(&record), &state);
}

// A call that ends in time comes back as an Array with the value in front. Anything else is taken
// as a time-out and switches the component off with a message. State is 0 in that case too, so
// callers must also look at m_interpreterOff.
RubyValue CInstRubyEdit::RunWithTimeout(const RubyCallRecord& record, int& state) {
    const std::int32_t timeout = m_timeout < 0 ? GetPreferences().m_rubyTimeout : m_timeout;
    VALUE result = Qnil;
    {
        // Live only while the wait lasts; the Ruby thread copies the record before it calls.
        const RubyCallHandle handle(record);
        const TimeoutCall call{static_cast<VALUE>(record.receiver), handle.Get(),
                               static_cast<float>(timeout) * 0.001f};
        result = rb_protect(RunTimeoutThunk, reinterpret_cast<VALUE>(&call), &state);
    }
    if (state != 0) return Qnil;
    if (RB_TYPE_P(result, T_ARRAY)) return rb_ary_entry(result, 0);
    SetInterpreterOff(true, true);
    return result;
}

// Reads Ruby's current error, so it must run before the caller clears that. The message comes from
// the error's to_s and the position from the first line of its backtrace; either may stay empty if
// the script's own methods fail.
void CInstRubyEdit::FormatRubyError(const CString& method) {
    AssertOnRubyThread();
    const VALUE error = rb_errinfo();
    CString message;
    ProtectedText(error, message);
    CString first;
    if (!NIL_P(error)) {
        int state = 0;
        const VALUE backtrace = rb_protect(BacktraceThunk, error, &state);
        if (state != 0) {
            // The failed backtrace call has replaced the current error with its own, so the
            // original is put back.
            rb_set_errinfo(error);
        } else if (RB_TYPE_P(backtrace, T_ARRAY) && RARRAY_LEN(backtrace) > 0) {
            ProtectedText(rb_ary_entry(backtrace, 0), first);
        }
    }
    const RubyErrorText formatted = FormatRubyErrorText(message, first, method);
    SetErrorText(formatted.text, formatted.line);
}

// Callers treat -999 as no object to call and give up. A failed query gives 0, so the method is
// then called without arguments where this number decides, and a negative count stands for a
// variable number of arguments.
std::int32_t CInstRubyEdit::MethodArgCount(const CString& name) {
    AssertOnRubyThread();
    if (m_rubyObject == 0 || m_rubyObject == kRubyNil) return -999;
    const MethodArgCountCall call{static_cast<VALUE>(m_rubyObject), static_cast<VALUE>(RubyStringFromText(name))};
    int state = 0;
    const VALUE count = rb_protect(MethodArgCountThunk, reinterpret_cast<VALUE>(&call), &state);
    if (state != 0) {
        rb_set_errinfo(Qnil);
        return 0;
    }
    return RB_INTEGER_TYPE_P(count) ? RubyIntegerLow32(count) : 0;
}

void CInstRubyEdit::ResultToEventArg(RubyEventArg& result, RubyValue value) { ::ResultToEventArg(result, value); }

CString CInstRubyEdit::ValueToText(RubyValue value) {
    CString text;
    if (IsOnRubyThread()) {
        // The thread cannot wait for itself.
        ProtectedText(static_cast<VALUE>(value), text);
        return text;
    }
    // The event writes into the local text. If it is refused, because the component is switched
    // off, the result is empty.
    PostEvent(std::make_unique<CTimedEventRunRubyToS>(value, &text, this));
    return text;
}

void CInstRubyEdit::SetInputValue(std::int32_t input, const RubyEventArg& value) {
    AssertOnRubyThread();
    // A code of 0 marks an argument without a value, such as CaptureInputValue gives for a view.
    // The script's element then keeps what it had.
    if (value.code == 0 || input < 0) return;
    EnsureRubyArrays();
    if (!m_arraysMade) return;
    const VALUE inputs = static_cast<VALUE>(m_inputsArray);
    if (!RB_TYPE_P(inputs, T_ARRAY)) return;
    // The conversion is inside the protected part as well, since it makes Ruby objects and may
    // raise just as the store may.
    Protected([&] { rb_ary_store(inputs, input, static_cast<VALUE>(ToRubyValue(value))); });
    // Read back from the array, so a store that failed leaves the first input at its old value.
    if (input == 0) m_firstInput = rb_ary_entry(inputs, 0);
}

void CInstRubyEdit::SetOutputValue(std::int32_t output, RubyValue value) {
    AssertOnRubyThread();
    EnsureRubyArrays();
    const VALUE outputs = static_cast<VALUE>(m_outputsArray);
    if (!m_arraysMade || output < 0 || !RB_TYPE_P(outputs, T_ARRAY)) return;
    CString name;
    // The name is built outside the protected block, because a raise leaves the block by a jump
    // that runs no destructors.
    if (CConnectorOut* connector = OutputAt(output)) name = CString("@") + connector->GetName();
    const bool named = name.GetLength() > 1 && !IsReservedName(name.Mid(1)) && m_rubyObject != 0 && m_rubyObject != kRubyNil;
    Protected([&] {
        rb_ary_store(outputs, output, static_cast<VALUE>(value));
        if (named) rb_iv_set(static_cast<VALUE>(m_rubyObject), name.GetString(), static_cast<VALUE>(value));
    });
    // Published even if the store raised, so the published copy follows what the array really
    // holds.
    PublishOutput(output);
}

// Stores the outputs of a triggered run while still on the interpreter thread, which spares
// L2R_TriggerId a posted event for each one. If it stores nothing, the trigger finds
// m_collectedStored false and does the work itself.
void CInstRubyEdit::StoreCollectedOutputs() {
    AssertOnRubyThread();
    if (!m_collectingOutputs || m_collectedStored || m_collectedOutputs.size() != m_collectedIds.size()) return;
    // A run given up leaves the outputs as they were (CallMethod put them back).
    if (m_interpreterOff || GetRubyInterpreterHost().IsCurrentRunGivenUp()) return;
    // An output sent twice in one run must reach its links once with each value: that needs a
    // store between the sends, so such a run's outputs are stored by the trigger, one by one.
    std::vector<std::int32_t> sent = m_collectedOutputs;
    std::sort(sent.begin(), sent.end());
    // Sorting a copy brings equal numbers together and leaves the order of sending alone: 0, 2, 1
    // is stored here, while 0, 2, 0 is left to the trigger.
    if (std::adjacent_find(sent.begin(), sent.end()) != sent.end()) return;
    for (std::size_t k = 0; k < m_collectedOutputs.size(); ++k) {
        SetOutputValue(m_collectedOutputs[k], GetPendingOutput(m_collectedIds[k]));
        ReleasePendingOutput(m_collectedIds[k]);
    }
    m_collectedStored = true;
}

// Keeps a sent value from the collector between the script's send and its storing in the output.
// The id tells apart several values sent to one output, and ReleasePendingOutput has to be called
// for it or the hash goes on holding the value.
void CInstRubyEdit::HoldPendingOutput(std::int32_t pendingId, RubyValue value) {
    AssertOnRubyThread();
    EnsureRubyArrays();
    if (m_arraysMade) rb_hash_aset(static_cast<VALUE>(m_pendingOutputs), INT2FIX(pendingId), static_cast<VALUE>(value));
}

RubyValue CInstRubyEdit::GetPendingOutput(std::int32_t pendingId) {
    if (!m_arraysMade) return kRubyNil;
    return rb_hash_aref(static_cast<VALUE>(m_pendingOutputs), INT2FIX(pendingId));
}

void CInstRubyEdit::ReleasePendingOutput(std::int32_t pendingId) {
    if (m_arraysMade) rb_hash_delete(static_cast<VALUE>(m_pendingOutputs), INT2FIX(pendingId));
}

// --- Publishing the outputs

std::shared_ptr<const PublishedValue> CInstRubyEdit::PublishElement(std::size_t index, bool exactFloats) {
    const VALUE element = rb_ary_entry(static_cast<VALUE>(m_outputsArray), static_cast<long>(index));
    if (m_publishedFrom.size() <= index) m_publishedFrom.resize(index + 1, kRubyNil);
    if (IsImmutable(element) && m_publishedFrom[index] == element) {
        if (auto previous = m_published.Get(index)) return previous;
    }
    m_publishedFrom[index] = element;
    return std::make_shared<const PublishedValue>(PublishRubyValue(element, exactFloats));
}

// Converting a value may call the script's own to_s, which may set an output and so lead back
// here. The inner call just leaves a note in m_publishAgain, and the outer one repeats its pass,
// three times at most, so a to_s that changes something each time cannot keep it going for ever.
void CInstRubyEdit::PublishOutputs() {
    AssertOnRubyThread();
    if (m_publishing) {
        m_publishAgain = true;
        return;
    }
    m_publishing = true;
    // A to_s that changes @outs while it is read asks for one more pass.
    for (int pass = 0; pass < 3; ++pass) {
        m_publishAgain = false;
        const VALUE outputs = static_cast<VALUE>(m_outputsArray);
        if (!m_arraysMade || !RB_TYPE_P(outputs, T_ARRAY)) {
            m_publishedFrom.clear();
            m_published.Clear();
            break;
        }
        const bool exactFloats = GetPreferences().m_displayExactFloats;
        std::vector<RubyPublishedOutputs::Value> values;
        // The length is read on each turn, because a conversion may have changed the array.
        for (long k = 0; k < RARRAY_LEN(outputs); ++k) values.push_back(PublishElement(static_cast<std::size_t>(k), exactFloats));
        // Cuts off the remembered sources of elements that no longer exist, so that a later
        // element at that place is not compared with them.
        m_publishedFrom.resize(values.size());
        m_published.Publish(std::move(values));
        if (!m_publishAgain) break;
    }
    m_publishing = false;
}

// The short way for a single changed output. Where it does not apply, as for an index beyond the
// array, everything is published; inside a running publication that call only asks for another
// pass.
void CInstRubyEdit::PublishOutput(std::int32_t index) {
    AssertOnRubyThread();
    const VALUE outputs = static_cast<VALUE>(m_outputsArray);
    if (m_publishing || index < 0 || !m_arraysMade || !RB_TYPE_P(outputs, T_ARRAY) || index >= RARRAY_LEN(outputs)) {
        PublishOutputs();
        return;
    }
    m_publishing = true;
    auto value = PublishElement(static_cast<std::size_t>(index), GetPreferences().m_displayExactFloats);
    // The length is taken after the conversion, which may have run script code that changed it.
    m_published.PublishAt(static_cast<std::size_t>(index), std::move(value), static_cast<std::size_t>(RARRAY_LEN(outputs)));
    m_publishedFrom.resize(static_cast<std::size_t>(RARRAY_LEN(outputs)), kRubyNil);
    m_publishing = false;
    if (m_publishAgain) PublishOutputs();
}

// --- The runners

void CInstRubyEdit::RunDraw(std::int32_t viewInput, const CString& viewInputName) {
    AssertOnRubyThread();
    SetupGlobalVariables();
    SetupInputVariables();
    const std::int32_t arity = MethodArgCount(CString("draw"));
    if (arity == -999) return;
    // On this stack, which the collector scans, until its graphics is cut off below.
    volatile VALUE view = static_cast<VALUE>(NewRubyView(m_view.GetDrawContext()));
    RubyCallRecord record = Record(m_rubyObject, "draw");
    if (arity == 1) {
        record.count = 1;
        record.arguments[0] = view;
    } else {
        record.count = 2;
        record.arguments[0] = ToRubyValue(RubyEventArg::ConnectorReference(viewInput, viewInputName));
        record.arguments[1] = view;
    }
    int state = 0;
    RunProtected(record, true, state);
    // Cuts the object off from the graphics, which belongs to the present drawing, in case the
    // script kept the object.
    EndRubyView(view);
    // An earlier message is kept, so a draw method that fails on every redraw does not keep
    // replacing it.
    if (!m_interpreterOff && state != 0 && GetErrorText().IsEmpty()) {
        FormatRubyError(CString("draw"));
        RedrawPanel();
    }
    rb_set_errinfo(Qnil);
    PublishOutputs();
}

// Calls a script method with as many of the arguments as it takes. If the run is given up, result
// is not touched and the published outputs are put back; if it raises, result is filled from nil.
void CInstRubyEdit::CallMethod(RubyEventArg* result, const CString& name, std::int32_t count, const RubyEventArg* args) {
    AssertOnRubyThread();
    SetupGlobalVariables();
    SetupInputVariables();
    const std::int32_t arity = MethodArgCount(name);
    if (arity == -999) return;
    count = std::clamp(count, 0, RubyCallRecord::kMaxArguments);
    std::int32_t first = 0;
    std::int32_t passed = count;
    if (arity == 0) {
        passed = 0;
    } else if (arity < count && count > 1) {
        passed = count - 1;
        if (name == "event") {
            if (arity == 1) passed = 1;
        } else {
            first = 1;
        }
    }
    RubyCallRecord record = Record(m_rubyObject, name.GetString());
    record.count = passed;
    for (std::int32_t k = 0; k < passed; ++k) record.arguments[static_cast<std::size_t>(k)] = ToRubyValue(args[first + k]);
    // A run given up leaves the outputs as they were before it.
    std::vector<RubyPublishedOutputs::Value> published = m_published.GetAll();
    const std::vector<RubyValue> publishedFrom = m_publishedFrom;
    int state = 0;
    const VALUE value = RunProtected(record, true, state);
    // The poster marks the run given up before it switches the component off, and the stop may
    // end the run in between: the host's mark is the one to go by.
    if (m_interpreterOff || GetRubyInterpreterHost().IsCurrentRunGivenUp()) {
        rb_set_errinfo(Qnil);
        m_published.Publish(std::move(published));
        m_publishedFrom = publishedFrom;
        return;
    }
    if (result) ResultToEventArg(*result, state == 0 ? value : Qnil);
    if (state != 0 && GetErrorText().IsEmpty()) {
        FormatRubyError(name);
        RedrawPanel();
    }
    rb_set_errinfo(Qnil);
    PublishOutputs();
}

// Runs a method with an argument list kept as a Ruby array. It passes the first arguments the
// method has room for: of three values, a method with two parameters gets the first two. If there
// are too few, the call raises and the error text shows it.
void CInstRubyEdit::CallScheduledMethod(const CString& name, RubyValue args) {
    AssertOnRubyThread();
    SetupGlobalVariables();
    SetupInputVariables();
    const std::int32_t arity = MethodArgCount(name);
    if (arity == -999) return;
    const VALUE list = static_cast<VALUE>(args);
    const long length = RB_TYPE_P(list, T_ARRAY) ? RARRAY_LEN(list) : 0;
    // A variable arity takes all there are.
    long passed = arity < 0 ? length : std::min<long>(arity, length);
    passed = std::min<long>(passed, RubyCallRecord::kMaxArguments);
    RubyCallRecord record = Record(m_rubyObject, name.GetString());
    record.count = static_cast<std::int32_t>(passed);
    for (long k = 0; k < passed; ++k) record.arguments[static_cast<std::size_t>(k)] = rb_ary_entry(list, k);
    int state = 0;
    RunProtected(record, true, state);
    if (!m_interpreterOff && state != 0 && GetErrorText().IsEmpty()) {
        FormatRubyError(name);
        RedrawPanel();
    }
    rb_set_errinfo(Qnil);
    PublishOutputs();
}

// Passes the stored bytes to doLoad, or fetches those that doSave returns. For saving, the buffer
// comes from malloc and belongs to the caller, who must release it with free. If the script raises
// or returns no String, the caller's variables are left alone.
void CInstRubyEdit::LoadOrSaveState(std::uint8_t** data, std::int32_t* length, bool load) {
    AssertOnRubyThread();
    // doLoad writes the arrays through the global names: they must name this component.
    EnsureRubyArrays();
    SetupGlobalVariables();
    SetupInputVariables();
    if (m_rubyObject == 0 || m_rubyObject == kRubyNil) return;
    RubyCallRecord record = Record(m_rubyObject, load ? "doLoad" : "doSave");
    if (load) {
        const bool given = data && *data && length && *length > 0;
        record.count = 1;
        record.arguments[0] = given ? RubyStringFromText(reinterpret_cast<const char*>(*data), *length)
                                    : RubyStringFromText(CString());
    }
    int state = 0;
    const VALUE value = RunProtected(record, true, state);
    // The message names the method the user writes, not the internal one that was called.
    if (state != 0 && GetErrorText().IsEmpty()) FormatRubyError(CString(load ? "loadState" : "saveState"));
    rb_set_errinfo(Qnil);
    if (!load && state == 0 && RB_TYPE_P(value, T_STRING) && data && length) {
        const long size = RSTRING_LEN(value);
        if (size <= INT32_MAX) {
            // An empty state asks for one byte, because malloc(0) may return null and would then
            // look like a failure.
            auto* copy = static_cast<std::uint8_t*>(std::malloc(size > 0 ? static_cast<std::size_t>(size) : 1));
            if (copy) {
                memcpy(copy, RSTRING_PTR(value), static_cast<std::size_t>(size));
                *data = copy;
                *length = static_cast<std::int32_t>(size);
            }
        }
    }
    PublishOutputs();
}

// Lets the object's parse method colour the editor's lines. The calls use rb_protect directly, so
// no time limit applies, and PostEvent lets this work through while the component is switched off.
void CInstRubyEdit::ParseText(const CString& text, RubyColouredLines* lines) {
    AssertOnRubyThread();
    if (!lines || m_rubyObject == 0 || m_rubyObject == kRubyNil) return;
    // Kept on this stack, which the collector scans, until it is cut loose below.
    volatile VALUE format = static_cast<VALUE>(NewLineFormat(lines));
    if (NIL_P(format)) return;
    RubyCallRecord clear = Record(format, "clear");
    int state = 0;
    rb_protect(RunRecordThunk, reinterpret_cast<VALUE>(&clear), &state);
    // A failure of clear is dropped on purpose here; parse runs all the same, and only its error
    // is reported.
    rb_set_errinfo(Qnil);
    RubyCallRecord parse = Record(m_rubyObject, "parse");
    parse.count = 2;
    parse.arguments[0] = RubyStringFromText(text);
    parse.arguments[1] = format;
    rb_protect(RunRecordThunk, reinterpret_cast<VALUE>(&parse), &state);
    if (state != 0 && GetErrorText().IsEmpty()) FormatRubyError(CString("parse"));
    rb_set_errinfo(Qnil);
    // The lines are the editor's: code that kept the object reaches them no more.
    ReleaseLineFormat(format);
}

// --- Method calls from the engine's threads

RubyEventArg CInstRubyEdit::RunMethod(const CString& name, std::int32_t count, const RubyEventArg* args) {
    RubyEventArg result;
    auto event = std::make_unique<CTimedEventRunRubyMethod>(this);
    event->methodName = name;
    event->result = &result;
    event->argCount = std::clamp(count, 0, static_cast<std::int32_t>(event->args.size()));
    for (std::int32_t k = 0; k < event->argCount; ++k) event->args[static_cast<std::size_t>(k)] = args[k];
    PostEvent(std::move(event));
    return result;
}

void CInstRubyEdit::OnLoaded() {
    // The flag comes from the last scan, so without a completed run that found a ready method
    // nothing is called.
    if (HasCallback(RubyCallback::Ready)) RunMethod(CString("ready"), 0, nullptr);
}

// --- Pulls

bool CInstRubyEdit::R2L_GetBoolean(TriggerId, WORD index) {
    const auto value = m_published.Get(index);
    return value && PublishedBoolean(*value);
}

std::int32_t CInstRubyEdit::R2L_GetInt(TriggerId, WORD index) {
    const auto value = m_published.Get(index);
    return value ? PublishedInt(*value) : 0;
}

float CInstRubyEdit::R2L_GetFloat(TriggerId, WORD index) {
    const auto value = m_published.Get(index);
    return value ? PublishedFloat(*value) : 0.0f;
}

CString CInstRubyEdit::R2L_GetString(TriggerId, WORD index) {
    const auto value = m_published.Get(index);
    return value ? PublishedString(*value) : CString();
}

namespace {

// The published value behind a typed pull, held for the output; null for another output type.
template <typename Member>
auto* HeldPart(RubyPublishedOutputs& published, CConnectorOut* output, ConnectorTypeId type, WORD index, Member member) {
    using Part = std::remove_reference_t<decltype(std::declval<PublishedValue&>().*member)>;
    // The type must match the output exactly: asking a float array output for integers gives null,
    // not a converted array. The returned pointer leads into the held copy, which the caller must
    // not change or delete.
    if (!output || output->GetType() != type) return static_cast<Part*>(nullptr);
    const auto value = published.GetHeld(index);
    // Pulls hand out what callers only read.
    return value ? const_cast<Part*>(&((*value).*member)) : static_cast<Part*>(nullptr);
}

}  // namespace

const Gdiplus::RectF* CInstRubyEdit::R2L_GetArea(TriggerId, WORD index) {
    return HeldPart(m_published, OutputAt(index), ct::kArea, index, &PublishedValue::area);
}

std::vector<float>* CInstRubyEdit::R2L_GetFloatArray(TriggerId, WORD index) {
    return HeldPart(m_published, OutputAt(index), ct::kFloatArray, index, &PublishedValue::floats);
}

std::vector<std::int32_t>* CInstRubyEdit::R2L_GetIntArray(TriggerId, WORD index) {
    return HeldPart(m_published, OutputAt(index), ct::kIntArray, index, &PublishedValue::ints);
}

std::vector<CString>* CInstRubyEdit::R2L_GetStringArray(TriggerId, WORD index) {
    return HeldPart(m_published, OutputAt(index), ct::kStringArray, index, &PublishedValue::texts);
}

namespace {

// The published copy of a drawing value, held for the output like the other pointer pulls.
template <typename Member>
auto* HeldObject(RubyPublishedOutputs& published, WORD index, Member member) {
    const auto value = published.GetHeld(index);
    using Pointer = decltype(((*value).*member).get());
    // No output type is tested here. If the published value holds no object of the requested kind,
    // its pointer is null and so is the result.
    return value ? const_cast<std::remove_const_t<std::remove_pointer_t<Pointer>>*>(((*value).*member).get()) : nullptr;
}

}  // namespace

const Gdiplus::ARGB* CInstRubyEdit::R2L_GetColor(TriggerId, WORD index) {
    return HeldObject(m_published, index, &PublishedValue::colour);
}

Gdiplus::Pen* CInstRubyEdit::R2L_GetPen(TriggerId, float, WORD index) {
    return HeldObject(m_published, index, &PublishedValue::pen);
}

Gdiplus::Font* CInstRubyEdit::R2L_GetFont(TriggerId, float, WORD index) {
    return HeldObject(m_published, index, &PublishedValue::font);
}

Gdiplus::StringFormat* CInstRubyEdit::R2L_GetStringFormat(TriggerId, WORD index) {
    return HeldObject(m_published, index, &PublishedValue::format);
}

Gdiplus::Bitmap* CInstRubyEdit::R2L_GetBitmap(TriggerId, WORD index) {
    return HeldObject(m_published, index, &PublishedValue::bitmap);
}

// --- The View protocol (ruby/RubyEditView.cpp)

void CInstRubyEdit::R2L_SetMouseCapture(TriggerId id, CLink*, WORD) { m_view.R2L_SetMouseCapture(id); }
void CInstRubyEdit::R2L_ReleaseMouseCapture(TriggerId id, WORD) { m_view.R2L_ReleaseMouseCapture(id); }
MousePositionInfo* CInstRubyEdit::L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) {
    return m_view.L2R_GetMousePositionInfo(id, point, index);
}
void CInstRubyEdit::R2L_Redraw(TriggerId id, WORD) { m_view.R2L_Redraw(id); }
void CInstRubyEdit::R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD) { m_view.R2L_RedrawArea(id, area); }
void CInstRubyEdit::L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD) { m_view.L2R_GetGuiItems(id, items); }
void CInstRubyEdit::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) { m_view.L2R_MouseEvent(id, message, index); }
void CInstRubyEdit::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                             const Gdiplus::RectF* clip) {
    m_view.L2R_Draw(id, graphics, zoom, dx, dy, index, clip);
}
void CInstRubyEdit::L2R_GetWirelessOuts(TriggerId id, std::vector<CInstWirelessOut*>& outputs, WORD) { m_view.L2R_GetWirelessOuts(id, outputs); }
CSchematicControlArea* CInstRubyEdit::R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD) {
    return m_view.R2L_GetWndArea(id, area, zoom);
}
Gdiplus::RectF* CInstRubyEdit::R2L_GetViewArea(TriggerId id, WORD) { return m_view.R2L_GetViewArea(id); }
void CInstRubyEdit::L2R_ViewAreaChanged(TriggerId id, WORD index) { m_view.L2R_ViewAreaChanged(id, index); }
CInstModuleGui* CInstRubyEdit::R2L_GetView(TriggerId id, WORD) { return m_view.R2L_GetView(id); }

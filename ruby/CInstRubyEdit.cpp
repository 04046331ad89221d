#include "ruby/CInstRubyEdit.h"

#include <ruby.h>
#include <ruby/encoding.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <map>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/CTimedEventBase.h"
#include "core/CTimedEventMIDI.h"
#include "modules/CInstCustom.h"
#include "platform/FileUtils.h"
#include "platform/MidiMessage.h"
#include "platform/RunMode.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "ruby/CTimedEventCleanupRuby.h"
#include "ruby/CTimedEventRunRuby.h"
#include "ruby/CTimedEventRunRubyCode.h"
#include "ruby/CTimedEventRunRubyEventMethod.h"
#include "ruby/CTimedEventRunRubyLoadSave.h"
#include "ruby/CTimedEventRunRubySetOutValue.h"
#include "ruby/CTimedEventSetupGlobalAndInputVars.h"
#include "ruby/CTimedEventValue.h"
#include "ruby/RubyEditRemoval.h"
#include "ruby/RubyInterpreterHost.h"

namespace ct = connector_types;

namespace {

constexpr UINT kSwitchedOffMessageId = 19242;
constexpr std::int32_t kConnectorReferenceCode = 1999;
constexpr const char* kSystemModuleLabel = "___SYSTEM___";

const rb_data_type_t RubyEditType = {
    "RubyEdit",
    {nullptr, &CInstRubyEdit::FreeRubyObject, nullptr, nullptr, {nullptr}},
    nullptr,
    nullptr,
    RUBY_TYPED_FREE_IMMEDIATELY,
};

bool IsSelectable(std::int32_t type) {
    const auto& types = CInstRubyEdit::SelectableTypes();
    return std::find(types.begin(), types.end(), static_cast<ConnectorTypeId>(type)) != types.end();
}

VALUE RubyText(const CString& text) {
    return rb_enc_str_new(text.GetString(), text.GetLength(), rb_enc_find("windows-1252"));
}

VALUE ToRubyValue(const RubyEventArg& value) {
    switch (value.code) {
    case ct::kFloat:
        return rb_float_new(value.PayloadDouble());
    case ct::kInt:
        return INT2NUM(value.PayloadInt());
    case ct::kString:
        return RubyText(value.text);
    case ct::kBoolean:
        return value.payload != 0 ? Qtrue : Qfalse;
    case ct::kValue:
        return static_cast<VALUE>(value.payload);
    default:
        // PENDING(Ruby value conversion): the other connector types come with the value conversion.
        return Qnil;
    }
}

void StoreInArray(RubyValue array, std::int32_t index, VALUE value) {
    if (index < 0 || array == kRubyNil) return;
    rb_ary_store(static_cast<VALUE>(array), index, value);
}

}  // namespace

// --- Construction and removal

CInstRubyEdit::CInstRubyEdit(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    if (GetSymbol()) Resize(kNewBodyWidth + 4.0f, kNewBodyHeight + 2.0f);
    if (RunMode == 0) m_code.text = GetDefaultCode();
    RubyInterpreterHost& host = GetRubyInterpreterHost();
    host.Start();
    RegisterWithModule();
    AddToAfterLoadList();
    PostRunRuby(true);
}

CInstRubyEdit::~CInstRubyEdit() {
    // Deleted directly (never removed through the interpreter host), it still is in the list.
    UnregisterFromModule();
}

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
        if (!ReadTextFile(GetUserDataFolder() + "\\Snippets\\{default}.txt", text)) return CString();
        return text;
    }();
    return code;
}

void CInstRubyEdit::SetCodeText(const CString& text) {
    m_code.text = text;
    ++m_editCounter;
}

void CInstRubyEdit::Resize(float width, float height) {
    m_bodyWidth = width - 4.0f;
    m_bodyHeight = height - 2.0f;
}

void CInstRubyEdit::CleanupForDelete() {
    m_inputs.clear();
    m_outputs.clear();
    m_engineGoing = IsSynthBeingDestroyed();
    if (CSynth* synth = GetSynth(); synth && !m_engineGoing) synth->CancelTimedEvents(this, false);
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
    if (CSynth* synth = GetSynth(); synth && !m_engineGoing) synth->DropFromRedrawQueues(this);
    // Out of its module for good: what deletes it later may outlive the module.
    UnregisterFromModule();
    m_parent = nullptr;
}

void CInstRubyEdit::FreeRubyObject(void* data) {
    if (auto* component = static_cast<CInstRubyEdit*>(data)) {
        component->m_rubyObject = kRubyNil;
        GetRubyEditRemoval().OnFreeOfRuby(*component, component->m_freeOfRuby);
    }
}

void CInstRubyEdit::ReleaseRubyValues() {
    AssertOnRubyThread();
    if (m_rubyObject != 0 && m_rubyObject != kRubyNil) {
        // The object may outlive the component in Ruby's hands; it no longer points here.
        RTYPEDDATA_DATA(static_cast<VALUE>(m_rubyObject)) = nullptr;
    }
    const bool made = m_arraysMade;
    if (made) {
        for (RubyValue* root : {&m_rubyObject, &m_firstInput, &m_inputsArray, &m_outputsArray, &m_pendingOutputs})
            rb_gc_unregister_address(reinterpret_cast<VALUE*>(root));
    }
    m_rubyObject = kRubyNil;
    m_hasRubyObject = false;
    m_firstInput = m_inputsArray = m_outputsArray = m_pendingOutputs = kRubyNil;
    m_arraysMade = false;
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

void CInstRubyEdit::ReattachLinks() {
    CInst::ReattachLinks();
    Start();
    RegisterWithModule();
}

void CInstRubyEdit::Stop() {
    if (CSynth* synth = GetSynth()) {
        synth->CancelTimedEvents(this, false);
        synth->DropFromRedrawQueues(this);
    }
    if (CInstCustom* parent = GetParent()) parent->ClearErrorInside();
}

void CInstRubyEdit::Start() {
    if (CInstCustom* parent = GetParent(); parent && !GetErrorText().IsEmpty()) parent->MarkErrorInside();
    for (auto& input : m_inputs)
        if (input->GetType() == ct::kView) input->R2L_Redraw(NextTriggerId());
}

bool CInstRubyEdit::HasError() { return !GetErrorText().IsEmpty(); }

// --- Posting

bool CInstRubyEdit::PostEvent(std::unique_ptr<CTimedEventBase> event) {
    if (!event) return false;
    const CString name = event->GetKindName();
    if (m_interpreterOff) {
        const bool passes = name == "RunRubyParseText" ||
                            (name == "RunRubyLoadSave" && GetPreferences().m_allowSaveIoWhenRubyOff);
        if (!passes) {
            GetRubyInterpreterHost().ReleaseEvent(std::move(event), false);
            return false;
        }
    }
    const CString before = GetErrorText();
    if (name == GetErrorSource()) SetErrorText(CString(), -1);
    const bool ran = GetRubyInterpreterHost().PostEvent(std::move(event));
    const CString after = GetErrorText();
    if (!after.IsEmpty() && after != before) {
        std::lock_guard lock(m_textLock);
        m_errorSource = name;
    }
    FollowErrorMark();
    return ran;
}

void CInstRubyEdit::FollowErrorMark() {
    CInstCustom* parent = GetParent();
    if (!parent || !GetSynth() || IsSynthBeingDestroyed()) return;
    if (!GetErrorText().IsEmpty()) {
        if (!parent->IsErrorInside()) parent->MarkErrorInside();
    } else if (parent->IsErrorInside()) {
        parent->ClearErrorInside();
    }
}

bool CInstRubyEdit::PostRunRuby(bool runInit) {
    auto event = std::make_unique<CTimedEventRunRuby>(this);
    event->runInit = runInit;
    event->systemModule = GetSynth() && GetParent() && GetParent()->GetLabel() == kSystemModuleLabel;
    return PostEvent(std::move(event));
}

bool CInstRubyEdit::PostEventMethod(std::int16_t input, const RubyEventArg& value, double time) {
    auto event = std::make_unique<CTimedEventRunRubyEventMethod>(this);
    event->args[0].code = kConnectorReferenceCode;
    event->args[0].payload = static_cast<std::uint64_t>(static_cast<std::int64_t>(input));
    if (CConnectorIn* connector = InputAt(input)) event->args[0].text = connector->GetName();
    event->args[1] = value;
    event->args[2].code = ct::kFloat;
    event->args[2].payload = std::bit_cast<std::uint64_t>(static_cast<double>(static_cast<float>(time)));
    event->time = time;
    return PostEvent(std::move(event));
}

void CInstRubyEdit::SetInterpreterOff(bool off, bool showError) {
    if (m_interpreterOff.exchange(off) == off) return;
    if (off) {
        ClearErrors();
        if (showError) {
            SetErrorText(ResourceString(kSwitchedOffMessageId), -1);
            if (CInstCustom* parent = GetParent(); parent && GetSynth() && !IsSynthBeingDestroyed() &&
                                                   !parent->IsErrorInside())
                parent->MarkErrorInside();
        }
    } else {
        // Evaluated anew, with init and ready.
        ++m_editCounter;
        PostRunRuby(true);
    }
    if (CSynth* synth = GetSynth()) synth->QueueRedraw(this, Gdiplus::RectF(), false);
}

// --- Texts

void CInstRubyEdit::SetErrorText(const CString& text, std::int32_t line) {
    std::lock_guard lock(m_textLock);
    m_errorText = text;
    // PENDING(Ruby code editor): a changed line refreshes the editors' error mark.
    m_errorLine = line;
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
    SetErrorText(CString(), -1);
    std::lock_guard lock(m_textLock);
    m_resultText = CString();
    m_hasResult = false;
}

// --- Connectors

void CInstRubyEdit::PostArrayEdit(bool setupFirst, const char* format, int a, int b) {
    if (setupFirst) PostEvent(std::make_unique<CTimedEventSetupGlobalAndInputVars>(this));
    auto code = std::make_unique<CTimedEventRunRubyCode>();
    code->target = this;
    code->codeText.Format(format, a, b, b, a);
    PostEvent(std::move(code));
    PostRunRuby(false);
}

void CInstRubyEdit::OnInputDeleted(WORD index) {
    if (!m_arraysMade) return;
    PostArrayEdit(false, "$intern_this.instance_eval do \n @ins.delete_at %d \n end", index);
}

void CInstRubyEdit::OnInputInserted(WORD index) {
    if (!m_arraysMade) return;
    PostArrayEdit(true, "$intern_this.instance_eval do \n @ins.insert %d,nil \n end", index);
}

void CInstRubyEdit::OnInputMoved(WORD index, bool up) {
    if (!m_arraysMade) return;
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
    CSynth* synth = GetSynth();
    return synth ? synth->GetEventTime() : 0.0;
}

RubyEventArg CInstRubyEdit::CaptureInputValue(TriggerId id, int input) {
    RubyEventArg value;
    CConnectorIn* connector = InputAt(input);
    if (!connector) return value;
    // PENDING(Ruby value conversion): the other connector types come with the value conversion.
    switch (connector->GetType()) {
    case ct::kFloat: {
        value.code = ct::kFloat;
        value.payload = std::bit_cast<std::uint64_t>(static_cast<double>(connector->R2L_GetFloat(id)));
        break;
    }
    case ct::kInt:
        value.code = ct::kInt;
        value.payload = static_cast<std::uint32_t>(connector->R2L_GetInt(id));
        break;
    case ct::kString:
        value.code = ct::kString;
        value.text = connector->R2L_GetString(id);
        break;
    case ct::kBoolean:
        value.code = ct::kBoolean;
        value.payload = connector->R2L_GetBoolean(id) ? 1 : 0;
        break;
    default:
        break;
    }
    return value;
}

void CInstRubyEdit::DeliverInputValue(std::int16_t input, const RubyEventArg& value, double time) {
    // PENDING(Ruby code compile): an `event` method defined by the code takes the value through
    // PostEventMethod once the code is compiled.
    auto event = std::make_unique<CTimedEventRunRuby>(this);
    event->inputIndex = input;
    event->inputValue = value;
    event->runInit = false;
    event->time = time;
    PostEvent(std::move(event));
}

void CInstRubyEdit::L2R_TriggerId(TriggerId id, WORD index) {
    CConnectorIn* input = InputAt(index);
    if (!input || input->GetType() == ct::kValue || m_interpreterOff) return;
    const RubyEventArg value = CaptureInputValue(id, index);
    m_collectingOutputs = true;
    DeliverInputValue(static_cast<std::int16_t>(index), value, CurrentTime());
    m_collectingOutputs = false;
    std::vector<std::int32_t> outputs;
    std::vector<std::int32_t> ids;
    outputs.swap(m_collectedOutputs);
    ids.swap(m_collectedIds);
    for (std::size_t k = 0; k < outputs.size() && k < ids.size(); ++k) {
        auto store = std::make_unique<CTimedEventRunRubySetOutValue>(this);
        store->outputIndex = outputs[k];
        store->pendingId = ids[k];
        store->takePending = true;
        PostEvent(std::move(store));
        if (CConnectorOut* output = OutputAt(outputs[k])) output->Send(NextTriggerId());
    }
}

void CInstRubyEdit::L2R_Midi(TriggerId, MidiMessage* message, WORD index) {
    if (!message) return;
    // The copy lives until the delivery has run.
    MidiMessage copy = *message;
    RubyEventArg value;
    value.code = ct::kMidi;
    value.payload = reinterpret_cast<std::uintptr_t>(&copy);
    DeliverInputValue(static_cast<std::int16_t>(index), value, CurrentTime());
}

void CInstRubyEdit::T_Event(CTimedEventBase* event, WORD index) {
    m_collectingOutputs = false;
    if (!event || static_cast<std::int16_t>(index) < 0 || m_interpreterOff || !m_hasRubyObject) return;
    const auto input = static_cast<std::int16_t>(index);
    if (event->GetKind() == CTimedEventValue::kKind) {
        auto* valueEvent = dynamic_cast<CTimedEventValue*>(event);
        if (!valueEvent) return;
        RubyEventArg value;
        value.code = ct::kValue;
        value.payload = valueEvent->value;
        DeliverInputValue(input, value, event->time);
    } else if (event->GetKind() == CTimedEventMIDI::kKind) {
        if (MidiMessage* message = event->GetMidiMessage()) {
            MidiMessage copy = *message;
            RubyEventArg value;
            value.code = ct::kMidi;
            value.payload = reinterpret_cast<std::uintptr_t>(&copy);
            DeliverInputValue(input, value, event->time);
        }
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
    Resize(width + 4.0f, height + 2.0f);
    m_panelHeight = panel;
    m_altPanelHeight = altPanel;
    if (version > 119) {
        bool isOff = off == 1;
        const CPreferences& preferences = GetPreferences();
        if (preferences.m_forceOnAllRubyComponents) isOff = false;
        if (preferences.m_forceOffAllRubyComponents) isOff = true;
        m_interpreterOff = isOff;
    }
    if (version > 115) ApplyStoredConnectors(inputs, outputs);
    if (hasFlags) m_code.lineFlags = std::move(flags);

    if (m_code.text.Find("def ") >= 0) {
        PostRunRuby(false);
    } else {
        for (const auto& [line, flag] : m_code.lineFlags) {
            if (flag == 0) continue;
            SetErrorText(FormatString("Line %d: error", line + 1), line);
            break;
        }
    }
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
    PostEvent(std::move(save));
    // The state buffer is the interpreter thread's malloc.
    std::unique_ptr<std::uint8_t, decltype(&std::free)> owned(bytes, &std::free);
    if (!bytes) length = 0;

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

void CInstRubyEdit::MakeRubyValues() {
    AssertOnRubyThread();
    if (m_rubyObject == kRubyNil) return;  // released
    if (!m_arraysMade) {
        m_inputsArray = rb_ary_new();
        for (std::size_t k = 0; k < m_inputs.size(); ++k) rb_ary_push(static_cast<VALUE>(m_inputsArray), Qnil);
        m_outputsArray = rb_ary_new();
        for (std::size_t k = 0; k < m_outputs.size(); ++k) rb_ary_push(static_cast<VALUE>(m_outputsArray), Qnil);
        m_pendingOutputs = rb_hash_new();
        m_firstInput = kRubyNil;
        const VALUE klass = GetRubyInterpreterHost().GetClassObjects().rubyEdit != kRubyNil
                                ? static_cast<VALUE>(GetRubyInterpreterHost().GetClassObjects().rubyEdit)
                                : rb_cObject;
        m_rubyObject = TypedData_Wrap_Struct(klass, &RubyEditType, this);
        m_hasRubyObject = true;
        for (RubyValue* root : {&m_rubyObject, &m_firstInput, &m_inputsArray, &m_outputsArray, &m_pendingOutputs})
            rb_gc_register_address(reinterpret_cast<VALUE*>(root));
        m_arraysMade = true;
    }
    const VALUE self = static_cast<VALUE>(m_rubyObject);
    rb_iv_set(self, "@ins", static_cast<VALUE>(m_inputsArray));
    rb_iv_set(self, "@outs", static_cast<VALUE>(m_outputsArray));
    rb_iv_set(self, "@in", static_cast<VALUE>(m_firstInput));
    rb_iv_set(self, "@this", self);
}

void CInstRubyEdit::CompileRubyCode(bool, bool) {
    MakeRubyValues();
    // PENDING(Ruby code compile): the code is evaluated into the object, with init and ready.
}

void CInstRubyEdit::SetInputValue(std::int32_t input, const RubyEventArg& value) {
    MakeRubyValues();
    if (!m_arraysMade) return;
    const VALUE converted = ToRubyValue(value);
    StoreInArray(m_inputsArray, input, converted);
    if (input == 0) {
        m_firstInput = converted;
        rb_iv_set(static_cast<VALUE>(m_rubyObject), "@in", converted);
    }
}

void CInstRubyEdit::SetOutputValue(std::int32_t output, RubyValue value) {
    MakeRubyValues();
    if (m_arraysMade) StoreInArray(m_outputsArray, output, static_cast<VALUE>(value));
}

RubyValue CInstRubyEdit::GetPendingOutput(std::int32_t pendingId) {
    if (!m_arraysMade) return kRubyNil;
    return rb_hash_aref(static_cast<VALUE>(m_pendingOutputs), INT2FIX(pendingId));
}

void CInstRubyEdit::ReleasePendingOutput(std::int32_t pendingId) {
    if (m_arraysMade) rb_hash_delete(static_cast<VALUE>(m_pendingOutputs), INT2FIX(pendingId));
}

void CInstRubyEdit::SetupGlobalVariables() {
    MakeRubyValues();
    if (m_arraysMade) rb_gv_set("$intern_this", static_cast<VALUE>(m_rubyObject));
    m_globalsBound = true;
}

void CInstRubyEdit::SetupInputVariables() { MakeRubyValues(); }

// PENDING(Ruby code compile): drawing, method calls, scheduled calls, the state's doLoad and
// doSave and the colouring come with the code compiler and the editor body.
void CInstRubyEdit::RunDraw(std::int32_t, const CString&) {}
void CInstRubyEdit::CallMethod(RubyEventArg*, const CString&, std::int32_t, const RubyEventArg*) {}
void CInstRubyEdit::CallScheduledMethod(const CString&, RubyValue) {}
void CInstRubyEdit::LoadOrSaveState(std::uint8_t**, std::int32_t*, bool) {}
void CInstRubyEdit::ParseText(const CString&, RubyColouredLines*) {}

/*
 * Implements the base behaviour that components share: building connectors from the catalogue's
 * symbol, reading and writing the record, drawing, MIDI delivery and access to the engine. Load
 * and Save handle position and label and leave the rest of the record to LoadData and SaveData.
 * The engine is looked up through the parent, so the methods that need it test for null and then
 * do nothing or fall back. MIDI enters through ReceiveMidi or T_Event and ends in L2R_Midi, either
 * at once or after a detour to the GUI thread. Positions stay in unscaled units, and zoom is
 * applied when drawing.
 */
#include "core/CInst.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CSynthRuntime.h"
#include "core/CTimedEventMIDI.h"
#include "core/ColourGeometry.h"
#include "core/GdiplusHelpers.h"
#include "core/IComponentEngine.h"
#include "core/ResourceBitmaps.h"
#include "core/LabelBadge.h"
#include "core/CPreferences.h"
#include "core/ComponentCatalogue.h"
#include "core/CSynth.h"
#include "core/IModule.h"
#include "core/ObjectBlock.h"
#include "core/ComponentProtocol.h"
#include "core/ConnectorTypeRecord.h"
#include "core/PrimitiveSymbolData.h"
#include "core/ProcessGlobals.h"
#include "core/ScopeGuards.h"
#include "core/SymbolConnectors.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthSessionState.h"
#include "core/SynthWindowLink.h"
#include "platform/MidiMessage.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/Sync.h"

using Gdiplus::RectF;

namespace {

// Ids handed out to components without an engine; the first is 0.
std::atomic<TriggerId> s_triggerCounterWithoutEngine{0};

// T_Event takes this index as the mark of a deferred message, not as an input number, and passes
// it on to L2R_Midi.
constexpr WORD kMidiOnGuiThreadIndex = 99;

// As deleting each would, but the connectors of one block (those of a component made from its
// symbol) give back their shares in one step: one atomic step per connector was a tenth of
// closing a large body.
template <typename Connector>
void DestroyConnectors(ConnectorList<Connector>& connectors, ObjectBlock::Releases& releases) {
    for (auto& owned : connectors) {
        Connector* connector = owned.get();
        if (!connector) continue;
        // Gives the address of the complete object, which can differ from the Connector pointer.
        // It must be taken before the destructor runs, since the cast needs a living object.
        void* storage = dynamic_cast<void*>(connector);
        // Ends the object but keeps its storage, which goes to releases. The list entry then gives
        // up its pointer, or clear() would delete the connector again.
        connector->~Connector();
        (void)owned.release();
        releases.Add(storage);
    }
    connectors.clear();
}

template <typename Connector>
bool ConnectorHasType(const ConnectorList<Connector>& connectors, WORD index, ConnectorTypeId type) {
    // The size test comes first, so the type queries built on this answer false for an index past
    // the last connector.
    return index < connectors.size() && connectors[index]->GetType() == type;
}

}  // namespace

WORD FoldPosition(WORD value) {
    if (value <= 1020) return value;
    // Taking one off before the remainder and adding it back keeps the result within 1 to 1020:
    // 1021 gives 1020 % 1020 + 1 = 1, and 3060 gives 3059 % 1020 + 1 = 1020, not 0.
    return static_cast<WORD>((value - 1) % 1020 + 1);
}

CInst::CInst(std::int16_t typeId, CSynth*, CInstCustom* parent, WORD x, WORD y)
    : m_parent(parent), m_symbol(GetComponentCatalogue().symbol(typeId)), m_x(x), m_y(y), m_constructedTypeId(typeId) {
    // The module builds its connectors from its ports.
    if (m_symbol && typeId != 1) {
        // Needs m_symbol, so a type the catalogue has no symbol for starts without connectors.
        CreateConnectorsFromSymbol(*m_symbol, this, m_inputs, m_outputs);
    }
    // Only inputs count here. For type 1 the list is still empty at this point, so this
    // constructor does not list a module.
    const bool relinksAfterLoad = std::any_of(m_inputs.begin(), m_inputs.end(), [](const auto& input) {
        return ConnectorTypeHasTrait(input->GetType(), PolyOrMono);
    });
    if (relinksAfterLoad) AddToAfterLoadList();
}

// --- Lifetime, texts and the record

void* CInst::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // A failure has to come back as null: an exception that left this noexcept function would end
    // the program.
    try {
        return AllocateBodyObject(size);
    } catch (...) {
        return nullptr;
    }
}

// The subclass part is already gone, so virtual calls land in CInst's own versions. GetSynth goes
// through m_parent, so the parent must still be alive when its component is destroyed.
CInst::~CInst() {
    // The queue holds raw pointers to its events' targets and outputs. An engine being destroyed
    // has stopped its queue and releases what is left itself.
    if (CSynth* synth = GetSynth(); synth && !synth->IsDestroying()) {
        synth->CancelTimedEvents(this, false);
        synth->Window().ForgetCycleMember(this);
    }
    // Shared by both calls, so that inputs and outputs lying in one block are gathered together.
    ObjectBlock::Releases releases;
    DestroyConnectors(m_inputs, releases);
    DestroyConnectors(m_outputs, releases);
}

// The texts of the class that serves the type id the component was made with.
CString CInst::GetCaption() { return ResourceString(GetComponentCatalogue().textIds(m_constructedTypeId).captionId); }
std::uint32_t CInst::DriverDllMask() { return GetComponentCatalogue().driverDllMask(m_constructedTypeId); }
CString CInst::GetDescription() { return ResourceString(GetComponentCatalogue().textIds(m_constructedTypeId).descriptionId); }

// Reads what Save writes, except for the type id at the front, which must have been read before
// this call.
void CInst::Load(CArchive& ar, std::int16_t version) {
    // On false nothing is read: the component keeps its constructor position and an empty label,
    // and the archive does not move past this record.
    if (CSynth* synth = GetSynth(); synth && !synth->Session().StepLoadProgress()) return;
    WORD x, y;
    // Records below version 121 hold each coordinate in one byte, so at most 255, which
    // FoldPosition leaves as it is.
    if (version < 121) {
        BYTE bx, by;
        ar >> bx >> by;
        x = bx;
        y = by;
    } else {
        ar >> x >> y;
    }
    m_x = FoldPosition(x);
    m_y = FoldPosition(y);
    ar >> m_label;
    LoadData(ar, version);
}

void CInst::Save(CArchive& ar) {
    if (CSynth* synth = GetSynth(); synth && !synth->Session().StepLoadProgress()) return;
    // Written even without a symbol, so that the record reads back.
    ar << GetTypeId();
    // The one-byte form is what Load expects below version 121, so the version the file is marked
    // with has to agree with this preference.
    if (GetPreferences().m_savePositionsAsBytes) {
        ar << static_cast<BYTE>(m_x) << static_cast<BYTE>(m_y);
    } else {
        ar << static_cast<std::int16_t>(m_x) << static_cast<std::int16_t>(m_y);
    }
    ar << m_label;
    SaveData(ar);
}

// --- Membership and running

// The links leave the far connectors and the module but stay listed here, so that they can return.
void CInst::DetachLinks() {
    // ReattachLinks has no such test, so it can be called for links that were never detached.
    if (DetachSuppressionDepth > 0) return;
    for (const auto& input : m_inputs) input->DetachLinks();
    for (const auto& output : m_outputs) output->DetachLinks();
}

void CInst::ReattachLinks() {
    for (const auto& input : m_inputs) input->ReattachLinks();
    for (const auto& output : m_outputs) output->ReattachLinks();
}

void CInst::Stop() {
    if (CSynth* synth = GetSynth()) synth->Window().DropFromRedrawQueues(this);
}

void CInst::RefreshConnectors() {
    CSynth* synth = GetSynth();
    // Declared before the call so that the scope stays open until OnLoaded has returned.
    UpdateDepthScope update(synth);
    OnLoaded();
}

// Looked up on each call, not stored, so the answer follows the parent.
CSynth* CInst::GetSynth() { return m_parent ? AsModule(*m_parent).GetSynth() : nullptr; }

IComponentEngine* CInst::GetEngine() { return GetSynth(); }
IModule* CInst::GetParentModule() { return m_parent ? &AsModule(*m_parent) : nullptr; }

// --- Geometry and kind queries

WORD CInst::GetX() { return m_x; }
WORD CInst::GetY() { return m_y; }

RectF CInst::GetBodyRect(float zoom) {
    // Stands for "no body". DrawFitted tests the symbol before it uses this rectangle.
    if (!m_symbol) return RectF(-999, -999, -999, -999);
    const RectF& body = m_symbol->m_bodyRect;
    // The position is added before scaling, so zoom moves the body as well as enlarging it.
    return ScaleRectF(RectF(body.X + m_x, body.Y + m_y, body.Width, body.Height), zoom, true);
}

RectF CInst::GetLabelRect(float x, float y) {
    const float width = m_symbol ? m_symbol->m_bodyRect.Width : 6.0f;
    // In unscaled units, from 1.5 above y to 0.5 below it: y = 10 gives 8.5 to 10.5. DrawLabel
    // passes the zoom on separately.
    return RectF(x, y - 1.5f, width, 2);
}

bool CInst::IsInCurrentModule() {
    CSynth* synth = GetSynth();
    // Only the direct parent counts; a component nested deeper in the current module gives false.
    return synth && m_parent == synth->GetCurrentModule();
}

// Having a parent pointer is not enough: the module itself is asked whether it holds the
// component.
bool CInst::IsInParentModule() { return GetSynth() && m_parent && AsModule(*m_parent).Contains(*this); }

bool CInst::HasFramedBody() { return m_symbol && (m_symbol->m_flags & FramedBody); }

// --- Connectors

void CInst::SetInputType(int i, ConnectorTypeId type) {
    if (CConnectorIn* input = InputAt(i)) input->SetType(type);
}

void CInst::SetOutputType(int i, ConnectorTypeId type) {
    if (CConnectorOut* output = OutputAt(i)) output->SetType(type);
}

bool CInst::IsInputTemplate(WORD index) { return ConnectorHasType(m_inputs, index, 20); }
bool CInst::IsOutputTemplate(WORD index) { return ConnectorHasType(m_outputs, index, 20); }
bool CInst::IsInputStream(WORD index) { return ConnectorHasType(m_inputs, index, 39); }
bool CInst::IsOutputStream(WORD index) { return ConnectorHasType(m_outputs, index, 39); }
bool CInst::IsInputStreamBoolean(WORD index) { return ConnectorHasType(m_inputs, index, 44); }
bool CInst::IsOutputStreamBoolean(WORD index) { return ConnectorHasType(m_outputs, index, 44); }
bool CInst::IsInputStreamDouble(WORD index) { return ConnectorHasType(m_inputs, index, 45); }
bool CInst::IsOutputStreamDouble(WORD index) { return ConnectorHasType(m_outputs, index, 45); }

CConnectorBase* CInst::GetInputConnector(int i) { return InputAt(i); }
CConnectorBase* CInst::GetInputForLink(std::int16_t i) { return InputAt(i); }
CConnectorBase* CInst::GetOutputForLink(std::int16_t i) { return OutputAt(i); }

// Base rule, judged by the links present at the time of the call: an input triggers while it has
// at least one, and an index out of range gives false.
bool CInst::TriggersOnLinkChange(WORD index) {
    const CConnectorIn* input = InputAt(index);
    return input && !input->GetLinks().empty();
}

// --- Drawing and the editor

void CInst::DrawAt(Gdiplus::Graphics* graphics, float zoom, const RectF* clip) { Draw(graphics, m_x, m_y, zoom, clip); }

void CInst::DrawConnectorsAt(Gdiplus::Graphics* graphics, float zoom) {
    DrawConnectors(graphics, m_x, m_y, zoom, false);
}

namespace {

constexpr UINT kFramedBodyBitmap = 6003;
constexpr UINT kErrorFrameBitmap = 6005;

}  // namespace

// A fitted drawing reads this twice, in DrawFitted for the extra room and in Draw for the shadow
// pass, so it must not change in between.
std::uint8_t ComponentShadowFlag = 1;

void CInst::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const RectF*) {
    if (zoom == 0 || !m_symbol) return;
    // Painting goes from back to front: shadows, body, frame, connectors, label. Moving a step
    // changes what covers what.
    if (ComponentShadowFlag) DrawSymbolAndConnectors(graphics, x, y, zoom);
    m_symbol->Draw(graphics, zoom, x, y, false);
    const bool framed = HasFramedBody();
    if (framed || HasError()) {
        // Without its bitmap the frame is left out; the body is still drawn.
        const RectF& body = m_symbol->m_bodyRect;
        // A framed body takes precedence, so a component that is framed and also has an error
        // shows the framed-body bitmap.
        DrawTexturedFrame(graphics, framed ? kFramedBodyBitmap : kErrorFrameBitmap,
                          ScaleRectF(RectF(x, y, body.Width - 2, body.Height), zoom, true), zoom);
    }
    DrawConnectors(graphics, x, y, zoom, false);
    DrawLabel(graphics, x, y, zoom);
}

// Uses m_symbol without a test, so callers must make sure there is one, as Draw does.
void CInst::DrawSymbolAndConnectors(Gdiplus::Graphics* graphics, float x, float y, float zoom) {
    m_symbol->Draw(graphics, zoom, x, y, true);
    DrawConnectors(graphics, x, y, zoom, true);
}

void CInst::DrawConnectors(Gdiplus::Graphics* graphics, float x, float y, float zoom, bool shadow) {
    for (const auto& output : m_outputs) output->Draw(graphics, zoom, x, y, shadow);
    for (const auto& input : m_inputs) input->Draw(graphics, zoom, x, y, shadow);
}

void CInst::DrawLabel(Gdiplus::Graphics* graphics, float x, float y, float zoom) {
    if (m_label.IsEmpty()) return;
    const RectF rect = GetLabelRect(x, y);
    DrawLabelBadge(graphics, m_label, Gdiplus::PointF(rect.X, rect.Y), rect.Width, zoom);
}

void CInst::DrawFitted(Gdiplus::Graphics* graphics, const RectF& target) {
    if (!m_symbol) return;
    // The body relative to the component's origin, whatever its position.
    RectF body = GetBodyRect(1);
    body.X -= m_x;
    body.Y -= m_y;
    const float shadowRoom = ComponentShadowFlag ? 0.5f : 0.0f;
    // The tighter direction decides. With shadows on, a body 9.5 wide and 10 high in a target of
    // 100 by 40 gives min(100 / 10, 40 / 10) = 4.
    const float scale = std::min(target.Width / (body.Width + shadowRoom), target.Height / body.Height);
    // A body without extent, or a target without room, has no scale to draw at.
    if (!(scale > 0) || !std::isfinite(scale)) return;
    // Draw multiplies by the scale, so the target corner is divided by it first. With target X 20,
    // scale 4 and body X 1, the origin is 20 / 4 - 1 = 4, and the body's edge lands on (4 + 1) * 4
    // = 20.
    Draw(graphics, target.X / scale - body.X, target.Y / scale - body.Y, scale);
}

// Reaching this base version is reported as an error, so a component whose state is asked for
// needs its own override.
CStateData* CInst::GetStateData() {
    AfxMessageBox("Error: GetData", MB_OK);
    return nullptr;
}

bool CInst::InputUsesSoundProcess(CMonoSoundProcess* process, WORD, bool) {
    // The first test keeps a null argument from matching a component that has no sound process.
    return m_soundProcess && m_soundProcess == process;
}

bool CInst::OutputUsesSoundProcess(CMonoSoundProcess* process, WORD, bool) {
    return m_soundProcess && m_soundProcess == process;
}

void CInst::MoveBy(std::int16_t dx, std::int16_t dy) {
    // The sum is cut back to 16 bits without folding: 10 moved by -3 gives 7, but 2 moved by -5
    // wraps to 65533, so the caller must keep the move in range.
    m_x = static_cast<WORD>(m_x + dx);
    m_y = static_cast<WORD>(m_y + dy);
}

// --- MIDI from devices

// Runs on the thread that delivered the MIDI.
void CInst::ReceiveMidi(MidiMessage* message, WORD index) {
    if (!message) return;
    // Chooses the route: a deferred message leaves through PostGuiMidi and comes back in T_Event,
    // while the others go on to L2R_Midi on the current thread.
    if (WantsMidiOnGuiThread(message, index)) {
        // Without an engine there is no GUI heap to defer to.
        if (CSynth* synth = GetSynth()) synth->PostGuiMidi(*this, *message);
        return;
    }
    L2R_Midi(NextTriggerId(), message, index);
}

// --- Timed events
// Relinking and adopting stream types: core/StreamTypeAdaptation.cpp.

void CInst::T_Event(CTimedEventBase* event, WORD index) {
    if (!event) return;
    TimedEventMidiKind kind = TimedEventMidiKind::None;
    MidiMessage* message = GetTimedEventMidi(*event, kind);
    if (!message) return;
    // Calls L2R_Midi directly. Going through ReceiveMidi could defer the message again and again.
    if (index == kMidiOnGuiThreadIndex) {
        // A message deferred by ReceiveMidi comes back here on the GUI thread.
        if (kind != TimedEventMidiKind::MidiEvent) return;
        // The copy is held by this call, so the message given to L2R_Midi lives until that
        // returns, whatever becomes of the event.
        const std::shared_ptr<MidiMessage> copy = CopyMidiMessage(*message);
        L2R_Midi(NextTriggerId(), copy.get(), kMidiOnGuiThreadIndex);
        return;
    }
    ReceiveMidi(message, index);
}

// --- The neutral base behaviours, from the rows whose base is Neutral

// They ignore their arguments.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define QM_NEUTRAL_BASE(name, result, params, neutral, base, ...) \
    QM_IF_NEUTRAL_##base(result CInst::name params { return neutral; })
// Both kinds of row expand the same way, and the row's base field selects whether a body is
// produced. The header declares the methods from the same rows, so the two cannot drift apart.
#define QM_OPERATION QM_NEUTRAL_BASE
#define QM_PROTOCOL QM_NEUTRAL_BASE
#include "core/ComponentOperations.def"
#undef QM_NEUTRAL_BASE
#pragma GCC diagnostic pop

// --- Trigger ids and limits

TriggerId CInst::NextTriggerId() {
    if (CSynth* synth = GetSynth()) return synth->NextTriggerId();
    // One counter serves all components without an engine. Relaxed order is enough, since the ids
    // only have to differ between threads and no other data depends on the order.
    return s_triggerCounterWithoutEngine.fetch_add(1, std::memory_order_relaxed);
}

TriggerId CInst::RefreshTriggerId(TriggerId& stored) {
    CSynth* synth = GetSynth();
    if (synth && synth->GetRuntime().GetTriggerLimitMode() != 1) stored = NextTriggerId();
    return stored;
}

bool CInst::UsesLowTriggerLimit() {
    // Without an engine the preference decides, whereas RefreshTriggerId then keeps the stored id
    // whatever the preference says.
    if (CSynth* synth = GetSynth()) return synth->GetRuntime().GetTriggerLimitMode() != 1;
    return GetPreferences().m_triggerLimit != 1;
}

bool CInst::IsFanOutActive() {
    CSynth* synth = GetSynth();
    // Without an engine fan-out counts as active.
    return !synth || synth->GetFanOutDepth() > 0;
}

bool CInst::UpdateIfChanged(std::int32_t value, std::int32_t& stored) {
    if (value == stored) return false;
    stored = value;
    return true;
}

// --- Engine and module membership

bool CInst::IsSynthBeingDestroyed() {
    CSynth* synth = GetSynth();
    return synth && synth->IsDestroying();
}

void CInst::AddToAfterLoadList() {
    CSynth* synth = GetSynth();
    // Outside a load this does nothing, so the constructor can call it for components made at
    // other times too.
    if (synth && synth->Session().IsLoading()) synth->Listeners().AddLoadedComponent(this);
}

void CInst::RegisterWithModule() {
    // UnregisterFromModule tests the same conditions, so the parent and engine must still be
    // reachable when it is called, or the module keeps its entry.
    if (IsEditingEnvironment() && m_parent && GetSynth()) AsModule(*m_parent).AddStopStartChild(*this);
}

void CInst::UnregisterFromModule() {
    if (IsEditingEnvironment() && m_parent && GetSynth()) AsModule(*m_parent).RemoveStopStartChild(*this);
}

bool CInst::IsDescendantOf(const CInstCustom* module) {
    // Starts at the parent, so a module is not its own descendant. A null module gives false,
    // because the walk ends before comparing with null.
    for (CInstCustom* ancestor = m_parent; ancestor; ancestor = AsModule(*ancestor).AsComponent().GetParent()) {
        if (ancestor == module) return true;
    }
    return false;
}

bool CInst::SymbolHasConnectorType(ConnectorTypeId type) const {
    if (!m_symbol) return false;
    // Looks at the symbol's entries, not at the live connectors, so types changed by SetInputType
    // or SetOutputType do not show here. Entries without a type are passed over.
    const auto hasType = [type](const auto& entry) { return entry->type && entry->type->GetId() == type; };
    return std::any_of(m_symbol->m_inputs.begin(), m_symbol->m_inputs.end(), hasType) ||
           std::any_of(m_symbol->m_outputs.begin(), m_symbol->m_outputs.end(), hasType);
}

// --- Editing and locking

void CInst::PushUndoState(CStateData* before) {
    if (CSynth* synth = GetSynth()) synth->Window().RecordStateChange(*this, before);
}

void CInst::LockArrayMutex() {
    // The mutex belongs to the engine, so components of one engine share it. Both calls look the
    // engine up anew, so the component must keep its parent between them, or the unlock would not
    // reach the mutex.
    if (CSynth* synth = GetSynth()) synth->ArrayMutex().Lock(INFINITE);
}

void CInst::UnlockArrayMutex() {
    if (CSynth* synth = GetSynth()) synth->ArrayMutex().Unlock();
}

// --- Fields

std::int16_t CInst::GetTypeId() const { return m_symbol ? m_symbol->m_typeId : m_constructedTypeId; }

bool CInst::ConnectorHasLinks(int connector) const {
    if (connector < 0) return false;
    const std::size_t number = static_cast<std::size_t>(connector);
    if (number < m_inputs.size()) return !m_inputs[number]->GetLinks().empty();
    // The number is at least the input count here, so the unsigned difference cannot wrap. With 3
    // inputs and 2 outputs, 4 means output 1, and 5 gives false.
    if (number - m_inputs.size() < m_outputs.size()) return !m_outputs[number - m_inputs.size()]->GetLinks().empty();
    return false;
}

CConnectorIn* CInst::InputAt(int i) const {
    // An index out of range, negative ones included, gives null, which the callers here test for
    // or pass on.
    return i >= 0 && static_cast<std::size_t>(i) < m_inputs.size() ? m_inputs[i].get() : nullptr;
}

CConnectorOut* CInst::OutputAt(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < m_outputs.size() ? m_outputs[i].get() : nullptr;
}

int CursorResourceForKind(int kind) {
    static constexpr int kCursors[] = {5000, 0, 5007, 5012, 5018, 5021, 5008, 5022, 5023, 5006, 5005, 5003, 5004, 5019};
    constexpr int kCount = sizeof(kCursors) / sizeof(kCursors[0]);
    // Kinds count from 1: kind 1 gives 5000, kind 2 gives 0 and kind 14 gives 5019. Kinds outside
    // the table, such as 0 or 15, give 5011.
    return kind >= 1 && kind <= kCount ? kCursors[kind - 1] : 5011;
}

/*
 * Implements the module: a component that contains other components and shows connectors, a size
 * and an optional panel of its own to the outside. Input i and output i belong to the ports at
 * place i in m_inPorts and m_outPorts, and calls crossing the border continue at that port's
 * connector. Loading restores the contents first, then the panels that refer to them, then the
 * border. Recursive walks over nested modules count their depth and stop when it is too great.
 * After a change to ports, size or panel, ArrangeConnectors brings lists, indices and positions
 * back into step.
 */
#include "modules/CInstCustom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "catalogue/ComponentTypeRegistry.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CPreferences.h"
#include "core/CSynthRuntime.h"
#include "core/ColourGeometry.h"
#include "core/ConnectorCalls.h"
#include "core/ExportSettingsStore.h"
#include "core/IComponentEngine.h"
#include "core/ILoadProgress.h"
#include "core/ListenerRegistry.h"
#include "core/ModuleNesting.h"
#include "core/MousePositionInfo.h"
#include "core/ProcessGlobals.h"
#include "core/ScopeGuards.h"
#include "core/SynthSessionState.h"
#include "core/SynthWindowLink.h"
#include "core/TypeAdoption.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstModuleGui.h"
#include "modules/CInstWirelessIn.h"
#include "modules/CInstWirelessOut.h"
#include "modules/CModuleFrontPanel.h"
#include "modules/CModulePropertiesPanel.h"
#include "modules/ModuleBorderTyping.h"
#include "platform/ResourceTable.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "platform/mfc/CFile.h"

namespace {

// Written at the head of each saved module whatever its own type id is, so a root of type 0 is
// stored as an ordinary module.
constexpr std::int16_t kModuleTypeId = 1;
// The part LoadModuleResourceData reads ahead of the record: a DWORD length and two WORDs, 4 + 2 +
// 2 bytes.
constexpr std::size_t kModuleResourceHeaderSize = 8;
constexpr UINT kModuleNotFoundText = 19258;
constexpr UINT kModuleNotLoadableText = 19259;

// Values read from a file are limited before use: a damaged record must not make a module
// unusably large, negative or NaN-sized.
constexpr float kMinZoom = 1.0f;
constexpr float kMaxZoom = 256.0f;
constexpr float kMaxViewOffset = 1.0e6f;
// Also the ceiling for the float conversions below, so sizes from files and from panels share one
// limit.
constexpr std::int32_t kMaxModuleSize = 10000;

// Non-finite values give the fallback and not a bound; comparisons with NaN are false, so
// std::clamp alone would let it through. A zoom of 300 becomes 256, while NaN becomes the default
// zoom.
float ClampedFloat(float value, float low, float high, float fallback) {
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, low, high);
}

// The module's requested size in grid units, made safe for ceil and the int conversion.
int CeilToGrid(float value) {
    // The clamp comes before the cast because converting a float outside the range of int is
    // undefined. 7.2 gives 8, 20000 gives 10000 and NaN gives 0.
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::ceil(std::clamp(value, -1.0f, static_cast<float>(kMaxModuleSize))));
}

// Rounds down and reads a negative size as 0: a panel width of 12.9 counts as 12.
int TruncToGrid(float value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(value, 0.0f, static_cast<float>(kMaxModuleSize)));
}

// Destroying a module stops its whole subtree once, then deletes it. Each destruction that stops
// opens a teardown with a new number; every module whose stop runs meanwhile keeps that number, so
// its own destructor, run while the same teardown deletes it, does not stop its subtree again
// (which made deleting deeply nested modules quadratic).
thread_local std::uint64_t t_teardownCount = 0;
// The teardown now running on this thread, or 0 outside any; modules compare it with their
// m_stoppedInTeardown.
thread_local std::uint64_t t_currentTeardown = 0;

// Opens a teardown with a number of its own and puts the enclosing one back on leaving, so a
// module destroyed in the middle of another teardown does not disturb the outer numbering. Copying
// is ruled out because a second restore would bring back a stale number.
class TeardownScope {
public:
    TeardownScope() : m_saved(t_currentTeardown) { t_currentTeardown = ++t_teardownCount; }
    ~TeardownScope() { t_currentTeardown = m_saved; }
    TeardownScope(const TeardownScope&) = delete;
    TeardownScope& operator=(const TeardownScope&) = delete;

private:
    std::uint64_t m_saved;
};

// What a module's stop does for the module itself: the engine forgets it as the previous module
// and drops it from the redraw queues, where it would be painted after it is gone.
void LeaveEngine(CInstCustom& module, IComponentEngine* synth) {
    if (synth && synth->GetPreviousModule() == &module) synth->SetPreviousModule(nullptr);
    // The qualified call runs the base stop only. A virtual call would enter CInstCustom::Stop,
    // which leads through StopModule back to this function.
    module.CInst::Stop();
}

// The levels each recursive walk over nested modules has entered on this thread.
thread_local int t_stopStartDepth = 0;
// Separate counters let one kind of walk start inside another and still count from its own level.
thread_local int t_onLoadedDepth = 0;
thread_local int t_refreshDepth = 0;
thread_local int t_refreshValuesDepth = 0;
thread_local int t_notifyDepth = 0;
thread_local int t_errorMarkDepth = 0;
thread_local int t_syncIdDepth = 0;
thread_local int t_propertyPanelDepth = 0;

// Null passes neither this test nor the next, so searches over the guis skip empty entries.
bool IsFrontPanel(const CInstModuleGui* gui) { return gui && !gui->IsPropertiesPanel(); }
bool IsPropertiesPanel(const CInstModuleGui* gui) { return gui && gui->IsPropertiesPanel(); }

}  // namespace

// --- Construction and destruction

CInstCustom::CInstCustom(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId == 542 || typeId == 543 ? kModuleTypeId : typeId, synth, parent, x, y),
      m_synth(synth),
      m_contents(std::make_unique<CModuleContents>(this)),
      m_zoom(GetPreferences().m_defaultZoom),
      m_formatVersion(SchematicFormatVersion()) {
    RegisterWithModule();
}

CInstCustom::~CInstCustom() {
    if (IComponentEngine* synth = GetEngine()) {
        // Both calls name this module by its address, so they must run before the address stops
        // being valid.
        synth->ExportSettings().ForgetExeExportSettings(this);
        synth->ExportSettings().ForgetVstExportSettings(this);
    }
    // An equal, nonzero number means the module now deleting this one has already stopped it. With
    // A holding B and B holding C, destroying A under number 1 stops all three; the destructors of
    // B and C then find 1 in both places and skip the walk.
    const bool stoppedByEnclosingTeardown = m_stoppedInTeardown != 0 && m_stoppedInTeardown == t_currentTeardown;
    std::optional<TeardownScope> teardown;
    // Inside an enclosing teardown the optional stays empty and the number unchanged. Otherwise
    // the new scope lasts to the end of the destructor and so covers DeleteAll, where the nested
    // destructors compare numbers.
    if (!stoppedByEnclosingTeardown) teardown.emplace();
    if (!IsSynthBeingDestroyed() && DetachSuppressionDepth == 0) {
        if (stoppedByEnclosingTeardown) {
            // Only the module's own share of the stop runs again; the earlier walk has already
            // reached the children.
            LeaveEngine(*this, GetEngine());
        } else {
            StopModule();
        }
        UnregisterFromModule();
    }
    // The automatic panels go while the contents still exist, and the contents are emptied before
    // their holder is reset. Destructors that call back into the parent, such as a port's call to
    // ForgetPort, thus still find the module and its port lists alive.
    m_autoFrontPanel.reset();
    m_autoPropertiesPanel.reset();
    m_contents->DeleteAll();
    m_contents.reset();
}

// --- Record

// The root is made with type 0, which names no class; every module shows the module's texts.
CString CInstCustom::GetCaption() { return ResourceString(GetComponentTextIds(kModuleTypeId).captionId); }
CString CInstCustom::GetDescription() { return ResourceString(GetComponentTextIds(kModuleTypeId).descriptionId); }

// Writes the fields in the order Load takes them, with a flag bit or byte ahead of each optional
// part. A field added here needs the same place in Load and a version test there. Load itself
// begins after the type id, which its caller has consumed.
void CInstCustom::Save(CArchive& ar) {
    IComponentEngine* synth = GetEngine();
    if (synth && synth->Session().GetLoadProgress()) {
        if (synth->Session().GetLoadProgress()->IsCancelled()) return;
        synth->Session().GetLoadProgress()->Step(true);
    }
    ar << kModuleTypeId << m_zoom << m_viewOffset.X << m_viewOffset.Y << m_label;
    if (GetPreferences().m_savePositionsAsBytes)
        ar << static_cast<BYTE>(m_x) << static_cast<BYTE>(m_y);
    else
        ar << static_cast<std::int16_t>(m_x) << static_cast<std::int16_t>(m_y);
    SaveModuleContents(*m_contents, ar);
    ar << m_width << m_height;
    // Bit 0 announces that the sync id follows and bit 1 holds the error mark, so a module with
    // both writes 3 and then its id.
    const BYTE flags = (m_syncId != 0 ? 1 : 0) | (m_errorInside ? 2 : 0);
    ar << flags;
    if (m_syncId != 0) ar << m_syncId;
    // Stores the mode and not the panel; Load finds the matching gui again among the restored
    // ones.
    ar << static_cast<BYTE>(GetPanelMode());
    CModuleFrontPanel* front = EnabledAutoFrontPanel();
    ar << static_cast<BYTE>(front ? 1 : 0);
    if (front) front->Save(ar);
    CModulePropertiesPanel* properties = EnabledAutoPropertiesPanel();
    ar << static_cast<BYTE>(properties ? 1 : 0);
    if (properties) properties->Save(ar);
    const BYTE options = (m_propertiesPinned ? 1 : 0) | (m_excluded ? 2 : 0);
    ar << options;
    // The shift values are present only in this state. Load repeats the same test, so both sides
    // must agree on which panel is displayed.
    const bool propertiesShown = IsPropertiesPanel(m_displayedPanel);
    if (propertiesShown) ar << m_shiftX << m_shiftY;
    // Asks Load to put the module on the after-load list, where OnLoadedModule relinks fixed
    // poly/mono inputs and refreshes a displayed properties panel.
    const bool afterLoad = (synth && HasFixedPolyMonoInputPort()) || propertiesShown;
    ar << static_cast<BYTE>(afterLoad ? 1 : 0);
}

void CInstCustom::Load(CArchive& ar, std::int16_t version) {
    IComponentEngine* synth = GetEngine();
    ILoadProgress* progress = synth ? synth->Session().GetLoadProgress() : nullptr;
    if (progress) {
        if (progress->IsCancelled()) return;
        progress->Step(true);
    }
    float zoom = 0;
    Gdiplus::PointF offset;
    ar >> zoom >> offset.X >> offset.Y >> m_label;
    m_zoom = ClampedFloat(zoom, kMinZoom, kMaxZoom, GetPreferences().m_defaultZoom);
    m_viewOffset.X = ClampedFloat(offset.X, -kMaxViewOffset, kMaxViewOffset, 0);
    m_viewOffset.Y = ClampedFloat(offset.Y, -kMaxViewOffset, kMaxViewOffset, 0);
    WORD x = 0, y = 0;
    // Before version 121 each coordinate was one unsigned byte, 0 to 255. Reading into BYTE
    // variables moves the archive on by two bytes and not four.
    if (version < 121) {
        BYTE bx = 0, by = 0;
        ar >> bx >> by;
        x = bx;
        y = by;
    } else {
        ar >> x >> y;
    }
    m_x = FoldPosition(x);
    m_y = FoldPosition(y);
    // Brings in the ports and guis that the steps below look for, so the panel and border steps
    // cannot move ahead of it.
    LoadModuleContents(*m_contents, ar, version);
    // After a cancel the archive may stand anywhere inside the contents, and reading on would take
    // their bytes for sizes and flags.
    if (progress && progress->IsCancelled()) return;

    std::int32_t width = 0, height = 0;
    ar >> width >> height;
    m_width = std::clamp(width, 0, kMaxModuleSize);
    m_height = std::clamp(height, 0, kMaxModuleSize);
    BYTE flags = 0;
    ar >> flags;
    // The mark is taken as stored and not worked out again from the contents.
    m_errorInside = (flags & 2) ? 1 : 0;
    if (flags & 1) ar >> m_syncId;
    BYTE panelMode = 0;
    ar >> panelMode;
    LoadAutomaticPanels(ar, version);

    // Guis added while the contents were read may have set both panel pointers through
    // AddModuleGui; from here the stored mode alone decides them.
    m_rememberedFrontPanel = nullptr;
    switch (panelMode) {
    case PanelNone:
        m_displayedPanel = nullptr;
        break;
    case PanelProperties:
        m_displayedPanel = FindPropertiesGui();
        CreatePropertyPanels();
        break;
    case PanelPropertiesOverFront:
        m_displayedPanel = FindPropertiesGui();
        // The remembered front panel is what GetPanelMode uses to tell this mode from
        // PanelProperties, so leaving it unset would change the mode at the next save.
        m_rememberedFrontPanel = FindFrontPanelGui();
        CreatePropertyPanels();
        break;
    default:  // 254, and 2 of older files
        m_displayedPanel = FindFrontPanelGui();
        m_rememberedFrontPanel = m_displayedPanel;
        break;
    }
    BYTE options = 0;
    ar >> options;
    m_propertiesPinned = (options & 1) ? 1 : 0;
    m_excluded = (options & 2) ? 1 : 0;
    // Depends on the panel chosen in the switch: the two values exist in the record only when a
    // properties panel was displayed on saving.
    if (IsPropertiesPanel(m_displayedPanel)) ar >> m_shiftX >> m_shiftY;
    // Ports were appended in the order they were read. Sorting them by position first gives each
    // its final index before the border is typed.
    ArrangeConnectors();
    {
        // The links outside are read later, with the enclosing module: adopted types stay.
        const ModuleLoadRebuildScope rebuild;
        RebuildModuleInputs(*this);
        RebuildModuleOutputs(*this);
    }
    // The added 2 cancels the 2 that SetSize takes off: a width of 10 goes in as 12 and comes out
    // as 10. The call is made for the minimum height and the new arrangement it brings.
    Resize(static_cast<float>(GetWidth() + 2), static_cast<float>(GetHeight()));
    // Older records end here; one more read would take a byte from whatever follows the module.
    if (version < 101) return;
    BYTE afterLoad = 0;
    ar >> afterLoad;
    if (afterLoad && synth) AddToAfterLoadList();
}

// Reads the front panel's part and then that of the properties panel, each behind a byte that says
// whether a record follows. An automatic panel that already exists is reused, and a missing one is
// built.
void CInstCustom::LoadAutomaticPanels(CArchive& ar, std::int16_t version) {
    IComponentEngine* synth = GetEngine();
    BYTE frontOn = 0;
    ar >> frontOn;
    if (frontOn) {
        // Beside a user GUI of its kind (Save never writes that) the record is still read into
        // the automatic panel, which then stays off.
        const bool userGui = HasUserGui(false);
        if (!m_autoFrontPanel)
            m_autoFrontPanel = std::make_unique<CModuleFrontPanel>(this, true);
        else if (!userGui)
            m_autoFrontPanel->SetOn(true);
        // Read whether or not the panel will stay on, since the archive must move past the record
        // to reach the next one.
        m_autoFrontPanel->Load(ar, version);
        if (userGui) m_autoFrontPanel->SwitchOffForUserGui();
        // A pasted module's panel goes after the panels already there.
        if (synth && !synth->Session().IsLoading()) {
            CInstWirelessIn* input = m_autoFrontPanel->GetWirelessIn();
            // A stored order of 5 becomes 10005. A schematic being loaded is left out, because
            // there the stored orders already fit together.
            input->SetOrder(static_cast<std::int16_t>(input->GetOrder() + 10000));
        }
    }
    BYTE propertiesOn = 0;
    ar >> propertiesOn;
    if (propertiesOn) {
        const bool userGui = HasUserGui(true);
        if (!m_autoPropertiesPanel)
            m_autoPropertiesPanel = std::make_unique<CModulePropertiesPanel>(this, true);
        else if (!userGui)
            m_autoPropertiesPanel->SetOn(true);
        m_autoPropertiesPanel->Load(ar, version);
        if (userGui) m_autoPropertiesPanel->SwitchOffForUserGui();
    }
}

// Throws a text naming the resource id when the resource is absent or shorter than its header, so
// the reads that follow can rely on at least 8 bytes.
void CInstCustom::LoadModuleResource(UINT id) {
    const auto bytes = qm::resources::FindResourceData("MODULE", id);
    if (!bytes) throw ResourceString(kModuleNotFoundText, id);
    if (bytes->size < kModuleResourceHeaderSize) throw ResourceString(kModuleNotLoadableText, id);
    LoadModuleResourceData(bytes->data, bytes->size);
}

void CInstCustom::LoadModuleResourceData(const unsigned char* data, std::size_t size) {
    // A built-in module loads as if pasted.
    LoadingFlagScope pasted(GetSynth(), false);
    // Only read: the memory file never writes to the resource's bytes.
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    CArchive ar(&file, CArchive::load, 4096);
    DWORD length = 0;
    WORD version = 0, typeId = 0;
    // Length and type id are read only to step over them; of the three values the version alone is
    // checked.
    ar >> length >> version >> typeId;
    if (version < static_cast<WORD>(MinSchematicFormatVersion()) || version > static_cast<WORD>(SchematicFormatVersion()))
        throw CArchiveException(CArchiveException::badSchema);
    CInstCustom::Load(ar, static_cast<std::int16_t>(version));
    ar.Close();
    // Each insertion of the same resource would otherwise carry the same id, and IsSynced would
    // count the copies as synced with one another.
    m_syncId = 0;
    // With the loading flag held false by the scope above, this call walks the contents itself and
    // does not leave them to the after-load list.
    OnLoadedModule();
}

// --- Running

void CInstCustom::DetachLinks() {
    // The contents are stopped before their links are taken apart. ReattachLinks mirrors this and
    // starts them only once the links are back.
    StopModule();
    {
        // Every link at the border would re-type all ports again; once afterwards is enough.
        const BorderRebuildScope typing(*this);
        CInst::DetachLinks();
    }
    UnregisterFromModule();
}

void CInstCustom::ReattachLinks() {
    {
        const BorderRebuildScope typing(*this);
        CInst::ReattachLinks();
    }
    StartModule();
    RegisterWithModule();
}

void CInstCustom::Stop() { StopModule(); }
void CInstCustom::Start() { StartModule(); }
void CInstCustom::OnLoaded() { OnLoadedModule(); }

void CInstCustom::StopModule() {
    IComponentEngine* synth = GetEngine();
    LeaveEngine(*this, synth);
    const ModuleNestingScope level(t_stopStartDepth);
    // A module past the bound did not stop its contents: its own destruction must still do it.
    if (!level.TooDeep()) m_stoppedInTeardown = t_currentTeardown;
    if (synth && !IsExportedRunMode() && !level.TooDeep()) {
        // Walks a copy, because a child that adds or removes an entry while stopping would
        // invalidate the iterators of the real list.
        const std::vector<CInst*> children = m_startStopList;
        for (CInst* child : children) child->Stop();
    }
    // This module may have been the reason for the parent's mark. ClearErrorInside keeps that mark
    // while something listed there still has an error.
    if (HasError() && m_parent) m_parent->ClearErrorInside();
}

void CInstCustom::StartModule() {
    const ModuleNestingScope level(t_stopStartDepth);
    if (GetSynth() && !IsExportedRunMode() && !level.TooDeep()) {
        const std::vector<CInst*> children = m_startStopList;
        for (CInst* child : children) child->Start();
    }
    // Counterpart of the request in StopModule: a module put back by undo brings its error to the
    // parent again.
    if (HasError() && m_parent) m_parent->MarkErrorInside();
}

void CInstCustom::OnLoadedModule() {
    IComponentEngine* synth = GetEngine();
    // While a schematic loads, the engine's after-load list reaches the components that need it.
    const ModuleNestingScope level(t_onLoadedDepth);
    if ((!synth || !synth->Session().IsLoading()) && !level.TooDeep()) {
        for (const auto& component : m_contents->GetComponents())
            if (component) component->OnLoaded();
    }
    // Runs even when the walk above was skipped because a schematic is loading, since these inputs
    // have to announce their types to the sources outside either way.
    if (synth) RelinkFixedPolyMonoInputs();
    if (IsPropertiesPanel(m_displayedPanel)) RefreshPropertyPanels();
}

// Works from the inside outwards: nested modules refresh within the loop, and only then do this
// module's fixed poly/mono inputs announce their types.
void CInstCustom::RefreshConnectors() {
    const ModuleNestingScope level(t_refreshDepth);
    if (level.TooDeep()) return;
    CSynth* synth = GetSynth();
    UpdateDepthScope update(synth);
    for (const auto& component : m_contents->GetComponents())
        if (component) component->RefreshConnectors();
    RelinkFixedPolyMonoInputs();
}

void CInstCustom::Refresh() {
    const ModuleNestingScope level(t_refreshValuesDepth);
    if (level.TooDeep()) return;
    for (const auto& component : m_contents->GetComponents())
        if (component && component->IsModule()) component->Refresh();
}

void CInstCustom::NotifyContents() {
    const ModuleNestingScope level(t_notifyDepth);
    if (level.TooDeep()) return;
    for (const auto& component : m_contents->GetComponents())
        if (component) component->NotifyContents();
}

CSynth* CInstCustom::GetSynth() { return m_synth; }

bool CInstCustom::Contains(const CInst& component) { return m_contents->Contains(&component); }
void CInstCustom::AddToLinkList(CLink& link) { m_contents->AddLink(&link); }
void CInstCustom::RemoveFromLinkList(CLink& link) { m_contents->RemoveLink(&link); }
void CInstCustom::AddStopStartChild(CInst& component) { m_startStopList.push_back(&component); }
void CInstCustom::RemoveStopStartChild(CInst& component) { RemoveFirst(m_startStopList, &component); }

void CInstCustom::RelinkFixedPolyMonoInputs() {
    for (std::size_t i = 0; i < GetInputCount(); ++i) {
        const WORD index = static_cast<WORD>(i);
        // Each input needs a new id. L2R_ReLink drops a call whose id equals m_lastRelinkId, so
        // one shared id would reach only the first of these inputs.
        if (IsFixedPolyMonoInputPort(index)) L2R_ReLink(NextTriggerId(), index);
    }
}

bool CInstCustom::HasFixedPolyMonoInputPort() {
    for (std::size_t i = 0; i < GetInputCount(); ++i)
        if (IsFixedPolyMonoInputPort(static_cast<WORD>(i))) return true;
    return false;
}

bool CInstCustom::IsFixedPolyMonoInputPort(WORD index) {
    const CInstAllIn* port = InputPort(index);
    return port && port->IsFixedPolyMono();
}

// --- Geometry and kind

Gdiplus::RectF CInstCustom::GetBodyRect(float zoom) {
    // The body starts 2 units left of m_x and is 2 units wider, which leaves the right edge at m_x
    // plus the width. With m_x 10 and width 6 it covers 8 to 16 before scaling.
    const Gdiplus::RectF body(static_cast<float>(m_x) - 2, static_cast<float>(m_y),
                              static_cast<float>(GetWidth() + 2), static_cast<float>(GetHeight()));
    return ScaleRectF(body, zoom, true);
}

Gdiplus::RectF CInstCustom::GetLabelRect(float x, float y) {
    return Gdiplus::RectF(x - 1, y - 1.5f, static_cast<float>(GetWidth()), 2);
}

bool CInstCustom::IsModule() { return true; }
bool CInstCustom::IsEnterableModule() { return true; }
bool CInstCustom::HasError() { return m_errorInside != 0; }
void CInstCustom::Resize(float width, float height) { SetSize(width, height); }
bool CInstCustom::IsResizable() { return true; }

// Answers from the displayed panel only, after moving the point into the panel's own coordinates.
// The left and top edges count as inside, the right and bottom ones do not. The result points to a
// member that the next hit overwrites, so it must not be kept across calls.
HitRecord* CInstCustom::HitTest(float x, float y) {
    if (!m_displayedPanel) return nullptr;
    const Gdiplus::RectF& place = m_displayedPanel->m_placement;
    if (x < place.X || y < place.Y || x >= place.X + place.Width || y >= place.Y + place.Height) return nullptr;
    const MousePositionInfo* answer = m_displayedPanel->QueryMousePositionInfo(x - place.X, y - place.Y);
    if (!answer) return nullptr;
    m_panelHit.area = answer->cursorKind;
    m_panelHit.text = answer->tooltip;
    return &m_panelHit;
}

void CInstCustom::HandleMouse(MouseMessage* message) {
    if (m_displayedPanel) m_displayedPanel->HandleMouse(message);
}

bool CInstCustom::HitFrontPanel(float x, float y) {
    return m_displayedPanel && m_displayedPanel->HitPanelView(x, y);
}

// While a panel is displayed its size is the module's size. m_width and m_height keep the size of
// the bare body and count again once the panel is gone.
std::int32_t CInstCustom::GetWidth() {
    return m_displayedPanel ? TruncToGrid(m_displayedPanel->m_width) : m_width;
}

std::int32_t CInstCustom::GetHeight() {
    return m_displayedPanel ? TruncToGrid(m_displayedPanel->m_height) : m_height;
}

// Takes an outer width, 2 units more than the one it stores, and ignores the height when no panel
// is displayed. With three inputs, one output and no panel, a width of 7.5 gives 8 - 2 = 6 and the
// height becomes 2 * 3 + 2 = 8. The width does not go below 2.
void CInstCustom::SetSize(float width, float height) {
    const int newWidth = CeilToGrid(width) - 2;
    const int newHeight = m_displayedPanel ? CeilToGrid(height) : 3;
    const int minHeight = 2 * static_cast<int>(std::max(GetInputCount(), GetOutputCount())) + 2;
    const int finalWidth = std::max(newWidth, 2);
    const int finalHeight = std::max(newHeight, minHeight);
    if (m_displayedPanel) {
        // The size goes to the panel, which is laid out before the connectors are moved to the new
        // right edge.
        m_displayedPanel->m_width = static_cast<float>(finalWidth);
        m_displayedPanel->m_height = static_cast<float>(finalHeight);
        m_displayedPanel->Relayout();
    } else {
        m_width = finalWidth;
        m_height = finalHeight;
    }
    ArrangeConnectors();
}

// --- Border typing

void CInstCustom::OnInputLinksChanged(WORD index) {
    CInstAllIn* port = InputPort(index);
    CConnectorIn* input = InputAt(index);
    CConnectorOut* inside = port ? port->GetPortConnector() : nullptr;
    // Only an unfixed port whose connector is still at type 20 adopts from the source outside.
    // Once it has taken another type, a further link does not change it here.
    if (input && inside && port->IsOutputTemplate(0) && inside->GetType() == 20) {
        const ConnectorTypeId outside = input->GetSourceType();
        if (NamesAType(outside)) {
            inside->SetType(outside);
            port->AdoptStreamFamily(outside);
        }
    }
    RebuildModuleInputs(*this);
}

void CInstCustom::OnOutputLinksChanged(WORD index) {
    CInstAllOut* port = OutputPort(index);
    CConnectorOut* output = OutputAt(index);
    if (port && output) {
        // A stream output starts again from its plain type and lets the targets outside answer.
        if (port->IsInputStream(0)) return port->ApplyInputType(0, 39, false);
        // ApplyInputType rebuilds the module's outputs itself, so these early returns lose nothing
        // by skipping the call at the end. Passing false keeps the port's flags, so resetting the
        // type does not count as a new choice.
        if (output->GetType() == 44) return port->ApplyInputType(0, 44, false);
        if (output->GetType() == 45) return port->ApplyInputType(0, 45, false);
        CConnectorIn* inside = port->GetPortConnector();
        if (inside && port->IsInputTemplate(0) && inside->GetType() == 20) {
            // Asks the targets outside under a new id, so that the question is not taken for part
            // of a walk already running.
            const ConnectorTypeId outside = output->L2R_GetInputType(NextTriggerId());
            if (NamesAType(outside)) {
                inside->SetType(outside);
                port->AdoptStreamFamily(outside);
            }
        }
    }
    RebuildModuleOutputs(*this);
}

void CInstCustom::R2L_SetInOutType(TriggerId id, ConnectorTypeId type, WORD index) {
    const type_walk::Passage passage(*this, m_typeWalk, type_walk::Passage::Exact);
    // Repeated ids are stopped by the port, which remembers the last one, and not here.
    if (CInstAllOut* port = OutputPort(index)) port->R2L_SetInOutType(id, type, index);
}

void CInstCustom::L2R_ReLink(TriggerId id, WORD index) {
    CInstAllIn* port = InputPort(index);
    if (!port) return;
    // A fixed poly/mono input turns the relink round: its own type goes back to the source outside
    // under a new id, and the contents are not asked.
    if (port->IsFixedPolyMono()) {
        if (static_cast<std::int32_t>(id) == m_lastRelinkId) return;
        // Stored before the push, so a relink that comes back with the same id while the push is
        // running ends at the test above.
        m_lastRelinkId = static_cast<std::int32_t>(id);
        if (CConnectorIn* input = InputAt(index)) input->R2L_SetInOutType(NextTriggerId(), input->GetType());
        return;
    }
    // For other ports the relink keeps its id and carries on among the contents, as if there were
    // no border.
    if (CConnectorOut* inside = port->GetPortConnector()) inside->L2R_ReLink(id);
}

// --- Answered through the ports

CInstAllIn* CInstCustom::InputPort(WORD index) const {
    // Read as signed, a -1 that was passed as a WORD becomes -1 again and yields null, where 65535
    // would be meaningless as an index. A slot blanked by ForgetPort yields null as well, so
    // callers must test the result even for an index in range.
    const auto i = static_cast<std::int16_t>(index);
    return i >= 0 && static_cast<std::size_t>(i) < m_inPorts.size() ? m_inPorts[static_cast<std::size_t>(i)] : nullptr;
}

CInstAllOut* CInstCustom::OutputPort(WORD index) const {
    const auto i = static_cast<std::int16_t>(index);
    return i >= 0 && static_cast<std::size_t>(i) < m_outPorts.size() ? m_outPorts[static_cast<std::size_t>(i)]
                                                                      : nullptr;
}

bool CInstCustom::IsInputTemplate(WORD index) {
    // The sides swap at the border: an input of the module is an output seen from inside, so the
    // question goes to output 0 of the port. Module outputs ask input 0 of theirs in the same way.
    CInst* port = InputPort(index);
    return port && port->IsOutputTemplate(0);
}

bool CInstCustom::IsInputStream(WORD index) {
    CInst* port = InputPort(index);
    return port && port->IsOutputStream(0);
}

bool CInstCustom::IsOutputTemplate(WORD index) {
    CInst* port = OutputPort(index);
    return port && port->IsInputTemplate(0);
}

bool CInstCustom::IsOutputStream(WORD index) {
    CInst* port = OutputPort(index);
    return port && port->IsInputStream(0);
}

bool CInstCustom::InputUsesSoundProcess(CMonoSoundProcess* process, WORD index, bool isDouble) {
    CInst* port = InputPort(index);
    return port && port->OutputUsesSoundProcess(process, 0, isDouble);
}

bool CInstCustom::OutputUsesSoundProcess(CMonoSoundProcess* process, WORD index, bool isDouble) {
    CInst* port = OutputPort(index);
    return port && port->InputUsesSoundProcess(process, 0, isDouble);
}

// Finds the port by address and uses its place as the connector's index, which holds only while
// ports and connectors are kept in the same order. A port that was taken out or forgotten gives
// null, and the port code relies on this to leave the border alone after deletion.
CConnectorIn* CInstCustom::FindInputForPort(const CInst* port) const {
    const auto it = std::find(m_inPorts.begin(), m_inPorts.end(), port);
    return it == m_inPorts.end() ? nullptr : InputAt(static_cast<int>(it - m_inPorts.begin()));
}

CConnectorOut* CInstCustom::FindOutputForPort(const CInst* port) const {
    const auto it = std::find(m_outPorts.begin(), m_outPorts.end(), port);
    return it == m_outPorts.end() ? nullptr : OutputAt(static_cast<int>(it - m_outPorts.begin()));
}

namespace {

// One side of the border: drops null entries, orders the ports by their body's top, then left
// (insertion keeps ties in their old order), and moves each connector with the port it stood
// beside. Entries beyond the shorter list keep their order at the end.
template <typename Port, typename Connector>
void OrderByPortPosition(std::vector<Port*>& ports, ConnectorList<Connector>& connectors) {
    std::erase(ports, nullptr);
    std::erase_if(connectors, [](const std::unique_ptr<Connector>& connector) { return !connector; });
    const std::size_t paired = std::min(ports.size(), connectors.size());
    std::vector<Port*> orderedPorts;
    ConnectorList<Connector> orderedConnectors;
    std::vector<Gdiplus::RectF> bodies;
    for (std::size_t i = 0; i < paired; ++i) {
        // Measured at zoom 1, so the order does not depend on how the schematic is displayed.
        const Gdiplus::RectF body = ports[i]->GetBodyRect(1.0f);
        std::size_t at = 0;
        // Passes entries that are higher up, or level with this one and not further right. Ports
        // at (4, 10), (9, 2) and (1, 10), given as x and y, end in the order second, third, first.
        while (at < bodies.size() && !(bodies[at].Y > body.Y || (bodies[at].Y == body.Y && bodies[at].X > body.X)))
            ++at;
        orderedPorts.insert(orderedPorts.begin() + static_cast<std::ptrdiff_t>(at), ports[i]);
        orderedConnectors.insert(orderedConnectors.begin() + static_cast<std::ptrdiff_t>(at), std::move(connectors[i]));
        bodies.insert(bodies.begin() + static_cast<std::ptrdiff_t>(at), body);
    }
    for (std::size_t i = paired; i < ports.size(); ++i) orderedPorts.push_back(ports[i]);
    for (std::size_t i = paired; i < connectors.size(); ++i) orderedConnectors.push_back(std::move(connectors[i]));
    // Both lists are replaced together, so a port and its connector keep the same index. By now
    // the old connector list holds only emptied pointers.
    ports = std::move(orderedPorts);
    connectors = std::move(orderedConnectors);
}

// Gives each connector its list place as index and stacks them two units apart, so indices 0, 1
// and 2 stand at heights 2, 4 and 6. Registration uses the same formula for a new connector.
template <typename Connector>
void PlaceConnectors(ConnectorList<Connector>& connectors, int x) {
    for (std::size_t i = 0; i < connectors.size(); ++i) {
        connectors[i]->SetIndex(static_cast<int>(i));
        connectors[i]->SetOffset(static_cast<std::int16_t>(x), static_cast<std::int16_t>(2 * i + 2));
    }
}

// Inserts at the index, or appends when the index is not below the list's length.
template <typename List, typename Item>
void InsertOrAppend(List& list, int index, Item item) {
    if (index >= 0 && static_cast<std::size_t>(index) < list.size())
        list.insert(list.begin() + index, std::move(item));
    else
        list.push_back(std::move(item));
}

// Removes the port and the connector at one index as a pair and hands the connector to the caller.
// An index that is valid in only one list returns null and changes nothing, since a one-sided
// removal would shift later ports onto their neighbours' connectors.
template <typename Port, typename Connector>
std::unique_ptr<Connector> TakeEntry(std::vector<Port*>& ports, ConnectorList<Connector>& connectors,
                                     int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= ports.size() ||
        static_cast<std::size_t>(index) >= connectors.size())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the connector together with its
    // entry.
    std::unique_ptr<Connector> taken = std::move(connectors[static_cast<std::size_t>(index)]);
    connectors.erase(connectors.begin() + index);
    ports.erase(ports.begin() + index);
    return taken;
}

}  // namespace

// To be run after ports, size or displayed panel change. It sorts each side, renumbers ports and
// connectors from their list places, puts the connectors on the module's edges and makes the body
// tall enough for them.
void CInstCustom::ArrangeConnectors() {
    OrderByPortPosition(m_inPorts, m_inputs);
    PlaceConnectors(m_inputs, -1);
    // A port stores the same index as its connector's place, which is how GetModuleInput finds the
    // right one when a pull arrives.
    for (std::size_t i = 0; i < m_inPorts.size(); ++i) m_inPorts[i]->SetInPortIndex(static_cast<std::int16_t>(i));
    OrderByPortPosition(m_outPorts, m_outputs);
    // Outputs follow the current width: at a width of 6 they stand at 5, while inputs stay at -1.
    PlaceConnectors(m_outputs, GetWidth() - 1);
    for (std::size_t i = 0; i < m_outPorts.size(); ++i) m_outPorts[i]->SetOutPortIndex(static_cast<std::int16_t>(i));

    // Two units for each connector on the fuller side, plus 2: four inputs and one output need 10.
    // The height only grows here, so taking a port out does not shrink the module.
    const int required = 2 * static_cast<int>(std::max(m_inputs.size(), m_outputs.size())) + 2;
    const int current = GetHeight();
    const int height = std::max(current, required);
    if (m_displayedPanel) {
        m_displayedPanel->m_height = static_cast<float>(height);
        if (height != current) m_displayedPanel->Relayout();
    } else {
        m_height = height;
    }
}

// --- Ports

void CInstCustom::RegisterInputPort(CInstAllIn& port) {
    // Appends without sorting; position and index are provisional until ArrangeConnectors runs.
    // The module owns the connector it makes here but keeps only a plain pointer to the port,
    // which is why a dying port must call ForgetPort.
    const int index = static_cast<int>(m_inPorts.size());
    auto connector = std::make_unique<CConnectorIn>(this, index, -1, static_cast<std::int16_t>(2 * index + 2));
    if (const CConnectorOut* own = port.GetPortConnector()) connector->SetType(own->GetType());
    port.SetInPortIndex(static_cast<std::int16_t>(index));
    m_inputs.push_back(std::move(connector));
    m_inPorts.push_back(&port);
}

void CInstCustom::RegisterOutputPort(CInstAllOut& port) {
    // The index is also the new connector's list place, as both lists are appended to below, and
    // it gives the connector's height: the third output has index 2 and stands at 6.
    const int index = static_cast<int>(m_outPorts.size());
    // x 5: the right edge of a module of the default width, until the connectors are arranged.
    auto connector = std::make_unique<CConnectorOut>(this, index, 5, static_cast<std::int16_t>(2 * index + 2));
    if (const CConnectorIn* own = port.GetPortConnector()) connector->SetType(own->GetType());
    port.SetOutPortIndex(static_cast<std::int16_t>(index));
    m_outputs.push_back(std::move(connector));
    m_outPorts.push_back(&port);
}

// Ownership passes to the caller, here the port being deleted, so the connector outlives its place
// in the module and can be put back.
std::unique_ptr<CConnectorIn> CInstCustom::TakeInputPort(int index) { return TakeEntry(m_inPorts, m_inputs, index); }

std::unique_ptr<CConnectorOut> CInstCustom::TakeOutputPort(int index) {
    return TakeEntry(m_outPorts, m_outputs, index);
}

// Takes the connector back into the module's ownership and inserts it at the same index as its
// port. ArrangeConnectors then sorts by position, so the old index only has to keep the two
// together and need not be the final place.
void CInstCustom::RestoreInputPort(int index, CInstAllIn& port, std::unique_ptr<CConnectorIn> connector) {
    InsertOrAppend(m_inputs, index, std::move(connector));
    InsertOrAppend(m_inPorts, index, &port);
    ArrangeConnectors();
}

void CInstCustom::RestoreOutputPort(int index, CInstAllOut& port, std::unique_ptr<CConnectorOut> connector) {
    InsertOrAppend(m_outputs, index, std::move(connector));
    InsertOrAppend(m_outPorts, index, &port);
    ArrangeConnectors();
}

// Blanks the entry and does not erase it, so other ports keep their index while several are
// destroyed one after another. Code that reads the lists must accept null entries until
// ArrangeConnectors drops them.
void CInstCustom::ForgetPort(const CInst* port) {
    const auto isPort = [port](const CInst* entry) { return entry == port; };
    std::replace_if(m_inPorts.begin(), m_inPorts.end(), isPort, nullptr);
    std::replace_if(m_outPorts.begin(), m_outPorts.end(), isPort, nullptr);
}

// The replacement takes over the slot while the connector there stays untouched, so the links
// outside carry over to it. The old port is no longer found in the list, and its own later call to
// ForgetPort changes nothing.
void CInstCustom::ReplaceInputPort(const CInstAllIn& old, CInstAllIn& replacement) {
    const auto it = std::find(m_inPorts.begin(), m_inPorts.end(), &old);
    if (it == m_inPorts.end()) return;
    *it = &replacement;
    replacement.SetInPortIndex(static_cast<std::int16_t>(it - m_inPorts.begin()));
}

void CInstCustom::ReplaceOutputPort(const CInstAllOut& old, CInstAllOut& replacement) {
    const auto it = std::find(m_outPorts.begin(), m_outPorts.end(), &old);
    if (it == m_outPorts.end()) return;
    *it = &replacement;
    replacement.SetOutPortIndex(static_cast<std::int16_t>(it - m_outPorts.begin()));
}

CConnectorIn* CInstCustom::GetModuleInput(int index) const { return InputAt(index); }
CConnectorOut* CInstCustom::GetModuleOutput(int index) const { return OutputAt(index); }

// --- Contents and links made by code

CLink* CInstCustom::AddLink(CConnectorOut* from, CConnectorIn* to) {
    auto link = std::make_unique<CLink>(this);
    link->SetTarget(to);
    link->SetSource(from);
    // Released only after both ends are set, so the link is still freed if connecting it throws.
    CLink* made = link.release();
    m_contents->AddLink(made);
    return made;
}

// Pins that do not exist are passed over without a report, and so are ends that turn out to be
// another kind of connector. A caller that depends on the link has to check for it itself.
void CInstCustom::LinkPins(CInst* source, CInst* target, int outputIndex, int inputIndex) {
    if (!source || !target || outputIndex < 0 || inputIndex < 0) return;
    if (static_cast<std::size_t>(outputIndex) >= source->GetOutputCount()) return;
    if (static_cast<std::size_t>(inputIndex) >= target->GetInputCount()) return;
    auto* output = dynamic_cast<CConnectorOut*>(source->GetOutputForLink(static_cast<std::int16_t>(outputIndex)));
    auto* input = dynamic_cast<CConnectorIn*>(target->GetInputForLink(static_cast<std::int16_t>(inputIndex)));
    if (output && input) AddLink(output, input);
}

// --- Panels

void CInstCustom::AddModuleGui(CInstModuleGui* gui) {
    // Null asks for no panel at all: the module returns to its own stored size, and the list of
    // guis stays as it is.
    if (!gui) {
        m_displayedPanel = nullptr;
        m_rememberedFrontPanel = nullptr;
        ArrangeConnectors();
        return;
    }
    if (m_autoFrontPanel && m_autoFrontPanel->IsOn() && !gui->IsPropertiesPanel())
        m_autoFrontPanel->SwitchOffForUserGui();
    if (m_autoPropertiesPanel && m_autoPropertiesPanel->IsOn() && gui->IsPropertiesPanel())
        m_autoPropertiesPanel->SwitchOffForUserGui();
    m_guis.push_back(gui);
    // A properties gui is listed but not shown from here. A front gui is shown at once, in place
    // of whatever was displayed before.
    if (gui->IsPropertiesPanel()) return;
    m_displayedPanel = gui;
    m_rememberedFrontPanel = gui;
    m_displayedPanel->Relayout();
    ArrangeConnectors();
}

void CInstCustom::RemoveModuleGui(CInstModuleGui* gui) {
    // When a user's gui goes, the automatic panel of the same kind comes back if IsAutoOff holds
    // for it. Removing the automatic panel's own gui must not switch that panel on again, hence
    // the comparison with GetGui.
    if (gui && m_autoFrontPanel && gui != m_autoFrontPanel->GetGui() && !gui->IsPropertiesPanel() &&
        m_autoFrontPanel->IsAutoOff())
        m_autoFrontPanel->SetOn(true);
    if (gui && m_autoPropertiesPanel && gui != m_autoPropertiesPanel->GetGui() && gui->IsPropertiesPanel() &&
        m_autoPropertiesPanel->IsAutoOff())
        m_autoPropertiesPanel->SetOn(true);
    // These members are plain pointers that do not keep the gui alive, so each one that names it
    // has to be cleared before the caller destroys it.
    if (gui == m_displayedPanel) m_displayedPanel = nullptr;
    if (gui == m_minimizedFrontPanel) m_minimizedFrontPanel = nullptr;
    m_guis.erase(std::remove(m_guis.begin(), m_guis.end(), gui), m_guis.end());
    // If another gui goes, the remembered front panel is displayed again; this is how closing a
    // properties panel uncovers the front panel beneath it.
    if (gui == m_rememberedFrontPanel)
        m_rememberedFrontPanel = nullptr;
    else
        m_displayedPanel = m_rememberedFrontPanel;
}

CInstModuleGui* CInstCustom::FindFrontPanelGui() const {
    // With several front guis the one added first is returned.
    const auto it = std::find_if(m_guis.begin(), m_guis.end(), IsFrontPanel);
    return it == m_guis.end() ? nullptr : *it;
}

CInstModuleGui* CInstCustom::FindPropertiesGui() const {
    const auto it = std::find_if(m_guis.begin(), m_guis.end(), IsPropertiesPanel);
    return it == m_guis.end() ? nullptr : *it;
}

// The panel settles its size first, since ArrangeConnectors takes the right edge and the height
// from it.
void CInstCustom::RefreshLayout() {
    if (m_displayedPanel) m_displayedPanel->Relayout();
    ArrangeConnectors();
}

// The automatic panels' guis may stand in the same list, so they are recognised by address; what
// belongs to neither panel counts as the user's.
bool CInstCustom::HasUserGui(bool properties) const {
    const CInstModuleGui* autoFront = m_autoFrontPanel ? m_autoFrontPanel->GetGui() : nullptr;
    const CInstModuleGui* autoProperties = m_autoPropertiesPanel ? m_autoPropertiesPanel->GetGui() : nullptr;
    return std::any_of(m_guis.begin(), m_guis.end(), [&](const CInstModuleGui* gui) {
        return gui && gui != autoFront && gui != autoProperties && gui->IsPropertiesPanel() == properties;
    });
}

CModuleFrontPanel* CInstCustom::EnabledAutoFrontPanel() const {
    return m_autoFrontPanel && m_autoFrontPanel->IsOn() ? m_autoFrontPanel.get() : nullptr;
}

CModulePropertiesPanel* CInstCustom::EnabledAutoPropertiesPanel() const {
    return m_autoPropertiesPanel && m_autoPropertiesPanel->IsOn() ? m_autoPropertiesPanel.get() : nullptr;
}

// Gives the parts of both automatic panels fixed numbers, 0 to 4, and returns null for a panel
// that was not built. Parts of a panel that is switched off are returned as well;
// GetEnabledAutoPanelPart leaves those out. FindAutoPanelPart runs through the same numbers, so a
// new part must also be counted in kAutoPanelPartCount.
CInst* CInstCustom::GetAutoPanelPart(int part) const {
    const CModuleFrontPanel* front = m_autoFrontPanel.get();
    const CModulePropertiesPanel* properties = m_autoPropertiesPanel.get();
    switch (part) {
    case 0: return front ? front->GetGui() : nullptr;
    case 1: return properties ? properties->GetGui() : nullptr;
    case 2: return front ? front->GetWirelessIn() : nullptr;
    case 3: return front ? front->GetWirelessOut() : nullptr;
    case 4: return properties ? properties->GetWirelessOut() : nullptr;
    default: return nullptr;
    }
}

CInst* CInstCustom::GetEnabledAutoPanelPart(int part) const {
    // Parts 0, 2 and 3 belong to the front panel. Other numbers are judged by the properties
    // panel, and an unknown one still ends as null in GetAutoPanelPart.
    const bool front = part == 0 || part == 2 || part == 3;
    return (front ? EnabledAutoFrontPanel() != nullptr : EnabledAutoPropertiesPanel() != nullptr) ? GetAutoPanelPart(part)
                                                                                                   : nullptr;
}

int CInstCustom::FindAutoPanelPart(const CInst* component) const {
    // Null is turned away first, because it would equal the answer for a panel that was never
    // built and so be taken for a part.
    if (!component) return -1;
    for (int part = 0; part < kAutoPanelPartCount; ++part)
        if (GetAutoPanelPart(part) == component) return part;
    return -1;
}

void CInstCustom::EnsureFrontPanel() {
    // Any front gui will do, a user's own included. Otherwise an automatic panel that was switched
    // off is used again, which keeps the object and what it holds.
    if (FindFrontPanelGui()) return;
    if (m_autoFrontPanel)
        m_autoFrontPanel->SetOn(true);
    else
        m_autoFrontPanel = std::make_unique<CModuleFrontPanel>(this, true);
}

void CInstCustom::EnsurePropertiesPanel() {
    if (FindPropertiesGui()) return;
    if (m_autoPropertiesPanel)
        m_autoPropertiesPanel->SetOn(true);
    else
        m_autoPropertiesPanel = std::make_unique<CModulePropertiesPanel>(this, true);
}

void CInstCustom::DisableFrontPanel() {
    if (!EnabledAutoFrontPanel()) return;
    // Switched off but kept, so EnsureFrontPanel can bring the same panel back.
    m_autoFrontPanel->SetOn(false);
    RefreshLayout();
}

void CInstCustom::DisablePropertiesPanel() {
    if (!EnabledAutoPropertiesPanel()) return;
    m_autoPropertiesPanel->SetOn(false);
    RefreshLayout();
}

// Allowed when the automatic panel is on, so it can be switched off, or when there is no front gui
// at all, so one can be made. A user's own gui rules it out.
bool CInstCustom::CanToggleFrontPanel() const { return EnabledAutoFrontPanel() || !FindFrontPanelGui(); }
bool CInstCustom::CanTogglePropertiesPanel() const { return EnabledAutoPropertiesPanel() || !FindPropertiesGui(); }

void CInstCustom::CreatePropertyPanels() {
    const ModuleNestingScope level(t_propertyPanelDepth);
    if (level.TooDeep()) return;
    IComponentEngine* synth = GetEngine();
    // Holds the flag up for the whole walk, nested modules included, and puts the earlier value
    // back on leaving. Without an engine the scope receives null.
    FlagScope building(synth ? &synth->GetRuntime().m_propertyPanelFlag : nullptr, true);
    for (const auto& component : m_contents->GetComponents()) {
        if (!component) continue;
        // A component with a properties panel gets its panel module and is not searched further. A
        // nested module without one is entered, but only while it displays no panel itself.
        if (component->HasPropertiesPanel()) {
            component->CreatePanelModule();
        } else if (auto* module = dynamic_cast<CInstCustom*>(component.get()); module && !module->m_displayedPanel) {
            module->CreatePropertyPanels();
        }
    }
}

void CInstCustom::DestroyPropertyPanels() {
    const ModuleNestingScope level(t_propertyPanelDepth);
    if (level.TooDeep()) return;
    for (const auto& component : m_contents->GetComponents()) {
        if (!component) continue;
        // Descends by another test than the creating walk: into nested modules without a
        // properties gui, whatever they display. Panels made before such a module began to display
        // a front panel are therefore still reached.
        if (component->HasPropertiesPanel()) {
            component->DeletePanelModule();
        } else if (auto* module = dynamic_cast<CInstCustom*>(component.get()); module && !module->FindPropertiesGui()) {
            module->DestroyPropertyPanels();
        }
    }
}

void CInstCustom::RematchPropertiesWireless() {
    for (const auto& component : m_contents->GetComponents()) {
        if (!component || !component->IsWirelessOut()) continue;
        // The label must match exactly, including the capital letter.
        auto* output = dynamic_cast<CInstWirelessOut*>(component.get());
        if (output && std::strcmp(output->GetLabel().GetString(), "Properties") == 0) output->RematchWireless();
    }
    // The automatic panel's wireless output is reached through the panel itself and not through
    // the loop over the contents.
    if (CModulePropertiesPanel* properties = EnabledAutoPropertiesPanel()) properties->GetWirelessOut()->RematchWireless();
}

// The inverse of the switch in Load. A properties panel counts as lying over a front panel
// whenever one is remembered.
CInstCustom::PanelMode CInstCustom::GetPanelMode() const {
    if (!m_displayedPanel) return PanelNone;
    if (!m_displayedPanel->IsPropertiesPanel()) return PanelFront;
    return m_rememberedFrontPanel ? PanelPropertiesOverFront : PanelProperties;
}

// --- Error inside

void CInstCustom::MarkErrorInside() {
    const ModuleNestingScope level(t_errorMarkDepth);
    // Stops at a module that is already marked, relying on the rule that marking goes up through
    // its parents. A second error in the same place therefore costs only this test.
    if (m_errorInside || level.TooDeep()) return;
    m_errorInside = 1;
    if (m_parent) m_parent->MarkErrorInside();
    if (IsInCurrentModule()) GetEngine()->Window().QueueRedraw(this, Gdiplus::RectF(), true);
}

void CInstCustom::ClearErrorInside() {
    const ModuleNestingScope level(t_errorMarkDepth);
    if (!m_errorInside || level.TooDeep()) return;
    const auto& links = m_contents->GetLinks();
    // One link with its limit flag set, or one component with an error, is enough to keep the
    // mark.
    if (std::any_of(links.begin(), links.end(), [](CLink* link) { return link && link->HasLimitFlag(); })) return;
    for (const auto& component : m_contents->GetComponents())
        if (component && component->HasError()) return;
    // Must be cleared before the parent is asked, because the parent calls HasError on this module
    // and would otherwise keep its own mark.
    m_errorInside = 0;
    if (m_parent) m_parent->ClearErrorInside();
    if (IsInCurrentModule()) GetEngine()->Window().QueueRedraw(this, Gdiplus::RectF(), true);
}

// --- Sync ids

bool CInstCustom::IsSynced() {
    IComponentEngine* synth = GetEngine();
    // An id alone is not enough: some other module in the whole tree must carry it too, so a
    // module whose last partner was deleted stops counting as synced while keeping its id.
    return synth && m_syncId > 0 && HasOtherModuleWithSyncId(m_syncId, synth->GetRootModule(), this);
}

void CInstCustom::ClearSyncIdsRecursive() {
    // Cleared ahead of the depth test, so a module at the limit still loses its id and only its
    // contents are left alone.
    m_syncId = 0;
    const ModuleNestingScope level(t_syncIdDepth);
    if (level.TooDeep()) return;
    for (const auto& component : m_contents->GetComponents())
        if (auto* module = dynamic_cast<CInstCustom*>(component.get())) module->ClearSyncIdsRecursive();
}

void CInstCustom::CollectSyncIds(std::bitset<0x7fff>& used) {
    // Bit n stands for id n; zero and negative ids count as no id and are not recorded.
    if (m_syncId > 0) used.set(static_cast<std::size_t>(m_syncId));
    const ModuleNestingScope level(t_syncIdDepth);
    if (level.TooDeep()) return;
    for (const auto& component : m_contents->GetComponents())
        if (auto* module = dynamic_cast<CInstCustom*>(component.get())) module->CollectSyncIds(used);
}

bool HasOtherModuleWithSyncId(std::int16_t id, CInst* node, const CInstCustom* except) {
    auto* module = dynamic_cast<CInstCustom*>(node);
    // Stopping at the excepted module also leaves its contents unsearched, so a module with the
    // same id nested inside it is not counted.
    if (id < 1 || !module || module == except) return false;
    if (module->GetSyncId() == id) return true;
    const ModuleNestingScope level(t_syncIdDepth);
    if (level.TooDeep()) return false;
    for (const auto& component : module->GetContents().GetComponents())
        if (HasOtherModuleWithSyncId(id, component.get(), except)) return true;
    return false;
}

// --- Border forwarding

CConnectorIn* CInstCustom::OutputPortConnector(WORD index) const {
    // A pull arriving at an output of the module goes on from the port's own input, which is where
    // the contents are linked.
    CInstAllOut* port = OutputPort(index);
    return port ? port->GetPortConnector() : nullptr;
}

CConnectorOut* CInstCustom::InputPortConnector(WORD index) const {
    // A push arriving at an input of the module goes on from the port's own output into the
    // contents.
    CInstAllIn* port = InputPort(index);
    return port ? port->GetPortConnector() : nullptr;
}

// Also leaves the process with the output port it passes.
void CInstCustom::R2L_InitData(TriggerId passId, CMonoSoundProcess* process, WORD index) {
    if (CInstAllOut* port = OutputPort(index)) port->SetSoundProcess(process);
    CallIfPresent(OutputPortConnector(index), &CConnectorIn::R2L_InitData, passId, process);
}

bool CInstCustom::L2R_StreamIsActive(TriggerId passId, WORD index) {
    // Nothing is remembered here, unlike in CInstAllOut; each question goes on into the contents.
    return CallIfPresent(InputPortConnector(index), &CConnectorOut::L2R_StreamIsActive, passId);
}

#define QM_BORDER_Pull(result, name, params, carrier, carrierArgs)                                   \
    result CInstCustom::name params {                                                                \
        return CallIfPresent(OutputPortConnector(index), &CConnectorIn::carrier QM_AND_ARGS carrierArgs); \
    }
#define QM_BORDER_Push(result, name, params, carrier, carrierArgs)                                   \
    result CInstCustom::name params {                                                                \
        return CallIfPresent(InputPortConnector(index), &CConnectorOut::carrier QM_AND_ARGS carrierArgs); \
    }
// The direction is pasted into the macro name, so the table must spell it exactly Pull or Push.
// Operations not marked as forwarded, such as the two above, have to be written by hand.
#define QM_PROTOCOL(name, result, params, neutral, base, args, direction, border, message, carrier, carrierParams, \
                    carrierArgs, ...)                                                                               \
    QM_IF_FORWARDED_##border(QM_BORDER_##direction(result, name, params, carrier, carrierArgs))
#include "core/ComponentOperations.def"
#undef QM_BORDER_Pull
#undef QM_BORDER_Push

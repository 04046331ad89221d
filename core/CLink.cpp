/*
 * Carries calls between an output connector, the source, and an input connector, the target:
 * pushes and drawing-side calls go to the target, pulls and window-side calls to the source.
 * Triggers and value pulls count how deeply they are nested in this same link, so a loop in the
 * schematic ends at a limit and marks the parent module. An attached link is listed with both
 * connectors and with its module; the attach and detach methods and Destroy keep these lists in
 * step, while the kept pointers and positions allow a return. Load and Save handle the stored
 * record.
 */
#include "core/CLink.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CModuleContents.h"
#include "core/CPreferences.h"
#include "core/ColourGeometry.h"
#include "core/ConnectorCalls.h"
#include "core/IModule.h"
#include "core/LinkList.h"
#include "core/LinkDrawing.h"
#include "core/MouseMessage.h"
#include "core/ProcessGlobals.h"
#include "core/ScopeGuards.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/win32/MessageSink.h"

// The preference's default (1000) selects the shallow limits.
std::atomic<int> CLink::s_depthLimit{20};
// The calls still let through once the limit is reached, so that a loop is flagged before it is
// cut.
std::atomic<int> CLink::s_depthMargin{1};

namespace {

// Load errors: string resources formatted with the arguments the resource text names.
constexpr UINT kLinkWithoutModule = 19257;
constexpr UINT kSourceComponentMissing = 19255;
constexpr UINT kTargetComponentMissing = 19256;
constexpr UINT kComponentOutsideModule = 19208;

// Stands in both coordinates of an entry; it lies outside the range of a stored point, so no bend
// can be mistaken for it.
constexpr std::int16_t kStraightMarker = -999;
constexpr int kMaxStoredPosition = 1020;
// The version that brought 16-bit bend points with the straight marker, and the one that brought
// the position bytes.
constexpr std::int16_t kWidePointsVersion = 126;
constexpr std::int16_t kPositionBytesVersion = 62;

}  // namespace

// The two values are stored separately, so another thread may for a moment see the new limit with
// the old margin.
void CLink::ApplyTriggerLimitMode(int mode) {
    s_depthLimit.store(mode == 1 ? 1000 : 20, std::memory_order_relaxed);
    s_depthMargin.store(mode == 1 ? 10 : 1, std::memory_order_relaxed);
}

CLink::CLink(CInstCustom* parent) : m_parent(parent) {
    // Construction goes on after the message, which is why the other methods test the parent
    // before using it.
    if (!parent) AfxMessageBox("CLink::CLink>pParentInstCustom==NULL", MB_OK);
}

CLink::~CLink() = default;

// For links made with new, which must not be touched afterwards. The destructor itself takes the
// link off no list, so deleting a listed link directly would leave its connectors with a dead
// pointer. An end already marked as detached has dropped the link and is not asked again.
void CLink::Destroy() {
    if (m_source && !(m_flags & DetachedAtSource)) m_source->RemoveLink(this);
    if (m_target && !(m_flags & DetachedAtTarget)) m_target->RemoveLink(this);
    if (m_parent) AsModule(*m_parent).RemoveFromLinkList(*this);
    delete this;
}

// --- Ends

void CLink::SetSource(CConnectorOut* source) {
    if (m_source) m_source->RemoveLink(this);
    m_source = source;
    if (m_source) m_sourcePosition = m_source->AddLink(this, true, false);
}

void CLink::SetTarget(CConnectorIn* target) {
    if (m_target) m_target->RemoveLink(this);
    // Goes through AssignTarget because triggers are pushed to the stored owner; changing the
    // target alone would send them to the old one.
    AssignTarget(target);
    if (m_target) m_targetPosition = m_target->AddLink(this, true, false);
}

// A connector keeps its owner for life, so the copy beside the target never goes stale.
void CLink::AssignTarget(CConnectorIn* target) {
    m_target = target;
    m_targetOwner = target ? target->GetOwner() : nullptr;
    // The source keeps the target's owner of its sole link.
    if (m_source && !(m_flags & DetachedAtSource)) m_source->NoteSoleLink();
}

CLinkPoints& CLink::MakePoints() {
    if (!m_points) m_points = std::make_unique<CLinkPoints>();
    return *m_points;
}

// --- State

void CLink::ChangeLimitFlag(std::uint8_t flags, bool set) {
    // The argument is the complete new flag byte, not a bit to add, and it is kept even when there
    // is no module to tell.
    m_flags = flags;
    if (!m_parent) return;
    if (set) {
        AsModule(*m_parent).MarkErrorInside();
    } else {
        AsModule(*m_parent).ClearErrorInside();
    }
}

bool CLink::SetLimitFlag(bool hit, bool pull) {
    UpdateLimitFlag(pull ? PullLimitHit : PushLimitHit, hit);
    return hit;
}

// --- Queries

int CLink::GetTargetIndex() const { return m_target ? m_target->GetIndex() : 0; }

// Numbers a component's connectors with the inputs first: on a component with 3 inputs, output 1
// has number 4.
int CLink::GetSourceConnectorNumber() const {
    if (!m_source) return 0;
    CInst* owner = m_source->GetOwner();
    const int inputs = owner ? static_cast<int>(owner->GetInputCount()) : 0;
    return inputs + m_source->GetIndex();
}

ConnectorTypeId CLink::GetSourceType() const { return m_source ? m_source->GetType() : 0; }

// Without a source the colour is half-transparent black.
Gdiplus::ARGB CLink::GetColor(float blend) const { return m_source ? m_source->GetDrawColor(blend) : 0x80000000; }

// One end on an excluded module is enough; an end on an ordinary component does not count.
bool CLink::TouchesExcludedModule() const {
    const auto excluded = [](CConnectorBase* end) {
        CInst* owner = end ? end->GetOwner() : nullptr;
        IModule* module = owner && owner->IsModule() ? AsModule(*owner) : nullptr;
        return module && module->IsExcludedFromExport();
    };
    return excluded(m_target) || excluded(m_source);
}

// --- Drawing

namespace {

constexpr Gdiplus::ARGB kPreviewColour = 0x64000000;
constexpr Gdiplus::ARGB kLimitColour = 0x80FF0000;

// How many links stand before this one in the connector's list.
int LinksBefore(const LinkList& links, const CLink* link) {
    // A linear search; a link that is not in the list gets 0, like the first one.
    const auto at = std::find(links.begin(), links.end(), link);
    return at == links.end() ? 0 : static_cast<int>(at - links.begin());
}

}  // namespace

// A straight link keeps its bend points and only loses the curvature between them.
float CLink::GetCurveTension() const { return IsStraight() ? 0.0f : GetPreferences().m_linkCurvature; }

void CLink::Draw(Gdiplus::Graphics* graphics, float zoom, bool preview, const Gdiplus::PointF* dragPoint,
                 float blend) const {
    if (!graphics || !m_source || !m_target) return;
    LinkPicture picture;
    picture.zoom = zoom;
    // The ends are scaled here, while the bend points below go into the picture unscaled, along
    // with the zoom.
    picture.source = ScalePointF(m_source->GetPosition(), zoom);
    picture.target = ScalePointF(m_target->GetPosition(), zoom);
    // The drag point is used as it comes, without scaling. With a coordinate of 0 or less it is
    // ignored and the preview ends at the connector.
    if (preview && dragPoint && dragPoint->X > 0 && dragPoint->Y > 0) picture.target = *dragPoint;
    if (picture.source.Equals(picture.target)) return;
    if (m_points) {
        for (int i = 0; i < m_points->GetCount(); ++i) picture.bends.emplace_back(m_points->GetX(i), m_points->GetY(i));
    }
    picture.tension = GetCurveTension();

    const bool pushHit = (m_flags & PushLimitHit) != 0;
    const bool pullHit = (m_flags & PullLimitHit) != 0;
    picture.wireWidth = 0.3f * zoom;
    if (preview) {
        picture.colour = kPreviewColour;
        picture.dash = Gdiplus::DashStyleDash;
        picture.wireWidth = 0.25f * zoom;
    } else {
        // Either limit turns the link red; the dash pattern then tells which direction ran into
        // it.
        picture.colour = HasLimitFlag() ? kLimitColour : GetColor(blend);
        picture.dash = pushHit && pullHit ? Gdiplus::DashStyleDashDot
                       : pushHit          ? Gdiplus::DashStyleDash
                       : pullHit          ? Gdiplus::DashStyleDot
                                          : Gdiplus::DashStyleSolid;
    }
    // The third link of a connector gets 2 ticks, the first none.
    picture.sourceTicks = LinksBefore(m_source->GetLinks(), this);
    picture.targetTicks = LinksBefore(m_target->GetLinks(), this);
    DrawLinkPicture(*graphics, picture);
}

// --- Taking the link out and putting it back

void CLink::NotifyEnds() {
    if (m_source) m_source->NotifyLinksChanged();
    if (m_target) m_target->NotifyLinksChanged();
}

// Takes the link out at both ends but keeps the pointers, the positions and the limit flags, which
// Reattach needs to restore the link and the module's error mark. Without notify, the neighbours
// are not told and the error mark is not touched.
void CLink::Disconnect(bool notify) {
    if (m_source) m_source->RemoveLink(this);
    if (m_target) m_target->RemoveLink(this);
    if (m_parent) AsModule(*m_parent).RemoveFromLinkList(*this);
    m_flags |= DetachedAtTarget | DetachedAtSource;
    if (!notify) return;
    NotifyEnds();
    if (HasLimitFlag() && m_parent) {
        // The loop is broken: let its components settle on fresh values.
        const TriggerId id = AsModule(*m_parent).AsComponent().NextTriggerId();
        // The target side gets a trigger and the source side is asked for a value whose result is
        // dropped; the calls themselves are what makes both sides work again without the loop.
        if (m_target) m_target->L2R_TriggerId(id);
        if (m_source) (void)m_source->R2L_GetString(id);
        AsModule(*m_parent).ClearErrorInside();
    }
}

// The source connector keeps the link in its list, but the module drops it, so a link detached at
// one end no longer counts among the module's links.
void CLink::DetachFromTarget() {
    if (m_target) m_target->RemoveLink(this);
    if (m_parent) AsModule(*m_parent).RemoveFromLinkList(*this);
    m_flags |= DetachedAtTarget;
    NotifyEnds();
}

void CLink::DetachFromSource() {
    if (m_source) m_source->RemoveLink(this);
    if (m_parent) AsModule(*m_parent).RemoveFromLinkList(*this);
    m_flags |= DetachedAtSource;
    NotifyEnds();
}

void CLink::Reattach() {
    if (m_source) m_source->InsertLinkAtPosition(this);
    if (m_target) m_target->InsertLinkAtPosition(this);
    if (m_parent) AsModule(*m_parent).AddToLinkList(*this);
    m_flags &= ~(DetachedAtTarget | DetachedAtSource);
    NotifyEnds();
    // Disconnect cleared the module's mark while the link kept its flag, so the mark is made again
    // from the flag.
    if (HasLimitFlag() && m_parent) AsModule(*m_parent).MarkErrorInside();
}

void CLink::ReattachTarget() {
    if (m_target) m_target->InsertLinkAtPosition(this);
    // Only a link marked as detached has left the module's list; adding it unasked could list it
    // twice. The test has to come before the flags are cleared.
    if (m_parent && (m_flags & (DetachedAtTarget | DetachedAtSource))) AsModule(*m_parent).AddToLinkList(*this);
    m_flags &= ~(DetachedAtTarget | DetachedAtSource);
    NotifyEnds();
}

void CLink::ReattachSource() {
    if (m_source) m_source->InsertLinkAtPosition(this);
    if (m_parent && (m_flags & (DetachedAtTarget | DetachedAtSource))) AsModule(*m_parent).AddToLinkList(*this);
    m_flags &= ~(DetachedAtTarget | DetachedAtSource);
    NotifyEnds();
}

// --- The record

void CLink::Load(CArchive& ar, std::int16_t version) {
    // The parent is needed to resolve the component indexes below, so its components must be
    // loaded before its links.
    if (!m_parent) throw ResourceString(kLinkWithoutModule);
    // Outside the editor the bend points are still read, to keep the archive at the right place,
    // but not kept.
    const bool editor = IsEditingEnvironment();
    BYTE entries = 0;
    ar >> entries;
    // Made even if the only entry is the straight marker, because Save writes the marker only for
    // a link that has a points object.
    if (entries > 0 && !m_points && editor) m_points = std::make_unique<CLinkPoints>();
    for (int i = 0; i < entries; ++i) {
        if (version >= kWidePointsVersion) {
            std::int16_t x = 0, y = 0;
            ar >> x >> y;
            if (x == kStraightMarker && y == kStraightMarker) {
                m_flags |= Straight;
            } else if (editor && x >= 0 && x <= kMaxStoredPosition && y >= 0 && y <= kMaxStoredPosition) {
                m_points->Add(x, y);
            }
        } else {
            // Older records hold each coordinate in one byte, so 0 to 255 is all they can express
            // and there is no straight marker.
            BYTE x = 0, y = 0;
            ar >> x >> y;
            if (editor) m_points->Add(x, y);
        }
    }

    std::int16_t sourceIndex = 0, targetIndex = 0;
    BYTE output = 0, input = 0;
    // The order must match the one Save writes: component and connector of the source, then of the
    // target, then the two positions.
    ar >> sourceIndex >> output >> targetIndex >> input;
    const bool positioned = version >= kPositionBytesVersion;
    BYTE sourcePosition = 0, targetPosition = 0;
    if (positioned) ar >> sourcePosition >> targetPosition;

    CModuleContents& contents = AsModule(*m_parent).GetContents();
    const int count = contents.GetComponentCount();
    const CString& moduleLabel = AsModule(*m_parent).AsComponent().GetLabel();
    if (sourceIndex < 0 || sourceIndex >= count || targetIndex < 0 || targetIndex >= count) {
        throw ResourceString(kComponentOutsideModule, moduleLabel.GetString());
    }
    // Both ends are emptied first, so an error thrown below leaves no half-resolved link. The
    // source goes first, so AssignTarget has no old source to inform.
    m_source = nullptr;
    AssignTarget(nullptr);
    CInst* sourceComponent = contents.GetComponent(sourceIndex);
    CInst* targetComponent = contents.GetComponent(targetIndex);
    if (!sourceComponent) {
        throw ResourceString(kSourceComponentMissing, static_cast<int>(sourceIndex), moduleLabel.GetString());
    }
    if (!targetComponent) {
        throw ResourceString(kTargetComponentMissing, static_cast<int>(targetIndex), moduleLabel.GetString());
    }
    // Null for an index out of range.
    CConnectorIn* target = AsInput(targetComponent->GetInputForLink(input));
    CConnectorOut* source = AsOutput(sourceComponent->GetOutputForLink(output));
    m_source = source;
    AssignTarget(target);
    // With one connector missing, the link is listed with neither, though it keeps the end that
    // was found.
    if (!source || !target) return;
    // Records without position bytes take their places from the reading order.
    if (!positioned) {
        source->AddLink(this, false, false);
        target->AddLink(this, false, false);
        return;
    }
    // Links come mostly in the order of their positions: appending then needs no sort, which
    // would cost a sort of the whole list for each link of a connector with many.
    const auto inOrder = [](const LinkList& listed, int (CLink::*position)() const, int stored) {
        return listed.empty() || (listed.back()->*position)() <= stored;
    };
    // If the last listed link has position 3, a stored 3 or 5 is in order and a stored 2 asks for
    // a sort. Both tests must come before AddLink, after which this link would be in the lists
    // itself.
    const bool sourceInOrder = inOrder(source->GetLinks(), &CLink::GetSourcePosition, sourcePosition);
    const bool targetInOrder = inOrder(target->GetLinks(), &CLink::GetTargetPosition, targetPosition);
    // Set before AddLink, so that a sort finds the stored positions.
    m_sourcePosition = sourcePosition;
    m_targetPosition = targetPosition;
    source->AddLink(this, false, !sourceInOrder);
    target->AddLink(this, false, !targetInOrder);
    // An unsorted append numbers the link by its place; it keeps the stored positions.
    m_sourcePosition = sourcePosition;
    m_targetPosition = targetPosition;
}

void CLink::Save(CArchive& ar) {
    // A straight link gives up one place for its marker: 3 bend points make 4 entries, and at the
    // maximum the last point is left out to keep the count within the limit.
    const int points = m_points ? std::min(m_points->GetCount(), kMaxStoredPoints - (IsStraight() ? 1 : 0)) : 0;
    const int entries = m_points ? points + (IsStraight() ? 1 : 0) : 0;
    ar << static_cast<BYTE>(entries);
    for (int i = 0; i < points; ++i) ar << m_points->GetX(i) << m_points->GetY(i);
    if (m_points && IsStraight()) ar << kStraightMarker << kStraightMarker;

    const auto componentIndex = [](const CConnectorBase* end) {
        CInst* owner = end ? end->GetOwner() : nullptr;
        return owner ? owner->GetIndex() : std::int16_t{0};
    };
    const auto connectorIndex = [](const CConnectorBase* end) { return static_cast<BYTE>(end ? end->GetIndex() : 0); };
    // A position past the byte's range is stored as 255: those links then keep their reading order
    // instead of wrapping ahead of the first ones.
    const auto positionByte = [](int position) { return static_cast<BYTE>(std::clamp(position, 0, 255)); };
    // The field widths are part of the format: the component indexes take 16 bits, the connector
    // indexes and positions one byte each.
    ar << componentIndex(m_source) << connectorIndex(m_source) << componentIndex(m_target)
       << connectorIndex(m_target) << positionByte(m_sourcePosition) << positionByte(m_targetPosition);
}

// --- Toward the target

void CLink::L2R_TriggerId(TriggerId id) {
    if (!m_target) return;
    // Below the limit with the flag clear, only the depth changes; keeping the limit steps out of
    // this frame keeps it small, and a chain of links stacks one such frame per link.
    if (m_pushDepth + 1 >= GetDepthLimit() || (m_flags & PushLimitHit)) {
        PushNearLimit(id);
        return;
    }
    DepthScope depth(&m_pushDepth);
    // The stored owner is passed along, so a trigger does not have to look it up through the
    // target each time.
    m_target->PushToOwner(m_targetOwner, id);
}

// With limit 20 and margin 1, the push at depth 20 sets the flag and still goes on, and the one at
// depth 21 stops. A link already flagged also comes here at depth 1: the flag is cleared, and set
// again only if the nested pushes reach the limit once more.
void CLink::PushNearLimit(TriggerId id) {
    DepthScope depth(&m_pushDepth);
    const int limit = GetDepthLimit();
    const bool hit = m_pushDepth >= limit;
    UpdateLimitFlag(PushLimitHit, hit);
    if (!hit || m_pushDepth < limit + GetDepthMargin()) m_target->PushToOwner(m_targetOwner, id);
}

void CLink::L2R_MouseEvent(TriggerId id, MouseMessage* message) {
    if (!m_target) return;
    if (message) {
        // Messages of a captured mouse follow only the links that the capture request passed
        // through; the other branches drop them. A new press clears the old route, and a component
        // that wants the mouse marks it again through R2L_SetMouseCapture.
        if (message->code == MouseMessage::LeftUpCaptured || message->code == MouseMessage::MoveCaptured) {
            if (!(m_flags & OnCaptureRoute)) return;
        } else if (message->code == MouseMessage::LeftDown) {
            m_flags &= ~OnCaptureRoute;
        }
    }
    m_target->L2R_MouseEvent(id, message);
}

void CLink::L2R_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints) {
    // The pass id ends the walk in a loop. It is shared with the walk toward the source, so one
    // pass crosses a link once, whichever direction comes first.
    if (!m_target || passId == m_passId) return;
    m_passId = passId;
    m_target->L2R_GetPolyStreamEndPoints(passId, endPoints);
}

// --- Toward the source

template <typename T, typename Ask>
T CLink::GuardedPull(Ask ask) {
    // Without a source, or once the margin is used up, the answer is the type's empty value:
    // false, 0 or an empty string.
    if (!m_source) return T();
    DepthScope depth(&m_pullDepth);
    const int limit = GetDepthLimit();
    const bool hit = m_pullDepth >= limit;
    // Settled before the source is asked, so a nested pull that reaches the limit can set the flag
    // again after an outer one cleared it.
    UpdateLimitFlag(PullLimitHit, hit);
    if (hit && m_pullDepth >= limit + GetDepthMargin()) return T();
    return ask(*m_source);
}

// A nested call at or beyond the limit leaves the depth raised; the outermost call sees that,
// settles the flag and resets the depth.
template <typename T, typename Ask>
T* CLink::GuardedArrayPull(Ask ask) {
    // The depth is counted by hand because nested calls must be able to leave it raised, which a
    // scope that restores it would undo.
    if (!m_source) return nullptr;
    const int limit = GetDepthLimit();
    const int entered = m_pullDepth;
    m_pullDepth = static_cast<std::int16_t>(entered + 1);
    T* array = nullptr;
    if (entered < limit + GetDepthMargin()) {
        try {
            array = ask(*m_source);
        } catch (...) {
            // A pull that fails leaves the depth as it found it.
            m_pullDepth = static_cast<std::int16_t>(entered);
            throw;
        }
        // With limit 20 and margin 1, a loop is cut by the call that enters at 21, having raised
        // the depth to 22. The call that entered at 20 leaves it there, and the 20 calls that
        // entered at 0 to 19 lower it to 2. A nesting that gets no further than an entry at 19
        // comes back to exactly 0.
        if (entered < limit) --m_pullDepth;
    }
    // A nested call must not settle the flag, as the depth is still in use by the calls around it.
    if (entered != 0) return array;
    UpdateLimitFlag(PullLimitHit, m_pullDepth > 0);
    // Any remainder is dropped after it has served as the sign of a hit; left standing, it would
    // count against the next pull.
    m_pullDepth = 0;
    return array;
}

bool CLink::R2L_GetBoolean(TriggerId id) {
    return GuardedPull<bool>([id](CConnectorOut& source) { return source.R2L_GetBoolean(id); });
}

std::int32_t CLink::R2L_GetInt(TriggerId id) {
    return GuardedPull<std::int32_t>([id](CConnectorOut& source) { return source.R2L_GetInt(id); });
}

float CLink::R2L_GetFloat(TriggerId id) {
    return GuardedPull<float>([id](CConnectorOut& source) { return source.R2L_GetFloat(id); });
}

CString CLink::R2L_GetString(TriggerId id) {
    return GuardedPull<CString>([id](CConnectorOut& source) { return source.R2L_GetString(id); });
}

// Null stands for a missing source or a pull beyond the margin, so a caller has to test the
// pointer before using the array.
std::vector<std::int32_t>* CLink::R2L_GetIntArray(TriggerId id) {
    return GuardedArrayPull<std::vector<std::int32_t>>(
        [id](CConnectorOut& source) { return source.R2L_GetIntArray(id); });
}

std::vector<float>* CLink::R2L_GetFloatArray(TriggerId id) {
    return GuardedArrayPull<std::vector<float>>([id](CConnectorOut& source) { return source.R2L_GetFloatArray(id); });
}

std::vector<CString>* CLink::R2L_GetStringArray(TriggerId id) {
    return GuardedArrayPull<std::vector<CString>>(
        [id](CConnectorOut& source) { return source.R2L_GetStringArray(id); });
}

void CLink::R2L_SetMouseCapture(TriggerId id) {
    // Marks the link on the way to the source, so that the captured messages coming back find the
    // same route.
    m_flags |= OnCaptureRoute;
    if (m_source) m_source->R2L_SetMouseCapture(id, this);
}

void CLink::R2L_ReleaseMouseCapture(TriggerId id) {
    m_flags &= ~OnCaptureRoute;
    if (m_source) m_source->R2L_ReleaseMouseCapture(id);
}

void CLink::R2L_GetPolyStreamEndPoints(TriggerId passId, std::set<IPolyStreamEndPoint*>& endPoints) {
    if (!m_source || passId == m_passId) return;
    m_passId = passId;
    m_source->R2L_GetPolyStreamEndPoints(passId, endPoints);
}

// --- The rest of the protocol, from its table

#define QM_LINK_ToTarget(result, carrier, carrierParams, carrierArgs) \
    result CLink::carrier carrierParams { return CallIfPresent(m_target, &CConnectorIn::carrier QM_AND_ARGS carrierArgs); }
#define QM_LINK_ToSource(result, carrier, carrierParams, carrierArgs) \
    result CLink::carrier carrierParams { return CallIfPresent(m_source, &CConnectorOut::carrier QM_AND_ARGS carrierArgs); }
// Each table row names its direction in the link column, and token pasting picks the matching
// macro above, which defines one forwarding method. An operation written out by hand in this
// source must not be carried by the table as well, or it would be defined twice.
#define QM_PROTOCOL(name, result, params, neutral, base, args, direction, border, message, carrier, carrierParams, \
                    carrierArgs, input, output, link)                                                               \
    QM_IF_CARRIED_##link(QM_LINK_##link(result, carrier, carrierParams, carrierArgs))
#include "core/ComponentOperations.def"
#undef QM_LINK_ToTarget
#undef QM_LINK_ToSource

/*
 * Answers questions about a component's connectors for the editor, and finds and refreshes
 * wireless partners. One number addresses both sides: inputs come first, and outputs follow from
 * GetInputCount() onwards, so ConnectorAt turns a number into a connector and the type, rectangle
 * and hit-test queries build on it. Link planning reads these answers together with pairs proposed
 * but not yet made. The wireless part works on keys made of a type and a label, and hands the
 * actual matching to the parent module. Lookups that find nothing answer with -1, 0, false, an
 * empty value or a null handle.
 */
#include <algorithm>
#include <set>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CModuleContents.h"
#include "core/IComponentEngine.h"
#include "core/ProcessGlobals.h"
#include "editor/ConnectorPair.h"
#include "editor/InstHandle.h"
#include "modules/CInstCustom.h"
#include "modules/CInstWirelessIn.h"
#include "modules/CInstWirelessOut.h"
#include "streamcode/IPolyStreamEndPoint.h"

namespace {

constexpr ConnectorTypeId kInvisible = connector_types::kInvisible;

// The pair's output is compared as a combined connector number, so n has to include the input
// count, as it does in FindFreeConnectorPair.
bool UsedAsSource(const std::vector<ConnectorPair>& proposed, const InstHandle& component, int n) {
    return std::any_of(proposed.begin(), proposed.end(),
                       [&](const ConnectorPair& pair) { return pair.source == component && pair.output == n; });
}

bool UsedAsTarget(const std::vector<ConnectorPair>& proposed, const InstHandle& component, int n) {
    return std::any_of(proposed.begin(), proposed.end(),
                       [&](const ConnectorPair& pair) { return pair.target == component && pair.input == n; });
}

// The component, then its partners in their stored order.
std::vector<CInst*> WirelessCycle(CInst* component) {
    std::vector<CInst*> cycle{component};
    if (auto* input = component->IsWirelessIn() ? dynamic_cast<CInstWirelessIn*>(component) : nullptr)
        cycle.insert(cycle.end(), input->GetSources().begin(), input->GetSources().end());
    else if (auto* output = component->IsWirelessOut() ? dynamic_cast<CInstWirelessOut*>(component) : nullptr)
        cycle.insert(cycle.end(), output->GetServedInputs().begin(), output->GetServedInputs().end());
    return cycle;
}

// Steps around the ring made of self and its partners. With three entries, going back from index 0
// gives (0 - 1 + 3) % 3 = 2, the last one. A component without partners steps to itself, and a
// handle outside the ring yields a null handle.
InstHandle StepWirelessCycle(const InstHandle& self, const InstHandle& from, int step) {
    if (!self.IsWireless()) return InstHandle(nullptr);
    const std::vector<CInst*> cycle = WirelessCycle(self.Get());
    const auto at = std::find(cycle.begin(), cycle.end(), from.Get());
    if (at == cycle.end()) return InstHandle(nullptr);
    const int count = static_cast<int>(cycle.size());
    // Adding count first matters for step -1, because % keeps the sign of a negative left side and
    // would give a negative index.
    const int next = (static_cast<int>(at - cycle.begin()) + step + count) % count;
    return InstHandle(cycle[static_cast<std::size_t>(next)]);
}

}  // namespace

// With 2 inputs and 3 outputs, numbers 0 and 1 are inputs and 2 to 4 are outputs, so number 3
// reads m_outputs[1]. The raw pointer is borrowed; the component keeps ownership.
const CConnectorBase* InstHandle::ConnectorAt(int n) const {
    if (IsInputNumber(n)) return m_component->m_inputs[static_cast<std::size_t>(n)].get();
    if (IsOutputNumber(n)) return m_component->m_outputs[static_cast<std::size_t>(n - GetInputCount())].get();
    return nullptr;
}

ConnectorTypeId InstHandle::GetConnectorType(int n) const {
    const CConnectorBase* connector = ConnectorAt(n);
    return connector ? connector->GetType() : 0;
}

// Connector rectangles are kept in unzoomed grid units, so position and size are both multiplied.
// A number without a connector gives an empty rectangle.
Gdiplus::RectF InstHandle::GetConnectorRect(int n, float zoom) const {
    const CConnectorBase* connector = ConnectorAt(n);
    if (!connector) return Gdiplus::RectF();
    const Gdiplus::RectF r = connector->GetRect();
    return Gdiplus::RectF(r.X * zoom, r.Y * zoom, r.Width * zoom, r.Height * zoom);
}

// Undoes the zoom on the point instead of scaling each rectangle: at zoom 8, (40, 16) is tested as
// (5, 2). Where rectangles overlap, the lowest number wins.
int InstHandle::HitTestConnector(Gdiplus::PointF p, float zoom) const {
    // Written as a negated comparison so that a NaN zoom is turned away along with zero and
    // negative ones before the division.
    if (!m_component || !(zoom > 0)) return -1;
    const Gdiplus::PointF grid(p.X / zoom, p.Y / zoom);
    for (int n = 0; n < GetConnectorCount(); ++n) {
        const Gdiplus::RectF r = ConnectorAt(n)->GetRect();
        // Left and top edges belong to the connector while right and bottom do not, so a point on
        // the border between two neighbours hits just one. An invisible connector ends the search
        // with -1 instead of letting a later one underneath answer.
        if (grid.X >= r.X && grid.X < r.X + r.Width && grid.Y >= r.Y && grid.Y < r.Y + r.Height)
            return GetConnectorType(n) == kInvisible ? -1 : n;
    }
    return -1;
}

// Gives the position within the input's own link list, which is valid only until that list
// changes. Empty slots and links without a source are skipped but still counted, and the first of
// several equal links wins.
int InstHandle::FindInputLinkIndex(int input, const InstHandle& source, int n) const {
    if (!IsInputNumber(input)) return -1;
    const auto& links = m_component->m_inputs[static_cast<std::size_t>(input)]->GetLinks();
    for (std::size_t k = 0; k < links.size(); ++k) {
        const CLink* link = links[k];
        if (link && link->GetSource() && link->GetSource()->GetOwner() == source.Get() &&
            link->GetSourceConnectorNumber() == n)
            return static_cast<int>(k);
    }
    return -1;
}

std::vector<ConnectorTypeId> InstHandle::GetAllowedConnectorTypes(int n) const {
    if (IsInputNumber(n)) return m_component->GetAllowedInputTypes(static_cast<WORD>(n));
    if (IsOutputNumber(n)) return m_component->GetAllowedOutputTypes(static_cast<WORD>(n - GetInputCount()));
    return {};
}

bool InstHandle::CanChangeConnectorType(int n) const {
    if (IsInputNumber(n)) return m_component->CanSetInputType(static_cast<WORD>(n));
    if (IsOutputNumber(n)) return m_component->CanSetOutputType(static_cast<WORD>(n - GetInputCount()));
    return false;
}

// Order is judged within one side, so an output never moves up past the inputs. With 2 inputs and
// 3 outputs, number 2 has index 0 and cannot move up, while number 4 has index 2 and cannot move
// down.
bool InstHandle::CanMoveConnector(int n, bool up) const {
    const bool input = IsInputNumber(n);
    if (!input && !IsOutputNumber(n)) return false;
    const int index = input ? n : n - GetInputCount();
    const int count = input ? GetInputCount() : GetOutputCount();
    return up ? index > 0 : index < count - 1;
}

// Tells whether joining n to input t of the target would bring end points of both the Voices and
// the Own kind into one network. n may be an input or an output; t is always an input number.
bool InstHandle::LinkWouldMixStreams(int n, const InstHandle& target, int t) const {
    const ConnectorTypeId a = GetConnectorType(n);
    const ConnectorTypeId b = target.GetInputType(t);
    const auto poly = [](ConnectorTypeId type) { return ConnectorTypeHasTrait(type, AnyPoly); };
    const auto open = [](ConnectorTypeId type) {
        return type == connector_types::kTemplate || type == connector_types::kStream;
    };
    // The walks are needed only if both types are poly, or one is poly and the other is template
    // or stream, which leave the kind open. Other combinations return before the lock is taken.
    if (!(poly(a) && poly(b)) && !(poly(a) && open(b)) && !(open(a) && poly(b))) return false;

    // The floods stamp the stream components' passes, which the audio thread's rebuilds use too.
    CSingleLock audio(&AudioMutex, true);
    // Both walks use this one id and fill one set, so an end point reached from either side counts
    // once.
    const TriggerId passId = m_component->NextTriggerId();
    std::set<IPolyStreamEndPoint*> endPoints;
    if (IsInputNumber(n)) {
        m_component->InputAt(n)->L2R_GetPolyStreamEndPoints(passId, endPoints);
        // When n and t name the same input of the same component, the first walk has already
        // covered it.
        if (!(target == *this && t == n)) target.m_component->InputAt(t)->L2R_GetPolyStreamEndPoints(passId, endPoints);
    } else {
        m_component->OutputAt(n - GetInputCount())->R2L_GetPolyStreamEndPoints(passId, endPoints);
        target.m_component->InputAt(t)->L2R_GetPolyStreamEndPoints(passId, endPoints);
    }
    const auto holds = [&](PolySectionKind kind) {
        return std::any_of(endPoints.begin(), endPoints.end(),
                           [kind](IPolyStreamEndPoint* endPoint) { return endPoint->GetSectionKind() == kind; });
    };
    return holds(PolySectionKind::Voices) && holds(PolySectionKind::Own);
}

// Picks the first free output and the first free input, in connector order. out is written only on
// success. Passing the pairs already planned lets a caller ask repeatedly and get a new pair each
// time: with 1 input and 2 outputs, once number 1 is proposed the answer moves on to number 2.
bool InstHandle::FindFreeConnectorPair(const InstHandle& target, ConnectorPair& out,
                                       const std::vector<ConnectorPair>& proposed) const {
    const int outputs = GetOutputCount();
    const int inputs = target.GetInputCount();
    if (outputs == 0 || inputs == 0) return false;
    for (int o = 0; o < outputs; ++o) {
        const int n = GetInputCount() + o;
        if (GetConnectorType(n) == kInvisible) continue;
        // A lone output may serve several proposed pairs, since skipping it would leave nothing to
        // offer. The same holds for a lone input below. Existing links still rule out either one.
        if (outputs > 1 && UsedAsSource(proposed, *this, n)) continue;
        if (ConnectorHasLinks(n)) continue;
        for (int i = 0; i < inputs; ++i) {
            if (target.GetConnectorType(i) == kInvisible) continue;
            if (inputs > 1 && UsedAsTarget(proposed, target, i)) continue;
            if (target.ConnectorHasLinks(i)) continue;
            out = ConnectorPair{*this, n, target, i};
            return true;
        }
    }
    return false;
}

bool InstHandle::SwitchToModule() const {
    CInstCustom* module = EnterableModule(m_component);
    IComponentEngine* synth = module ? module->GetEngine() : nullptr;
    if (!synth) return false;
    synth->SwitchToModule(module);
    return true;
}

InstHandle InstHandle::NextWirelessPartner(const InstHandle& from) const { return StepWirelessCycle(*this, from, 1); }
InstHandle InstHandle::PrevWirelessPartner(const InstHandle& from) const { return StepWirelessCycle(*this, from, -1); }

// Compares component addresses, so a null component finds the first null handle.
int FindInstHandle(const CInst* component, const std::vector<InstHandle>& handles) {
    for (std::size_t k = 0; k < handles.size(); ++k)
        if (handles[k].Get() == component) return static_cast<int>(k);
    return -1;
}

// Orders left to right, then top to bottom, on rounded body positions. Components at the same spot
// compare as equal, which keeps this usable as a sort predicate, though their relative order is
// then up to the sort.
bool InstHandleLessByPosition(const InstHandle& a, const InstHandle& b) {
    const Gdiplus::Rect ra = a.GetBodyRect();
    const Gdiplus::Rect rb = b.GetBodyRect();
    return ra.X != rb.X ? ra.X < rb.X : ra.Y < rb.Y;
}

// --- Wireless re-sends and re-matches

void InstHandle::ResendWirelessInput() const {
    // Output 0 has the combined number GetInputCount(), while OutputAt below counts from the first
    // output.
    if (GetTypeId() != CInstWirelessIn::kTypeId || !ConnectorHasLinks(GetInputCount())) return;
    m_component->OutputAt(0)->Send(m_component->NextTriggerId());
}

void InstHandle::ResendWirelessOutput() const {
    if (GetTypeId() != CInstWirelessOut::kTypeId || !InputHasLinks(0)) return;
    // The output component is driven through its input 0, as though a trigger had arrived there,
    // rather than sending from an output.
    m_component->L2R_TriggerId(m_component->NextTriggerId(), 0);
}

void InstHandle::SendFirstOutput(TriggerId id) const {
    if (GetOutputCount() > 0) m_component->OutputAt(0)->Send(id);
}

// Passes the component's present label with the given type; RematchWirelessAfterRename exists for
// the case where the label is what changed.
void InstHandle::RematchWirelessType(ConnectorTypeId type) const {
    CInstCustom* parent = m_component ? m_component->GetParent() : nullptr;
    if (parent) parent->UpdateWirelessAround(m_component, type, GetEditLabel());
}

namespace {

// A wireless component's key is the type of its first connector: input 0, else output 0.
const CConnectorBase* FirstConnector(const InstHandle& handle) {
    return handle.ConnectorAt(handle.GetInputCount() > 0 ? 0 : handle.GetInputCount());
}

}  // namespace

// Hands on the type the first connector had before the edit, so partners matched under that type
// can be looked at again. If previous and current type are equal, or there is no connector, it
// passes 0.
void InstHandle::RematchWirelessAfterEdit() const {
    if (!m_component || !m_component->GetParent()) return;
    const CConnectorBase* first = FirstConnector(*this);
    const ConnectorTypeId previous = first ? first->GetPreviousType() : 0;
    RematchWirelessType(first && previous == first->GetType() ? 0 : previous);
}

// The type is the current one and only the label is old, so the caller has to save the label
// before changing it.
void InstHandle::RematchWirelessAfterRename(const CString& oldLabel) const {
    CInstCustom* parent = m_component ? m_component->GetParent() : nullptr;
    if (!parent) return;
    const CConnectorBase* first = FirstConnector(*this);
    parent->UpdateWirelessAround(m_component, first ? first->GetType() : 0, oldLabel);
}

namespace {

std::vector<CInstWirelessIn*> WirelessInputsOf(CInstCustom& module) {
    std::vector<CInst*> found;
    module.CollectComponentsOfType(found, CInstWirelessIn::kTypeId);
    std::vector<CInstWirelessIn*> inputs;
    for (CInst* component : found)
        if (auto* input = dynamic_cast<CInstWirelessIn*>(component)) inputs.push_back(input);
    return inputs;
}

// Runs through every pair and does not filter repeats: an input that matches two outputs is
// appended twice.
void AppendMatched(const std::vector<CInstWirelessOut*>& outputs, const std::vector<CInstWirelessIn*>& inputs,
                   std::vector<InstHandle>& out) {
    for (CInstWirelessOut* output : outputs)
        for (CInstWirelessIn* input : inputs)
            if (input->MatchesKey(output->WirelessType(), output->GetLabel())) out.emplace_back(input);
}

}  // namespace

// Appends to out without clearing it. Two levels are searched: inputs inside the module, served by
// members of the set, and then inputs of the enclosing module, served by the set's outward
// outputs.
void CollectServedWirelessInputs(const InstHandle& module, const std::vector<InstHandle>& set,
                                 std::vector<InstHandle>& out) {
    CInstCustom* home = EnterableModule(module.Get());
    if (!home) return;
    const std::vector<CInstWirelessIn*> inputs = WirelessInputsOf(*home);
    if (!inputs.empty()) {
        std::vector<CInstWirelessOut*> candidates;
        for (const InstHandle& member : set) {
            // A member that is itself a module contributes the outward outputs found inside it,
            // since those reach the level where the member sits.
            if (CInstCustom* inner = EnterableModule(member.Get())) {
                if (inner->HasOutwardWirelessOut()) inner->CollectOutwardWirelessOuts(candidates);
            } else if (member.GetTypeId() == CInstWirelessOut::kTypeId) {
                if (auto* output = dynamic_cast<CInstWirelessOut*>(member.Get())) candidates.push_back(output);
            }
        }
        AppendMatched(candidates, inputs, out);
    }
    CInstCustom* enclosing = home->GetParent();
    // A module without a parent has no outer level for outward outputs to serve.
    if (!enclosing) return;
    std::vector<CInstWirelessOut*> outward;
    for (const InstHandle& member : set)
        if (member.GetTypeId() == CInstWirelessOut::kOutwardTypeId)
            if (auto* output = dynamic_cast<CInstWirelessOut*>(member.Get())) outward.push_back(output);
    if (!outward.empty()) AppendMatched(outward, WirelessInputsOf(*enclosing), out);
}

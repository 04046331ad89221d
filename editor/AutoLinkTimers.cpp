// Automatic linking: while one component is dragged the window proposes links to its neighbours,
// blinks them and makes them. Links made during a move stay pending (applied, not recorded) until
// the move ends, so they are recorded after the move itself.
#include <algorithm>
#include <cmath>

#include "core/CPreferences.h"
#include "core/ProcessGlobals.h"
#include "editor/CSchematicWnd.h"
#include "editor/gestures/SelectionMoveGesture.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::PointF;
using Gdiplus::Rect;

namespace {

constexpr Gdiplus::ARGB kProposalDashColour = 0x64000000;

}  // namespace

// Each area is the box around the line's two ends, grown by half the zoom on every side so that a
// level line still has height. At zoom 2, ends (10, 20) and (50, 20) give x 9, y 19, width 42 and
// height 2.
std::vector<Rect> CSchematicWnd::GetAutoLinkProposalAreas() const {
    const float z = m_modifier->GetZoom();
    const auto r = [](float v) { return int(std::round(v)); };
    std::vector<Rect> areas;
    for (const ConnectorPair& pair : m_proposals) {
        const PointF a = m_modifier->SchematicToWindow(pair.GetFirstPoint(z));
        const PointF b = m_modifier->SchematicToWindow(pair.GetSecondPoint(z));
        areas.emplace_back(r(std::min(a.X, b.X) - z / 2), r(std::min(a.Y, b.Y) - z / 2), r(std::fabs(b.X - a.X) + z),
                           r(std::fabs(b.Y - a.Y) + z));
    }
    return areas;
}

// Starts the blink count over and searches again. With m_autoComplete off no timer is set here, so
// the proposals are shown but wait for something else to accept them.
void CSchematicWnd::StartAutoLink() {
    const CPreferences& preferences = GetPreferences();
    if (!preferences.m_enableAutoLink) return;
    if (m_autoLinkTimer) KillTimer(m_autoLinkTimer);
    m_autoLinkTimer = 0;
    m_blinkCount = 0;
    if (preferences.m_autoComplete) StartAutoLinkTimer();
    const SelectionMoveGesture* move = GetSelectionMove();
    const std::vector<InstHandle>& dragged = move && !move->GetDragged().empty() ? move->GetDragged() : m_modifier->GetSelection();
    std::vector<ConnectorPair> proposals = m_modifier->GetAutoLinkProposals(dragged);
    // Unchanged proposals are not repainted. When they differ, the old lines must be erased before
    // the list is replaced, because their areas are worked out from m_proposals.
    if (proposals != m_proposals) {
        EraseAutoLinkProposals();
        m_proposals = std::move(proposals);
        RedrawAutoLinkProposals();
    }
}

// Each timer is stopped as it fires and the next one is set by hand, so the steps form a chain: an
// id not named below leads to blinking after 100 ms, and the last blink leads to creation.
void CSchematicWnd::OnAutoLinkTimer(UINT_PTR id) {
    if (m_autoLinkTimer) {
        KillTimer(m_autoLinkTimer);
        m_autoLinkTimer = 0;
    }
    // A window whose engine went has nothing to link.
    if (!m_modifier->GetSynth() || !m_hWnd) return;
    switch (id) {
        case kAutoLinkBlinkTimer:
            ++m_blinkCount;
            RedrawAutoLinkProposals();
            // From a count of 0, ticks 1 to 4 ask for another blink and the tick that reaches 5
            // asks for the creation 50 ms later.
            m_autoLinkTimer = SetTimer(m_blinkCount < 5 ? kAutoLinkBlinkTimer : kAutoLinkCreateTimer, 50);
            break;
        case kAutoLinkCreateTimer:
            AcceptAutoLinkProposals();
            break;
        default:
            m_autoLinkTimer = SetTimer(kAutoLinkBlinkTimer, 100);
            break;
    }
}

// The search drops pairs that were queued earlier or found from both ends, so a link is not
// created twice.
void CSchematicWnd::AcceptAutoLinkProposals() {
    for (const ConnectorPair& pair : m_proposals)
        if (std::find(m_acceptedProposals.begin(), m_acceptedProposals.end(), pair) == m_acceptedProposals.end())
            m_acceptedProposals.push_back(pair);
    CreateProposedLinks();
}

void CSchematicWnd::CreateProposedLinks() {
    bool made = false;
    bool first = true;
    for (const ConnectorPair& pair : m_acceptedProposals) {
        // The output end counted among the outputs alone.
        const int output = pair.output - pair.source.GetInputCount();
        std::unique_ptr<CAction> action =
            m_actionFactory->CreateNewLink(m_modifier.get(), pair.source, output, pair.target, pair.input, !first, true);
        // Cleared before the null check, so !first tells whether a pair came earlier in the list,
        // not whether a link was made for it.
        first = false;
        if (!action) continue;
        made = true;
        // In pending mode the link shows at once, but its action is held back from PerformAction
        // until RecordPendingLinks.
        if (m_pendingMode) {
            action->Apply();
            m_pendingLinks.push_back(std::move(action));
        } else {
            PerformAction(std::move(action));
        }
    }
    // The lines are erased while m_proposals still holds them, since afterwards their areas could
    // not be worked out.
    EraseAutoLinkProposals();
    m_acceptedProposals.clear();
    m_proposals.clear();
    m_blinkCount = 0;
    if (made) {
        m_pendingMode = true;
        RedrawSelection();
    }
}

// Each link is taken back just before PerformAction receives it, so the action begins with its own
// link not in place.
void CSchematicWnd::RecordPendingLinks() {
    std::vector<std::unique_ptr<CAction>> pending = std::move(m_pendingLinks);
    m_pendingLinks.clear();
    for (std::unique_ptr<CAction>& action : pending) {
        action->Revert();
        PerformAction(std::move(action));
    }
}

void CSchematicWnd::DropPendingLinks(bool revert) {
    std::vector<std::unique_ptr<CAction>> pending = std::move(m_pendingLinks);
    m_pendingLinks.clear();
    // The last link applied is the first reverted, so each action finds the state it left behind.
    // Without revert the links stay and only their actions are discarded.
    if (revert)
        for (auto action = pending.rbegin(); action != pending.rend(); ++action) (*action)->Revert();
}

void CSchematicWnd::DropAutoLinkProposals() {
    EraseAutoLinkProposals();
    m_acceptedProposals.clear();
    m_proposals.clear();
    if (m_autoLinkTimer) KillTimer(m_autoLinkTimer);
    m_autoLinkTimer = 0;
    m_blinkCount = 0;
}

void CSchematicWnd::LinkSelectedByAction() {
    for (const ConnectorPair& pair : m_proposals)
        if (std::find(m_acceptedProposals.begin(), m_acceptedProposals.end(), pair) == m_acceptedProposals.end())
            m_acceptedProposals.push_back(pair);
    // With pending mode off, the links go straight to PerformAction when the creation timer fires.
    // CreateProposedLinks turns the mode on again once it has made a link.
    m_pendingMode = false;
    if (m_autoLinkTimer) KillTimer(m_autoLinkTimer);
    // Starting at 2 leaves three ticks, 3, 4 and 5, before the creation.
    m_blinkCount = 2;
    m_autoLinkTimer = m_hWnd ? SetTimer(kAutoLinkBlinkTimer, 50) : 0;
}

void CSchematicWnd::RedrawAutoLinkProposals() {
    for (const Rect& line : GetAutoLinkProposalAreas()) RedrawRect(line);
}

void CSchematicWnd::EraseAutoLinkProposals() {
    if (m_proposals.empty()) return;
    // Drawn again without the lines, then they are shown again.
    const std::vector<Rect> lines = GetAutoLinkProposalAreas();
    // The list has to be empty while RedrawRect runs, because the overlay draws whatever
    // m_proposals holds. The areas were therefore taken beforehand.
    std::vector<ConnectorPair> shown = std::move(m_proposals);
    m_proposals.clear();
    for (const Rect& line : lines) RedrawRect(line);
    m_proposals = std::move(shown);
}

void CSchematicWnd::DrawAutoLinkOverlay(Gdiplus::Graphics* graphics) {
    if (!graphics || m_proposals.empty()) return;
    const float z = m_modifier->GetZoom();
    const Gdiplus::SmoothingMode mode = graphics->GetSmoothingMode();
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    for (const ConnectorPair& pair : m_proposals) {
        // Odd counts give a solid line in the pair's colour and even counts a dashed one, so each
        // tick flips the look and a count of 0 begins dashed.
        const bool solid = m_blinkCount % 2 == 1;
        Gdiplus::Pen pen(Gdiplus::Color(solid ? pair.GetColor() : kProposalDashColour), z / 4);
        if (!solid) pen.SetDashStyle(Gdiplus::DashStyleDash);
        graphics->DrawLine(&pen, m_modifier->SchematicToWindow(pair.GetFirstPoint(z)),
                           m_modifier->SchematicToWindow(pair.GetSecondPoint(z)));
    }
    graphics->SetSmoothingMode(mode);
}

/*
 * Finds possible links for the components being moved, shows them as blinking lines and turns them
 * into links. Start fills the proposal list and may set a timer; OnTimer then steps from delay to
 * blinking to creation, where the proposals join the accepted list and become actions. While
 * m_pending is set, those actions are applied but held back, and the owner must finish with either
 * RecordPendingLinks or DropPendingLinks. Drawing and erasing both work from the same proposal
 * list, so lines have to be erased before that list changes.
 */
#include "editor/AutoLinking.h"

#include <algorithm>
#include <cmath>

#include "core/CPreferences.h"
#include "core/ProcessGlobals.h"
#include "editor/CSchematicWnd.h"
#include "editor/IEditActionFactory.h"
#include "editor/gestures/SelectionMoveGesture.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::PointF;
using Gdiplus::Rect;

namespace {

constexpr Gdiplus::ARGB kProposalDashColour = 0x64000000;

}  // namespace

AutoLinking::AutoLinking(CSchematicWnd& window) : m_window(window) {}

// Defined here rather than in the header, because destroying the pending actions needs the
// complete CAction type, which the header only declares.
AutoLinking::~AutoLinking() = default;

// The boxes are in window pixels and grow with the zoom, which keeps them wider than the drawn
// line: the margin is half the zoom on each side, the pen a quarter of it in total.
std::vector<Rect> AutoLinking::ProposalAreas() const {
    const float z = m_window.GetModifier().GetZoom();
    const auto r = [](float v) { return int(std::round(v)); };
    std::vector<Rect> areas;
    for (const ConnectorPair& pair : m_proposals) {
        const PointF a = m_window.GetModifier().SchematicToWindow(pair.GetFirstPoint(z));
        const PointF b = m_window.GetModifier().SchematicToWindow(pair.GetSecondPoint(z));
        areas.emplace_back(r(std::min(a.X, b.X) - z / 2), r(std::min(a.Y, b.Y) - z / 2), r(std::fabs(b.X - a.X) + z),
                           r(std::fabs(b.Y - a.Y) + z));
    }
    return areas;
}

// Begins the chain at the delay step. A timer still running is stopped first, so one chain at most
// is under way.
void AutoLinking::StartTimer() {
    if (m_timer) m_window.KillTimer(m_timer);
    m_blinkCount = 0;
    // A negative delay is raised to 0, since converting it to UINT would give a huge wait. Without
    // a window no timer is set and m_timer stays 0.
    m_timer = m_window.GetSafeHwnd() ? m_window.SetTimer(kDelayTimer, UINT(std::max(GetPreferences().m_completeDelay, 0))) : 0;
}

void AutoLinking::Start() {
    const CPreferences& preferences = GetPreferences();
    if (!preferences.m_enableAutoLink) return;
    if (m_timer) m_window.KillTimer(m_timer);
    m_timer = 0;
    m_blinkCount = 0;
    if (preferences.m_autoComplete) StartTimer();
    const SelectionMoveGesture* move = m_window.GetGestures().GetSelectionMove();
    // Outside a move, or when the move has no dragged components, the selection is searched
    // instead.
    const std::vector<InstHandle>& dragged = move && !move->GetDragged().empty() ? move->GetDragged() : m_window.GetModifier().GetSelection();
    std::vector<ConnectorPair> proposals = m_window.GetModifier().GetAutoLinkProposals(dragged);
    // Comparing first avoids repainting when a further move step finds the same pairs. The blink
    // count has been reset by then in either case.
    if (proposals != m_proposals) {
        EraseProposals();
        m_proposals = std::move(proposals);
        RedrawProposals();
    }
}

// The stored timer is stopped before anything else, so an early return leaves none running and
// each step fires once.
void AutoLinking::OnTimer(UINT_PTR id) {
    if (m_timer) {
        m_window.KillTimer(m_timer);
        m_timer = 0;
    }
    // A window whose engine went has nothing to link.
    if (!m_window.GetModifier().GetSynth() || !m_window.GetSafeHwnd()) return;
    switch (id) {
        case kBlinkTimer:
            ++m_blinkCount;
            RedrawProposals();
            // A chain begun by Start blinks at counts 1 to 5, while one begun by
            // LinkSelectedByAction enters at 2 and blinks at 3, 4 and 5.
            m_timer = m_window.SetTimer(m_blinkCount < 5 ? kBlinkTimer : kCreateTimer, 50);
            break;
        case kCreateTimer:
            AcceptProposals();
            break;
        default:
            m_timer = m_window.SetTimer(kBlinkTimer, 100);
            break;
    }
}

// Adds to the pairs already queued instead of replacing them, so pairs queued by
// LinkSelectedByAction are kept even if the proposals have changed since.
void AutoLinking::AcceptProposals() {
    for (const ConnectorPair& pair : m_proposals)
        if (std::find(m_acceptedProposals.begin(), m_acceptedProposals.end(), pair) == m_acceptedProposals.end())
            m_acceptedProposals.push_back(pair);
    CreateProposedLinks();
}

// The factory wants the output counted from the first output: with 2 inputs, connector 4 is passed
// as output 2. A pair for which it returns no action is skipped and the rest go on.
void AutoLinking::CreateProposedLinks() {
    bool made = false;
    bool first = true;
    for (const ConnectorPair& pair : m_acceptedProposals) {
        // The output end counted among the outputs alone.
        const int output = pair.output - pair.source.GetInputCount();
        std::unique_ptr<CAction> action =
            m_window.GetActionFactory().CreateNewLink(&m_window.GetModifier(), pair.source, output, pair.target, pair.input, !first, true);
        first = false;
        if (!action) continue;
        made = true;
        if (m_pending) {
            action->Apply();
            m_pendingLinks.push_back(std::move(action));
        } else {
            m_window.PerformAction(std::move(action));
        }
    }
    // Both lists are emptied even if no link was made, so a failed pair is not tried again by the
    // next accept.
    EraseProposals();
    m_acceptedProposals.clear();
    m_proposals.clear();
    m_blinkCount = 0;
    if (made) {
        m_pending = true;
        m_window.RedrawSelection();
    }
}

// Goes through the links in the order they were made, so they are recorded in that order. The list
// is moved out first, leaving the member empty while PerformAction runs.
void AutoLinking::RecordPendingLinks() {
    std::vector<std::unique_ptr<CAction>> pending = std::move(m_pendingLinks);
    m_pendingLinks.clear();
    for (std::unique_ptr<CAction>& action : pending) {
        action->Revert();
        m_window.PerformAction(std::move(action));
    }
}

// With revert false the links remain in the schematic without a recorded action; with true they
// are undone from the newest back to the oldest.
void AutoLinking::DropPendingLinks(bool revert) {
    std::vector<std::unique_ptr<CAction>> pending = std::move(m_pendingLinks);
    m_pendingLinks.clear();
    if (revert)
        for (auto action = pending.rbegin(); action != pending.rend(); ++action) (*action)->Revert();
}

// Leaves m_pendingLinks alone: links already applied need RecordPendingLinks or DropPendingLinks.
void AutoLinking::DropProposals() {
    EraseProposals();
    m_acceptedProposals.clear();
    m_proposals.clear();
    if (m_timer) m_window.KillTimer(m_timer);
    m_timer = 0;
    m_blinkCount = 0;
}

// Makes no link itself. It queues the pairs, and the creation timer reaches CreateProposedLinks
// through AcceptProposals after the blinks.
void AutoLinking::LinkSelectedByAction() {
    for (const ConnectorPair& pair : m_proposals)
        if (std::find(m_acceptedProposals.begin(), m_acceptedProposals.end(), pair) == m_acceptedProposals.end())
            m_acceptedProposals.push_back(pair);
    m_pending = false;
    if (m_timer) m_window.KillTimer(m_timer);
    m_blinkCount = 2;
    m_timer = m_window.GetSafeHwnd() ? m_window.SetTimer(kBlinkTimer, 50) : 0;
}

void AutoLinking::RedrawProposals() {
    for (const Rect& line : ProposalAreas()) m_window.RedrawRect(line);
}

// After the call the proposals are unchanged, so a caller that wants them gone must clear the list
// itself.
void AutoLinking::EraseProposals() {
    if (m_proposals.empty()) return;
    // Drawn again without the lines, then they are shown again.
    const std::vector<Rect> lines = ProposalAreas();
    std::vector<ConnectorPair> shown = std::move(m_proposals);
    m_proposals.clear();
    for (const Rect& line : lines) m_window.RedrawRect(line);
    m_proposals = std::move(shown);
}

void AutoLinking::Draw(Gdiplus::Graphics* graphics) {
    if (!graphics || m_proposals.empty()) return;
    const float z = m_window.GetModifier().GetZoom();
    // The caller's smoothing mode is put back at the end, since the same graphics may be used for
    // further drawing.
    const Gdiplus::SmoothingMode mode = graphics->GetSmoothingMode();
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    for (const ConnectorPair& pair : m_proposals) {
        const bool solid = m_blinkCount % 2 == 1;
        // The solid phase takes the colour of the source's output. pair.output counts inputs too,
        // the same numbering as in the proposals.
        Gdiplus::Pen pen(Gdiplus::Color(solid ? pair.source.GetOutputColour(pair.output, z) : kProposalDashColour), z / 4);
        if (!solid) pen.SetDashStyle(Gdiplus::DashStyleDash);
        graphics->DrawLine(&pen, m_window.GetModifier().SchematicToWindow(pair.GetFirstPoint(z)),
                           m_window.GetModifier().SchematicToWindow(pair.GetSecondPoint(z)));
    }
    graphics->SetSmoothingMode(mode);
}

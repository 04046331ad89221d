#pragma once
// The schematic window's automatic linking: while one component is dragged it proposes links to
// its neighbours, blinks them (timers 1 to 3, under one stored id) and makes them. Links made
// during a move stay pending (applied, not recorded) until the move ends, so they are recorded
// after the move itself. The action list's "Link Selected" blinks the selection's pairs, then
// records them at once. GUI thread.
#include <memory>
#include <vector>

#include "editor/ConnectorPair.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "window/CWnd.h"

class CAction;
class CSchematicWnd;
namespace Gdiplus {
class Graphics;
}

class AutoLinking {
public:
    static constexpr UINT_PTR kDelayTimer = 1;
    static constexpr UINT_PTR kBlinkTimer = 2;
    static constexpr UINT_PTR kCreateTimer = 3;

    explicit AutoLinking(CSchematicWnd& window);
    ~AutoLinking();

    // The proposals for the dragged components (the selection outside a move), after
    // "Complete Delay" the blinks.
    void Start();
    void StartTimer();
    void OnTimer(UINT_PTR id);
    // A right press during a move: the proposals become links at once.
    void AcceptProposals();
    void CreateProposedLinks();
    void DropProposals();
    // The pending links are taken back and recorded after the move's own action.
    void RecordPendingLinks();
    // A cancelled move's pending links go unrecorded, taken back first when revert.
    void DropPendingLinks(bool revert);
    void LinkSelectedByAction();

    const std::vector<ConnectorPair>& GetProposals() const { return m_proposals; }
    // The proposals the action list's hover shows.
    void SetProposals(std::vector<ConnectorPair> proposals) { m_proposals = std::move(proposals); }
    // Window pixels of each proposal's line.
    std::vector<Gdiplus::Rect> ProposalAreas() const;
    void RedrawProposals();
    // Where the lines are, painted without them; the proposals stay.
    void EraseProposals();
    void Draw(Gdiplus::Graphics* graphics);

    bool IsPending() const { return m_pending; }
    std::size_t GetPendingLinkCount() const { return m_pendingLinks.size(); }
    UINT_PTR GetTimer() const { return m_timer; }
    int GetBlinkCount() const { return m_blinkCount; }

private:
    CSchematicWnd& m_window;
    // The running one of timers 1 to 3.
    UINT_PTR m_timer = 0;
    int m_blinkCount = 0;
    std::vector<ConnectorPair> m_acceptedProposals;
    std::vector<ConnectorPair> m_proposals;
    std::vector<std::unique_ptr<CAction>> m_pendingLinks;
    bool m_pending = true;
};

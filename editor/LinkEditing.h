#pragma once
// The schematic window's links (editor run mode): drawing a link and bending one (the gestures
// in editor/gestures/ and their operations), recording a drawn link, a press on a link that
// deletes or straightens it, and the link commands of the link menu on the hovered link.
// GUI thread; points in client pixels.
#include "editor/LinkHandle.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/win32/WindowTypes.h"

class CSchematicWnd;

class LinkEditing {
public:
    // The link menu's commands, on the hovered link.
    static constexpr UINT kAddBendPointCommand = 17013;
    static constexpr UINT kToggleStraightCommand = 17014;
    static constexpr UINT kDeleteCommand = 17015;
    static constexpr UINT kRemoveBendPointCommand = 17016;
    static constexpr UINT kRemoveAllBendPointsCommand = 17017;

    explicit LinkEditing(CSchematicWnd& window) : m_window(window) {}

    // False for any other command.
    bool RunCommand(UINT command);
    void OnLinkAddBendPoint();
    void OnLinkToggleStraight();
    void OnLinkDelete();
    void OnLinkRemoveBendPoint();
    void OnLinkRemoveAllBendPoints();

    // A press on the connector (an output, or an input whose last link is picked up); false when
    // none lies there.
    bool StartLinkDrag(POINT point);
    void DragLinkEnd(POINT previous, POINT point);
    void UpdateLinkPreview(bool ctrl, bool shift);
    void EndLinkDrag(POINT point, UINT flags);
    // Window pixels.
    void CommitLinkDrag(Gdiplus::PointF pressPoint, Gdiplus::PointF point, bool ctrl, bool shift);
    // The link under the point (the hovered one first); a null handle when none.
    LinkHandle LinkAt(POINT point) const;
    // A press on a link: Ctrl deletes it, Shift straightens it, else it bends. False off links.
    bool PressOnLink(POINT point, UINT flags);
    void DeleteHoveredLink();
    void StartBendLink(const LinkHandle& link, POINT point);
    void DragBendPoint(POINT point);
    void EndBendLink();
    // Of the link being drawn, and of the bend point being moved; false, empty or -1 without.
    bool IsLinkEndValid() const;
    Gdiplus::PointF GetLinkEnd() const;
    const Gdiplus::Bitmap* GetLinkPreview() const;
    bool IsLinkPreviewShown() const;
    int GetBendIndex() const;
    void DrawLinkDragOverlay(Gdiplus::Graphics* graphics);
    void DrawBendOverlay(Gdiplus::Graphics* graphics);

private:
    void AfterCommand();

    CSchematicWnd& m_window;
};

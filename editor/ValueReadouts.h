#pragma once
// The value readouts the schematic window shows over a hovered connector or link (editor run
// mode): which connector or link the pointer is over, its hover animation, and the overlays that
// show its value. Below the part, the readouts' arithmetic: which kind of readout a connector type
// gets, the hover ring's pulse, the fade-in, the stream value's text and plot range, and the
// bitmap picture's fit. GUI thread.
#include "core/ConnectorTypeIds.h"
#include "editor/LinkHandle.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WindowTypes.h"

class CConnectorBase;
class CInst;
class CSchematicWnd;

// Rectangles in window pixels, points in client pixels.
class ValueReadouts {
public:
    // Hover animation phases grow by this per tick of the animation timer and drop by half of
    // kPhaseLimit once above it.
    static constexpr float kPhaseStep = 0.02f;
    static constexpr float kPhaseLimit = 3600.0f;

    explicit ValueReadouts(CSchematicWnd& window) : m_window(window) {}

    // The connector under the pointer while idle or drawing a link; usable: a link can start
    // there (idle: an output or a linked input) or end there (drawing: an input).
    void UpdateConnectorHover(POINT point);
    const CConnectorBase* GetHoveredConnector() const { return m_connectorHover ? m_connector : nullptr; }
    bool IsHoveredConnectorUsable() const { return m_connectorHover && m_connectorUsable; }
    bool IsConnectorHovered() const { return m_connectorHover; }
    void SetConnectorHover(bool on, float phase) { m_connectorHover = on, m_connectorPhase = phase; }
    float GetConnectorHoverPhase() const { return m_connectorPhase; }

    void UpdateLinkHover(POINT point);
    void ClearLinkHover();
    const LinkHandle& GetHoveredLink() const { return m_link; }
    void SetHoveredLink(const LinkHandle& link) { m_link = link; }
    void SetLinkHover(bool on, float phase) { m_linkHover = on, m_linkPhase = phase; }
    bool IsLinkHovered() const { return m_linkHover; }
    float GetLinkHoverPhase() const { return m_linkPhase; }
    // Empty without a hovered link.
    Gdiplus::Rect GetHoveredLinkRect() const;
    // Both marks go; the hovered link stays for a command its menu sends unless forgetLink.
    void EndHovers(bool forgetLink);
    // The hover phases from 0 again, nothing hovered.
    void Reset();
    // A component let go of the capture: the back buffer is rebuilt once the next link is hovered.
    void NoteCaptureReleasedByComponent() { m_rebuildOnLinkHover = true; }

    // The animation timer's tick: the phases advance and what they change is repainted.
    void Animate();

    void DrawConnectorHoverOverlay(Gdiplus::Graphics* graphics);
    void DrawLinkHoverOverlay(Gdiplus::Graphics* graphics);
    Gdiplus::RectF GetHoveredConnectorRect() const;
    Gdiplus::RectF GetConnectorReadoutArea() const;
    Gdiplus::RectF GetLinkReadoutArea() const;
    // The hovered connector with its readout, grown by a grid unit; empty when none is hovered.
    Gdiplus::Rect GetConnectorReadoutRepaintRect() const;

private:
    bool HoveredConnectorIsLive() const;

    CSchematicWnd& m_window;
    const CConnectorBase* m_connector = nullptr;
    // Compared by address only: the hover ends when it or the connector is gone.
    CInst* m_connectorOwner = nullptr;
    bool m_connectorHover = false;
    bool m_connectorUsable = false;
    float m_connectorPhase = 0;
    // The hovered connector's mark; empty when none.
    Gdiplus::Rect m_connectorMark{};
    LinkHandle m_link;
    bool m_linkHover = false;
    float m_linkPhase = 0;
    Gdiplus::PointF m_nearest{};
    Gdiplus::PointF m_normal{};
    bool m_rebuildOnLinkHover = false;
};

enum class ReadoutKind { kNone, kText, kTrigger, kColour, kBitmap, kStream, kDoubleStream, kBooleanStream };

ReadoutKind ReadoutKindForType(ConnectorTypeId type);

// The readout waits this long after the hover starts, then fades in over kReadoutFade.
constexpr float kReadoutDelay = 0.3f;
constexpr float kReadoutFade = 0.1f;
// 0 up to the delay (no readout), rising to 1 over the fade.
float ReadoutFadeAlpha(float phase);
// The pen colour of the ring round a usable hovered connector: grey, pulsing over 2 seconds.
Gdiplus::ARGB ReadoutRingColour(float phase);

// A stream value as the readout's row shows it: the mantissa, and the exponent with its sign and
// three digits ("+004"); values from 0.01 to below 10000 keep exponent "+000".
void FormatStreamValue(double value, CString& mantissa, CString& exponent);
// The plot range made finite with lo <= hi: bounds that are not finite or beyond 1e30 in size are
// replaced, and crossed bounds meet at their middle.
void MakeFinitePlotRange(double& lo, double& hi);

// One row of the colour readout: the channel letter's label, the decimal and the hex value.
struct ColourReadoutRow {
    CString label, decimal, hex;
};
// Rows for A, R, G and B, the bytes of the colour from the top.
void MakeColourReadoutRows(Gdiplus::ARGB colour, ColourReadoutRow rows[4]);
// Where a sample lies in the plot, 0 at the top (hi) to 1 at the bottom (lo); the middle when the
// range is empty, and NaN samples at the bottom.
float PlotLevel(double sample, double lo, double hi);

// The picture size (pixels) of a W x H bitmap in the readout at zoom z: fitted into 15 x 7 grid
// units, never above 1:1 at 100 %.
Gdiplus::SizeF FitReadoutPicture(int width, int height, float zoom);
// Bitmaps without pixels or beyond this many a side show only their caption.
constexpr int kMaxReadoutBitmapSide = 32768;
// Value texts are cut to this many characters for display.
constexpr int kMaxReadoutTextLength = 4096;

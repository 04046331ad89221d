#pragma once
// A module's panel: a front panel (type 1191) or a properties panel (type 1192) placed inside the
// module and shown instead of the module's plain symbol. It is the root of the module's View
// chain: components that draw or take the mouse link their View inputs to its View output, and a
// panel whose View input an enclosing panel reaches is drawn nested at its view rectangle.
//
// Geometry is in grid units: the panel is m_width x m_height, the view lies at m_placement
// (px, py, pw, ph) relative to the module position, and, when nested, at (m_viewX, m_viewY) in
// the enclosing view. Inside the chain components work in view coordinates.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/CInst.h"
#include "modules/CSchematicControlArea.h"
#include "modules/RectEdgeBool.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {
class Bitmap;
}
class CInstWirelessIn;

class CInstModuleGui : public CInst {
public:
    static constexpr std::int16_t kFrontPanelTypeId = 1191;
    static constexpr std::int16_t kPropertiesPanelTypeId = 1192;
    // No off-screen bitmap is made wider or higher than this; such a panel is drawn live.
    static constexpr int kMaxCachedBitmapSide = 32768;

    // The factories register a GUI with its parent module at once.
    CInstModuleGui(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    CInstModuleGui(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, bool registerWithModule);
    ~CInstModuleGui() override;

    CString GetCaption() override;
    CString GetDescription() override;
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void DetachLinks() override;
    void ReattachLinks() override;

    // --- From the schematic window: the module draws and forwards its mouse here
    void HandleMouse(MouseMessage* message) override;
    // The module-local point lies in the view (left and top edges inside).
    virtual bool HitPanelView(float x, float y);
    // View position x, y in the parent's grid units; clip in view-relative pixels. Full draws
    // (cached) go through the off-screen bitmap, single-component redraws draw live.
    virtual void DrawPanel(float x, float y, Gdiplus::Graphics* graphics, float zoom, const Gdiplus::RectF* clip,
                           bool cached);
    void RenderCachedBitmap(float zoom, const Gdiplus::RectF* clip);
    // Cursor answer of the chain for a view-relative point; null when nothing answers.
    MousePositionInfo* QueryMousePositionInfo(float x, float y);

    // --- Through the View input (nested) and from the components inside (View output)
    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) override;
    void L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD index) override;
    void L2R_GetWirelessOuts(TriggerId id, std::vector<CInstWirelessOut*>& outputs, WORD index) override;
    void L2R_ViewAreaChanged(TriggerId id, WORD index) override;
    void R2L_SetMouseCapture(TriggerId id, CLink* link, WORD index) override;
    void R2L_ReleaseMouseCapture(TriggerId id, WORD index) override;
    void R2L_Redraw(TriggerId id, WORD index) override;
    void R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) override;
    Gdiplus::RectF* R2L_GetViewArea(TriggerId id, WORD index) override;
    CSchematicControlArea* R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD index) override;
    CInstModuleGui* R2L_GetView(TriggerId id, WORD index) override;

    // --- Kind and switches
    virtual bool IsPropertiesPanel() const;
    virtual bool AcceptsMouseMoves();
    virtual bool HasFrame();
    bool IsViewOutputUnlinked() const;
    // True when the vector is non-empty afterwards.
    bool GetGuiItems(std::vector<GuiViewTransformChain>& items);
    // With exactly one wireless output reached through the View output: that output, and the
    // inputs it serves appended.
    bool GetWirelessPartners(std::vector<CInstWirelessIn*>& inputs, CInstWirelessOut*& output);

    // --- Geometry
    Gdiplus::RectF GetViewRect() const;
    void SetViewRect(bool userChange, const Gdiplus::RectF& rect);
    bool TestEdgeFlags(std::uint8_t bits) const { return m_anchorFlags.Any(bits); }
    void SetEdgeFlags(bool recapture, std::uint8_t bits, bool on);
    void CaptureAnchor();
    // The anchor record, created when absent.
    void SetAnchor(const Gdiplus::RectF& anchor);
    void ClampPlacement();
    void UpdateMarginFlags();
    // Rounded to whole grid units and clamped; with notify the margins and nested views follow.
    virtual void SetPlacement(const Gdiplus::RectF& rect, bool notify);
    // Puts the view's right and bottom edges back onto the margins they touched, after the panel
    // size may have changed.
    virtual void Relayout();

    std::uint8_t GetMarginFlags() const { return m_marginFlags.Bits(); }
    std::uint8_t GetAnchorFlags() const { return m_anchorFlags.Bits(); }
    const Gdiplus::RectF* GetAnchor() const { return m_anchor.get(); }
    const Gdiplus::Bitmap* GetCachedBitmap() const { return m_cachedBitmap.get(); }
    CLink* GetCaptureLink() const { return m_captureLink; }

    Gdiplus::RectF m_viewAreaAnswer;
    CSchematicControlArea m_controlArea;
    // Grid units.
    float m_width;
    float m_height;
    std::uint8_t m_shownInParent = 1;
    std::uint8_t m_mouseMovesDefault = 0;
    Gdiplus::RectF m_placement{1, 1, 2, 1};
    float m_viewX = 0;
    float m_viewY = 0;

protected:
    // The View output's first link draws, asks and collects; null without the output.
    CConnectorOut* ViewOutput() const { return OutputAt(0); }
    CConnectorIn* ViewInput() const { return InputAt(0); }
    bool PullBoolean(int input);
    // The once-per-trigger-id rule of the operations that arrive through the View input.
    bool AlreadyServed(TriggerId id);
    void SendViewAreaChanged();

private:
    float MinX() { return HasFrame() ? 1.0f : -1.0f; }
    float MinY() { return HasFrame() ? 1.0f : 0.0f; }
    float RightMargin() { return HasFrame() ? 3.0f : 1.0f; }
    float BottomMargin() { return HasFrame() ? 1.0f : 0.0f; }
    bool IsDisplayedPanel() const;

    std::unique_ptr<Gdiplus::Bitmap> m_cachedBitmap;
    CLink* m_captureLink = nullptr;
    RectEdgeBool m_marginFlags{RectEdgeBool::All};
    RectEdgeBool m_anchorFlags;
    std::unique_ptr<Gdiplus::RectF> m_anchor;
    std::int16_t m_typeId;
};

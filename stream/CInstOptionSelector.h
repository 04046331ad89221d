#pragma once
// The base of components that show a list of options as rows of tabs on their body and let the
// user pick one (single selection) or several (multiple selection) by clicking. It keeps the
// option texts, the selection and the body width, and draws the whole body. Subclasses fill the
// options and react to selection through the five operations after the CInst ones.
//
// Record (file versions 13 and above; older ones keep the defaults): f32 width, f32 height, then
// single selection int32 index (-1 none), or multiple selection int32 count and that many int32
// indexes, increasing. Whether the selector is single or multiple is the class's, not the file's.
#include <cstdint>
#include <vector>

#include "core/CInst.h"
#include "core/HitRecord.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

class CInstOptionSelector : public CInst {
public:
    // A stored multiple-selection index at or above this is skipped: the file would otherwise
    // decide how large the flag array grows.
    static constexpr std::int32_t kMaxStoredOptionIndex = 65536;
    static constexpr float kMinWidth = 6.0f;

    CInstOptionSelector(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstOptionSelector() override;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    Gdiplus::RectF GetBodyRect(float zoom) override;
    Gdiplus::RectF GetLabelRect(float x, float y) override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;
    void HandleMouse(MouseMessage* message) override;
    HitRecord* HitTest(float x, float y) override;
    // Width = max(width - 2, 6); outputs renumbered and placed at the truncated width.
    void Resize(float width, float height) override;
    bool IsResizable() override { return true; }

    // Single: the index becomes the selection, -1 included. Multiple: a flag is set for an index
    // that is not negative, the flags growing as needed. fromUser is for the subclasses.
    virtual void SelectOption(int i, bool fromUser);
    // Single: nothing is selected afterwards, whatever i is. Multiple: flag i cleared.
    virtual void DeselectOption(int i);
    virtual bool IsSelectionRefused(int i);
    virtual CString GetEmptyText();
    // Grid units: max(2 x options + 3, 5).
    virtual float GetBodyHeight();

    // Multiple: the lowest selected index; -1 when none.
    int GetSelectedIndex() const;
    int GetSelectedCount() const;
    bool IsOptionSelected(int i) const;
    // The base selection without the subclass's reaction.
    void SetSelectedIndex(int i);
    void ToggleOption(int i);
    // Redraws the component when it lies in the engine's current module.
    void ClearSelection();
    void InvalidateOptions();

    float GetWidth() const { return m_width; }
    float GetStoredHeight() const { return m_height; }
    const std::vector<CString>& GetOptions() const { return m_options; }
    bool IsSingleSelection() const { return m_singleSelection != 0; }
    bool AreRowsOnLeft() const { return m_rowsOnLeft != 0; }
    std::size_t GetFlagCount() const { return m_flags.size(); }
    Gdiplus::ARGB GetOutlineColour() const { return m_outlineColour; }
    Gdiplus::ARGB GetSelectedFillColour() const { return m_selectedFill; }
    bool HasConnectionLine() const { return m_connectionLine != 0; }

protected:
    // Component-local grid units.
    float RowLeft() const { return m_rowsOnLeft ? 0.5f : 2.0f; }
    // Where output connectors stand: the body's right edge, at most 30000 out for a wider body.
    std::int16_t OutputColumn() const;
    bool IsRedrawable();

    float m_width = 12.0f;
    float m_height = 8.0f;
    std::vector<CString> m_options;
    std::vector<std::uint8_t> m_flags;
    int m_selectedIndex = -1;
    std::uint8_t m_rowsOnLeft = 1;
    std::uint8_t m_singleSelection = 1;
    std::uint8_t m_connectionLine = 1;
    Gdiplus::ARGB m_outlineColour = 0xffff8080;
    Gdiplus::ARGB m_selectedFill = 0xff600000;
    float m_indent = 0.0f;
    HitRecord m_hit;
    CString m_auxiliary;

private:
    void DrawOptionRow(Gdiplus::Graphics* graphics, int i, float x, float y, float zoom);
    void DrawOptionText(Gdiplus::Graphics* graphics, int i, float x, float y, float zoom);
    void DrawEmptyText(Gdiplus::Graphics* graphics, float x, float y, float zoom);
};

// The drawn form of a text in a box of width w: whole when it measures below w - 0.25 z, else as
// many leading characters as fit before "...". The measurer answers a width in pixels.
template <typename Measure>
CString ShortenOptionText(const CString& text, float limit, Measure&& measure) {
    if (measure(text) < limit) return text;
    CString candidate = text.Left(1) + "...";
    int k = 2;
    while (measure(candidate) < limit && k < text.GetLength()) {
        candidate = text.Left(k) + "...";
        ++k;
    }
    const int p = candidate.Find("...");
    return text.Left(p > 0 ? p - 1 : 0) + "...";
}

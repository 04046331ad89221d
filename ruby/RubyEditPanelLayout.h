#pragma once
// The texts of a Ruby component's bottom panel laid out in grid units: the error or result text,
// then the watches below a separator, or one centred message when there is nothing else to show.
// Positions count from the start of the text (the panel's text origin before scrolling).
#include <functional>
#include <utility>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

struct RubyEditPanelTexts {
    CString error;
    CString result;
    bool hasResult = false;
    bool interpreterOff = false;
    // In name order.
    std::vector<std::pair<CString, CString>> watches;
};

struct RubyEditPanelItem {
    CString text;
    Gdiplus::PointF at;
    bool bold = false;
    Gdiplus::ARGB colour = 0;
};

struct RubyEditPanelLayout {
    // Drawn centred in the panel's text area in light grey when not empty.
    CString centredMessage;
    std::vector<RubyEditPanelItem> items;
    bool separator = false;
    float separatorY = 0;
    float separatorLeft = 0;
    float separatorRight = 0;
    // Everything drawn from the text's start to the end of its last line, plus 2.5.
    float contentHeight = 0;
};

// Size in grid units of a text in the panel's font (bold or regular), wrapped at the width.
using RubyEditPanelMeasure = std::function<Gdiplus::SizeF(const CString& text, bool bold, float width)>;

inline constexpr Gdiplus::ARGB kRubyPanelErrorColour = 0xff600000;
inline constexpr Gdiplus::ARGB kRubyPanelTextColour = 0xff404040;
inline constexpr Gdiplus::ARGB kRubyPanelMessageColour = 0xffb4b4b4;
// A watch name wider than this puts its value on the next line.
inline constexpr float kRubyPanelWatchNameWidth = 10.0f;

RubyEditPanelLayout LayOutRubyEditPanel(const RubyEditPanelTexts& texts, float width, const RubyEditPanelMeasure& measure);

/*
 * Stacks a panel's texts from top to bottom in one pass and draws nothing itself; the sizes come
 * from the caller's measure function. While it runs, y is where the next watch starts and end is
 * where the last text stops. Only end feeds the content height, so the gap after the last watch
 * doesn't count.
 */
#include "ruby/RubyEditPanelLayout.h"

#include <algorithm>

RubyEditPanelLayout LayOutRubyEditPanel(const RubyEditPanelTexts& texts, float width, const RubyEditPanelMeasure& measure) {
    RubyEditPanelLayout layout;
    const bool error = !texts.error.IsEmpty();
    // An error hides the result, and so does a switched-off interpreter, but watches are still
    // listed in both cases.
    const bool result = !error && !texts.interpreterOff && texts.hasResult;
    float end = 0;
    float y = 0;
    if (error || result) {
        const CString& text = error ? texts.error : texts.result;
        const Gdiplus::SizeF size = measure(text, false, width);
        layout.items.push_back({text, Gdiplus::PointF(0, 0), false, error ? kRubyPanelErrorColour : kRubyPanelTextColour});
        end = size.Height;
        if (!texts.watches.empty()) {
            // With a text 10 high, the separator lies at 10.75 and the first watch starts at 12.
            y = size.Height + 1;
            layout.separator = true;
            layout.separatorY = y - 0.25f;
            layout.separatorLeft = -0.5f;
            layout.separatorRight = std::min(size.Width, width) + 3.5f;
            y += 1;
        }
    } else if (texts.watches.empty()) {
        layout.centredMessage = texts.interpreterOff ? CString("Ruby Interpreter OFF") : CString("No Errors Found");
        end = measure(layout.centredMessage, false, width).Height;
    }
    for (const auto& [name, value] : texts.watches) {
        const Gdiplus::SizeF nameSize = measure(name, true, width);
        layout.items.push_back({name, Gdiplus::PointF(0, y), true, kRubyPanelTextColour});
        const CString shown = CString("= ") + value;
        float lineHeight = nameSize.Height;
        if (nameSize.Width > kRubyPanelWatchNameWidth) {
            const Gdiplus::SizeF valueSize = measure(shown, false, width);
            layout.items.push_back({shown, Gdiplus::PointF(0, y + nameSize.Height), false, kRubyPanelTextColour});
            lineHeight += valueSize.Height;
        } else {
            // The value wraps in the width the name leaves, held at 0 when the name is wider than
            // the panel.
            const Gdiplus::SizeF valueSize = measure(shown, false, std::max(width - nameSize.Width, 0.0f));
            layout.items.push_back({shown, Gdiplus::PointF(nameSize.Width, y), false, kRubyPanelTextColour});
            lineHeight = std::max(lineHeight, valueSize.Height);
        }
        end = y + lineHeight;
        y += lineHeight + 0.5f;
    }
    layout.contentHeight = end + 2.5f;
    return layout;
}

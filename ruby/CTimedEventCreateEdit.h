#pragma once
// A front-panel request of Ruby code, run on the GUI thread: an in-place edit box over the view
// of a View input, which reports back through editChanged and editFinished.
#include <cstdint>
#include <memory>

#include "core/CTimedEventBase.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CInstRubyEdit;
namespace Gdiplus {
class Font;
}

class CTimedEventCreateEdit : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 1;

    explicit CTimedEventCreateEdit(CInst* target = nullptr);
    ~CTimedEventCreateEdit() override;
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void Execute() override;

    std::int32_t viewInput = 0;
    std::int32_t id = 0;
    Gdiplus::RectF area;  // grid units of the view
    CString text;
    std::unique_ptr<Gdiplus::Font> font;  // null for the edit's own
    Gdiplus::ARGB textColour = 0xFF000000;
    Gdiplus::ARGB backColour = 0xFF000000;
    bool multiline = false;
    bool password = false;
    CInstRubyEdit* component = nullptr;
};

/*
 * Holds one current text out of a comma-separated item list and lets the user change it through a
 * pop-up list window. The items are pulled from their input after loading and on that input's
 * trigger. The selection is kept as text, and its index is looked up when asked for, so it
 * survives items that move. A press in the area leads to OpenList, which sets up the list window
 * from the inputs; the window's choice comes back through ItemChosen, which stores the text before
 * it sends the outputs.
 */
#include "components/frontpanel/CInstGuiPopupList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "components/frontpanel/InPlaceField.h"
#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/ISchematicControlParent.h"
#include "core/ISchematicWindow.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "modules/CSchematicControlArea.h"
#include "platform/Codepage.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"

using Gdiplus::RectF;

namespace {

enum Input { kView = 0, kArea = 1, kFont = 2, kTextColour = 3, kBackColour = 4, kItems = 5, kMaximumRows = 6,
             kSetIndex = 7 };
enum Output { kViewOut = 0, kTextOut = 1, kIndexOut = 2 };

// Used when nothing is linked to the maximum-rows input; a linked input's number is handed to the
// list window as it comes.
constexpr std::int32_t kDefaultMaximumRows = 8;

// Tells an input that delivers 0 from one that nobody feeds, which must not set an index or a row
// count.
bool HasLinks(const CConnectorIn* input) { return input && !input->GetLinks().empty(); }

// trunc for a window pixel: what is no number, or out of range, is 0 or the nearest end.
LONG TruncPixel(float value) {
    // Infinities end here too and give 0. A NaN would pass through clamp, and converting it to an
    // integer is undefined.
    if (!std::isfinite(value)) return 0;
    // The clamp runs in double because a float cannot hold 2147483647: it would round up to
    // 2147483648, one past the range.
    const double truncated = std::trunc(double(value));
    return LONG(std::clamp(truncated, double(std::numeric_limits<std::int32_t>::min()),
                           double(std::numeric_limits<std::int32_t>::max())));
}

// The font's family name in the neutral language, "Arial" when it has none.
std::u16string FamilyName(const Gdiplus::Font& font) {
    Gdiplus::FontFamily family;
    WCHAR name[Gdiplus::LF_FACESIZE] = {};
    if (font.GetFamily(&family) == Gdiplus::Ok && family.GetFamilyName(name, Gdiplus::LANG_NEUTRAL) == Gdiplus::Ok &&
        name[0])
        return name;
    return u"Arial";
}

}  // namespace

CInstGuiPopupList::CInstGuiPopupList(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstViewBase(typeId, synth, parent, x, y) {
    m_list.SetOwner(this);
}

// Members are destroyed after this body, so the list loses its owner before its own teardown
// begins.
CInstGuiPopupList::~CInstGuiPopupList() { m_list.SetOwner(nullptr); }

// --- Record

void CInstGuiPopupList::LoadData(CArchive& ar, std::int16_t) {
    CString text;
    ar >> text;
    // Taken unchecked; OnLoaded compares it with the items.
    m_currentText = text;
}

void CInstGuiPopupList::SaveData(CArchive& ar) { ar << m_currentText; }

void CInstGuiPopupList::OnLoaded() { RebuildItems(1); }

// --- Values

void CInstGuiPopupList::RebuildItems(TriggerId id) {
    CConnectorIn* input = InputAt(kItems);
    // Cleared first, so a missing input leaves an empty list and not the old items.
    m_items.clear();
    if (input) SplitString(input->R2L_GetString(id), m_items, ",", true, true);
    m_list.SetItems(m_items);
    // With "B" current, new items "B,D" keep it, while "A,C" make "A" current. An empty list
    // empties the text. Nothing is sent from here.
    if (std::find(m_items.begin(), m_items.end(), m_currentText) == m_items.end())
        m_currentText = m_items.empty() ? CString() : m_items.front();
}

std::int32_t CInstGuiPopupList::R2L_GetInt(TriggerId, WORD index) {
    if (index != kIndexOut) return 0;
    // The first match counts: among "A,B,B", choosing the last item still gives 1.
    const auto found = std::find(m_items.begin(), m_items.end(), m_currentText);
    return found == m_items.end() ? 0 : static_cast<std::int32_t>(found - m_items.begin());
}

CString CInstGuiPopupList::R2L_GetString(TriggerId, WORD index) {
    return index == kTextOut ? m_currentText : CString();
}

void CInstGuiPopupList::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == kItems) {
        RebuildItems(id);
    } else if (index == kSetIndex) {
        CConnectorIn* input = InputAt(kSetIndex);
        if (!HasLinks(input)) return;
        const std::int32_t value = input->R2L_GetInt(id);
        // An index outside the list leaves the current text alone; the check also guards the
        // element access below.
        if (value < 0 || value >= static_cast<std::int32_t>(m_items.size())) return;
        m_currentText = m_items[std::size_t(value)];
        m_list.SetHoverIndex(value);
    }
}

// --- Pointer and mouse

MousePositionInfo* CInstGuiPopupList::L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) {
    // The base class's answer wins; the field offers its own pointer only where there is none.
    if (MousePositionInfo* answer = CInstViewBase::L2R_GetMousePositionInfo(id, point, index)) return answer;
    return in_place_field::PointerInfo(InputAt(kArea), id, point, m_info, 0);
}

void CInstGuiPopupList::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) {
    if (in_place_field::PressOpens(*this, InputAt(kArea), InputAt(kView), id, message, [this] { OpenList(); })) return;
    CInstViewBase::L2R_MouseEvent(id, message, index);
}

// --- The list

void CInstGuiPopupList::OpenList() {
    IComponentEngine* synth = GetEngine();
    // A list window that already exists makes this a no-op, so a second call cannot open another
    // one.
    if (!synth || !synth->Window().GetSchematicWindow() || m_list.GetSafeHwnd()) return;
    const TriggerId id = NextTriggerId();
    auto area = PullArea(InputAt(kArea), id);
    if (!area) return;
    CConnectorIn* view = InputAt(kView);
    // The view translates the area into one that belongs to a window; without that there is
    // nowhere to place the list.
    CSchematicControlArea* windowArea = view ? view->R2L_GetWndArea(id, &*area, 1.0f) : nullptr;
    ISchematicControlParent* host = windowArea ? windowArea->GetParent() : nullptr;
    if (!windowArea) return;

    CString face = "Arial";
    int style = 0;
    CConnectorIn* fontInput = InputAt(kFont);
    // Only family and style are taken from the font; its size is not passed to the list.
    if (Gdiplus::Font* font = fontInput ? fontInput->R2L_GetFont(NextTriggerId(), 1.0f) : nullptr) {
        face = qm::Utf16ToCp1252(FamilyName(*font));
        style = font->GetStyle();
    }
    const auto textColour = PullColour(InputAt(kTextColour), NextTriggerId());
    const auto backColour = PullColour(InputAt(kBackColour), NextTriggerId());
    m_list.SetColours(textColour ? ColorRefFromArgb(*textColour) : RGB(0, 0, 0),
                      backColour ? ColorRefFromArgb(*backColour) : RGB(255, 255, 255));
    CConnectorIn* rowsInput = InputAt(kMaximumRows);
    m_list.SetMaximumRows(HasLinks(rowsInput) ? rowsInput->R2L_GetInt(NextTriggerId()) : kDefaultMaximumRows);

    const RectF rect = windowArea->GetRect();
    // The 0.5 rounds the vertical edges to the nearest pixel before they move inwards by one. X
    // 10, Y 20, width 100 and height 16 give left 10, top 21, right 111 and bottom 35.
    const RECT field{TruncPixel(rect.X), TruncPixel(rect.Y + 0.5f) + 1, TruncPixel(rect.X + rect.Width) + 1,
                     TruncPixel(rect.Y + rect.Height + 0.5f) - 1};
    m_list.SetCurrent(m_currentText);
    m_list.Show(host ? host->GetWnd() : nullptr, field, face, style);
}

void CInstGuiPopupList::ItemChosen() {
    // Stored before sending, so whoever pulls during Send gets the new text and index.
    m_currentText = m_list.HoverText();
    if (CConnectorOut* output = OutputAt(kTextOut)) output->Send(NextTriggerId());
    if (CConnectorOut* output = OutputAt(kIndexOut)) output->Send(NextTriggerId());
    IComponentEngine* synth = GetEngine();
    if (!synth) return;
    if (ISchematicWindow* window = synth->Window().GetSchematicWindow()) window->RefreshNavStrip(false);
    synth->Window().InvalidateComponent(nullptr);
}

// --- Drawing

void CInstGuiPopupList::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                                 const RectF* clip) {
    const auto area = PullArea(InputAt(kArea), id);
    if (!area) return;
    const DrawCall call{id, graphics, zoom, dx, dy};
    if (call.CanDraw()) {
        const float step = zoom;
        // The top moves down by an eighth of a unit and the height shrinks by as much, so the
        // bottom edge stays put: Y 2, height 3, zoom 8 and dy 0 give top 17, height 23, bottom 40.
        const RectF rect(area->X * step - dx, area->Y * step - dy + step / 8, area->Width * step,
                         area->Height * step - step / 8);
        std::u16string family = u"Arial";
        Gdiplus::INT style = Gdiplus::FontStyleRegular;
        CConnectorIn* fontInput = InputAt(kFont);
        if (Gdiplus::Font* font = fontInput ? fontInput->R2L_GetFont(id, 1.0f) : nullptr) {
            family = FamilyName(*font);
            style = font->GetStyle();
        }
        // The field's height less half a unit, whatever the input font's size; a field half a unit
        // high or less has no room for text and shows none.
        const float size = (area->Height - 0.5f) * step;
        // A field 2 units high at zoom 8 gets 12-pixel text.
        if (std::isfinite(size) && size > 0) {
            const auto colour = PullColour(InputAt(kTextColour), id);
            const std::u16string text = qm::Cp1252ToUtf16(m_currentText.View());
            Gdiplus::StringFormat format(0, Gdiplus::LANG_NEUTRAL);
            format.SetAlignment(Gdiplus::StringAlignmentNear);
            format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
            // The size already includes the zoom, hence pixels as the unit.
            const Gdiplus::Font drawFont(family.c_str(), size, style, Gdiplus::UnitPixel);
            const Gdiplus::SolidBrush brush{Gdiplus::Color(colour ? *colour : 0xff000000)};
            graphics->DrawString(text.c_str(), static_cast<Gdiplus::INT>(text.size()), &drawFont, rect, &format, &brush);
        }
    }
    // Comes last, so whatever the base class draws lies over the text.
    CInstViewBase::L2R_Draw(id, graphics, zoom, dx, dy, index, clip);
}

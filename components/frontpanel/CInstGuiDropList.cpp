/*
 * Turns a text into an item model, shows that model as a popup menu and sends the user's choice.
 * The model is built on load, on a text trigger, on a pull that finds none, and again just before
 * the menu opens. ShowMenu pulls the position, finds the window through the view input, builds the
 * menu, and hands the answer to Select as an item index. The selected index is the state shared by
 * loading, pulls and menu; it is checked against the model before its text is given out.
 */
#include "components/frontpanel/CInstGuiDropList.h"

#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/IEditorWindow.h"
#include "core/ISchematicControlParent.h"
#include "core/SynthWindowLink.h"
#include "modules/CSchematicControlArea.h"
#include "platform/RunMode.h"
#include "platform/mfc/CArchive.h"
#include "window/CMenu.h"
#include "window/CWnd.h"

namespace {

enum Input { kView = 0, kX = 1, kY = 2, kItemsText = 3, kShow = 4, kSelect = 5, kOptions = 6 };
enum Output { kTextOut = 0, kIndexOut = 1, kCountOut = 2, kNoChoiceOut = 3 };

bool HasLinks(const CConnectorIn* input) { return input && !input->GetLinks().empty(); }

// A submenu opener carries index -1 and cannot be chosen in the menu, so it is never selected.
bool NamesSelectableItem(const CDropListItems& items, std::int32_t index) {
    const DropListItem* item = items.FindItem(index, true);
    return item && !item->opensSubmenu;
}

// "Scroll": no breaks; a positive whole number: a column every that many rows; anything else
// breaks only when the menu would not fit on the screen. Zero rows means no breaks.
int RowsPerColumn(const CString& options, int itemHeight, int screenHeight, std::size_t itemCount) {
    if (options == "Scroll") return 0;
    const std::string_view text = options.View();
    int rows = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rows);
    // The whole text must be a number: "5" gives 5 rows, while "5 rows", "-3" and "0" go on to the
    // screen test below.
    if (!text.empty() && text.front() != '-' && end == text.data() + text.size()) {
        // A number too large for int exceeds any real list, so it needs no breaks.
        if (error == std::errc::result_out_of_range) return 0;
        if (error == std::errc() && rows > 0) return rows;
    }
    // A screen or row height of 0 cannot tell whether the menu fits: no breaks then.
    if (itemHeight <= 0 || screenHeight <= 0) return 0;
    // One extra row is allowed for, and doubles keep the product from overflowing. At 1080 pixels
    // and 20 per row, 53 items need 1080 and fit; 60 items need 1220 and get columns of 1080 / 20
    // - 1 = 53 rows.
    if (double(screenHeight) >= double(itemHeight) * (double(itemCount) + 1)) return 0;
    // At least 1, because a screen under two rows high would otherwise give 0, which means no
    // breaks.
    return std::max(1, screenHeight / itemHeight - 1);
}

}  // namespace

CInstGuiDropList::CInstGuiDropList(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {}

bool CInstGuiDropList::IsSelectable(std::int32_t index) const { return m_items && NamesSelectableItem(*m_items, index); }

CInstGuiDropList::~CInstGuiDropList() = default;

// --- Record

void CInstGuiDropList::LoadData(CArchive& ar, std::int16_t) {
    // The index is taken unchecked here, as the items do not exist yet; OnLoaded checks it.
    std::int32_t index = 0;
    ar >> index;
    m_selectedIndex = index;
}

void CInstGuiDropList::SaveData(CArchive& ar) { ar << m_selectedIndex; }

void CInstGuiDropList::OnLoaded() { RebuildItems(true); }

// --- Values

void CInstGuiDropList::RebuildItems(bool checkSelection) {
    CConnectorIn* text = InputAt(kItemsText);
    m_items = std::make_unique<CDropListItems>(text ? text->R2L_GetString(NextTriggerId()) : CString());
    if (!checkSelection) return;
    // Without a link on input 5 the pull would answer 0 and lose the stored or chosen selection.
    CConnectorIn* select = InputAt(kSelect);
    const std::int32_t index = HasLinks(select) ? select->R2L_GetInt(NextTriggerId()) : m_selectedIndex;
    // An index that no longer names a choosable item falls back to 0: with three plain items, a
    // stored 7 becomes 0.
    m_selectedIndex = IsSelectable(index) ? index : 0;
}

std::int32_t CInstGuiDropList::R2L_GetInt(TriggerId, WORD index) {
    // The pull only needs the items, so the selection is left unchecked and unchanged.
    if (!m_items) RebuildItems(false);
    if (index == kIndexOut) return m_selectedIndex;
    if (index == kCountOut) return static_cast<std::int32_t>(m_items->GetItems().size());
    return 0;
}

CString CInstGuiDropList::R2L_GetString(TriggerId, WORD index) {
    if (index != kTextOut) return CString();
    if (!m_items) RebuildItems(false);
    // FindItem cannot give null here, since IsSelectable has just found the same index.
    return IsSelectable(m_selectedIndex) ? m_items->FindItem(m_selectedIndex, true)->text : CString();
}

void CInstGuiDropList::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == kItemsText) {
        RebuildItems(true);
    } else if (index == kShow) {
        ShowMenu();
    } else if (index == kSelect) {
        CConnectorIn* select = InputAt(kSelect);
        // A value that arrives before the items are built is ignored. One that names no choosable
        // item keeps the old selection, whereas RebuildItems would set 0.
        if (!HasLinks(select) || !m_items) return;
        const std::int32_t value = select->R2L_GetInt(id);
        if (IsSelectable(value)) m_selectedIndex = value;
    }
}

// --- The menu

void CInstGuiDropList::BuildMenu(const CDropListItems& model, const CString& options, int itemHeight,
                                 int screenHeight, std::int32_t checkIndex, CMenu& menu) {
    const std::vector<DropListItem>& items = model.GetItems();
    const int rows = RowsPerColumn(options, itemHeight, screenHeight, items.size());
    menu.CreatePopupMenu();
    // The menus being filled, innermost last, with the number of items each holds so far. The
    // items' levels are bounded, so the stack is too.
    std::vector<std::pair<CMenu*, int>> stack{{&menu, 0}};
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DropListItem& item = items[i];
        UINT flags = MF_STRING;
        // In a flat list with 3 rows the breaks come at the fourth and seventh items, when the
        // count is 3 and 6. A count of 0 is excluded, so a menu's first item starts no new column.
        if (rows > 0 && stack.back().second > 0 && stack.back().second % rows == 0) flags |= MF_MENUBARBREAK;
        if (CDropListItems::IsSeparator(item.text)) flags |= MF_SEPARATOR;
        // One menu is closed per level dropped: going from level 2 to level 0 pops two. The size
        // test keeps the outermost menu on the stack.
        if (i > 0)
            for (int close = items[i - 1].level - item.level; close > 0 && stack.size() > 1; --close) stack.pop_back();
        ++stack.back().second;
        // An item followed by a deeper one becomes the submenu's opener; it gets no command id,
        // and the following items go into the new popup.
        if (i + 1 < items.size() && items[i + 1].level > item.level) {
            CMenu& submenu = stack.back().first->AppendPopup(item.text);
            stack.emplace_back(&submenu, 0);
        } else {
            stack.back().first->AppendMenu(flags, kFirstCommand + UINT(item.index), item.text);
        }
    }
    if (NamesSelectableItem(model, checkIndex)) menu.CheckMenuItem(kFirstCommand + UINT(checkIndex), MF_BYCOMMAND | MF_CHECKED);
}

void CInstGuiDropList::ShowMenu() {
    IComponentEngine* synth = GetEngine();
    if (!synth) return;
    CConnectorIn* yInput = InputAt(kY);
    CConnectorIn* xInput = InputAt(kX);
    const float y = yInput ? yInput->R2L_GetFloat(NextTriggerId()) : 0.0f;
    const float x = xInput ? xInput->R2L_GetFloat(NextTriggerId()) : 0.0f;
    // The point is passed as a 1 by 1 area, which the view chain turns into a window and a place
    // in it.
    Gdiplus::RectF point(x, y, 1, 1);
    CConnectorIn* view = InputAt(kView);
    CSchematicControlArea* windowArea = view ? view->R2L_GetWndArea(NextTriggerId(), &point, 1.0f) : nullptr;
    if (!windowArea) return;

    CConnectorIn* select = InputAt(kSelect);
    // Without a link, -1 leaves the menu without a check mark.
    const std::int32_t checkIndex = HasLinks(select) ? select->R2L_GetInt(NextTriggerId()) : -1;
    RebuildItems(true);
    // A copy, because a later RebuildItems replaces the object m_items owns, and the options pull
    // below comes before the menu is built.
    const CDropListItems items = *m_items;
    CConnectorIn* optionsInput = InputAt(kOptions);
    const CString options = optionsInput ? optionsInput->R2L_GetString(NextTriggerId()) : CString();

    CMenu menu;
    BuildMenu(items, options, GetSystemMetrics(SM_CYMENUSIZE), GetSystemMetrics(SM_CYSCREEN), checkIndex, menu);

    const Gdiplus::RectF rect = windowArea->GetRect();
    // Adding 0.5 before cutting off rounds to the nearest pixel: 10.4 gives 10 and 10.6 gives 11.
    const POINT at{LONG(std::trunc(rect.X + 0.5f)), LONG(std::trunc(rect.Y + 0.5f))};
    ISchematicControlParent* host = windowArea->GetParent();
    const UINT_PTR command = host ? host->ShowContextMenu(at, menu) : 0;
    // Command 64003 gives index 3. Command 0, as without a host, gives -64000 and so ends as no
    // choice; the signed 64-bit type keeps the subtraction from wrapping.
    Select(static_cast<std::int32_t>(static_cast<std::int64_t>(command) - kFirstCommand));
}

void CInstGuiDropList::Select(std::int32_t index) {
    if (m_items) {
        if (IsSelectable(index)) {
            // Stored before the sends, so whoever pulls text or index in answer gets the new
            // choice.
            m_selectedIndex = index;
            if (CConnectorOut* output = OutputAt(kTextOut)) output->Send(NextTriggerId());
            if (CConnectorOut* output = OutputAt(kIndexOut)) output->Send(NextTriggerId());
        } else if (CConnectorOut* output = OutputAt(kNoChoiceOut)) {
            output->Send(NextTriggerId());
        }
    }
    IComponentEngine* synth = GetEngine();
    if (!synth) return;
    // The redraw follows in either case, chosen or not: a plug-in invalidates its window, the
    // editor rebuilds its back buffer.
    if (IsPluginRunMode()) {
        synth->Window().InvalidateComponent(nullptr);
    } else if (auto* window = dynamic_cast<IEditorWindow*>(synth->Window().GetSchematicWindow())) {
        window->RebuildBackBuffer();
    }
}

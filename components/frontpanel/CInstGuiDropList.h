#pragma once
// A drop-down list shown as a popup menu at a point of a front panel: its items come from one text
// (CDropListItems), nested in submenus, with separator lines and column breaks; the chosen item's
// text and index go out, or a trigger when the menu closes without a choice.
#include <cstdint>
#include <memory>

#include "components/frontpanel/CDropListItems.h"
#include "core/CInst.h"

class CMenu;

class CInstGuiDropList final : public CInst {
public:
    // Command ids of the menu: this plus the item's index.
    static constexpr UINT kFirstCommand = 64000;

    CInstGuiDropList(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstGuiDropList() override;

    // The record is the selected index.
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;
    // Output 1: the selected index; output 2: the number of items.
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    // Output 0: the selected item's text.
    CString R2L_GetString(TriggerId id, WORD index) override;
    // Input 3 rebuilds the items, input 4 shows the menu, input 5 selects.
    void L2R_TriggerId(TriggerId id, WORD index) override;

    // Builds the items from input 3; with checkSelection the selected index is taken from input 5
    // (kept without a link there) when it names a selectable item, else it becomes 0.
    void RebuildItems(bool checkSelection);
    void ShowMenu();
    // The menu's answer: a selectable index is chosen and sent, anything else reports no choice.
    void Select(std::int32_t index);

    // The popup of the items: command ids kFirstCommand + index, column breaks as the options say
    // for a screen of screenHeight pixels and rows of itemHeight, the check mark on checkIndex when
    // that names a selectable item.
    static void BuildMenu(const CDropListItems& items, const CString& options, int itemHeight, int screenHeight,
                          std::int32_t checkIndex, CMenu& menu);

    std::int32_t GetSelectedIndex() const { return m_selectedIndex; }
    const CDropListItems* GetItems() const { return m_items.get(); }

private:
    bool IsSelectable(std::int32_t index) const;

    std::int32_t m_selectedIndex = 0;
    std::unique_ptr<CDropListItems> m_items;
};

#pragma once
// A selector on a front panel: it shows the current item's text in its area; a press on it opens
// the list window over the field with the current item under the pointer, and releasing the
// button over an item chooses it.
#include <vector>

#include "components/frontpanel/CInstViewBase.h"
#include "components/frontpanel/CVKGuiPopupList.h"
#include "core/MousePositionInfo.h"

class CInstGuiPopupList final : public CInstViewBase {
public:
    CInstGuiPopupList(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstGuiPopupList() override;

    // The current text.
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;
    // Output 2: the current text's position among the items, 0 when it is none of them.
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    // Output 1: the current text.
    CString R2L_GetString(TriggerId id, WORD index) override;
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) override;
    // Input 5 rebuilds the items; input 7 makes an item current by its index.
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override;

    // Opens the list window over the field; nothing while it is open.
    void OpenList();
    // The list window's release over an item: it becomes the current text and goes out.
    void ItemChosen();

    const CString& GetCurrentText() const { return m_currentText; }
    const std::vector<CString>& GetItemTexts() const { return m_items; }
    CVKGuiPopupList& GetListWindow() { return m_list; }

private:
    void RebuildItems(TriggerId id);

    MousePositionInfo m_info{-1, CString()};
    CString m_currentText;
    std::vector<CString> m_items;
    // Last, so its window goes before the rest of the component.
    CVKGuiPopupList m_list;
};

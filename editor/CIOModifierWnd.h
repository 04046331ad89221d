#pragma once
// The connector editor: a small topmost popup opened by a right press on a connector whose type
// the user may change. One button per type the connector may take, in a fixed order of groups,
// and for components whose connectors the user edits a column of add, delete, rename, move up
// and move down. A click carries the choice out through the schematic window and closes it; so do
// Tab, Enter, Escape and a press outside. It holds the mouse capture while open, and deletes
// itself when its window goes. GUI thread.
#include <memory>
#include <vector>

#include "catalogue/CGOButton.h"
#include "catalogue/ConnectorTypes.h"
#include "editor/CToolTip.h"
#include "editor/InstHandle.h"
#include "window/CWnd.h"

class CSchematicWnd;

class CIOModifierWnd : public CWnd {
public:
    static constexpr LONG kNoPoint = -999;

    CIOModifierWnd(const InstHandle& component, int connector);
    ~CIOModifierWnd() override;

    // The popup at the screen point (moved inside the virtual screen), visible and topmost; false
    // when its window could not be made (the caller deletes it then).
    bool CreatePopup(CSchematicWnd* owner, POINT screenPoint);
    // Every type button is pressed exactly when it holds that type.
    void SetCurrentType(ConnectorTypeId type);
    // Its window goes, and with it the object.
    void Close();
    // The picture over a client area of that size.
    void Paint(Gdiplus::Graphics* graphics, SIZE client);

    BOOL PreTranslateMessage(MSG* msg) override;

    const std::vector<std::unique_ptr<CGOButton>>& GetButtons() const { return m_buttons; }
    const std::vector<float>& GetGroupLines() const { return m_groupLines; }
    ConnectorTypeId GetCurrentType() const { return m_currentType; }
    CGOButton* GetPressedButton() const { return m_pressed; }
    CToolTip& GetToolTip() { return m_toolTip; }
    CSchematicWnd* GetOwner() const { return m_owner; }
    const InstHandle& GetComponent() const { return m_component; }
    int GetConnector() const { return m_connector; }
    // The popup's size for its buttons: the furthest right and bottom edges, plus 5.
    SIZE GetPopupSize() const;

protected:
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnMouseLeave() override;
    void OnPaint() override;
    void PostNcDestroy() override;

private:
    void BuildButtons();
    void UpdateHover(POINT point);
    // Tells the application's main window, as its help pane's text.
    void ShowHelpText(const CString& text);
    CGOButton* EnabledButtonAt(POINT point) const;
    // The component is still in the module its owner shows.
    bool ComponentExists() const;

    CSchematicWnd* m_owner = nullptr;
    InstHandle m_component;
    int m_connector;
    bool m_userConnectors;
    std::vector<std::unique_ptr<CGOButton>> m_buttons;
    std::vector<float> m_groupLines;
    ConnectorTypeId m_currentType = 20;
    CToolTip m_toolTip{this};
    CGOButton* m_pressed = nullptr;
    POINT m_pressPoint{kNoPoint, kNoPoint};
    bool m_tracksLeave = false;
    // Set once its window exists: from then on the window's end deletes it.
    bool m_ownsItself = false;
};

// The text a button of the connector editor shows as its tooltip and help text.
CString ConnectorEditorButtonText(const CGOButton& button);
// The command a button of the connector editor sends; empty for a type button.
CString ConnectorEditorCommand(const CGOButton& button);

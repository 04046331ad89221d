#pragma once
// The settings of "Create VST/VSTi" (dialog 8800): the pages "VST2" and "VST3" behind the tab
// control 8801, each for a 32-bit and a 64-bit plug-in. It starts from the preferences, the set the
// engine remembers for the module, or what the module says of itself. An export button stores
// the four records for the module and in the preferences and ends the run with its export kind
// (1 and 2 on the VST2 page, 3 and 4 on the VST3 page); Cancel stores nothing.
#include <memory>
#include <vector>

#include "core/CVstExportSettingsSet.h"
#include "editor/dialogs/FormDialog.h"

class CExportVst2Tab;
class CExportVst3Tab;
class CExportVstPage;
class CInstCustom;

class CExportVst : public FormDialog {
public:
    static constexpr int kTemplateId = 8800;
    static constexpr int kTabControl = 8801;

    CExportVst(CInstCustom& module, HWND parent);
    ~CExportVst() override;

    // The modal run; true when an export button ended it (GetExportKind tells which).
    bool DoModal();

    // The steps of the run, which tests also take one by one.
    void OnInitDialog();
    // An index outside the pages or the current one changes nothing.
    void SelectTab(int index);
    // The page of the export button reads its controls first.
    void FinishExport(int kind);

    int GetExportKind() const { return m_exportKind; }
    int GetCurrentTab() const { return m_current; }
    const CVstExportSettingsSet& GetSettings() const { return m_settings; }
    CExportVst2Tab& GetVst2Tab() { return *m_vst2; }
    CExportVst3Tab& GetVst3Tab() { return *m_vst3; }

protected:
    void OnChanged(int id) override;
    void OnLeft(int id) override;
    void OnPressed(int id) override;

private:
    void AddTab(CExportVstPage& page);
    CExportVstPage& Current() { return *m_pages[std::size_t(m_current)]; }

    CInstCustom& m_module;
    CVstExportSettingsSet m_settings;
    std::unique_ptr<CExportVst2Tab> m_vst2;
    std::unique_ptr<CExportVst3Tab> m_vst3;
    std::vector<CExportVstPage*> m_pages;
    int m_current = 0;
    int m_exportKind = 0;
};

/*
 * Runs one dialog with two pages over a shared set of four export records. The constructor fills
 * the set and builds the pages, OnInitDialog registers them as tabs, and field events then go to
 * the current page alone. A page ends the run successfully by claiming the button pressed, after
 * which FinishExport stores the set.
 */
#include "editor/dialogs/CExportVst.h"

#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/ExportSettingsStore.h"
#include "editor/dialogs/CExportVst2Tab.h"
#include "editor/dialogs/CExportVst3Tab.h"
#include "modules/CInstCustom.h"
#include "platform/win32/MessageSink.h"

CExportVst::CExportVst(CInstCustom& module, HWND parent) : FormDialog("Create VST/VSTi", parent), m_module(module) {
    const CPreferences& preferences = GetPreferences();
    m_settings = {preferences.m_vst32, preferences.m_vst64, preferences.m_vst3_32, preferences.m_vst3_64};
    m_vst2 = std::make_unique<CExportVst2Tab>(*this, m_settings.vst2x86, m_settings.vst2x64);
    m_vst3 = std::make_unique<CExportVst3Tab>(*this, m_settings.vst3x86, m_settings.vst3x64);
    const CSynth* synth = m_module.GetSynth();
    if (const CVstExportSettingsSet* kept = synth ? m_module.GetSynth()->ExportSettings().FindVstExportSettings(&m_module) : nullptr) {
        // Remembered settings replace all four records, and neither page then takes values from
        // the module.
        m_settings = *kept;
    } else {
        m_vst2->InitFromModule(m_module);
        m_vst3->InitFromModule(m_module);
    }
    AddField(FormFieldKind::ComboBox, kTabControl, "Page");
    m_vst2->Build();
    m_vst3->Build();
    AddButton(IDCANCEL, "Cancel");
}

CExportVst::~CExportVst() = default;

void CExportVst::AddTab(CExportVstPage& page) {
    m_pages.push_back(&page);
    Field(kTabControl)->items.push_back(page.GetTabText());
    page.OnInitDialog();
    // The page just added has index size minus one: the second gives 2 - 1 = 1 and shows only if
    // m_current is 1.
    page.Show(int(m_pages.size()) - 1 == m_current);
}

void CExportVst::OnInitDialog() {
    // Emptied first so that a repeated call does not list the tabs twice.
    m_pages.clear();
    Field(kTabControl)->items.clear();
    AddTab(*m_vst2);
    AddTab(*m_vst3);
    SelectTab(GetPreferences().m_exportedVst3Last ? 1 : 0);
    FormField* tabs = Field(kTabControl);
    // Set here because SelectTab leaves the field alone and returns early when the page is already
    // current.
    tabs->selection = m_current;
    tabs->text = tabs->items[std::size_t(m_current)];
}

void CExportVst::SelectTab(int index) {
    if (index < 0 || std::size_t(index) >= m_pages.size() || index == m_current) return;
    m_pages[std::size_t(index)]->Show(true);
    // Must precede the change of m_current, or the new page would be hidden instead of the old
    // one.
    Current().Show(false);
    m_current = index;
}

void CExportVst::OnChanged(int id) {
    if (id == kTabControl) {
        SelectTab(Field(kTabControl)->selection);
        return;
    }
    Current().OnChanged(id);
}

void CExportVst::OnLeft(int id) { Current().OnLeft(id); }

void CExportVst::OnPressed(int id) { Current().OnPressed(id); }

void CExportVst::FinishExport(int kind) {
    m_exportKind = kind;
    if (CSynth* synth = m_module.GetSynth()) synth->ExportSettings().StoreVstExportSettings(&m_module, m_settings);
    CPreferences& preferences = GetPreferences();
    preferences.m_vst32 = m_settings.vst2x86;
    preferences.m_vst64 = m_settings.vst2x64;
    preferences.m_vst3_32 = m_settings.vst3x86;
    preferences.m_vst3_64 = m_settings.vst3x64;
    // Records the page that was open, not the kind exported, and decides the page OnInitDialog
    // selects next time.
    preferences.m_exportedVst3Last = m_current == 1;
}

bool CExportVst::DoModal() {
    OnInitDialog();
    const int button = RunForm();
    for (CExportVstPage* page : m_pages) {
        // Zero means the button is not this page's; if both pages answer zero, nothing is stored
        // and the result is false.
        const int kind = page->ExportKind(button);
        if (kind == 0) continue;
        // Comes before FinishExport, which copies m_settings as it stands.
        page->ReadForExport();
        FinishExport(kind);
        return true;
    }
    return false;
}

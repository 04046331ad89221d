#pragma once
// The "VST2" page of the plug-in export dialog (template 8900).
#include "core/CVstExportSettings.h"
#include "editor/dialogs/CExportVstPage.h"
#include "platform/win32/Time.h"

class CExportVst2Tab : public CExportVstPage {
public:
    static constexpr int kTemplateId = 8900;

    // The records are the dialog's working copy.
    CExportVst2Tab(FormDialog& dialog, CVstExportSettings& settings32, CVstExportSettings& settings64);

    void Build() override;
    void InitFromModule(CInstCustom& module) override;
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    void OnPressed(int id) override;

    // A new four-character plug-in ID from the time (UTC) for both records.
    void GeneratePluginId();
    // The ID the generator draws for a time: the C run time's sequence seeded with minute x 100000
    // + second x 1000 + millisecond, each character r mod 93 + 32 drawn again while it is a space,
    // "!", a double quote, "%", "&", "<" or ">".
    static CString PluginIdForTime(const SYSTEMTIME& time);

protected:
    CString& Folder(int variant) override;
    bool& ExportEnabled(int variant) override;

private:
    CVstExportSettings* m_settings[2];
};

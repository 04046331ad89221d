#pragma once
// The "VST3" page of the plug-in export dialog (template 9000).
#include "core/CVst3ExportSettings.h"
#include "editor/dialogs/CExportVstPage.h"

class CExportVst3Tab : public CExportVstPage {
public:
    static constexpr int kTemplateId = 9000;

    CExportVst3Tab(FormDialog& dialog, CVst3ExportSettings& settings32, CVst3ExportSettings& settings64);

    void Build() override;
    void InitFromModule(CInstCustom& module) override;
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    void OnPressed(int id) override;

    // A new random (version 4) GUID for both records.
    void GenerateGuid();
    // The GUID as the edit shows it: the system's text form without its braces.
    static CString GuidText(const GUID& guid);
    // The edit's text back: wrapped in braces and parsed; the zero GUID when it does not parse.
    static GUID GuidFromText(const CString& text);

protected:
    CString& Folder(int variant) override;
    bool& ExportEnabled(int variant) override;

private:
    CVst3ExportSettings* m_settings[2];
};

#pragma once
// What the export dialogs' tests share: an engine with its root module, a plug-in information
// component whose inputs a test sets, the preferences and the headless dialog service put back
// afterwards, and the form's controls by id.
#include <gtest/gtest.h>

#include "components/io/system/CInstVstPluginInfo.h"
#include "core/CPreferences.h"
#include "core/ConnectorTypeIds.h"
#include "platform/StringUtils.h"
#include "support/ExportRig.h"
#include "support/MidiComponents.h"
#include "window/HeadlessDialogService.h"

namespace qm::test {

class ExportDialogRig : public MidiComponentTest {
protected:
    ~ExportDialogRig() override { service.Reset(); }

    CInstVstPluginInfo& Info() {
        if (!info) info = Make<CInstVstPluginInfo>(CInstVstPluginInfo::kTypeId);
        return *info;
    }
    void InfoText(int input, const char* text) { Source(Info(), input, connector_types::kString)->stringValue = text; }
    void InfoFlag(int input, bool on) { Source(Info(), input, connector_types::kBoolean)->boolValue = on; }
    static CString Id(int id) { return FormatString("%d", id); }
    static FormChange Set(int id, const char* text) { return {Id(id), text}; }
    static FormChange Check(int id, bool on = true) { return {Id(id), "", on}; }
    static FormChange Choose(int id, int selection) { return {Id(id), "", false, selection}; }
    static FormChange Leave(int id) { return FormChange::Leave(Id(id)); }
    static FormChange Press(int id) { return FormChange::Press(Id(id)); }

    ScopedPreferences preferences;
    HeadlessDialogService& service = GetHeadlessDialogService();
    CInstVstPluginInfo* info = nullptr;
};

}  // namespace qm::test

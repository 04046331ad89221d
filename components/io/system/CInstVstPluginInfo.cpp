/*
 * Turns the input texts into the values the export needs. Nothing is cached, so each accessor
 * gives what its input holds at that moment. Most hand the text or flag on as pulled; the
 * category, version and class id are converted first.
 */
#include "components/io/system/CInstVstPluginInfo.h"

#include "core/CConnectorIn.h"
#include "core/CVst3ExportSettings.h"
#include "platform/StringUtils.h"

namespace {

// The values are the connector indices, so they must match the order of the component's inputs.
enum Input : int {
    kCategory = 0,
    kName = 1,
    kVendor = 2,
    kVersion = 3,
    kUniqueId = 4,
    kClassId = 5,
    kEmail = 6,
    kUrl = 7,
    kHostEditorResizing = 8,
    kCreateWavetableFiles = 9,
    kEmbedAllDlls = 10,
    kOutputFolder = 11,
};

void CutAt(CString& text, char c) {
    const int at = text.Find(c);
    if (at >= 0) text = text.Left(at);
}

}  // namespace

CString CInstVstPluginInfo::PullText(int input) {
    CConnectorIn* in = InputAt(input);
    // A missing input reads as empty text, and in PullBoolean as false.
    return in ? in->R2L_GetString(NextTriggerId()) : CString();
}

bool CInstVstPluginInfo::PullBoolean(int input) {
    CConnectorIn* in = InputAt(input);
    return in && in->R2L_GetBoolean(NextTriggerId());
}

bool CInstVstPluginInfo::IsEffect() {
    CString category = PullText(kCategory);
    category.MakeLower();
    // Text without the word, empty text included, counts as an effect.
    return category.Find("instrument") < 0;
}

int CInstVstPluginInfo::GetVst3CategoryIndex() {
    CString category = PullText(kCategory);
    category.MakeLower();
    category.Trim();
    for (int i = 0; i < kVst3SubCategoryCount; ++i) {
        CString name(Vst3SubCategoryName(i));
        if (name.MakeLower() == category) return i;
    }
    // IsEffect pulls the category again under a new id. Text that equals no name gives 19 if it
    // holds "instrument", else 0.
    return IsEffect() ? kEffectCategory : kInstrumentCategory;
}

CString CInstVstPluginInfo::GetPluginName() { return PullText(kName); }
CString CInstVstPluginInfo::GetVendor() { return PullText(kVendor); }

CString CInstVstPluginInfo::GetVersionText() {
    CConnectorIn* in = InputAt(kVersion);
    // Without this test an unlinked input would be formatted as a number too.
    if (!in || !ConnectorHasLinks(kVersion)) return CString();
    return FormatString("%d", in->R2L_GetInt(NextTriggerId()));
}

CString CInstVstPluginInfo::GetVst2UniqueId() { return PullText(kUniqueId); }

GUID CInstVstPluginInfo::GetVst3GuidText() {
    CString text = PullText(kClassId);
    // Strips a leading brace with spaces on either side, then cuts at the first space or closing
    // brace. "{ABC} x" becomes "ABC} x", then "ABC}", then "ABC"; the braces are put back below
    // for the conversion.
    text.TrimLeft(' ');
    text.TrimLeft('{');
    text.TrimLeft(' ');
    CutAt(text, ' ');
    CutAt(text, '}');
    CutAt(text, ' ');
    GUID classId{};
    StringToClsid("{" + text + "}", classId);
    return classId;
}

CString CInstVstPluginInfo::GetEmail() { return PullText(kEmail); }
CString CInstVstPluginInfo::GetUrl() { return PullText(kUrl); }
bool CInstVstPluginInfo::GetHostEditorResizing() { return PullBoolean(kHostEditorResizing); }
bool CInstVstPluginInfo::GetCreateWavetableFiles() { return PullBoolean(kCreateWavetableFiles); }
bool CInstVstPluginInfo::GetEmbedAllDlls() { return PullBoolean(kEmbedAllDlls); }
CString CInstVstPluginInfo::GetOutputFolder() { return PullText(kOutputFolder); }

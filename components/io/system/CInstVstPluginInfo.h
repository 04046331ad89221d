#pragma once
// The plug-in information of a schematic: what the export settings dialogs take over from the first
// such component of the exported module. It reacts to nothing and answers no pull; each accessor
// pulls its input with a new trigger id.
#include <cstdint>

#include "core/CInst.h"

class CInstVstPluginInfo final : public CInst {
public:
    static constexpr std::int16_t kTypeId = 607;
    // The sub-category number taken when the text names none: an effect, or the plain instrument.
    static constexpr int kEffectCategory = 0;
    static constexpr int kInstrumentCategory = 19;

    using CInst::CInst;

    // The category text does not hold "instrument", in any case.
    bool IsEffect();
    // The first sub-category number whose text equals the category's, without case and surrounding
    // white space; kEffectCategory or kInstrumentCategory when none does.
    int GetVst3CategoryIndex();
    CString GetPluginName();
    CString GetVendor();
    // "" while the version input is unlinked, so the dialogs keep their own.
    CString GetVersionText();
    CString GetVst2UniqueId();
    // The class id of the text, braces optional, text after it ignored; all zero when it is none.
    GUID GetVst3GuidText();
    CString GetEmail();
    CString GetUrl();
    bool GetHostEditorResizing();
    bool GetCreateWavetableFiles();
    bool GetEmbedAllDlls();
    CString GetOutputFolder();

private:
    CString PullText(int input);
    bool PullBoolean(int input);
};

#pragma once
// DSP code to assembler text. Translations run one at a time in the process: the entry points
// take a lock, so two threads that translate at once are served one after the other.
#include "platform/mfc/CString.h"

struct DspTranslation {
    // The assembler text; after a failure only the pass-through prefix (the pragma lines read).
    CString text;
    bool succeeded = false;
    // Empty on success, else why the translation failed: where the text stops matching the
    // language, or the internal error that ended it.
    CString error;
};

// The pass-through prefix, the declarations and the code. A text that does not translate gives
// the prefix alone; so does an internal error of the code generator.
CString TranslateDspCode(CString source);
DspTranslation TranslateDspCodeWithReport(const CString& source);

// Whether the grammar reads the whole text, up to its first NUL character (trailing white space
// and comments included). The steps run on a translation of their own, which is then discarded;
// an internal error of the code generator counts as not read.
bool ParseDspCode(const CString& text);

#pragma once
// The user's folders: output 0 the documents folder, output 1 the application-data folder (each the
// application folder when it cannot be read), output 2 the folder of the number on input 0 (-1 the
// application folder). All three fire once after a load; a trigger passes on to output 2.
#include "core/CInst.h"

class CInstSystemFolders final : public CInst {
public:
    static constexpr int kApplicationFolder = -1;

    CInstSystemFolders(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnLoaded() override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
};

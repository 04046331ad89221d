#pragma once
// Answers whether the plug-in editor is open and triggers output 0 when it opens or closes.
#include "core/CInst.h"

class CInstVSTEditorOpen : public CInst {
public:
    static constexpr std::int16_t kTypeId = 476;
    CInstVSTEditorOpen(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstVSTEditorOpen() override;

    void DetachLinks() override;
    void ReattachLinks() override;
    void Stop() override;
    void Start() override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;

    void SendChange(TriggerId id);
};

// Called by the plug-in editor as it opens and closes; an unchanged state sends nothing.
void NotifyEditorOpen(CSynth* synth, bool open);

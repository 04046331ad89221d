#pragma once
// Test stand-in for the module component: answers its engine and keeps its contents, its links and
// its stop/start list as plain vectors, and counts how often links marked and cleared its error.
#include <vector>

#include "core/CInst.h"

class CInstCustom : public CInst {
public:
    explicit CInstCustom(CSynth* synth, CInstCustom* parent = nullptr)
        : CInst(1, synth, parent, 10, 10), m_synth(synth) {}

    CSynth* GetSynth() override { return m_synth; }
    bool IsModule() override { return true; }

    std::vector<CInst*> contents;
    std::vector<CLink*> links;
    std::vector<CInst*> stopStartChildren;
    int errorMarks = 0;
    int errorClears = 0;
    bool excludedFromExport = false;

private:
    CSynth* m_synth;
};

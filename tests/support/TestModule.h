#pragma once
// A real module for tests of components, connectors and links: held by the test instead of a
// parent (its engine given directly), and counting how often its links marked and cleared its
// error. Components the test adds to its contents belong to it; links made with
// ConnectComponents belong to its contents and die with their connectors.
#include <algorithm>
#include <vector>

#include "modules/CInstCustom.h"

class TestModule : public CInstCustom {
public:
    explicit TestModule(CSynth* synth, CInstCustom* parent = nullptr) : CInstCustom(1, synth, parent, 10, 10) {}

    void MarkErrorInside() override {
        ++errorMarks;
        CInstCustom::MarkErrorInside();
    }
    void ClearErrorInside() override {
        ++errorClears;
        CInstCustom::ClearErrorInside();
    }

    const std::vector<CLink*>& Links() { return GetContents().GetLinks(); }
    bool ListsLink(const CLink* link) {
        const auto& links = Links();
        return std::find(links.begin(), links.end(), link) != links.end();
    }

    int errorMarks = 0;
    int errorClears = 0;
};

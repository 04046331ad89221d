#pragma once
// A Ruby cleanup installed for the fixture's lifetime: it keeps every component handed to it, so a
// test sees which ones left through it, and frees them when it goes.
#include <memory>
#include <vector>

#include "core/CInst.h"
#include "core/RubyEditCleanup.h"

class RecordingRubyCleanup : public IRubyEditCleanup {
public:
    RecordingRubyCleanup() : m_previous(GetRubyEditCleanup()) { SetRubyEditCleanup(this); }
    ~RecordingRubyCleanup() override { SetRubyEditCleanup(m_previous); }
    RecordingRubyCleanup(const RecordingRubyCleanup&) = delete;
    RecordingRubyCleanup& operator=(const RecordingRubyCleanup&) = delete;

    void TakeForDelete(std::unique_ptr<CInst> component) override { taken.push_back(std::move(component)); }

    std::vector<std::unique_ptr<CInst>> taken;

private:
    IRubyEditCleanup* m_previous;
};

#pragma once
// The progress counter the exporters hang on the engine while they write a schematic: every
// component record steps it, module records also pump the progress dialog's messages and move its
// bar, and once the dialog's Cancel was pressed every further record is skipped. It attaches
// itself to the engine on construction and detaches on destruction.
#include <cstdint>

#include "core/ILoadProgress.h"

class IComponentEngine;
class IProgressBar;

class CLoadProgress : public ILoadProgress {
public:
    // A total of 0 or less counts the modules below the root (not those in property panels).
    CLoadProgress(IComponentEngine* synth, std::int32_t total);
    ~CLoadProgress() override;
    CLoadProgress(const CLoadProgress&) = delete;
    CLoadProgress& operator=(const CLoadProgress&) = delete;

    bool IsCancelled() override { return m_cancelled != 0; }
    // One step, never past the total. With pumping, the progress dialog's waiting messages up to
    // WM_SYSCOMMAND are dispatched and the bar moves; other windows wait until the write ends, so
    // no click can delete or edit components while they are written.
    void Step(bool pumpMessages) override;
    void Finish();
    // Range 0 to total, then position 0.
    void AttachProgressBar(IProgressBar* bar);
    // The dialog's Cancel button; nothing undoes it.
    void Cancel() { m_cancelled = 1; }

    std::int32_t GetCurrent() const { return m_current; }
    std::int32_t GetTotal() const { return m_total; }

private:
    std::int32_t m_current = 0;
    std::int32_t m_total;
    std::uint8_t m_cancelled = 0;
    IComponentEngine* m_synth;
    IProgressBar* m_bar = nullptr;
};

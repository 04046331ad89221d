#pragma once
// The export dialogs as a test answers them, installed while the object lives: the settings
// dialogs end with the configured answer (after running a test's step, which may fill in the
// preferences), the overwrite question answers as set and records what it was asked, and the
// progress dialog records its title, range and positions and can press Cancel when the bar
// reaches a given position; the driver warnings are recorded and their check boxes answered from
// a table.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "modules/CLoadProgress.h"
#include "modules/IProgressBar.h"
#include "editor/IExportDialogs.h"

namespace qm::test {

class FakeExportDialogs : public IExportDialogs {
public:
    FakeExportDialogs() : m_previous(GetExportDialogs()) { SetExportDialogs(this); }
    ~FakeExportDialogs() override { SetExportDialogs(m_previous); }
    FakeExportDialogs(const FakeExportDialogs&) = delete;
    FakeExportDialogs& operator=(const FakeExportDialogs&) = delete;

    bool RunExecutableExportDialog(CInstCustom& module) override {
        ++settingsDialogs;
        settingsModule = &module;
        if (onSettingsDialog) onSettingsDialog();
        return settingsAnswer;
    }
    bool RunVstExportDialog(CInstCustom& module, PluginExportKind& kind) override {
        ++settingsDialogs;
        settingsModule = &module;
        if (onSettingsDialog) onSettingsDialog();
        kind = chosenKind;
        return settingsAnswer;
    }
    OverwriteAnswer AskOverwrite(const CString& path) override {
        askedOverwrite.push_back(path);
        return overwriteAnswer;
    }
    std::unique_ptr<IExportProgressDialog> OpenProgressDialog(const CString& title, CLoadProgress& progress) override {
        progressTitles.push_back(title);
        if (onProgressDialog) onProgressDialog();
        return std::make_unique<ProgressDialog>(*this, progress);
    }
    void SetWaitCursor(bool on) override { waitCursor.push_back(on); }
    int ShowDriverDllWarning(int templateId) override {
        driverDllWarnings.push_back(templateId);
        const auto ticked = driverDllWarningAnswers.find(templateId);
        return ticked == driverDllWarningAnswers.end() ? 0 : ticked->second;
    }

    // The settings dialogs.
    bool settingsAnswer = true;
    PluginExportKind chosenKind = PluginExportKind::Vst2;
    std::function<void()> onSettingsDialog;
    int settingsDialogs = 0;
    CInstCustom* settingsModule = nullptr;
    // The overwrite question.
    OverwriteAnswer overwriteAnswer{true, false};
    std::vector<CString> askedOverwrite;
    // The progress dialog: -1 never cancels.
    int cancelAtPosition = -1;
    std::function<void()> onProgressDialog;
    std::vector<CString> progressTitles;
    std::vector<int> ranges;
    std::vector<int> positions;
    int openDialogs = 0;
    std::vector<bool> waitCursor;
    // The driver warnings asked, by template id, and each one's check box (0 unless set).
    std::vector<int> driverDllWarnings;
    std::map<int, int> driverDllWarningAnswers;

private:
    class ProgressDialog : public IExportProgressDialog, public IProgressBar {
    public:
        ProgressDialog(FakeExportDialogs& owner, CLoadProgress& progress) : m_owner(owner), m_progress(progress) {
            ++m_owner.openDialogs;
        }
        ~ProgressDialog() override { --m_owner.openDialogs; }
        IProgressBar* GetProgressBar() override { return this; }
        void SetRange32(int, int high) override { m_owner.ranges.push_back(high); }
        void SetPos(int position) override {
            m_owner.positions.push_back(position);
            if (position == m_owner.cancelAtPosition) m_progress.Cancel();
        }
        HWND GetDialogWindow() override { return nullptr; }

    private:
        FakeExportDialogs& m_owner;
        CLoadProgress& m_progress;
    };

    IExportDialogs* m_previous;
};

}  // namespace qm::test

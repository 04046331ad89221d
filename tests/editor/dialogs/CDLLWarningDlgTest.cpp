// The driver library warnings of an export and their links, answered in the headless dialog
// service.
#include "editor/dialogs/CDLLWarningDlg.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/DriverDllMask.h"
#include "editor/dialogs/EditorExportDialogs.h"
#include "platform/StringUtils.h"
#include "plugin/ExportCommands.h"
#include "support/ExportRig.h"
#include "support/RecordingComponent.h"
#include "support/ScopedDriverDllMasks.h"
#include "support/StubPrograms.h"
#include "window/HeadlessDialogService.h"

namespace {

using namespace qm::test;
namespace fs = std::filesystem;

// Control ids of the warning dialog. The text and the link are looked up by number, while scripted
// steps need them as names.
constexpr int kText = 7511;
constexpr int kLink = 7510;
constexpr int kDontShowBox = 7509;
// A made-up type id whose class reports the Phidgets library.
constexpr int kPhidgetsType = 800;

// Form scripts address a field by its name, so the numeric id is turned into the name the form
// gives it.
CString Id(int id) { return FormDialog::IdName(id); }

class DriverWarning : public ::testing::Test, protected ExportRig {
protected:
    // The current export dialogs are remembered in the initialiser list, before the body installs
    // the fixture's own.
    DriverWarning() : previous(GetExportDialogs()) {
        SetExportDialogs(&dialogs);
        // A set bit in this preference hides one driver's warning, so 0 lets them all appear.
        GetPreferences().m_hideDllWarning = 0;
        // Each export writes the same plug-in again.
        GetPreferences().m_warnOverwrites = false;
    }
    ~DriverWarning() override {
        // The global pointer must go back before the dialogs member is destroyed, or it would
        // point to a dead object.
        SetExportDialogs(previous);
        service.Reset();
    }
    std::vector<CString> FormTitles() const {
        std::vector<CString> titles;
        // The service records requests of other kinds too, so only forms are counted.
        for (const auto& request : service.GetRequests())
            if (request.kind == DialogKind::Form) titles.push_back(request.title);
        return titles;
    }

    EditorExportDialogs dialogs;
    IExportDialogs* previous;
    HeadlessDialogService& service = GetHeadlessDialogService();
};

TEST_F(DriverWarning, EachDriverBitShowsItsOwnTextAndLink) {
    std::vector<CString> texts;
    for (const DriverDllWarning& warning : DriverDllWarnings()) {
        CDLLWarningDlg dialog(warning.templateId, nullptr);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.Form().title, ResourceString(7512));
        const CString text = dialog.Field(kText)->label;
        EXPECT_EQ(text, ResourceString(warning.templateId));
        EXPECT_FALSE(text.IsEmpty()) << warning.templateId;
        texts.push_back(text);
        EXPECT_EQ(dialog.Field(kLink)->kind, FormFieldKind::Link);
        EXPECT_FALSE(dialog.Field(kLink)->label.IsEmpty()) << warning.templateId;
        EXPECT_FALSE(dialog.GetLink().m_link.IsEmpty()) << "every link leads somewhere: " << warning.templateId;
        EXPECT_TRUE(dialog.Field(kLink)->colour.has_value());
    }
    EXPECT_EQ(texts.size(), 9u);
    // The drivers with a library of their own name it.
    EXPECT_NE(ResourceString(7505).Find("libphidget21"), -1);
    EXPECT_NE(ResourceString(7500).Find("libftdi1"), -1);
    EXPECT_NE(ResourceString(7507).Find("SDL2"), -1);
}

TEST_F(DriverWarning, EachBitOfAComponentBringsItsDialogAndTheTickedBoxSwitchesThatBitOff) {
    const struct {
        std::uint32_t bit;
        int templateId;
    } table[] = {{0x001, 7503}, {0x002, 7505}, {0x004, 7507}, {0x008, 7506}, {0x010, 7501},
                 {0x020, 7508}, {0x040, 7502}, {0x080, 7504}, {0x100, 7500}};
    std::map<int, std::uint32_t> typeMasks;
    // Gives each made-up type one driver bit: type 900 reports 0x001, 901 reports 0x002, and so on
    // up to 908 with 0x100.
    for (std::size_t i = 0; i < std::size(table); ++i) typeMasks[int(900 + i)] = table[i].bit;
    ScopedDriverDllMasks masks{typeMasks};
    std::uint32_t switchedOff = 0;
    for (std::size_t i = 0; i < std::size(table); ++i) {
        // One more component each round; the drivers met before are switched off by then.
        Module().GetContents().AddComponent(std::make_unique<RecordingComponent>(int(900 + i), Module().GetSynth(), &Module()));
        service.Reset();
        service.ScriptForm({{Id(kDontShowBox), "", true}}, "1");
        std::vector<int> asked;
        EXPECT_TRUE(Module().GetSynth()->WarnAboutDriverDlls(Module(), [&](int id) {
            asked.push_back(id);
            return dialogs.ShowDriverDllWarning(id);
        }));
        // Only the newest component's driver is asked about. In the third round 0x001 and 0x002
        // are already switched off, so 0x004 alone remains and brings 7507.
        EXPECT_EQ(asked, std::vector<int>{table[i].templateId});
        ASSERT_EQ(FormTitles().size(), 1u) << table[i].templateId;
        // The preference gathers the bits round by round: 0x001, 0x003, 0x007, up to 0x1FF after
        // the ninth.
        switchedOff |= table[i].bit;
        EXPECT_EQ(std::uint32_t(GetPreferences().m_hideDllWarning), switchedOff) << table[i].templateId;
    }
    // Cancel with the box ticked switches nothing off.
    GetPreferences().m_hideDllWarning = 0x0FE;
    service.Reset();
    service.ScriptForm({{Id(kDontShowBox), "", true}}, "2");
    Module().GetSynth()->WarnAboutDriverDlls(Module(), [&](int id) { return dialogs.ShowDriverDllWarning(id); });
    // The nine components together report 0x1FF. With 0x0FE hidden, 0x001 and 0x100 are left, and
    // cancelling the first dialog does not hold back the second.
    EXPECT_EQ(FormTitles().size(), 2u) << "0x001 and 0x100, Cancel on the first";
    EXPECT_EQ(GetPreferences().m_hideDllWarning, 0x0FE);
}

TEST_F(DriverWarning, OnlyOkWithTheBoxSwitchesTheWarningOff) {
    struct Case {
        const char* button;
        bool box;
        // The answer is 1 only when OK, button "1", comes with the box ticked. OK without the tick
        // and Cancel with it both give 0.
        int answer;
    } cases[] = {{"1", true, 1}, {"1", false, 0}, {"2", true, 0}};
    for (const Case& c : cases) {
        service.Reset();
        service.ScriptForm({{Id(kDontShowBox), "", c.box}}, c.button);
        EXPECT_EQ(dialogs.ShowDriverDllWarning(7505), c.answer) << c.button << c.box;
    }
}

TEST_F(DriverWarning, AnExportWarnsOnceAndTheTickedBoxIsRemembered) {
    ScopedDriverDllMasks masks{{{kPhidgetsType, kDriverDllPhidgets}}};
    Module().GetContents().AddComponent(std::make_unique<RecordingComponent>(kPhidgetsType, Module().GetSynth(), &Module()));
    // Runs one export with two scripted forms, first the export dialog and then the warning.
    // Resetting the service first drops the requests and scripts of the previous run, so the
    // titles read afterwards belong to this export alone.
    const auto exportOnce = [&](std::vector<FormChange> warningSteps) {
        service.Reset();
        service.ScriptForm({{"8908", "", true}, {"8909", "Driver Plug"}, {"8915", out.Path().c_str()}}, "8923");
        service.ScriptForm(warningSteps, "1");
        RunExportVstCommand(Module());
    };
    exportOnce({});
    EXPECT_EQ(FormTitles(), (std::vector<CString>{"Create VST/VSTi", ResourceString(7512)}));
    EXPECT_TRUE(fs::exists(Target("Driver Plug (64).so"))) << "the warning does not stop the export";
    EXPECT_EQ(GetPreferences().m_hideDllWarning, 0);

    exportOnce({{Id(kDontShowBox), "", true}});
    EXPECT_EQ(FormTitles().size(), 2u);
    // Only this driver's bit is stored, so warnings for other drivers would still appear.
    EXPECT_EQ(GetPreferences().m_hideDllWarning, std::int32_t(kDriverDllPhidgets));

    // The script for the warning stays unused this time, because its bit is already set and only
    // the export form opens.
    exportOnce({});
    EXPECT_EQ(FormTitles(), std::vector<CString>{"Create VST/VSTi"}) << "switched off";
}

TEST_F(DriverWarning, TheLinkOpensTheLibrarysPageOrShowsHowToGetIt) {
    StubPrograms stubs;
    // A stub takes the place of the program that opens links, so the address is recorded and no
    // browser starts.
    stubs.Add("xdg-open");
    // A step that names the link field with an empty value stands for a click on it; the button
    // then closes the dialog.
    service.ScriptForm({{Id(kLink), ""}}, "1");
    CDLLWarningDlg web(7507, nullptr);
    EXPECT_EQ(web.DoModal(), IDOK);
    EXPECT_EQ(stubs.ArgumentsOf("xdg-open"), std::vector<std::string>{"https://packages.debian.org/stable/libsdl2-2.0-0"});
    EXPECT_TRUE(web.GetLink().m_visited);

    service.ScriptForm({{Id(kLink), ""}}, "2");
    CDLLWarningDlg note(7505, nullptr);
    EXPECT_EQ(note.DoModal(), IDCANCEL);
    // This warning's link brings up a message box with instructions instead of a page. The dialog
    // stays open after it and is then closed by Cancel.
    ASSERT_EQ(messages.MessageBoxes().size(), 1u);
    EXPECT_EQ(messages.MessageBoxes()[0].text, ResourceString(7525));
}

}  // namespace

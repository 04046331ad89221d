/*
 * Drives the colour, file, folder and message box components against a scripted dialog service, so
 * no real dialog opens. A trigger on input 0 makes a component pull its inputs and hand the
 * service a request, which the tests compare with what the inputs should have produced. The
 * scripted answer then comes back as triggers on the outputs, recorded in order, and for the
 * choosers as a state change kept by a fake schematic window. The service is shared by the whole
 * process, so it is reset between tests and between table cases.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "components/frontpanel/CInstColorDialog.h"
#include "components/frontpanel/CInstFileDialog.h"
#include "components/frontpanel/CInstFolderDialog.h"
#include "components/frontpanel/CInstMsgBox.h"
#include "components/frontpanel/ChooserDialogs.h"
#include "components/frontpanel/DialogStateData.h"
#include "core/SynthSessionState.h"
#include "core/SynthWindowLink.h"
#include "platform/FileUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/win32/MessageSink.h"
#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"
#include "support/SynthDoubles.h"
#include "window/HeadlessDialogService.h"

namespace {

constexpr ConnectorTypeId kString = 1, kInt = 3, kTrigger = 9, kColour = 13;

// Answers with a pointer to its own member, so the colour can be changed after linking and stays
// valid while the component lives.
class ColourSource : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    const Gdiplus::ARGB* R2L_GetColor(TriggerId, WORD) override { return &colour; }
    Gdiplus::ARGB colour = 0;
};

// Every trigger leaving the component's outputs, in the order they left: (output, id).
struct Sent {
    int output;
    TriggerId id;
    bool operator==(const Sent&) const = default;
};

class DialogComponents : public GenericComponentTest {
protected:
    void SetUp() override {
        GetHeadlessDialogService().Reset();
        synth.Window().SetSchematicWindow(&window);
        // The folder of this path, /data/songs, is the base for the relative folders in the tests
        // below.
        synth.Session().SetSchematicPath("/data/songs/tune.hom");
    }
    // The window is a member of the fixture, so the synth has to let go of it first. The fake
    // window keeps the old states as plain pointers and nobody else frees them, so they are
    // deleted here.
    void TearDown() override {
        synth.Window().SetSchematicWindow(nullptr);
        for (const auto& change : window.stateChanges) delete change.before;
        GetHeadlessDialogService().Reset();
    }
    HeadlessDialogService& dialogs() { return GetHeadlessDialogService(); }

    // Makes a component and puts a sink of the matching type on each of its outputs. The sinks
    // write to the one list sent, so the order holds across outputs and also across several
    // components.
    template <typename Component>
    Component* MakeRecorded(int typeId) {
        auto* component = Make<Component>(typeId);
        for (std::size_t i = 0; i < component->GetOutputCount(); ++i) {
            ScriptedComponent* sink = Sink(*component, int(i), OutputOf(*component, int(i)).GetType());
            // The index is captured by value, since the loop has moved on by the time the sink is
            // triggered.
            sink->onTrigger = [this, i](TriggerId id, WORD) { sent.push_back({int(i), id}); };
        }
        return component;
    }
    ScriptedComponent* Text(CInst& component, int input, const char* text) {
        ScriptedComponent* source = Source(component, input, kString);
        source->stringValue = text;
        return source;
    }
    ScriptedComponent* Number(CInst& component, int input, std::int32_t value) {
        ScriptedComponent* source = Source(component, input, kInt);
        source->intValue = value;
        return source;
    }
    // An id of 0 stands for a fresh one. Tests that compare ids take one beforehand and pass it
    // in, because the trigger leaving the component must carry the same id.
    static void Open(CInst& component, TriggerId id = 0) { component.L2R_TriggerId(id ? id : component.NextTriggerId(), 0); }
    std::vector<int> SentOutputs() const {
        std::vector<int> outputs;
        for (const Sent& s : sent) outputs.push_back(s.output);
        return outputs;
    }

    FakeSchematicWindow window;
    std::vector<Sent> sent;
};

// A normalised filter is a row of name and pattern pairs, each part closed by a bar. A leading
// part that is itself a pattern serves as its own name, so ".wav" becomes "*.wav|*.wav|", and a
// pattern without a lead gets "*.". A name left without a pattern at the end is dropped, while a
// blank pattern in the middle empties the whole filter.
TEST(FileDialogFilter, NormalisedFilterAndDefaultExtension) {
    const struct {
        const char* text;
        const char* filter;
        const char* extension;
    } cases[] = {
        {".wav", "*.wav|*.wav|", "wav"},
        {"Sounds|wav", "Sounds|*.wav|", "wav"},
        {"Sounds|.wav|Any|*.*|", "Sounds|*.wav|Any|*.*|", "wav"},
        {"Wave|*.wav;*.aif", "Wave|*.wav;*.aif|", "wav"},
        {"  *.aif  | Text | txt ", "*.aif|*.aif|Text|*.txt|", "aif"},
        {"All|*.*|Wave|*.wav", "All|*.*|Wave|*.wav|", "wav"},
        {"wav", "", ""},
        {"   ", "", ""},
        {"Sounds|*.wav|Broken", "Sounds|*.wav|", "wav"},
        {"Sounds| |Wave|*.wav", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const CString filter = NormaliseFileFilter(c.text);
        EXPECT_EQ(filter, c.filter) << c.text;
        // The extension comes from the first pattern that names one: *.* is passed over, and of
        // "*.wav;*.aif" the first is taken.
        EXPECT_EQ(DefaultExtensionOfFilter(filter), c.extension) << c.text;
    }
    // Any leading run of dots, stars, question marks and bars is cut off, whatever their order.
    for (const char* lead : {"mp3", ".mp3", "*.mp3", "|?*.mp3"}) EXPECT_EQ(TrimExtensionLead(lead), "mp3") << lead;
}

// The filter, title, file name and extension the save chooser gets from the inputs.
TEST_F(DialogComponents, FileDialogHandsTheChooserItsNormalisedInputs) {
    // A linked extension wins over the filter's and loses its dot, but an empty one counts as not
    // given, so the filter's wav is used. The name is "filename." plus the extension, which leaves
    // a bare dot when neither input supplies one.
    const struct {
        const char* filter;
        const char* extension;  // null: unlinked
        const char* wantFilter;
        const char* wantName;
        const char* wantExtension;
    } cases[] = {
        {"wav", nullptr, "All files (*.*)|*.*|", "filename.", ""},
        {"Wave|*.wav;*.aif", nullptr, "Wave|*.wav;*.aif|", "filename.wav", "wav"},
        {".wav", ".mp3", "*.wav|*.wav|", "filename.mp3", "mp3"},
        {"Sounds|wav", "", "Sounds|*.wav|", "filename.wav", "wav"},
    };
    for (const auto& c : cases) {
        dialogs().Reset();
        auto* file = Make<CInstFileDialog>(103);
        Text(*file, 1, c.filter);
        // A 0 on input 2 asks for the save chooser; with the input unlinked the component opens a
        // file, as the next test shows.
        Number(*file, 2, 0);
        if (c.extension) Text(*file, 6, c.extension);
        Open(*file);
        ASSERT_EQ(dialogs().GetRequests().size(), 1u) << c.filter;
        const auto& request = dialogs().GetRequests()[0];
        EXPECT_EQ(request.kind, DialogKind::SaveFile);
        EXPECT_EQ(request.title, "Choose File");
        EXPECT_EQ(request.text, c.wantFilter) << c.filter;
        EXPECT_EQ(request.initial, CString(c.wantName) + "|" + c.wantExtension) << c.filter;
    }
}

TEST_F(DialogComponents, FileDialogOpensByDefaultWithTitleNameAndFolder) {
    auto* file = Make<CInstFileDialog>(103);
    Text(*file, 3, "Pick a sample");
    Text(*file, 4, "samples/drums");
    Text(*file, 5, "kick.wav");
    Open(*file);
    ASSERT_EQ(dialogs().GetRequests().size(), 1u);
    const auto& request = dialogs().GetRequests()[0];
    EXPECT_EQ(request.kind, DialogKind::OpenFile);
    EXPECT_EQ(request.title, "Pick a sample");
    EXPECT_EQ(request.text, "All files (*.*)|*.*|");
    // The separators are made uniform before comparing, so the result does not depend on which
    // kind the path code writes.
    CString initial = request.initial;
    initial.Replace('\\', '/');
    EXPECT_EQ(initial, "/data/songs/samples/drums/kick.wav");
}

TEST_F(DialogComponents, ChooserFoldersResolveAgainstTheSchematicFolder) {
    // The resolved folder ends in a slash. "../other/" climbs from /data/songs to /data/other/,
    // and an empty linked text gives the schematic's folder, whereas an unlinked input gives no
    // folder at all.
    const struct {
        const char* text;  // null: unlinked
        const char* folder;
    } cases[] = {
        // A bare name is a folder at the root: with no folder typed the text is not relative.
        {"sub", "/sub/"},
        {"./sub", "/data/songs/sub/"},
        {"../other/", "/data/other/"},
        {"/abs/place", "/abs/place/"},
        {"", "/data/songs/"},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        dialogs().Reset();
        auto* folder = Make<CInstFolderDialog>(1193);
        if (c.text) Text(*folder, 2, c.text);
        Open(*folder);
        ASSERT_EQ(dialogs().GetRequests().size(), 1u);
        EXPECT_EQ(dialogs().GetRequests()[0].title, "Choose Folder");
        CString initial = dialogs().GetRequests()[0].initial;
        initial.Replace('\\', '/');
        EXPECT_EQ(initial, c.folder) << (c.text ? c.text : "unlinked");
    }
}

// OK applies the choice as one undoable change, then output 1 follows output 0; Cancel sends
// output 2 and changes nothing; both repaint the window.
TEST_F(DialogComponents, ChoosersApplyOkAsOneUndoableChangeAndCancelChangesNothing) {
    auto* file = MakeRecorded<CInstFileDialog>(103);
    auto* folder = MakeRecorded<CInstFolderDialog>(1193);
    // One answer is scripted for each chooser. When they are used up the service answers Cancel,
    // which the second pair of openings relies on.
    dialogs().ScriptOpenFiles({"/data/a.wav"});
    dialogs().ScriptFolder("/data/kits");
    Open(*file);
    Open(*folder);
    EXPECT_EQ(file->GetPath(), "/data/a.wav");
    EXPECT_EQ(folder->GetFolder(), "/data/kits");
    EXPECT_EQ(file->R2L_GetString(1, 0), "/data/a.wav");
    EXPECT_EQ(SentOutputs(), (std::vector<int>{0, 1, 0, 1}));
    ASSERT_EQ(window.stateChanges.size(), 2u);
    EXPECT_EQ(window.stateChanges[0].component, file);
    // The recorded state is the one from before the choice, hence the empty path although the
    // component already holds the new one.
    EXPECT_EQ(dynamic_cast<CFileDialogStateData*>(window.stateChanges[0].before)->text, "");
    EXPECT_NE(dynamic_cast<CFolderDialogStateData*>(window.stateChanges[1].before), nullptr);
    EXPECT_EQ(window.redraws, 2);

    sent.clear();
    Open(*file);
    Open(*folder);
    EXPECT_EQ(SentOutputs(), (std::vector<int>{2, 2}));
    EXPECT_EQ(file->GetPath(), "/data/a.wav");
    EXPECT_EQ(folder->GetFolder(), "/data/kits");
    EXPECT_EQ(window.stateChanges.size(), 2u);
    EXPECT_EQ(window.redraws, 4);

    // Undo puts the old state back through SetStateData, which sends output 0.
    sent.clear();
    // The state is only read here: the pointer stays in stateChanges and is deleted in TearDown.
    file->SetStateData(window.stateChanges[0].before);
    EXPECT_EQ(file->GetPath(), "");
    EXPECT_EQ(SentOutputs(), (std::vector<int>{0}));
}

TEST_F(DialogComponents, WithoutASchematicWindowAChoiceIsAppliedWithoutUndo) {
    synth.Window().SetSchematicWindow(nullptr);
    auto* file = MakeRecorded<CInstFileDialog>(103);
    dialogs().ScriptOpenFiles({"/data/b.wav"});
    Open(*file);
    EXPECT_EQ(file->GetPath(), "/data/b.wav");
    EXPECT_EQ(SentOutputs(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(window.stateChanges.empty());
}

TEST_F(DialogComponents, ColourDialogAnswersWithTheAlphaInputAndKeepsItsColourInTheRecord) {
    auto* colour = MakeRecorded<CInstColorDialog>(171);
    auto* initial = static_cast<ColourSource*>(
        root()->GetContents().AddComponent(std::make_unique<ColourSource>(&synth, root())));
    initial->AddOutput(kColour);
    initial->colour = 0x80102030;
    ConnectAndNotify(*root(), initial->Out(0), InputOf(*colour, 2));
    // Before a choice the component answers opaque black. The linked colour on input 2 is just
    // where the dialog starts, not a value that is passed through.
    EXPECT_EQ(*colour->R2L_GetColor(1, 0), 0xFF000000u);

    dialogs().ScriptColour(0xFF405060);
    Open(*colour);
    ASSERT_EQ(dialogs().GetRequests().size(), 1u);
    EXPECT_EQ(dialogs().GetRequests()[0].initial, "FF102030") << "alpha dropped";
    EXPECT_EQ(colour->GetChosenColour(), RGB(0x40, 0x50, 0x60));
    EXPECT_EQ(SentOutputs(), (std::vector<int>{0, 1}));
    EXPECT_EQ(window.stateChanges.size(), 1u);
    EXPECT_EQ(window.redraws, 1);
    EXPECT_EQ(*colour->R2L_GetColor(1, 0), 0xFF405060u);
    // Only the low byte of the alpha input is used: 300 is 0x12C, which leaves 0x2C. The chosen
    // red, green and blue stay as they were.
    Number(*colour, 1, 300);
    EXPECT_EQ(*colour->R2L_GetColor(1, 0), 0x2C405060u);

    // Red, green, blue.
    const std::vector<BYTE> record = qm::test::StoreToBytes([&](CArchive& ar) { colour->SaveData(ar); });
    EXPECT_EQ(record, (std::vector<BYTE>{0x40, 0x50, 0x60}));
    auto* loaded = Make<CInstColorDialog>(171);
    qm::test::LoadFromBytes(record, [&](CArchive& ar) { loaded->LoadData(ar, 0); });
    EXPECT_EQ(loaded->GetChosenColour(), RGB(0x40, 0x50, 0x60));

    // Cancel: output 2 with the opening id, no repaint.
    sent.clear();
    // The id is taken before opening, so the trigger on output 2 can be compared with it.
    const TriggerId opening = colour->NextTriggerId();
    Open(*colour, opening);
    EXPECT_EQ(sent, (std::vector<Sent>{{2, opening}}));
    EXPECT_EQ(window.redraws, 1);
    EXPECT_EQ(colour->GetChosenColour(), RGB(0x40, 0x50, 0x60));
}

TEST_F(DialogComponents, ConnectingAWireOpensNoDialog) {
    // Linking the trigger input, unlinking it and linking input 1 may each notify the component,
    // and none of them may be mistaken for a request to open.
    for (int type : {171, 103, 1193, 18}) {
        CInst* component = Make(type);
        ScriptedComponent* trigger = Source(*component, 0, kTrigger);
        Unlink(lastLink);
        (void)trigger;
        Source(*component, 1, type == 171 ? kInt : kString);
    }
    EXPECT_TRUE(dialogs().GetRequests().empty());
}

TEST_F(DialogComponents, MessageBoxFlagsAndAnswers) {
    // Buttons 1 and 2 choose OK/Cancel and Yes/No, and other values such as 7 fall back to a plain
    // OK. Icons 1 to 4 add their flag, while 0 and 5 add none. OK and Yes count as confirmed.
    const struct {
        int buttons, icon;
        UINT flags;
        int answer;
        bool confirmed;
    } cases[] = {
        {1, 1, MB_OKCANCEL | MB_ICONINFORMATION, IDOK, true},
        {1, 0, MB_OKCANCEL, IDCANCEL, false},
        {2, 2, MB_YESNO | MB_ICONQUESTION, IDYES, true},
        {2, 3, MB_YESNO | MB_ICONWARNING, IDNO, false},
        {0, 4, MB_OK | MB_ICONERROR, IDOK, true},
        {7, 5, MB_OK, IDOK, true},
    };
    for (const auto& c : cases) {
        dialogs().Reset();
        sent.clear();
        auto* box = MakeRecorded<CInstMsgBox>(18);
        Text(*box, 1, "Save the take?");
        Number(*box, 3, c.icon);
        Number(*box, 4, c.buttons);
        dialogs().ScriptMessageBox(c.answer);
        const TriggerId opening = box->NextTriggerId();
        Open(*box, opening);
        ASSERT_EQ(dialogs().GetRequests().size(), 1u);
        const auto& request = dialogs().GetRequests()[0];
        EXPECT_EQ(request.type, c.flags) << c.buttons << "/" << c.icon;
        EXPECT_EQ(request.text, "Save the take?");
        EXPECT_EQ(request.title, GetProductName()) << "an empty unlinked caption";
        EXPECT_EQ(box->R2L_GetBoolean(1, 0), c.confirmed);
        // Output 0 sends once with the opening id for a refusal as well as for a consent; the
        // boolean on it tells them apart.
        EXPECT_EQ(sent, (std::vector<Sent>{{0, opening}}));
    }
}

TEST_F(DialogComponents, MessageBoxCaptionAndNoWindow) {
    auto* box = MakeRecorded<CInstMsgBox>(18);
    EXPECT_TRUE(box->R2L_GetBoolean(1, 0)) << "initially OK";
    // Linking matters here, not the text: an unlinked caption is replaced by the product name, a
    // linked empty one is kept.
    Text(*box, 2, "");
    Open(*box);
    ASSERT_EQ(dialogs().GetRequests().size(), 1u);
    EXPECT_EQ(dialogs().GetRequests()[0].title, "") << "a linked empty caption stays empty";

    synth.Window().SetSchematicWindow(nullptr);
    // Without a window the request count stays at 1 and the answer reads as not confirmed, yet
    // output 0 still sends, so whatever follows it in the chain goes on.
    Open(*box);
    EXPECT_EQ(dialogs().GetRequests().size(), 1u) << "no window, no box";
    EXPECT_FALSE(box->R2L_GetBoolean(1, 0));
    EXPECT_EQ(SentOutputs(), (std::vector<int>{0, 0}));
}

}  // namespace

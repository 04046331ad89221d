/*
 * Checks that boxes and debug output raised through the Win32-style calls reach whichever sink is
 * installed, and that a box's answer follows from its type flags unless the sink is told
 * otherwise. The capturing tests create a CapturingMessageSink, which installs itself for its
 * lifetime, make the calls and then read back what was recorded. The installed sink is shared by
 * all threads, so a test that swaps it with SetMessageSink puts the previous one back before it
 * ends. The last test does this swapping while four threads keep reporting.
 */
#include "platform/win32/MessageSink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "support/CapturingMessageSink.h"

namespace {

struct DefaultAnswerCase {
    UINT type;
    int answer;
};

TEST(MessageSink, DefaultAnswerIsTheDefaultButtonOfTheSet) {
    const DefaultAnswerCase cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_DEFBUTTON2, IDOK},  // fewer buttons than the default names: the first
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON3, IDOK},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_YESNOCANCEL, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNO | MB_DEFBUTTON3, IDYES},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_CANCELTRYCONTINUE, IDCANCEL},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON2, IDTRYAGAIN},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
        // Icons and modality do not change the answer.
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_TOPMOST | MB_SETFOREGROUND, IDNO},
        {MB_OKCANCEL | MB_ICONERROR | MB_SYSTEMMODAL, IDOK},
        {MB_YESNOCANCEL | MB_ICONWARNING | MB_TASKMODAL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON2, IDCANCEL},
        // An unknown button set shows OK.
        {0x7 | MB_DEFBUTTON2, IDOK},
    };
    // Hex output lets a failing row be matched to its flags: MB_YESNO | MB_DEFBUTTON2 is printed
    // as 104.
    for (const DefaultAnswerCase& c : cases) EXPECT_EQ(DefaultMessageBoxAnswer(c.type), c.answer) << std::hex << c.type;
}

TEST(MessageSink, WindowsValuesOfFlags) {
    // Callers OR these flags into one number, so each group has to stay in its own bits: icons in
    // 0xF0, the default button in 0xF00, modality in 0x3000.
    EXPECT_EQ(MB_ICONERROR, MB_ICONHAND);
    EXPECT_EQ(MB_ICONWARNING, 0x30u);
    EXPECT_EQ(MB_ICONINFORMATION, 0x40u);
    EXPECT_EQ(MB_DEFBUTTON3, 0x200u);
    EXPECT_EQ(MB_TASKMODAL, 0x2000u);
    EXPECT_EQ(MB_TOPMOST, 0x40000u);
}

TEST(MessageSink, CapturesBoxesAndAnswersWithDefaultOrConfiguredAnswer) {
    CapturingMessageSink sink;
    EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Body", "Title", MB_OKCANCEL), IDOK);
    // From here the configured answer wins over the box's own default. The next box is
    // MB_OKCANCEL, which would otherwise give IDOK, so IDCANCEL can only come from this call.
    sink.SetAnswer(IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "Again", nullptr, MB_OKCANCEL), IDCANCEL);
    sink.UseDefaultAnswer();
    EXPECT_EQ(AfxMessageBox("Done"), IDOK);

    const auto boxes = sink.MessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "Save changes?");
    // AfxMessageBox takes no caption, so its boxes are recorded under a fixed title.
    EXPECT_EQ(boxes[0].caption, "Quillmere");
    EXPECT_EQ(boxes[0].type, MB_YESNOCANCEL | MB_DEFBUTTON2);
    EXPECT_EQ(boxes[1].caption, "Title");
    EXPECT_EQ(boxes[2].caption, "Error");  // a box without a caption is titled "Error"
    // The last call passed no type at all, which counts as MB_OK.
    EXPECT_EQ(boxes[3].type, MB_OK);
    EXPECT_TRUE(sink.DebugOutputs().empty());
}

TEST(MessageSink, CapturesDebugOutputPiecesInOrder) {
    CapturingMessageSink sink;
    OutputDebugString("ASM Code Error near: ");
    OutputDebugStringA("mov eax,\r\n");
    // A null string is dropped and not recorded as an empty piece, which is why only two outputs
    // are expected below.
    OutputDebugString(nullptr);
    const auto outputs = sink.DebugOutputs();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[1], "mov eax,\r\n");
    // DebugText joins the pieces with nothing between them, so a line reported in several calls
    // reads as one.
    EXPECT_EQ(sink.DebugText(), "ASM Code Error near: mov eax,\r\n");
    EXPECT_TRUE(sink.MessageBoxes().empty());
}

TEST(MessageSink, NestedSinksRestoreThePreviousOne) {
    CapturingMessageSink outer;
    {
        // Takes over from outer while it lives; its destructor must reinstall outer, or the next
        // box would miss it.
        CapturingMessageSink inner;
        AfxMessageBox("inner");
        EXPECT_EQ(inner.MessageBoxes().size(), 1u);
    }
    AfxMessageBox("outer");
    // Exactly one box also shows that "inner" was not passed on to the outer sink.
    ASSERT_EQ(outer.MessageBoxes().size(), 1u);
    EXPECT_EQ(outer.MessageBoxes()[0].text, "outer");
}

TEST(MessageSink, SetMessageSinkReturnsPreviousAndNullMeansDefault) {
    CapturingMessageSink capturing;
    IMessageSink* previous = SetMessageSink(nullptr);
    EXPECT_EQ(previous, &capturing);
    // The default sink is reported as null, never as a pointer to an object. The same call
    // reinstalls the capturing sink while it is still alive.
    EXPECT_EQ(SetMessageSink(previous), nullptr);
}

TEST(MessageSink, DefaultSinkWritesUtf8ToStderrAndAnswersDefault) {
    IMessageSink* previous = SetMessageSink(nullptr);
    testing::internal::CaptureStderr();
    // The input bytes are Windows-1252. 0xE9 (e acute) must come out as C3 A9 and 0x80 (the euro
    // sign) as E2 82 AC, so copying the bytes through unchanged would fail the checks below.
    const int answer = MessageBox(nullptr, "Caf\xE9 \x80 5", "Na\xEFve", MB_YESNO | MB_DEFBUTTON2);
    OutputDebugString("\x93quoted\x94\n");
    const std::string written = testing::internal::GetCapturedStderr();
    SetMessageSink(previous);

    EXPECT_EQ(answer, IDNO);
    EXPECT_NE(written.find("Caf\xC3\xA9 \xE2\x82\xAC 5"), std::string::npos) << written;
    EXPECT_NE(written.find("Na\xC3\xAFve"), std::string::npos) << written;
    EXPECT_NE(written.find("\xE2\x80\x9Cquoted\xE2\x80\x9D\n"), std::string::npos) << written;
}

// Sinks come and go while other threads report. Once SetMessageSink has replaced a sink, no call
// is still running in it, so its count is final then: every report lands in exactly one sink.
class CountingSink : public IMessageSink {
public:
    int OnMessageBox(const CString&, const CString&, UINT) override {
        ++count;
        return IDOK;
    }
    void OnDebugOutput(const CString&) override { ++count; }
    // Atomic so that a late call, the very failure the test looks for, would show as a changed
    // count and not be a data race.
    std::atomic<int> count{0};
};

TEST(MessageSink, ReplacingSinksWhileOtherThreadsReportLosesNothing) {
    constexpr int kThreads = 4;
    constexpr int kReportsPerThread = 5000;
    CapturingMessageSink outer;
    // Each reporter counts this down when it has finished, which ends the swapping loop below.
    std::atomic<int> running{kThreads};

    std::vector<std::thread> reporters;
    for (int t = 0; t < kThreads; ++t)
        reporters.emplace_back([&] {
            for (int i = 0; i < kReportsPerThread; ++i) {
                if (i % 2)
                    OutputDebugString("x");
                else
                    AfxMessageBox("y");
            }
            --running;
        });
    int countedByInner = 0;
    while (running.load() > 0) {
        // A fresh sink each round, freed at the end of it: a call still running inside would then
        // touch freed memory.
        auto inner = std::make_unique<CountingSink>();
        IMessageSink* previous = SetMessageSink(inner.get());
        std::this_thread::yield();
        SetMessageSink(previous);
        // Read only after SetMessageSink has returned. The yield that follows gives a straggling
        // call the chance to raise the count before it is compared again.
        const int settled = inner->count.load();
        std::this_thread::yield();
        EXPECT_EQ(inner->count.load(), settled);
        countedByInner += settled;
    }
    // The outer sink may still be receiving reports until every reporter has ended, so its lists
    // are counted only after the joins.
    for (std::thread& reporter : reporters) reporter.join();

    const int countedByOuter = static_cast<int>(outer.MessageBoxes().size() + outer.DebugOutputs().size());
    // 4 threads with 5000 reports each make 20000. A lower sum means a report was lost during a
    // swap, a higher one that it reached two sinks.
    EXPECT_EQ(countedByOuter + countedByInner, kThreads * kReportsPerThread);
}

}  // namespace

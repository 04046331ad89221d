// One typed character in a multi-line edit control of 1,000 and 10,000 lines, the caret in the
// middle line: the control's own work (insert, scroll to the caret, EN_CHANGE to the parent) and,
// separately, the keystroke with the paint of the visible lines that follows it. Baseline: the
// same character inserted at the same place of a plain std::string holding the same text.
#include <benchmark/benchmark.h>

#include <string>

#include "support/MessagePump.h"
#include "window/CEdit.h"
#include "window/HeadlessScreen.h"

namespace {

std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line of text number " + std::to_string(i) + "\r\n";
    return text;
}

// A focused multi-line control on the headless screen with the text, the caret in its middle line.
struct EditRig {
    explicit EditRig(int lines) : text(Lines(lines)) {
        HeadlessScreen& screen = GetHeadlessScreen();
        screen.Reset();
        screen.SetScreenSize(400, 300);
        host = screen.AddHostWindow(RECT{0, 0, 400, 300});
        parent.CreateEx(0, nullptr, "parent", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, host);
        edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, RECT{10, 10, 310, 210}, &parent, 1);
        edit.SetFocus();
        Reset();
    }
    ~EditRig() {
        edit.DestroyWindow();
        parent.DestroyWindow();
        DiscardPendingMessages();
        GetHeadlessScreen().Reset();
    }
    void Reset() {
        edit.SetWindowText(text.c_str());
        const int middle = int(text.size() / 2);
        edit.SetSel(middle, middle);
        PumpPendingMessages();
    }

    std::string text;
    HWND host = nullptr;
    CWnd parent;
    CEdit edit;
};

constexpr int kResetEvery = 4096;

void BM_EditControlKeystroke(benchmark::State& state) {
    EditRig rig(int(state.range(0)));
    int typed = 0;
    for (auto _ : state) {
        rig.edit.SendMessage(WM_CHAR, 'a', 1);
        if (++typed == kResetEvery) {
            state.PauseTiming();
            rig.Reset();
            DiscardPendingMessages();
            typed = 0;
            state.ResumeTiming();
        }
    }
    DiscardPendingMessages();
}

void BM_EditControlKeystrokeAndPaint(benchmark::State& state) {
    EditRig rig(int(state.range(0)));
    int typed = 0;
    for (auto _ : state) {
        rig.edit.SendMessage(WM_CHAR, 'a', 1);
        PumpPendingMessages();
        if (++typed == kResetEvery) {
            state.PauseTiming();
            rig.Reset();
            typed = 0;
            state.ResumeTiming();
        }
    }
}

void BM_StdStringInsertCharacter(benchmark::State& state) {
    const std::string text = Lines(int(state.range(0)));
    std::string edited = text;
    std::size_t caret = text.size() / 2;
    int typed = 0;
    for (auto _ : state) {
        edited.insert(caret++, 1, 'a');
        benchmark::DoNotOptimize(edited.data());
        if (++typed == kResetEvery) {
            state.PauseTiming();
            edited = text;
            caret = text.size() / 2;
            typed = 0;
            state.ResumeTiming();
        }
    }
}

BENCHMARK(BM_EditControlKeystroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditControlKeystrokeAndPaint)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdStringInsertCharacter)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

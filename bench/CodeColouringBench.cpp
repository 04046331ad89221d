// The colouring pipeline of a keystroke: a code text's flat spans (as a formatter leaves them,
// three spans a line: a keyword, a name and a number) cut into the
// editor's line lists, at 10,000 and 100,000 lines; baseline: the same text only scanned for its
// line ends into a vector of line starts. And the whole keystroke in a code editor: the character
// typed, the owner's snapshot, the code component's parser with a fake formatter (the same three
// spans a line, found in one scan), the split.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "codeedit/CMultiLineEditor.h"
#include "codeedit/IEmbeddedEditor.h"
#include "core/CModuleContents.h"
#include "platform/texteditor/ColourSpan.h"
#include "stream/CCodeParser.h"
#include "stream/CInstStreamCode.h"
#include "support/StreamSection.h"

namespace {

struct ColouredText {
    explicit ColouredText(int lines) {
        for (int i = 0; i < lines; ++i) {
            text += (i ? "\r\n" : "");
            const int line = int(text.size());
            text += "stream s" + std::to_string(i) + " = in * 0.5;";
            flat.Add(ColourSpan(line, line + 5, RGB(0, 0, 255)));
            flat.Add(ColourSpan(line + 7, line + 7 + int(std::to_string(i).size()), RGB(128, 0, 0)));
            flat.Add(ColourSpan(int(text.size()) - 4, int(text.size()) - 2, RGB(0, 128, 0)));
        }
    }
    std::string text;
    ColourSpanList flat;
};

void BM_SplitColourSpans(benchmark::State& state) {
    const ColouredText coloured(int(state.range(0)));
    for (auto _ : state) {
        std::vector<ColourSpanList> lines = SplitColourSpans(coloured.text, coloured.flat);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(coloured.text.size()));
}
BENCHMARK(BM_SplitColourSpans)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LineStartsOnly(benchmark::State& state) {
    const ColouredText coloured(int(state.range(0)));
    for (auto _ : state) {
        std::vector<int> starts{0};
        for (std::size_t at = coloured.text.find('\n'); at != std::string::npos; at = coloured.text.find('\n', at + 1))
            starts.push_back(int(at + 1));
        benchmark::DoNotOptimize(starts.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(coloured.text.size()));
}
BENCHMARK(BM_LineStartsOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The three spans of every line of the text, as the fake formatter of a keystroke finds them.
int ColourEveryLine(std::string text, ColourSpanList& spans) {
    std::size_t line = 0;
    while (line < text.size()) {
        std::size_t end = text.find("\r\n", line);
        if (end == std::string::npos) end = text.size();
        if (end - line > 12) {
            const int first = int(line), last = int(end);
            spans.Add(ColourSpan(first, first + 5, RGB(0, 0, 255)));
            spans.Add(ColourSpan(first + 7, first + 10, RGB(128, 0, 0)));
            spans.Add(ColourSpan(last - 4, last - 2, RGB(0, 128, 0)));
        }
        line = end + 2;
    }
    return -1;
}

// An owner as the code components are: each change is kept in its snapshot and reparsed.
struct KeystrokeOwner : IEmbeddedEditor {
    CMultiLineEditorParser* GetParser() override { return parser; }
    float GetFontSize() override { return 16; }
    void OnCodeChanged() override {
        editor->SaveState(snapshot);
        editor->Reparse();
    }
    int OnEditEnd(const CMultiLineStateData&, const CMultiLineStateData&) override { return 0; }
    CMultiLineEditorParser* parser = nullptr;
    CMultiLineEditor* editor = nullptr;
    CMultiLineStateData snapshot;
};

void BM_KeystrokeReparse(benchmark::State& state) {
    qm::test::StreamSection section;
    std::unique_ptr<CInst> made = CreateComponent(154, &section.synth, section.Root(), 40, 10);
    auto* code = static_cast<CInstStreamCode*>(section.Root()->GetContents().AddComponent(std::move(made)));
    auto* parser = static_cast<CCodeParser*>(code->GetParser());
    parser->SetFormatters(&ColourEveryLine, &ColourEveryLine);
    KeystrokeOwner owner;
    owner.parser = parser;
    CMultiLineEditor editor(&owner);
    owner.editor = &editor;
    CMultiLineStateData start;
    start.text = CString(std::string_view(ColouredText(int(state.range(0))).text));
    editor.RestoreState(start);
    editor.SetCursorPos(POINT{8, int(state.range(0)) / 2});
    for (auto _ : state) {
        // A character typed and taken back: two keystrokes, each a whole reparse.
        editor.TypeText("x");
        editor.Backspace();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 2);
}
BENCHMARK(BM_KeystrokeReparse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

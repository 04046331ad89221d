// The text editor kit. Painting: a windowless view of 60 visible lines (Liberation Mono, 16 px,
// code-like lines of about 40 characters with tabs, margin shown) scrolled to the middle of a
// 1,000-line and a 100,000-line buffer; baseline: the same 60 lines drawn with the drawing
// layer's DrawString, one call a line, on the same white area. Buffer: n lines inserted in one
// insert and deleted in one delete, and n lines typed one by one at the end, at 10,000 and
// 100,000 lines; baseline: the same lines pushed into a std::vector of std::string. Replace all:
// n occurrences on one line and n on n lines replaced and put back; baseline: the same
// replacements done on a std::string.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/texteditor/CCrystalEditView.h"
#include "platform/texteditor/CCrystalTextBuffer.h"
#include "platform/texteditor/CCrystalTextView.h"

namespace {

constexpr int kVisibleLines = 60;
constexpr int kFontHeight = 16;

std::string CodeLine(int i) { return "\tstream s" + std::to_string(i) + " = in * 0.5 + fb[" + std::to_string(i % 7) + "];"; }

std::string CodeText(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += (i ? "\r\n" : "") + CodeLine(i);
    return text;
}

void BM_TextViewPaint60Lines(benchmark::State& state) {
    const int lines = int(state.range(0));
    CCrystalTextBuffer buffer;
    int endLine = 0, endChar = 0;
    buffer.InsertText(nullptr, 0, 0, CodeText(lines), endLine, endChar);
    CCrystalTextView view;
    view.AttachToBuffer(&buffer);
    view.SetFont("Courier New", kFontHeight);
    const int height = kVisibleLines * view.GetLineHeight();
    Gdiplus::Bitmap bitmap(640, height);
    Gdiplus::Graphics graphics(&bitmap);
    CDC dc(graphics);
    const RECT client{0, 0, 640, height};
    view.SetPaintRect(&client);
    view.ScrollToLine(lines / 2);
    for (auto _ : state) {
        view.Paint(dc, client);
        graphics.Flush();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_TextViewPaint60Lines)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_DrawStringPer60Lines(benchmark::State& state) {
    Gdiplus::Font font(u"Courier New", kFontHeight, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    std::u16string texts[kVisibleLines];
    for (int i = 0; i < kVisibleLines; ++i) texts[i] = qm::Cp1252ToUtf16(CodeLine(500 + i));
    const int h = int(font.GetHeight(96.0f) + 0.5f);
    Gdiplus::Bitmap bitmap(640, kVisibleLines * h);
    Gdiplus::Graphics graphics(&bitmap);
    Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF)), black(Gdiplus::Color(0xFF000000));
    for (auto _ : state) {
        graphics.FillRectangle(&white, 0, 0, 640, kVisibleLines * h);
        for (int i = 0; i < kVisibleLines; ++i)
            graphics.DrawString(reinterpret_cast<const WCHAR*>(texts[i].c_str()), int(texts[i].size()), &font,
                                Gdiplus::PointF(54, Gdiplus::REAL(i * h)), &black);
        graphics.Flush();
    }
}
BENCHMARK(BM_DrawStringPer60Lines)->Unit(benchmark::kMicrosecond);

void BM_TextBufferInsertDeleteWhole(benchmark::State& state) {
    const std::string text = CodeText(int(state.range(0)));
    CCrystalTextBuffer buffer;
    for (auto _ : state) {
        int endLine = 0, endChar = 0;
        buffer.InsertText(nullptr, 0, 0, text, endLine, endChar);
        buffer.DeleteText(nullptr, 0, 0, endLine, endChar);
        benchmark::DoNotOptimize(buffer.GetLineCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextBufferInsertDeleteWhole)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_TextBufferTypeLinesAtTheEnd(benchmark::State& state) {
    const int lines = int(state.range(0));
    for (auto _ : state) {
        CCrystalTextBuffer buffer;
        int line = 0, column = 0;
        for (int i = 0; i < lines; ++i) {
            buffer.InsertText(nullptr, line, column, "\r\n", line, column, CE_ACTION_TYPING);
            buffer.InsertText(nullptr, line, column, "x = y;", line, column, CE_ACTION_TYPING);
        }
        benchmark::DoNotOptimize(buffer.GetLineCount());
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_TextBufferTypeLinesAtTheEnd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_VectorOfLinesBuild(benchmark::State& state) {
    const int lines = int(state.range(0));
    for (auto _ : state) {
        std::vector<std::string> text(1);
        for (int i = 0; i < lines; ++i) text.emplace_back("x = y;");
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_VectorOfLinesBuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// An editing view over its own buffer; range(1): the occurrences each on a line of their own.
struct ReplaceRig : CCrystalEditView {
    ReplaceRig(int count, bool ownLines) {
        std::string text;
        for (int i = 0; i < count; ++i) text += (ownLines && i ? "\r\na-" : "a-");
        int line = 0, column = 0;
        buffer.InsertText(nullptr, 0, 0, text, line, column);
        AttachToBuffer(&buffer);
    }
    CCrystalTextBuffer buffer;
};

void BM_ReplaceAll(benchmark::State& state) {
    ReplaceRig rig(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.ReplaceAll("-", "+=", true));
        benchmark::DoNotOptimize(rig.ReplaceAll("+=", "-", true));
        rig.buffer.ClearUndo();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_ReplaceAll)->Args({10000, 0})->Args({100000, 0})->Args({10000, 1})->Args({100000, 1})->Unit(benchmark::kMillisecond);

std::string ReplacedString(const std::string& text, const std::string& what, const std::string& with) {
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t copied = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        out.append(text, copied, at - copied).append(with);
        copied = at + what.size();
    }
    return out.append(text, copied);
}

void BM_StringReplaceAll(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < int(state.range(0)); ++i) text += "a-";
    for (auto _ : state) {
        text = ReplacedString(ReplacedString(text, "-", "+="), "+=", "-");
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_StringReplaceAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

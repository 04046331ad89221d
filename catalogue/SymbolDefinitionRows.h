#pragma once
// Symbol definitions as data: one row per component type, a list of steps that one loop runs
// through the builder operations of the symbol, then the row's flags and categories. The step
// makers below read like the definitions they encode.
#include <cstdint>
#include <initializer_list>
#include <span>

#include "catalogue/SymbolTable.h"

enum class SymbolStepKind : std::uint8_t {
    // Standard symbols: the start (Std32Start adds the "32" badge to the title), then labelled
    // rows and group labels; the layout runs when the row ends.
    StdStart,
    Std32Start,
    LabelledInput,
    LabelledOutput,
    InputGroupLabel,
    OutputGroupLabel,
    // Templates.
    EditArea,
    Source,
    Sink,
    Converter,
    PlainBar,
    LabelBar,
    Operator,
    // Single operations.
    Caption,
    Body,
    Area,
    Input,
    Output,
    FilledRect,
    FilledEllipse,
    FilledRoundRect,
    Line,
    Text,
    CaptionText,
};

struct SymbolStep {
    SymbolStepKind kind{};
    float rect[4]{};
    // Of an Input or Output.
    float y = 0;
    // Of a labelled input or output, counted from 1; the first row of a group label.
    int row = 0;
    int rowCount = 0;
    // Connector types in the order the operation takes them.
    int types[3]{};
    // String resources, 0 for none: caption; or label and name of a labelled row; or name; or the
    // text of a group label.
    std::uint32_t textIds[2]{};
    std::uint32_t colours[2]{};
    // Template width, text size, pen width, or the gap of a labelled input.
    float number = 0;
    // Literal caption, operator name, area name, text or group label text.
    const char* text = "";
};

struct SymbolRow {
    int id;
    std::uint32_t flags;
    std::initializer_list<std::uint32_t> categories;
    std::initializer_list<SymbolStep> steps;
};

// A row that starts with Std or Std32.
bool IsStandardRow(const SymbolRow& row);

// Creates the symbols of the rows in row order. A standard symbol is laid out on the surface after
// its flags and categories, and also when one of its steps throws.
void DefineSymbolsFromRows(SymbolTable& table, Gdiplus::Graphics* surface, std::span<const SymbolRow> rows);

namespace symbol_steps {

using K = SymbolStepKind;

constexpr SymbolStep Std(std::uint32_t captionId) { return {.kind = K::StdStart, .textIds = {captionId}}; }
constexpr SymbolStep Std32(std::uint32_t captionId) { return {.kind = K::Std32Start, .textIds = {captionId}}; }
// A single text names the connector; with two, the first is the body label and the second the name.
// A row with a gap is laid out at least twice its wider label plus the gap and 2 wide.
constexpr SymbolStep In(int row, int type, std::uint32_t labelId = 0, std::uint32_t nameId = 0, float gap = 0) {
    return {.kind = K::LabelledInput, .row = row, .types = {type}, .textIds = {labelId, nameId}, .number = gap};
}
constexpr SymbolStep Out(int row, int type, std::uint32_t labelId = 0, std::uint32_t nameId = 0) {
    return {.kind = K::LabelledOutput, .row = row, .types = {type}, .textIds = {labelId, nameId}};
}
// Over rows firstRow to firstRow + rowCount - 1; placed before the first pin of those rows. The
// text is a literal or a string resource.
constexpr SymbolStep InGroup(int firstRow, int rowCount, const char* text) {
    return {.kind = K::InputGroupLabel, .row = firstRow, .rowCount = rowCount, .text = text};
}
constexpr SymbolStep InGroup(int firstRow, int rowCount, std::uint32_t textId) {
    return {.kind = K::InputGroupLabel, .row = firstRow, .rowCount = rowCount, .textIds = {textId}};
}
constexpr SymbolStep OutGroup(int firstRow, int rowCount, const char* text) {
    return {.kind = K::OutputGroupLabel, .row = firstRow, .rowCount = rowCount, .text = text};
}
constexpr SymbolStep OutGroup(int firstRow, int rowCount, std::uint32_t textId) {
    return {.kind = K::OutputGroupLabel, .row = firstRow, .rowCount = rowCount, .textIds = {textId}};
}

constexpr SymbolStep EditArea(int in, int out, std::uint32_t colour, const char* caption, float width) {
    return {.kind = K::EditArea, .types = {in, out}, .colours = {colour}, .number = width, .text = caption};
}
constexpr SymbolStep Source(int type, const char* caption) {
    return {.kind = K::Source, .types = {type}, .text = caption};
}
constexpr SymbolStep Sink(int type, const char* caption) { return {.kind = K::Sink, .types = {type}, .text = caption}; }
constexpr SymbolStep Converter(int in, int out, const char* caption, float width) {
    return {.kind = K::Converter, .types = {in, out}, .number = width, .text = caption};
}
constexpr SymbolStep PlainBar(int in, int out, const char* caption) {
    return {.kind = K::PlainBar, .types = {in, out}, .text = caption};
}
constexpr SymbolStep LabelBar(int in, int out, const char* caption) {
    return {.kind = K::LabelBar, .types = {in, out}, .text = caption};
}
constexpr SymbolStep Operator(int in1, int in2, int out, std::uint32_t disc, std::uint32_t glyph, const char* name) {
    return {.kind = K::Operator, .types = {in1, in2, out}, .colours = {disc, glyph}, .text = name};
}

constexpr SymbolStep Caption(std::uint32_t id) { return {.kind = K::Caption, .textIds = {id}}; }
constexpr SymbolStep Caption(const char* text) { return {.kind = K::Caption, .text = text}; }
constexpr SymbolStep Body(float x, float y, float w, float h) { return {.kind = K::Body, .rect = {x, y, w, h}}; }
constexpr SymbolStep Area(float x, float y, float w, float h, const char* name) {
    return {.kind = K::Area, .rect = {x, y, w, h}, .text = name};
}
// Without body label; the name is a string resource.
constexpr SymbolStep InputAt(float y, int type, std::uint32_t nameId = 0) {
    return {.kind = K::Input, .y = y, .types = {type}, .textIds = {0, nameId}};
}
constexpr SymbolStep OutputAt(float y, int type, std::uint32_t nameId = 0) {
    return {.kind = K::Output, .y = y, .types = {type}, .textIds = {0, nameId}};
}
constexpr SymbolStep FilledRect(float x, float y, float w, float h, std::uint32_t colour) {
    return {.kind = K::FilledRect, .rect = {x, y, w, h}, .colours = {colour}};
}
constexpr SymbolStep FilledEllipse(float x, float y, float w, float h, std::uint32_t colour) {
    return {.kind = K::FilledEllipse, .rect = {x, y, w, h}, .colours = {colour}};
}
constexpr SymbolStep FilledRoundRect(float x, float y, float w, float h, std::uint32_t colour) {
    return {.kind = K::FilledRoundRect, .rect = {x, y, w, h}, .colours = {colour}};
}
constexpr SymbolStep Line(float x, float y, float dx, float dy, std::uint32_t colour, float pen) {
    return {.kind = K::Line, .rect = {x, y, dx, dy}, .colours = {colour}, .number = pen};
}
// Centred.
constexpr SymbolStep Text(float x, float y, float w, float h, const char* text, float size, std::uint32_t colour) {
    return {.kind = K::Text, .rect = {x, y, w, h}, .colours = {colour}, .number = size, .text = text};
}
// The symbol's caption as it stands when the step runs, centred.
constexpr SymbolStep CaptionText(float x, float y, float w, float h, float size, std::uint32_t colour) {
    return {.kind = K::CaptionText, .rect = {x, y, w, h}, .colours = {colour}, .number = size};
}

}  // namespace symbol_steps

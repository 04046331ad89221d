/*
 * Turns rows of symbol data into symbols. For each row a symbol is created in the table, its steps
 * are run in list order as builder calls, and then flags and categories are set. Which fields of a
 * step count depends on its kind, so the dispatch here and the step makers in the header must
 * agree on what each slot holds. Rows that begin with a standard start are also laid out, after
 * their steps, because the layout measures the labels the steps have added.
 */
#include "catalogue/SymbolDefinitionRows.h"

#include "catalogue/StdSymbolLayout.h"
#include "catalogue/SymbolTemplates.h"
#include "platform/StringUtils.h"

namespace {

// A resource id takes precedence over the literal text. A step with neither gives an empty string,
// as text defaults to "".
CString LiteralOrResource(const SymbolStep& step) {
    return step.textIds[0] != 0 ? ResourceString(step.textIds[0]) : CString(step.text);
}

// For a Line step the last two numbers are the run from start to end, not a size, and may be
// negative, as in Line(1.6f, 1.4f, 0.8f, -0.8f, ...).
Gdiplus::RectF Rect(const SymbolStep& step) {
    return Gdiplus::RectF(step.rect[0], step.rect[1], step.rect[2], step.rect[3]);
}

// A new step kind needs a case here: the switch has no default, so a kind without one would run
// without doing anything.
void RunStep(CPrimitiveSymbol& symbol, const SymbolStep& step) {
    using K = SymbolStepKind;
    switch (step.kind) {
    case K::StdStart:
    case K::Std32Start:
        // Both starts share one call and differ in the last argument, which is true for StdStart
        // and false for Std32Start.
        InitStdPrimitiveSymbol(symbol, SymbolCaption(UINT{step.textIds[0]}), step.kind == K::StdStart);
        break;
    case K::LabelledInput:
        // Label and name are passed on as resource ids, unlike the group labels below, which
        // receive finished text. The number is the gap, 0 unless the In maker was given one.
        symbol.AddLabelledInput(step.row, step.types[0], step.textIds[0], step.textIds[1], step.number);
        break;
    case K::LabelledOutput:
        symbol.AddLabelledOutput(step.row, step.types[0], step.textIds[0], step.textIds[1], step.number);
        break;
    case K::InputGroupLabel:
        // The group spans step.rowCount rows from step.row on, and its text may be a literal or a
        // resource.
        symbol.AddInputGroupLabel(step.row, step.rowCount, LiteralOrResource(step));
        break;
    case K::OutputGroupLabel:
        symbol.AddOutputGroupLabel(step.row, step.rowCount, LiteralOrResource(step));
        break;
    case K::EditArea:
        // types[0] is the input and types[1] the output; the number is the template's width.
        InitEditAreaSymbol(symbol, step.types[0], step.types[1], step.colours[0], step.text, step.number);
        break;
    case K::Source:
        InitSourceSymbol(symbol, step.types[0], step.text);
        break;
    case K::Sink:
        InitSinkSymbol(symbol, step.types[0], step.text);
        break;
    case K::Converter:
        InitConverterSymbol(symbol, step.types[0], step.types[1], step.text, step.number);
        break;
    case K::PlainBar:
        InitPlainBarSymbol(symbol, step.types[0], step.types[1], step.text);
        break;
    case K::LabelBar:
        InitLabelBarSymbol(symbol, step.types[0], step.types[1], step.text);
        break;
    case K::Operator:
        // The first two types are the inputs and the third the output; colours[0] is the disc and
        // colours[1] the glyph, as the Operator maker stores them.
        InitOperatorSymbol(symbol, step.types[0], step.types[1], step.types[2], step.colours[0], step.colours[1],
                           step.text);
        break;
    case K::Caption:
        symbol.SetCaption(LiteralOrResource(step));
        break;
    case K::Body:
        symbol.SetBodyRect(step.rect[0], step.rect[1], step.rect[2], step.rect[3]);
        break;
    case K::Area:
        symbol.SetArea(Rect(step), step.text);
        break;
    case K::Input:
        // The label is left empty and the name is read from slot 1, because InputAt and OutputAt
        // fill textIds as {0, nameId}.
        symbol.AddInput(step.y, step.types[0], CString(), ResourceString(step.textIds[1]));
        break;
    case K::Output:
        symbol.AddOutput(step.y, step.types[0], CString(), ResourceString(step.textIds[1]));
        break;
    case K::FilledRect:
        symbol.AddFilledRect(Rect(step), step.colours[0]);
        break;
    case K::FilledEllipse:
        symbol.AddFilledEllipse(Rect(step), step.colours[0]);
        break;
    case K::FilledRoundRect:
        symbol.AddFilledRoundRect(Rect(step), step.colours[0]);
        break;
    case K::Line:
        // The number is the pen width here, whereas the two text steps below use it as the text
        // size.
        symbol.AddLine(Rect(step), step.colours[0], step.number);
        break;
    case K::Text:
        symbol.AddText(Rect(step), step.text, step.number, step.colours[0], 1);
        break;
    case K::CaptionText:
        // Reads the caption at this moment, so a step that sets it has to stand earlier in the
        // row; a later Caption step does not reach text already added.
        symbol.AddText(Rect(step), symbol.m_caption, step.number, step.colours[0], 1);
        break;
    }
}

// If a step throws, neither flags nor categories are set. Categories are added in the row's order,
// so {19114, 19113} adds 19114 first.
void RunSteps(CPrimitiveSymbol& symbol, const SymbolRow& row) {
    for (const SymbolStep& step : row.steps) RunStep(symbol, step);
    symbol.SetFlags(row.flags);
    for (std::uint32_t category : row.categories) symbol.AddCategory(ResourceString(category));
}

}  // namespace

bool IsStandardRow(const SymbolRow& row) {
    // begin() of an empty list must not be dereferenced, so a row without steps counts as not
    // standard.
    if (row.steps.size() == 0) return false;
    // Just the first step decides; a standard start further down the list would not make the row a
    // standard one.
    const SymbolStepKind first = row.steps.begin()->kind;
    return first == SymbolStepKind::StdStart || first == SymbolStepKind::Std32Start;
}

// An exception from a row leaves the loop, so the rows after it are not defined, while those
// before it have been processed.
void DefineSymbolsFromRows(SymbolTable& table, Gdiplus::Graphics* surface, std::span<const SymbolRow> rows) {
    for (const SymbolRow& row : rows) {
        CPrimitiveSymbol& symbol = *CreateSymbol(table, row.id);
        if (!IsStandardRow(row)) {
            // Such rows give their body and connector positions themselves or through a template.
            // There is no layout to catch up on, so an exception goes straight to the caller.
            RunSteps(symbol, row);
            continue;
        }
        try {
            RunSteps(symbol, row);
        } catch (...) {
            // The symbol is left laid out even when its definition fails; the first fault is the one
            // reported.
            try {
                // After a failed start step the symbol may lack its background and title, and the
                // layout then throws 42. That exception is dropped so that it cannot replace the
                // first one.
                LayoutStdPrimitiveSymbol(surface, symbol);
            } catch (...) {
            }
            // With the inner handler finished, the plain throw passes on the exception that came
            // from RunSteps.
            throw;
        }
        // Stands outside the try so that an exception from the layout itself does not set off a
        // second layout of the same symbol.
        LayoutStdPrimitiveSymbol(surface, symbol);
    }
}

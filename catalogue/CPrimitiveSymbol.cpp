/*
 * Builds a symbol's connector lists and its drawable objects, and draws the latter. Connectors are
 * recorded in every run mode, graphics objects only in the editing environment, so a symbol has
 * the same connectors with or without graphics. AddLabelled serves both sides: it turns a row and
 * two resource strings into a connector and, if there is a label, into a label object. Objects are
 * drawn in the order they were added, so later ones cover earlier ones.
 */
#include "catalogue/CPrimitiveSymbol.h"

#include <algorithm>

#include "catalogue/CGOEllipseFilled.h"
#include "catalogue/CGOLine.h"
#include "catalogue/CGORectFilled.h"
#include "catalogue/CGORoundRectFilled.h"
#include "catalogue/CGOSingleLineText.h"
#include "catalogue/CGOStdPrimitiveInputGroupLabel.h"
#include "catalogue/CGOStdPrimitiveInputLabel.h"
#include "catalogue/CGOStdPrimitiveOutputGroupLabel.h"
#include "catalogue/CGOStdPrimitiveOutputLabel.h"
#include "catalogue/ConnectorTypes.h"
#include "core/ProcessGlobals.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/GdiplusEnums.h"

namespace {

// Graphics objects belong to the editor run mode only.
bool BuildsGraphics() { return IsEditingEnvironment(); }

constexpr int kSymbolTextFont = 10;

}  // namespace

void CPrimitiveSymbol::AddEntry(std::vector<std::unique_ptr<SymbolConnectorEntry>>& entries, const char* side,
                                float x, float y, int connectorType, const CString& bodyLabel,
                                const CString& name) {
    const CConnectorType* type = GetConnectorType(connectorType);
    // An unknown connector type ends the building of the symbol before an entry exists, so no
    // entry holds a null type. The side serves only this message.
    if (!type) throw FormatString("Symbol %d: %s symbol %d not found", m_typeId, side, connectorType);
    auto entry = std::make_unique<SymbolConnectorEntry>();
    entry->type = type;
    entry->bodyLabel = bodyLabel;
    entry->name = name;
    entry->x = x;
    entry->y = y;
    entries.push_back(std::move(entry));
}

void CPrimitiveSymbol::AddInput(float y, int connectorType, const CString& bodyLabel, const CString& name) {
    AddEntry(m_inputs, "input", 0.0f, y, connectorType, bodyLabel, name);
}

void CPrimitiveSymbol::AddOutput(float y, int connectorType, const CString& bodyLabel, const CString& name) {
    // The position is fixed at the time of the call, so the body rectangle must be set before
    // outputs are added: a body 12 wide gives x = 10, and a later change of width does not move
    // it.
    AddEntry(m_outputs, "output", m_bodyRect.Width - 2.0f, y, connectorType, bodyLabel, name);
}

void CPrimitiveSymbol::AddLabelled(bool output, int row, int connectorType, std::uint32_t labelId,
                                   std::uint32_t nameId, float extraWidth) {
    CString label = ResourceString(labelId);
    CString name = ResourceString(nameId);
    // Without a name text the label text becomes the connector's name and the label is emptied, so
    // the connector is named but nothing is written on the body.
    if (name.IsEmpty()) {
        name = label;
        label = CString();
    }
    // Rows lie 2 units apart: row 1 gives y = 3, row 2 gives 5. The label objects below take the
    // same row counted from 0.
    const float y = static_cast<float>(2 * row + 1);
    if (output)
        AddOutput(y, connectorType, label, name);
    else
        AddInput(y, connectorType, label, name);
    // The connector is already recorded here, so leaving skips only the drawn label.
    if (!BuildsGraphics() || label.IsEmpty()) return;
    if (output)
        AddGraphicsObject(std::make_unique<CGOStdPrimitiveOutputLabel>(row - 1, label, extraWidth),
                          NoShadow | OutputLabel);
    else
        AddGraphicsObject(std::make_unique<CGOStdPrimitiveInputLabel>(row - 1, label, extraWidth),
                          NoShadow | InputLabel);
}

void CPrimitiveSymbol::AddLabelledInput(int row, int connectorType, std::uint32_t labelId, std::uint32_t nameId,
                                        float extraWidth) {
    AddLabelled(false, row, connectorType, labelId, nameId, extraWidth);
}

void CPrimitiveSymbol::AddLabelledOutput(int row, int connectorType, std::uint32_t labelId, std::uint32_t nameId,
                                         float extraWidth) {
    AddLabelled(true, row, connectorType, labelId, nameId, extraWidth);
}

void CPrimitiveSymbol::AddGraphicsObject(std::unique_ptr<CGraphicsObj> object, std::uint32_t flags) {
    // Tested here as well for callers that pass in a finished object; outside the editor it is
    // destroyed on return. The helpers below test first so that they do not build an object for
    // nothing.
    if (!BuildsGraphics() || !object) return;
    m_graphics.push_back(SymbolGraphicsEntry{flags, std::move(object)});
}

void CPrimitiveSymbol::AddFilledEllipse(const Gdiplus::RectF& rect, Gdiplus::ARGB colour) {
    if (BuildsGraphics()) AddGraphicsObject(std::make_unique<CGOEllipseFilled>(rect, colour), 0);
}

void CPrimitiveSymbol::AddFilledRect(const Gdiplus::RectF& rect, Gdiplus::ARGB colour) {
    if (BuildsGraphics()) AddGraphicsObject(std::make_unique<CGORectFilled>(rect, colour), 0);
}

void CPrimitiveSymbol::AddFilledRoundRect(const Gdiplus::RectF& rect, Gdiplus::ARGB colour) {
    if (BuildsGraphics()) AddGraphicsObject(std::make_unique<CGORoundRectFilled>(rect, colour), 0);
}

void CPrimitiveSymbol::AddLine(const Gdiplus::RectF& rect, Gdiplus::ARGB colour, float penWidth) {
    // Lines and texts are flagged NoShadow, unlike the filled shapes above with their flags of 0,
    // so they keep their own colours in a shadow pass.
    if (BuildsGraphics())
        AddGraphicsObject(std::make_unique<CGOLine>(rect, colour, penWidth, Gdiplus::DashStyleSolid), NoShadow);
}

void CPrimitiveSymbol::AddText(const Gdiplus::RectF& rect, const CString& text, float size, Gdiplus::ARGB colour,
                               int horizontalAlignment) {
    if (!BuildsGraphics()) return;
    auto object = std::make_unique<CGOSingleLineText>(rect, text, kSymbolTextFont, size, colour);
    // The alignment is not among the constructor's arguments, so it is set before the object is
    // handed over to the list.
    object->m_horizontalAlignment = horizontalAlignment;
    AddGraphicsObject(std::move(object), NoShadow);
}

void CPrimitiveSymbol::AddInputGroupLabel(int firstRow, int rowCount, const CString& text) {
    // The first row counts from 1, as in AddLabelled, and is passed on counted from 0. This adds
    // only the drawn label; the connectors of the group need calls of their own.
    if (BuildsGraphics())
        AddGraphicsObject(std::make_unique<CGOStdPrimitiveInputGroupLabel>(firstRow - 1, rowCount, text),
                          NoShadow | InputGroupLabel);
}

void CPrimitiveSymbol::AddOutputGroupLabel(int firstRow, int rowCount, const CString& text) {
    if (BuildsGraphics())
        AddGraphicsObject(std::make_unique<CGOStdPrimitiveOutputGroupLabel>(firstRow - 1, rowCount, text),
                          NoShadow | OutputGroupLabel);
}

void CPrimitiveSymbol::Draw(Gdiplus::Graphics* graphics, float zoom, float offsetX, float offsetY,
                            bool shadowPass) const {
    const Gdiplus::PointF offset(offsetX, offsetY);
    for (const SymbolGraphicsEntry& entry : m_graphics) {
        // Objects flagged NoShadow are not skipped in a shadow pass but drawn as usual, while the
        // others leave only their shadow. The shapes themselves therefore need another call with
        // shadowPass false, which draws the NoShadow objects again.
        if (shadowPass && !(entry.flags & NoShadow))
            entry.object->DrawShadow(graphics, zoom, offset);
        else
            entry.object->DrawIfVisible(graphics, zoom, offset);
    }
}

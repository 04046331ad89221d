/*
 * Evaluates a typed formula whose variables are fed by inputs. Input 0 carries the text; input k
 * from 1 on feeds the variable at k - 1 in m_variableOfInput. A trigger on input 0, or on any
 * input while no formula has parsed, runs ParseFormula, GrowInputs, ShrinkInputs and NameInputs in
 * that order. Every trigger then pulls the variables, keeps the result and sends its id on, while
 * pulls just return the kept result. The record holds input count, width and result, so OnLoaded
 * rebuilds names and variable pointers from the formula input.
 */
#include "components/values/CInstMathEvaluator.h"

#include <algorithm>
#include <cmath>

#include "catalogue/CGOStdPrimitiveBackground.h"
#include "catalogue/CGOStdPrimitiveInputLabel.h"
#include "catalogue/CGOStdPrimitiveTitle.h"
#include "components/base/BusComponent.h"
#include "core/CConnectorOut.h"
#include "core/ColourGeometry.h"
#include "core/PrimitiveSymbolData.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"

using connector_types::kFloat;

namespace {

constexpr std::int16_t kInputX = 0;
// Widths read from a record stay within what a schematic can show.
constexpr float kMaxStoredWidth = 1020;
constexpr const char* kUnusedInputName = "*n/a";

}  // namespace

CInstMathEvaluator::CInstMathEvaluator(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(kTypeId, synth, parent, x, y), m_list(*this, m_inputs, kInputX) {
    // m_width leaves out one unit on either side, which GetBodyRect adds back: a symbol body of 8
    // gives 6.
    m_width = SymbolBodyWidth() - 2;
    PlaceOutputs();
    AddToAfterLoadList();
}

float CInstMathEvaluator::SymbolBodyWidth() const { return m_symbol ? m_symbol->m_bodyRect.Width : 8.0f; }

// The outputs sit on the right edge, so a change of m_width must be followed by this call.
void CInstMathEvaluator::PlaceOutputs() {
    const auto x = static_cast<std::int16_t>(m_width);
    for (std::size_t i = 0; i < m_outputs.size(); ++i) {
        m_outputs[i]->SetIndex(static_cast<int>(i));
        m_outputs[i]->SetOffset(x, m_outputs[i]->GetYOffset());
    }
}

// --- The record

void CInstMathEvaluator::LoadData(CArchive& ar, std::int16_t) {
    BYTE count = 0;
    float width = 0, result = 0;
    ar >> count >> width >> result;
    const float least = SymbolBodyWidth() - 2;
    // NaN is caught first, because the comparisons in clamp would let it through.
    m_width = std::isnan(width) ? least : std::clamp(width, least, kMaxStoredWidth);
    m_result = result;
    PlaceOutputs();
    for (BYTE n = 0; n < count && m_list.Append(kFloat); ++n) {
    }
}

void CInstMathEvaluator::SaveData(CArchive& ar) {
    // The list never passes 256 connectors, so the count of variable inputs fits its byte.
    const std::size_t count = m_inputs.empty() ? 0 : m_inputs.size() - 1;
    ar << static_cast<BYTE>(std::min<std::size_t>(count, 255)) << m_width << m_result;
}

void CInstMathEvaluator::OnLoaded() {
    // Unlike a trigger on the formula, this does not shrink the list, so surplus inputs made by
    // LoadData remain for now.
    ParseFormula();
    GrowInputs();
    NameInputs();
}

// --- Formula and inputs

void CInstMathEvaluator::ParseFormula() {
    CConnectorIn* formula = InputAt(0);
    const CString text = formula ? formula->R2L_GetString(NextTriggerId()) : CString();
    // These pointers lead to the evaluator's variables, so they are dropped before the variables
    // are.
    m_variableOfInput.clear();
    m_evaluator.ClearVariables();
    m_parsed = m_evaluator.Parse(text.GetString());
}

void CInstMathEvaluator::GrowInputs() {
    m_list.RestoreLinked(kFloat);
    // The extra one is the formula input: a formula with variables a and b needs 3 inputs.
    while (m_list.Count() < m_evaluator.Variables().size() + 1 && m_list.Append(kFloat)) {
    }
}

void CInstMathEvaluator::ShrinkInputs() { m_list.PoolUnlinkedAbove(m_evaluator.Variables().size() + 1); }

void CInstMathEvaluator::NameInputs() {
    m_variableOfInput.clear();
    auto variable = m_evaluator.Variables().begin();
    const auto end = m_evaluator.Variables().end();
    // One entry is pushed for each input, a null one for a spare, so that entry k - 1 always
    // belongs to input k.
    for (std::size_t k = 1; k < m_inputs.size(); ++k) {
        CConnectorIn& input = *m_inputs[k];
        input.SetType(kFloat);
        if (variable != end) {
            input.SetName(CString(variable->first.c_str()));
            m_variableOfInput.push_back(m_evaluator.FindVariable(variable->first));
            ++variable;
        } else {
            input.SetName(kUnusedInputName);
            m_variableOfInput.push_back(nullptr);
        }
    }
}

CConnectorBase* CInstMathEvaluator::GetInputForLink(std::int16_t i) {
    if (i < 0) return nullptr;
    const auto index = static_cast<std::size_t>(i);
    if (index < m_inputs.size()) return m_inputs[index].get();
    // Indices past the current inputs reach into the pool: with 3 inputs, index 3 asks for pooled
    // entry 0.
    return m_list.PooledFromNewest(index - m_inputs.size());
}

bool CInstMathEvaluator::TriggersOnLinkChange(WORD) { return true; }

// --- Values

float CInstMathEvaluator::R2L_GetFloat(TriggerId, WORD) { return m_result; }

void CInstMathEvaluator::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == 0 || !m_parsed) {
        ParseFormula();
        GrowInputs();
        ShrinkInputs();
        NameInputs();
    }
    const TriggerId pull = NextTriggerId();
    for (std::size_t k = 1; k < m_inputs.size() && k - 1 < m_variableOfInput.size(); ++k) {
        if (double* variable = m_variableOfInput[k - 1]) *variable = m_inputs[k]->R2L_GetFloat(pull);
    }
    double result = 0;
    // A formula that cannot be evaluated gives 0 rather than the previous result.
    m_result = m_evaluator.Evaluate(result) ? static_cast<float>(result) : 0.0f;
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

// --- Geometry and drawing

void CInstMathEvaluator::Resize(float width, float) {
    m_width = std::max(SymbolBodyWidth(), width) - 2;
    PlaceOutputs();
}

Gdiplus::RectF CInstMathEvaluator::GetBodyRect(float zoom) {
    const float rows =
        std::max({static_cast<float>(m_inputs.size() + 1), static_cast<float>(m_outputs.size() + 1), 2.0f});
    // The height has to agree with the one in Draw: 3 inputs and one output make rows 4 and a
    // height of 9, and Draw gets 2 * 3 + 3 = 9.
    return ScaleRectF(Gdiplus::RectF(static_cast<float>(m_x) - 1, m_y, m_width + 2, 2 * rows + 1), zoom, true);
}

Gdiplus::RectF CInstMathEvaluator::GetLabelRect(float x, float y) {
    return Gdiplus::RectF(x, y - 1.5f, m_width + 2, 2);
}

void CInstMathEvaluator::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF*) {
    if (!graphics || !std::isfinite(zoom) || !(zoom > 0)) return;
    const Gdiplus::PointF at(x, y);
    const float height = 2.0f * static_cast<float>(std::max(m_inputs.size(), m_outputs.size())) + 3;
    CGOStdPrimitiveBackground background(Gdiplus::RectF(0, 0, m_width, height));
    CGOStdPrimitiveTitle title(Gdiplus::RectF(0, 0, m_width, 0), m_symbol ? m_symbol->GetCaption() : CString(), true);
    // Shadows come first, so that the body and the connectors are painted over them.
    if (ComponentShadowFlag) {
        background.DrawShadow(graphics, zoom, at);
        DrawConnectors(graphics, x, y, zoom, true);
    }
    background.Draw(graphics, zoom, at);
    title.Draw(graphics, zoom, at);
    const float room = m_width - 2;
    for (std::size_t k = 1; room > 0 && k < m_inputs.size(); ++k) {
        const CString name = m_inputs[k]->GetName();
        if (name.IsEmpty()) continue;
        const CString fitted = FitBusMemberLabel(graphics, name, room, false);
        if (fitted.IsEmpty()) continue;
        const int row = static_cast<int>(k);
        CGOStdPrimitiveInputLabel label(row, fitted, 0);
        // Rows are 2 units apart below the title: the label of input 1 starts at 4.2, that of
        // input 2 at 6.2.
        label.SetRect(Gdiplus::RectF(0, 2.0f * static_cast<float>(row) + 2.2f, room, 1.6f));
        label.Draw(graphics, zoom, at);
    }
    DrawConnectors(graphics, x, y, zoom, false);
    DrawLabel(graphics, x, y, zoom);
}

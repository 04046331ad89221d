#pragma once
// Computes one float from a formula typed as text. Every name in it that is no function or
// constant is a variable with a float input of its own, named after it, in byte order of the
// lower-cased names. Inputs no longer needed stay while linked (named "*n/a"); the others wait in
// a pool and come back as the same connectors. The body is resizable in width for the names.
#include <cstdint>
#include <vector>

#include "components/base/GrowingConnectorList.h"
#include "components/values/MathEvaluator.h"
#include "core/CConnectorIn.h"

class CInstMathEvaluator final : public CInst {
public:
    static constexpr std::int16_t kTypeId = 663;

    CInstMathEvaluator(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;
    Gdiplus::RectF GetBodyRect(float zoom) override;
    Gdiplus::RectF GetLabelRect(float x, float y) override;
    CConnectorBase* GetInputForLink(std::int16_t i) override;
    bool TriggersOnLinkChange(WORD index) override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip) override;
    void Resize(float width, float height) override;
    bool IsResizable() override { return true; }
    float R2L_GetFloat(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    float GetWidth() const { return m_width; }
    float GetResult() const { return m_result; }
    const GrowingConnectorList<CConnectorIn>& Inputs() const { return m_list; }

private:
    float SymbolBodyWidth() const;
    void PlaceOutputs();
    void ParseFormula();
    void GrowInputs();
    void ShrinkInputs();
    void NameInputs();

    MathEvaluator m_evaluator{true};
    float m_result = 0;
    float m_width = 0;
    bool m_parsed = false;
    GrowingConnectorList<CConnectorIn> m_list;
    // The variable of input k + 1, found when the inputs were named.
    std::vector<double*> m_variableOfInput;
};

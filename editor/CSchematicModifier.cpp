#include "editor/CSchematicModifier.h"

#include "components/io/system/CInstExeBackCol.h"
#include "core/IComponentEngine.h"
#include "editor/RemovedComponents.h"
#include "modules/CInstCustom.h"
#include "platform/RunMode.h"

CSchematicModifier::CSchematicModifier(CSchematicWnd* window) : SchematicView(window), SchematicRenderer(GetEditingModel()) {}

// What the undo history still holds of the engine is freed while the engine lives.
CSchematicModifier::~CSchematicModifier() {
    DetachNavigatorViews();
    if (m_synth) RemovedComponents::ReleaseAllOf(m_synth);
}

void CSchematicModifier::AttachSynth(CSynth* synth) {
    const bool same = !m_synth || m_synth == synth;
    if (!same) RemovedComponents::ReleaseAllOf(m_synth);
    m_synth = synth;
    m_engine = AsEngine(synth);
    ForgetEngine(same);
    // An exported program's window takes the colour of its first window colour component.
    if (IsStandaloneProgram()) {
        CInstCustom* root = m_engine ? m_engine->GetRootModule() : nullptr;
        const auto* colour = root ? dynamic_cast<CInstExeBackCol*>(FindComponentByType(*root, CInstExeBackCol::kTypeId))
                                  : nullptr;
        SetBackground(colour ? colour->GetColour() : CInstExeBackCol::kDefaultColour);
    }
}

#include "editor/CSchematicModifier.h"

#include "core/IComponentEngine.h"
#include "editor/RemovedComponents.h"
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
    // PENDING(exe background colour component): an exported program's window colour comes from
    // its first component of type 1055; until that component exists the background stays white.
    if (IsStandaloneProgram()) SetBackground(0xffffffff);
}

/*
 * Maps the selected row of an option list to a number that output 0 gives as a float or an
 * integer. Nothing is cached: each pull asks the engine or the ASIO functions again, so a value
 * can differ between two pulls without a trigger. Selecting a row fires the output.
 */
#include "components/io/audio/CInstXSettings.h"

#include <algorithm>

#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "stream/StandaloneAudio.h"

namespace {

// These are row indexes into the option list filled by the constructor, so both must keep the same
// order.
enum Setting { kZoom, kSampleRate, kPreferredFrames, kMinFrames, kMaxFrames, kFrameGranularity };

}  // namespace

CInstXSettings::CInstXSettings(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstOptionSelector(typeId, synth, parent, x, y) {
    m_connectionLine = 0;
    m_outlineColour = 0xff80c080;
    m_selectedFill = 0xff004000;
    m_options = {"Default Zoom Level",        "Sample Rate",          "ASIO Frames Prefered Size",
                 "ASIO Frames Min Size",      "ASIO Frames Max Size", "ASIO Frames Granularity"};
}

double CInstXSettings::SettingValue() {
    IComponentEngine* engine = GetEngine();
    // The zoom level needs no engine; the other rows read 0 without one, as does having no row
    // selected.
    switch (GetSelectedIndex()) {
        case kZoom: return kDefaultZoomLevel;
        case kSampleRate: return engine ? engine->GetSampleRate() : 0.0;
        case kPreferredFrames: return engine ? GetAsioPreferredBufferSize() : 0;
        case kMinFrames: return engine ? GetAsioMinBufferSize() : 0;
        case kMaxFrames: return engine ? GetAsioMaxBufferSize() : 0;
        case kFrameGranularity: return engine ? GetAsioBufferGranularity() : 0;
        default: return 0.0;
    }
}

float CInstXSettings::R2L_GetFloat(TriggerId, WORD index) {
    return index == 0 ? static_cast<float>(SettingValue()) : 0.0f;
}

std::int32_t CInstXSettings::R2L_GetInt(TriggerId, WORD index) {
    return index == 0 ? static_cast<std::int32_t>(SettingValue()) : 0;
}

void CInstXSettings::SelectOption(int i, bool fromUser) {
    // The base records the row first, since the trigger below makes receivers pull the value of
    // the new selection.
    CInstOptionSelector::SelectOption(i, fromUser);
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}

bool CInstXSettings::IsSelectionRefused(int) { return false; }

float CInstXSettings::GetBodyHeight() {
    // Leaves room for the connectors: one output needs at least 2 * 1 + 3 = 5 units.
    return std::max(CInstOptionSelector::GetBodyHeight(), 2.0f * static_cast<float>(m_outputs.size()) + 3.0f);
}

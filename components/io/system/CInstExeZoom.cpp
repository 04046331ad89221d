/*
 * Translates a step number into a zoom factor and hands it to whichever window hosts the
 * schematic.
 */
#include "components/io/system/CInstExeZoom.h"

#include <iterator>

#include "core/CConnectorIn.h"
#include "core/IComponentEngine.h"
#include "core/IStandaloneFrame.h"
#include "core/MainWindowNotifications.h"
#include "core/SynthWindowLink.h"

float CInstExeZoom::ZoomFactor(std::int32_t step) {
    static constexpr float kFactors[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f};
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295 and yields 0,
    // as 7 does.
    return static_cast<std::uint32_t>(step) < std::size(kFactors) ? kFactors[step] : 0.0f;
}

void CInstExeZoom::L2R_TriggerId(TriggerId id, WORD index) {
    IComponentEngine* engine = GetEngine();
    if (index != 1 || !engine) return;
    CConnectorIn* in = InputAt(0);
    // An absent input counts as step 0, hence a factor of 0.25.
    const float factor = ZoomFactor(in ? in->R2L_GetInt(id) : 0);
    SynthWindowLink& window = engine->Window();
    if (IStandaloneFrame* frame = window.GetStandaloneFrame())
        frame->SetZoom(factor);
    else
        SendMainWindowNotification(window.GetSchematicWindow(), kZoomOrPanelSizeNotification, factor, 0);
}

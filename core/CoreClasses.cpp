#include "core/ComponentClassTable.h"

#include "core/CInstGoalProgress.h"
#include "core/CInstIsPlayingBool.h"
#include "core/CInstKeyDown.h"
#include "core/CInstKeyUp.h"
#include "core/CInstTicker10.h"
#include "core/CInstTicker25.h"
#include "core/CInstTicker40.h"
#include "core/CInstVSTEditorOpen.h"
#include "core/MakeComponent.h"

namespace {

// The component classes of the engine core: key events, tickers, the play state, the goal progress
// and the editor state of the plug-in.
constexpr ComponentClassFactory kClasses[] = {
    {"CInstKeyDown", &MakeComponent<CInstKeyDown>, 22633, 22632},
    {"CInstKeyUp", &MakeComponent<CInstKeyUp>, 22640, 22639},
    {"CInstTicker10", &MakeComponent<CInstTicker10>, 25732, 25731},
    {"CInstTicker25", &MakeComponent<CInstTicker25>, 25736, 25737},
    {"CInstTicker40", &MakeComponent<CInstTicker40>, 25741, 25742},
    {"CInstVSTEditorOpen", &MakeComponent<CInstVSTEditorOpen>, 26003, 26001},
    {"CInstIsPlayingBool", &MakeComponent<CInstIsPlayingBool>, 22630, 22629},
    {"CInstGoalProgress", &MakeComponent<CInstGoalProgress>, 22234, 22233},
};

}  // namespace

std::span<const ComponentClassFactory> CoreClasses() { return kClasses; }

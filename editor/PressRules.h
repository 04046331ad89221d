#pragma once
// The editor's left press rules: one row per rule, tried in order among the rows of the place the
// press lands on, the first that takes the press ending the search. A row begins its gesture
// (and names the state the gesture shows and how to make it), handles the press otherwise, or
// only prepares the rows after it. A new gesture is its own files and one row here. GUI thread.
#include <memory>

#include "editor/InstHandle.h"
#include "editor/NameRenaming.h"
#include "platform/win32/WindowTypes.h"

class CSchematicWnd;
class SchematicGesture;

enum class PressPlace {
    // Before anything is hit tested (the pan key).
    kWindow,
    // A selected module's front panel in panel edit mode.
    kPanel,
    kComponent,
    kEmptySpace,
};

struct Press {
    // Client pixels.
    POINT point{};
    UINT flags = 0;
    InstHandle hit{nullptr};
    // Taken before any row changes the selection: the name pressed (NameRenaming::NameAt) and
    // whether the resize corner was.
    int name = NameRenaming::kNoName;
    bool onCorner = false;
};

struct PressRule {
    PressPlace place;
    // The state the row's gesture shows; idle for rows that start none.
    int state;
    // True when the row took the press: it began its gesture or handled it otherwise.
    bool (*run)(CSchematicWnd& window, Press& press);
    // The row's gesture as if its press had just been made; null for rows without one.
    std::unique_ptr<SchematicGesture> (*make)(CSchematicWnd& window);
};

// True when a row took the press.
bool RunPressRules(CSchematicWnd& window, PressPlace place, Press& press);
// A press gathered (the name and the corner taken before any row runs) and the rules of its place
// run (editor/SchematicGestures.cpp).
void PressOnComponent(CSchematicWnd& window, POINT point, UINT flags, const InstHandle& hit);
void PressOnEmptySpace(CSchematicWnd& window, POINT point, UINT flags);
// The gesture of a state as if its press had just been made; null for idle.
std::unique_ptr<SchematicGesture> MakeGestureOfState(CSchematicWnd& window, int state);

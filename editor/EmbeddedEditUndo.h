#pragma once
// An embedded editor's finished edit as a step of the undo stack.
#include "codeedit/EmbeddedEditNotification.h"

class IComponentEngine;
class CUndoStack;

// RecordEmbeddedEdit with a code-change step pushed on the undo stack (done at once), and the
// engine refreshed after.
bool RecordEmbeddedEdit(IComponentEngine& synth, CUndoStack& undo, EmbeddedEditNotification& record);

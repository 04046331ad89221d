#pragma once
// The view model of a schematic window: one view of the shown module (editor/SchematicView.h: the
// engine, the shown module, zoom, offset and transforms) with its editing model
// (editor/SchematicEditingModel.h: selection, component operations, insertion point, Make Module,
// navigation, bookmarks) and its renderer (editor/SchematicRenderer.h: the module area and the
// overlays). The renderer reads the editing model through its operations; the editing model does
// not draw. GUI thread.
#include "editor/SchematicEditingModel.h"
#include "editor/SchematicRenderer.h"

class CSchematicModifier : public SchematicEditingModel, public SchematicRenderer {
public:
    explicit CSchematicModifier(CSchematicWnd* window);
    virtual ~CSchematicModifier();

    // A different engine drops the selection and what the undo history holds of the old one.
    void AttachSynth(CSynth* synth);
    SchematicEditingModel& GetEditingModel() { return *this; }
    SchematicRenderer& GetRenderer() { return *this; }
};

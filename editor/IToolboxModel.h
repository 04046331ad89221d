#pragma once
// The editor's toolbox as the schematic window sees it. The toolbox attaches itself to a window;
// the window detaches it when it goes.
class ISchematicWindow;

class IToolboxModel {
public:
    virtual ~IToolboxModel() = default;
    // Null detaches it.
    virtual void SetSchematicWindow(ISchematicWindow* window) = 0;
};

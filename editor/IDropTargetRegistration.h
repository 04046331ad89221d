#pragma once
// The schematic window as a target of dragged files: registered when the window is created,
// revoked when it is destroyed.
#include <memory>

class CSchematicWnd;

class IDropTargetRegistration {
public:
    virtual ~IDropTargetRegistration() = default;
    virtual bool Register() = 0;
    virtual void Revoke() = 0;
};

// The drop target of a schematic window (editor/CSchematicDropTarget.h).
std::unique_ptr<IDropTargetRegistration> MakeDropTargetRegistration(CSchematicWnd& window);

#pragma once
// The schematic window as a target of dragged files: registered when the window is created,
// revoked when it is destroyed.
#include <memory>

class CWnd;

class IDropTargetRegistration {
public:
    virtual ~IDropTargetRegistration() = default;
    virtual bool Register() = 0;
    virtual void Revoke() = 0;
};

// The drop target of a schematic window; until the editor's drag and drop is built it takes no
// drops.
std::unique_ptr<IDropTargetRegistration> MakeDropTargetRegistration(CWnd& window);

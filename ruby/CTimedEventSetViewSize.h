#pragma once
// A front-panel request of Ruby code, run on the GUI thread: the panel behind a View input takes
// a new view size.
#include <cstdint>

#include "core/CTimedEventBase.h"

class CConnectorBase;
class CInstModuleGui;

class CTimedEventSetViewSize : public CTimedEventBase {
public:
    static constexpr std::int32_t kKind = 1;

    explicit CTimedEventSetViewSize(CInst* target = nullptr) : CTimedEventBase(target, 0.0) {}
    std::int32_t GetKind() override { return kKind; }
    CString GetKindName() override;
    void Execute() override;

    CConnectorBase* viewInput = nullptr;
    std::uint32_t triggerId = 0;
    float width = 0.0f;  // grid units
    float height = 0.0f;
};

// The module GUI a View input leads to (its view object), null without one.
CInstModuleGui* ModuleGuiBehind(CConnectorBase* connector, std::uint32_t id);
// Queues a redraw of the whole window when the GUI's module lies in the module shown.
void RedrawWhenShown(CInstModuleGui& gui);

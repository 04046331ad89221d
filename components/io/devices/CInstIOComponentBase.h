#pragma once
// The base of event-driven device components: their driver callbacks and worker threads hand
// values to the GUI thread as sync events (HandleSyncEvent). Counted on the engine's I/O
// component count, with the life cycle of DeviceComponentBase; a class adds the driver library
// bit it needs in its class table row.
#include "components/io/devices/DeviceComponentBase.h"
#include "core/threads/CSyncInst.h"

class CInstIOComponentBase : public DeviceComponentBase<CSyncInst, &IComponentEngine::IoComponentCount> {
public:
    CInstIOComponentBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    bool IsIOComponent() override;
};

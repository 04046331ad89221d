#pragma once
// The base of serial-port components: their port reader and writer threads hand data to the GUI
// thread as sync events. Counted on the engine's serial-port component count, with the life cycle
// of DeviceComponentBase. Opening the port, its threads and the outputs are the subclass's; one
// that holds a port releases it in its own Stop after calling this one.
#include "components/io/devices/DeviceComponentBase.h"
#include "core/threads/CSyncInst.h"

class CInstComPortBase : public DeviceComponentBase<CSyncInst, &IComponentEngine::ComPortComponentCount> {
public:
    CInstComPortBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    bool IsComPort() override;
};

#pragma once
// The text on output 0 of the ASIO and DirectSound outputs: the engine's crash text when there is
// one, "No audio code compiled" without a device, else each input's data offset and the listings of
// the linked init and sample code.
#include "core/CInst.h"
#include "platform/mfc/CString.h"

class IAudioOutputProcessing;

CString DeviceOutputListing(CInst& owner, IAudioOutputProcessing& processing, bool deviceSelected, TriggerId id);

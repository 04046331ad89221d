/*
 * Carries a Phidgets device through its life: create the handle, open it, accept or refuse the
 * device on attach, close it on stop and delete it with the component. Opening only starts the
 * wait for a device; the attached flag is set later, when the posted attach event is handled.
 * Library callbacks reach the component through the locked self reference and post events, and
 * HandleSyncEvent does the real work. Derived classes supply the handle, the accepted device ids
 * and the data handlers.
 */
#include "components/io/devices/phidgets/CInstPhidgets.h"

#include "components/io/devices/phidgets/PhidgetsAddress.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/threads/SyncEvent.h"
#include "platform/drivers/DriverLibraries.h"

CInstPhidgets::CInstPhidgets(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstIOComponentBase(typeId, synth, parent, x, y),
      m_self(std::make_unique<SelfReference>(this)) {
    AddToAfterLoadList();
}

void CInstPhidgets::ForgetSelf() {
    std::lock_guard lock(m_self->mutex);
    m_self->component = nullptr;
}

CInstPhidgets::~CInstPhidgets() {
    ForgetSelf();
    // Fetched directly because Library() would go through the loading step, and its possible
    // warning, during destruction.
    const Phidget21Functions* library = GetPhidget21Functions();
    if (m_attached) {
        m_attached = false;
        if (library) library->CPhidget_close(m_handle);
    }
    // The handle is deleted in the body, while m_self still exists; members are destroyed only
    // after the body ends.
    if (m_handle) {
        if (!library) {
            // The library may still call with this pointer: it is left to it.
            (void)m_self.release();
            return;
        }
        library->CPhidget_delete(m_handle);
    }
}

const Phidget21Functions* CInstPhidgets::Library() {
    return LoadPhidgetsDll(true, true) ? GetPhidget21Functions() : nullptr;
}

void CInstPhidgets::CreateHandle() {
    CreateDeviceHandle();
    if (m_handle) RegisterHandlers();
}

void CInstPhidgets::CreateDeviceHandle() {}

void CInstPhidgets::RegisterHandlers() {
    const Phidget21Functions* library = GetPhidget21Functions();
    if (!library) return;
    library->CPhidget_set_OnAttach_Handler(m_handle, &AttachHandler, m_self.get());
    library->CPhidget_set_OnDetach_Handler(m_handle, &DetachHandler, m_self.get());
}

int CInstPhidgets::AttachHandler(PhidgetHandle, void* user) {
    // The component is only reached inside WithComponent, which holds the lock for the whole call,
    // so ForgetSelf cannot finish while OnAttach is running.
    WithComponent<CInstPhidgets>(user, [](CInstPhidgets& component) { component.OnAttach(); });
    return 0;
}

int CInstPhidgets::DetachHandler(PhidgetHandle, void* user) {
    WithComponent<CInstPhidgets>(user, [](CInstPhidgets& component) { component.OnDetach(); });
    return 0;
}

void CInstPhidgets::OnDetach() { PostSyncEvent(std::make_unique<SyncEventBool>(true, PhidgetsDetachedTag)); }

void CInstPhidgets::OnAttach() { PostSyncEvent(std::make_unique<SyncEventBool>(true, PhidgetsAttachedTag)); }

// The base refuses each device id, so a derived class must override this for an attach to succeed.
bool CInstPhidgets::AcceptDeviceId(int) { return false; }

void CInstPhidgets::Fire(WORD output) { Fire(output, NextTriggerId()); }

void CInstPhidgets::Fire(WORD output, TriggerId id) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

bool CInstPhidgets::IsLinked(WORD input) const {
    const CConnectorIn* in = InputAt(input);
    return in && !in->GetLinks().empty();
}

std::int64_t CInstPhidgets::NearestMultipleOfEight(std::int32_t value) {
    // Adding a half before the cast cuts off the fraction rounds to the nearest step: 11 gives
    // 1.875, cut to 1, so 8; 12 gives 2.0, so 16.
    return static_cast<std::int64_t>(value * 0.125 + 0.5) * 8;
}

void CInstPhidgets::Open() {
    const Phidget21Functions* library = Library();
    if (!library) return;
    // The handle is created once and reused by later opens, so the handlers are registered only
    // once as well.
    if (!m_handle) CreateHandle();
    if (!m_handle) return;
    // Cleared before output 0 is sent below, because receivers ask for the state through
    // R2L_GetBoolean and must read false.
    m_attached = false;
    library->CPhidget_close(m_handle);
    const TriggerId id = NextTriggerId();
    if (CConnectorOut* out = OutputAt(kAttachedOut)) out->Send(id);
    CConnectorIn* addressIn = InputAt(kAddressIn);
    const PhidgetsAddress address = ParsePhidgetsAddress(addressIn ? addressIn->R2L_GetString(id) : CString());
    switch (address.kind) {
    case PhidgetsAddress::Kind::Local:
        library->CPhidget_open(m_handle, address.serial);
        break;
    case PhidgetsAddress::Kind::Remote:
        library->CPhidget_openRemote(m_handle, address.serial, address.server.GetString(),
                                     address.password.GetString());
        break;
    case PhidgetsAddress::Kind::RemoteIP:
        library->CPhidget_openRemoteIP(m_handle, address.serial, address.server.GetString(), address.port,
                                       address.password.GetString());
        break;
    }
}

// Output 0 is sent whether the device was accepted or refused, and only after the flag is final.
// With no library or handle the result is false.
bool CInstPhidgets::TakeAttach() {
    m_attached = false;
    if (const Phidget21Functions* library = Library(); library && m_handle) {
        int deviceId = 0;
        library->CPhidget_getDeviceID(m_handle, &deviceId);
        if (AcceptDeviceId(deviceId))
            m_attached = true;
        else
            library->CPhidget_close(m_handle);
    }
    Fire(kAttachedOut);
    return m_attached;
}

void CInstPhidgets::ReapplyLinkedInputs(WORD from) {
    // L2R_TriggerId is virtual, so each value runs through the derived class's own input handling.
    // Trigger inputs are skipped because replaying one would perform its action without a trigger.
    for (std::size_t i = from; i < GetInputCount(); ++i) {
        const WORD input = static_cast<WORD>(i);
        if (InputAt(input)->GetType() != connector_types::kTrigger && IsLinked(input)) L2R_TriggerId(NextTriggerId(), input);
    }
}

void CInstPhidgets::HandleSyncEvent(SyncEvent* event) {
    if (event->tag == PhidgetsAttachedTag) {
        // Inputs that arrived before the attach may have been ignored, so the linked ones are
        // applied once the device is accepted.
        if (TakeAttach()) ReapplyLinkedInputs(kFirstDeviceIn);
    } else if (event->tag == PhidgetsDetachedTag) {
        m_attached = false;
        Fire(kAttachedOut);
    }
}

void CInstPhidgets::Stop() {
    CInstIOComponentBase::Stop();
    if (!m_attached) return;
    if (const Phidget21Functions* library = Library()) {
        // Only the connection is closed. The handle stays, and a later Open uses it again.
        m_attached = false;
        library->CPhidget_close(m_handle);
    }
}

void CInstPhidgets::OnLoaded() {
    // Each output fires once with its own trigger id, so that what is connected can read the
    // starting values.
    for (std::size_t i = 0; i < GetOutputCount(); ++i) Fire(static_cast<WORD>(i));
}

// The open input is left out so that merely linking it does not open the device.
bool CInstPhidgets::TriggersOnLinkChange(WORD index) { return index != kOpenIn && IsLinked(index); }

bool CInstPhidgets::R2L_GetBoolean(TriggerId, WORD index) { return index == kAttachedOut && m_attached; }

void CInstPhidgets::L2R_TriggerId(TriggerId, WORD index) {
    // A new address has no effect by itself; Open reads it at the next trigger on input 0.
    if (index == kOpenIn && GetSynth()) Open();
}

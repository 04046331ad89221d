#pragma once
// The base of the Phidgets components: one library handle of the class's device kind, created at
// the first open and kept; input 0 (a trigger) opens it with the address text of input 1, output 0
// is true while an accepted device is attached. The library's threads only post sync events; every
// stored value and output changes on the GUI thread. Device inputs start at 2, device outputs at 1.
//
// Every handler's user pointer is the component's self reference, never the component: the
// destructor clears it under its lock (a handler running then finishes first, later ones find no
// component) and frees it only after the handle is closed and deleted, when the library calls no
// handler any more. Handlers call virtual operations, so the reference must be cleared before any
// destructor changes the object's dynamic type: every component class is final and calls
// ForgetSelf first thing in its own destructor.
#include <cstdint>
#include <memory>
#include <mutex>

#include "components/io/devices/CInstIOComponentBase.h"
#include "platform/drivers/Phidget21Functions.h"

// Tags of the base's events; the families' positive tags name the output a value is for.
enum PhidgetsEventTag : std::int32_t {
    PhidgetsAttachedTag = 0,
    PhidgetsDetachedTag = -1,
};

class CInstPhidgets : public CInstIOComponentBase {
public:
    static constexpr WORD kOpenIn = 0;
    static constexpr WORD kAddressIn = 1;
    static constexpr WORD kAttachedOut = 0;
    static constexpr WORD kFirstDeviceIn = 2;

    CInstPhidgets(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstPhidgets() override;

    // CreateDeviceHandle, then RegisterHandlers.
    virtual void CreateHandle();
    // Creates the handle of the class's device kind (none in the base).
    virtual void CreateDeviceHandle();
    // Attach and detach; a family registers its data handlers first, then calls this.
    virtual void RegisterHandlers();
    // Library thread: post the detach / attach event.
    virtual void OnDetach();
    virtual void OnAttach();
    virtual bool AcceptDeviceId(int deviceId);

    void Stop() override;
    void OnLoaded() override;
    bool TriggersOnLinkChange(WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void HandleSyncEvent(SyncEvent* event) override;

    // Closes, sends output 0 false and opens with the address text.
    void Open();
    bool IsAttached() const { return m_attached; }
    PhidgetHandle GetHandle() const { return m_handle; }

protected:
    // The library's functions once LoadPhidgetsDll answered true (it warns once); null otherwise.
    static const Phidget21Functions* Library();
    // The user pointer for data handlers.
    void* HandlerUser() const { return m_self.get(); }
    // From here on no handler reaches the component; waits for one that runs.
    void ForgetSelf();
    // Library thread: calls with the component while it lives.
    template <class Component, class Call>
    static void WithComponent(void* user, Call call);

    // The attach event's work: reads and checks the id (a refused one closes the handle), sets the
    // flag and sends output 0. True when attached.
    bool TakeAttach();
    // Each input from `from` on that is not a trigger and has a link, with a new trigger id each.
    void ReapplyLinkedInputs(WORD from);
    bool IsLinked(WORD input) const;
    // The value rounded to the nearest multiple of 8, halves up (data rates in ms).
    static std::int64_t NearestMultipleOfEight(std::int32_t value);
    void Fire(WORD output);
    void Fire(WORD output, TriggerId id);

    PhidgetHandle m_handle = nullptr;

private:
    struct SelfReference {
        explicit SelfReference(CInstPhidgets* owner) : component(owner) {}
        std::mutex mutex;
        CInstPhidgets* component;
    };
    static int AttachHandler(PhidgetHandle handle, void* user);
    static int DetachHandler(PhidgetHandle handle, void* user);

    std::unique_ptr<SelfReference> m_self;
    bool m_attached = false;
};

template <class Component, class Call>
void CInstPhidgets::WithComponent(void* user, Call call) {
    auto* self = static_cast<SelfReference*>(user);
    if (!self) return;
    std::lock_guard lock(self->mutex);
    if (self->component) call(static_cast<Component&>(*self->component));
}

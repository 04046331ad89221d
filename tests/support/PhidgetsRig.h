/*
 * Runs one Phidgets component inside an engine while the test plays the device on one side and the
 * neighbouring components on the other. Device events go in through function pointers looked up in
 * the fake library, and a drain then delivers what they queued for the main thread. Values the
 * component asks for come from maps in the rig, and its sends collect in the sink's trigger list.
 * Opening comes before attaching, because the device calls need the component's handle.
 */
#pragma once
// A Phidgets component in an engine's root module over the fake phidget21
// (tests/support/fakedrivers/fake_phidget21.cpp): a scripted source with one output per input
// (linked only to the inputs a test names), every output linked to a recording sink, and the
// fake's controls: the library thread's events, the call log with the component's handle named
// "h", and the main thread's drain of the sync events.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "modules/CInstCustom.h"
#include "platform/drivers/DriverLibraries.h"
#include "platform/drivers/Phidget21Functions.h"
#include "support/CapturingMessageSink.h"
#include "support/FakeDriverLibrary.h"
#include "support/ScopedDriverFolder.h"
#include "support/ScriptedComponent.h"

namespace qm::test {

// The fake phidget21 of the "all" folder and its controls.
class FakePhidget21 : public FakeDriverLibrary {
public:
    // The path names the "all" folder whatever folder the rig was given, so the controls come from
    // that file even when a rig runs with another folder.
    FakePhidget21() : FakeDriverLibrary(DriverLibraryFolder("all") + "/libphidget21.so.0", "phidget21") {
        // Controls are found by text name, so the compiler checks the template argument only
        // against the member's type, not against the function the fake exports. A changed
        // signature has to be changed in the fake, here and in the member together.
        setDeviceId = Control<void (*)(void*, int)>("set_device_id");
        name = Control<const char* (*)(void*)>("name");
        fireAttach = Control<int (*)(void*)>("fire_attach");
        fireDetach = Control<int (*)(void*)>("fire_detach");
        fireIndexInt = Control<int (*)(void*, const char*, int, int)>("fire_index_int");
        postAttach = Control<void (*)(void*)>("post_attach");
        postIndexInt = Control<void (*)(void*, const char*, int, int)>("post_index_int");
        streamIndexInt = Control<void (*)(void*, const char*, int, int, long)>("stream_index_int");
        waitIdle = Control<void (*)()>("wait_idle");
        setValue = Control<void (*)(void*, const char*, double)>("set_value");
        fireIndexDouble = Control<int (*)(void*, const char*, int, double)>("fire_index_double");
        fireIndexIntInt = Control<int (*)(void*, const char*, int, int, int)>("fire_index_int_int");
        fireThreeDoubles = Control<int (*)(void*, const char*, double, double, double)>("fire_three_doubles");
        fireInt = Control<int (*)(void*, const char*, int)>("fire_int");
        fireSpatial = Control<int (*)(void*, PhidgetSpatialSample**, int)>("fire_spatial");
        streamSpatial = Control<void (*)(void*, const PhidgetSpatialSample*, int, long)>("stream_spatial");
        postIndexIntInt = Control<void (*)(void*, const char*, int, int, int)>("post_index_int_int");
        postThreeDoubles = Control<void (*)(void*, const char*, double, double, double)>("post_three_doubles");
        postIndexDouble = Control<void (*)(void*, const char*, int, double)>("post_index_double");
        postIndexInt64 = Control<void (*)(void*, const char*, int, long long)>("post_index_int64");
        fireIndexInt64 = Control<int (*)(void*, const char*, int, long long)>("fire_index_int64");
        fireIrCode = Control<int (*)(void*, unsigned char*, int, int, int)>("fire_ir_code");
        fireIrLearn = Control<int (*)(void*, unsigned char*, int, PhidgetIRCodeInfo*)>("fire_ir_learn");
        postIrCode = Control<void (*)(void*, const unsigned char*, int, int, int)>("post_ir_code");
        postIrLearn = Control<void (*)(void*, const unsigned char*, int, const PhidgetIRCodeInfo*)>("post_ir_learn");
        irTransmitted = Control<int (*)(void*, unsigned char*, int*, PhidgetIRCodeInfo*)>("ir_transmitted");
        fireTag = Control<int (*)(void*, const char*, unsigned char*)>("fire_tag");
        postTag = Control<void (*)(void*, const char*, const unsigned char*)>("post_tag");
    }

    // The log with the handle's name replaced by "h".
    std::string Log(void* handle) const {
        std::string log = Calls();
        // Without a handle or the name control, the log goes back unchanged.
        if (!handle || !name) return log;
        const std::string own = name(handle);
        // The handle's name counts only as a call's first argument: after the opening bracket, and
        // followed by a comma when more arguments come or by a closing bracket when it is alone.
        // If the name were p1, "(p1,5)" would become "(h,5)" and "(p1)" would become "(h)", while
        // "(p12)" would stay as it is.
        for (const char* end : {",", ")"}) {
            const std::string from = "(" + own + end;
            const std::string to = std::string("(h") + end;
            // The search resumes after the text just written. Without that step a handle whose own
            // name is h would be replaced by itself for ever.
            for (std::size_t at = 0; (at = log.find(from, at)) != std::string::npos; at += to.size())
                log.replace(at, from.size(), to);
        }
        return log;
    }

    void (*setDeviceId)(void*, int) = nullptr;
    const char* (*name)(void*) = nullptr;
    int (*fireAttach)(void*) = nullptr;
    int (*fireDetach)(void*) = nullptr;
    int (*fireIndexInt)(void*, const char*, int, int) = nullptr;
    void (*postAttach)(void*) = nullptr;
    void (*postIndexInt)(void*, const char*, int, int) = nullptr;
    void (*streamIndexInt)(void*, const char*, int, int, long) = nullptr;
    void (*waitIdle)() = nullptr;
    // What a getter answers: "function" or "function/index".
    void (*setValue)(void*, const char*, double) = nullptr;
    int (*fireIndexDouble)(void*, const char*, int, double) = nullptr;
    int (*fireIndexIntInt)(void*, const char*, int, int, int) = nullptr;
    int (*fireThreeDoubles)(void*, const char*, double, double, double) = nullptr;
    int (*fireInt)(void*, const char*, int) = nullptr;
    int (*fireSpatial)(void*, PhidgetSpatialSample**, int) = nullptr;
    void (*streamSpatial)(void*, const PhidgetSpatialSample*, int, long) = nullptr;
    void (*postIndexIntInt)(void*, const char*, int, int, int) = nullptr;
    void (*postThreeDoubles)(void*, const char*, double, double, double) = nullptr;
    int (*fireIndexInt64)(void*, const char*, int, long long) = nullptr;
    void (*postIndexDouble)(void*, const char*, int, double) = nullptr;
    void (*postIndexInt64)(void*, const char*, int, long long) = nullptr;
    // Infrared: the code's bytes, their count, the bit count and the repeat flag; a learned code.
    int (*fireIrCode)(void*, unsigned char*, int, int, int) = nullptr;
    int (*fireIrLearn)(void*, unsigned char*, int, PhidgetIRCodeInfo*) = nullptr;
    void (*postIrCode)(void*, const unsigned char*, int, int, int) = nullptr;
    void (*postIrLearn)(void*, const unsigned char*, int, const PhidgetIRCodeInfo*) = nullptr;
    // The count of transmissions; the latest one's bytes (16 at most), their count and record.
    int (*irTransmitted)(void*, unsigned char*, int*, PhidgetIRCodeInfo*) = nullptr;
    // RFID: "Tag2" or "TagLost2" with the tag's bytes.
    int (*fireTag)(void*, const char*, unsigned char*) = nullptr;
    void (*postTag)(void*, const char*, const unsigned char*) = nullptr;
};

// The lambdas set up in the constructor hold the rig's address, so a rig has to stay where it was
// built.
template <class Component>
class PhidgetsRig {
public:
    explicit PhidgetsRig(std::int16_t typeId, std::initializer_list<WORD> linkedInputs = {},
                         const char* folder = "all")
        : folder(folder) {
        CInstCustom* root = synth.GetRootModule();
        component = static_cast<Component*>(
            root->GetContents().AddComponent(std::make_unique<Component>(typeId, &synth, root, 0, 0)));
        source = static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
        sink = static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
        // The source gets an output for every input, linked or not, so that output i faces input i
        // and a test can link an input later by the same number.
        for (std::size_t i = 0; i < component->GetInputCount(); ++i)
            source->AddOutput(Input(static_cast<WORD>(i)).GetType());
        for (WORD input : linkedInputs) Link(input);
        // Sink input i takes output i, so the index recorded with a trigger is the component's own
        // output number.
        for (std::size_t i = 0; i < component->GetOutputCount(); ++i) {
            auto* output = static_cast<CConnectorOut*>(component->GetOutputForLink(static_cast<std::int16_t>(i)));
            sink->AddInput(output->GetType());
            ConnectComponents(*root, *output, sink->In(static_cast<int>(i)));
        }
        // Indexing a map adds a missing entry, so an input the test never set answers an empty
        // string, zero or false. The maps are read at each request, so a value changed after
        // linking is what the next request gets.
        source->onGetString = [this](TriggerId, WORD index) { return strings[index]; };
        source->onGetInt = [this](TriggerId, WORD index) { return ints[index]; };
        source->onGetBoolean = [this](TriggerId, WORD index) { return bools[index]; };
        source->onGetFloat = [this](TriggerId, WORD index) { return floats[index]; };
    }

    CConnectorIn& Input(WORD input) {
        return *static_cast<CConnectorIn*>(component->GetInputForLink(static_cast<std::int16_t>(input)));
    }
    // A link from the source, made without telling the component (as a loaded schematic's).
    void Link(WORD input) { ConnectComponents(*synth.GetRootModule(), source->Out(input), Input(input)); }
    // The same, as the user draws it.
    void LinkAndNotify(WORD input) {
        ConnectAndNotify(*synth.GetRootModule(), source->Out(input), Input(input));
    }
    void Trigger(WORD input) { component->L2R_TriggerId(component->NextTriggerId(), input); }
    void Open() { Trigger(0); }
    void* Handle() const { return component->GetHandle(); }
    // The fake's thread reports the device attached, then the main thread drains.
    void Attach(int deviceId) {
        // The id is set before the event fires so that a handler reading it during the attach
        // finds the new value.
        fake.setDeviceId(Handle(), deviceId);
        fake.fireAttach(Handle());
        Drain();
    }
    void Detach() {
        fake.fireDetach(Handle());
        Drain();
    }
    // Work queued for the main thread waits for this call, so a test that fires events through the
    // fake itself drains before it checks their effect.
    void Drain() { synth.GetTimedEventQueue().DispatchGuiEvents(); }
    std::string Log() const { return fake.Log(Handle()); }

    // Each comparison adds one or zero: after sends on outputs 0, 2 and 0, the count is 2 for
    // output 0 and 0 for output 1.
    int SendsOn(WORD output) const {
        int count = 0;
        for (const auto& push : sink->triggers) count += push.index == output;
        return count;
    }
    // The outputs sent, in order.
    std::vector<WORD> Sent() const {
        std::vector<WORD> sent;
        for (const auto& push : sink->triggers) sent.push_back(push.index);
        return sent;
    }
    // Reads output 0 as the attached flag, so it suits components whose first output is that
    // boolean.
    bool Attached() { return component->R2L_GetBoolean(component->NextTriggerId(), 0); }
    // Opened and attached, the log and the sink cleared.
    void OpenAttached(int deviceId) {
        Open();
        Attach(deviceId);
        // Clearing comes last, after the drain inside Attach, so the calls and sends made by
        // opening and attaching don't show up in what the test checks next.
        fake.Reset();
        sink->triggers.clear();
    }
    float Float(WORD output) { return component->R2L_GetFloat(component->NextTriggerId(), output); }
    std::int32_t Int(WORD output) { return component->R2L_GetInt(component->NextTriggerId(), output); }
    bool Bool(WORD output) { return component->R2L_GetBoolean(component->NextTriggerId(), output); }

    // Members are built in this order and destroyed in reverse: the driver folder and the fake are
    // in place before the engine exists, and the engine goes first, while both are still there.
    // The component, source and sink belong to the engine's root module, so the pointers below own
    // nothing.
    CapturingMessageSink messages;
    ScopedDriverFolder folder;
    FakePhidget21 fake;
    CSynth synth;
    Component* component = nullptr;
    ScriptedComponent* source = nullptr;
    ScriptedComponent* sink = nullptr;
    // What the source answers for the component's input of that index.
    std::map<WORD, CString> strings;
    std::map<WORD, std::int32_t> ints;
    std::map<WORD, bool> bools;
    std::map<WORD, float> floats;
};

}  // namespace qm::test

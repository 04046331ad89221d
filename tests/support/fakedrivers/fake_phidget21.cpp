// The Phidgets library phidget21, faked: the functions the Phidgets components call, each logged
// with its arguments; results are 0 (success) unless scripted. Handles come from the device
// kinds' create functions (or fake_phidget21_create, a bare one); fake_phidget21_newest answers
// the last made, fake_phidget21_name its name in the log ("h1" for the first). Getters answer
// what fake_phidget21_set_value set for "function" or "function/index" (0 otherwise); a few
// setters change what a getter answers as the device would (an encoder's position, a counter's
// totals after a reset).
//
// The library's own thread: every fake_phidget21_fire_* control runs the registered handler on
// the fake's one thread and waits for it; the _post_* controls queue it and return at once
// (fake_phidget21_wait_idle waits for the queue). Calls a handler makes on that thread are logged
// with "@library" after the closing parenthesis. As a library that joins its threads would,
// CPhidget_close and CPhidget_delete wait for a handler that is running, and a deleted handle's
// handlers are never called again.
//
// Built a second time without CPhidget_getDeviceID (QM_FAKE_WITHOUT_GETDEVICEID) for the
// incomplete-library case.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FakeDriver.h"

namespace {

using EventHandler = int (*)(void* handle, void* user);
using IndexIntHandler = int (*)(void* handle, void* user, int index, int value);
using IndexDoubleHandler = int (*)(void* handle, void* user, int index, double value);
using IndexIntIntHandler = int (*)(void* handle, void* user, int index, int first, int second);
using ThreeDoublesHandler = int (*)(void* handle, void* user, double first, double second, double third);
using IntHandler = int (*)(void* handle, void* user, int value);
// With 8-byte doubles a sample is 72 bytes of values and 8 more that nothing here reads. The
// handler gets pointers to such records, so the order and sizes of the fields must stay as they
// are.
struct SpatialSample {
    double values[9];
    unsigned char unused[8];
};
using SpatialHandler = int (*)(void* handle, void* user, SpatialSample** samples, int count);
using IndexInt64Handler = int (*)(void* handle, void* user, int index, long long value);
// The library's infrared timing record, written out here as the library defines it.
struct IrRecord {
    // The order and sizes of these fields are the binary layout that handlers and
    // CPhidgetIR_Transmit share with their callers, so a field cannot be moved or resized on its
    // own.
    int bitCount, encoding, length, gap, trail;
    int header[2], one[2], zero[2];
    int repeat[26];
    int minRepeat;
    unsigned char toggleMask[16];
    int carrierFrequency, dutyCycle;
};
// With 4-byte ints this is 20 bytes for the first five, 24 for the three pairs, 104 for repeat, 4
// for minRepeat, 16 for the mask and 8 for the last two: 176. A changed field stops the build here
// instead of shifting what a handler reads.
static_assert(sizeof(IrRecord) == 176);
using IrCodeHandler = int (*)(void* handle, void* user, unsigned char* data, int length, int bitCount, int repeat);
using IrLearnHandler = int (*)(void* handle, void* user, unsigned char* data, int length, IrRecord* record);
using TagHandler = int (*)(void* handle, void* user, unsigned char* tag);

// One registration with its function type erased. Whoever runs the event casts the pointer back,
// so the handler type used for running must be the one the registration function took; nothing
// checks this at run time.
struct Registered {
    void* function = nullptr;
    void* user = nullptr;
};

// What a void* handle points to, whatever the device kind: one struct serves them all, since
// events and values are found by name. Its fields are read and written under g_handlesMutex.
struct FakeHandle {
    int deviceId = 0;
    // Set by CPhidget_delete and never cleared. The memory stays, so a job still queued for the
    // handle can look at this flag and give up.
    bool deleted = false;
    // By event: "Attach", "Detach", "SensorChange", "InputChange", ... (the registration
    // function's name between "_On" and "_Handler").
    std::map<std::string, Registered> handlers;
    // What the getters answer, by "function" or "function/index"; 0 when not set.
    std::map<std::string, double> values;
    // The latest infrared transmission: the bytes its bit count covers (at most 16), the record.
    int transmits = 0;
    // Replaced as a whole by each transmission, together with the record, so the two belong to the
    // same call.
    std::vector<unsigned char> transmitted;
    IrRecord transmittedRecord{};
};

// Logs the calls and holds the scripted results. The fake_ controls do not go through it, apart
// from what a handler they run calls itself.
fakedriver::Library g_library;
// Guards g_handles and the fields of every handle in it. It is not recursive and Id takes it, so
// it must be released before a call is logged with a handle's name, and before a handler runs,
// since handlers call back into these functions.
std::mutex g_handlesMutex;
// Handles are kept until the process ends, so a late control finds no freed one.
std::vector<std::unique_ptr<FakeHandle>> g_handles;

// The library's thread and its queue. Never destroyed: the thread waits on it until the process
// ends.
struct LibraryThread {
    // Guards jobs and busy only. It is free while a job runs, so that a handler, or another
    // thread, can post more.
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    // True from the moment a job is taken off the queue until it has returned, the time in which
    // an empty queue does not yet mean that the work is done.
    bool busy = false;
    // Held while a handler runs; close and delete take it to wait for one. Recursive: a handler
    // may itself close.
    std::recursive_mutex running;

    // The thread starts in the constructor's body, when all members have been initialised, and is
    // detached because Run never returns and so could not be joined.
    LibraryThread() {
        std::thread([this] { Run(); }).detach();
    }
    // Jobs run one at a time in the order they were posted, which keeps events in the order the
    // test gave them. The library's thread is the one waiter on wake, so notify_one is enough.
    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_one();
    }
    // Waits for the queue to be empty and the last job to have returned; jobs posted meanwhile
    // prolong the wait. It must not be called from a handler: the job that runs the handler keeps
    // busy true, so the wait would never end.
    void WaitIdle() {
        std::unique_lock lock(mutex);
        idle.wait(lock, [this] { return jobs.empty() && !busy; });
    }
    void Run() {
        // Set once, before the first job, on the thread that runs every handler. The log can thus
        // tell a call made inside a handler from one the test's own threads make.
        fakedriver::t_callSuffix = "@library";
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                // The condition is checked before the first wait, so a job posted before the
                // thread got here is not missed, and a spurious wakeup goes back to waiting.
                wake.wait(lock, [this] { return !jobs.empty(); });
                job = std::move(jobs.front());
                jobs.pop_front();
                // Set under the same lock that took the job off. Otherwise WaitIdle could see an
                // empty queue and no busy thread just before the last job starts.
                busy = true;
            }
            // Runs without the queue's lock. An exception that leaves a posted job ends the
            // process, as it would on any std::thread; jobs from OnLibraryThread keep theirs in
            // the packaged task instead.
            job();
            {
                std::lock_guard lock(mutex);
                busy = false;
            }
            // Sent after each job, not just the last one. The waiters check the condition
            // themselves, and there may be several, hence notify_all.
            idle.notify_all();
        }
    }
};

// Made on first use, by whichever thread comes first; the language makes that initialisation
// happen once. A close or a delete counts as a use, so the thread may exist before any event was
// fired.
LibraryThread& Thread() {
    static LibraryThread* thread = new LibraryThread;
    return *thread;
}

// An unchecked cast: the pointer must be null or one that NewHandle returned. Callers test for
// null before they use the result.
FakeHandle* AsFake(void* handle) { return static_cast<FakeHandle*>(handle); }

// A handle in the log: "h" and its number in order of creation from 1.
std::string Id(void* handle) {
    // Compares addresses and never follows the pointer, so a foreign one is logged as "unknown"
    // rather than read. Deleted handles keep their place in the list, so the number of a handle
    // never changes: the third made is "h3" to the end.
    std::lock_guard lock(g_handlesMutex);
    for (std::size_t i = 0; i < g_handles.size(); ++i)
        if (g_handles[i].get() == handle) return "h" + std::to_string(i + 1);
    return handle ? "unknown" : "null";
}

// The vector holds pointers, not the structs, so a handle's address stays valid when the vector
// grows. The vector keeps ownership; callers get the bare address.
void* NewHandle() {
    std::lock_guard lock(g_handlesMutex);
    g_handles.push_back(std::make_unique<FakeHandle>());
    return g_handles.back().get();
}

// The log shows "out" or "null" for the parameter, because the handle has no name before it is
// made. The result does not decide whether one is made: any non-null out receives a new handle,
// and a null one makes none and uses up no number.
int CreateInto(const char* function, void** out) {
    const int result = static_cast<int>(g_library.Call(function, 0, std::string(out ? "out" : "null")));
    if (out) *out = NewHandle();
    return result;
}

// Keeps one handler per event and handle, so a second registration replaces the first. A null
// handler is stored too, and RunHandler then answers -1 for it as for none. The handler is kept
// whatever result is scripted. A null or deleted handle is logged but gets no entry.
int Register(const char* function, const char* event, void* handle, void* handler, void* user) {
    // Logged before the lock below is taken, because Id needs the same mutex.
    const int result = static_cast<int>(g_library.Call(function, 0, Id(handle), static_cast<const void*>(handler), user));
    std::lock_guard lock(g_handlesMutex);
    if (FakeHandle* fake = AsFake(handle); fake && !fake->deleted) fake->handlers[event] = {handler, user};
    return result;
}

// On the library's thread: the handler of the event, called with the arguments; -1 when none is
// registered or the handle was deleted.
template <class Call>
int RunHandler(void* handle, const std::string& event, Call call) {
    // Taken before g_handlesMutex, here as in CPhidget_delete; the opposite order in one of them
    // could deadlock. It is held until the handler has returned, which is what makes close and
    // delete wait.
    std::lock_guard running(Thread().running);
    // A copy, so that g_handlesMutex can be released before the call. The handler may then
    // register another handler, read a value or delete its own handle without blocking on the
    // mutex or losing the entry it was started from.
    Registered registered;
    {
        std::lock_guard lock(g_handlesMutex);
        FakeHandle* fake = AsFake(handle);
        if (!fake || fake->deleted) return -1;
        auto found = fake->handlers.find(event);
        if (found == fake->handlers.end()) return -1;
        registered = found->second;
    }
    return registered.function ? call(registered) : -1;
}

// For handlers that take the handle and the user pointer alone: attach and detach.
int RunEvent(void* handle, const std::string& event) {
    return RunHandler(handle, event, [handle](const Registered& r) {
        return reinterpret_cast<EventHandler>(r.function)(handle, r.user);
    });
}

// Here value is the int given to the handler. It is not stored, so a getter called from the
// handler still answers what fake_phidget21_set_value set.
int RunIndexInt(void* handle, const std::string& event, int index, int value) {
    return RunHandler(handle, event, [=](const Registered& r) {
        return reinterpret_cast<IndexIntHandler>(r.function)(handle, r.user, index, value);
    });
}

// The general form: Handler names the function type and the arguments follow the handle and the
// user pointer. RunWith<IndexDoubleHandler>(h, "TemperatureChange", 0, 21.5) calls f(h, user, 0,
// 21.5). Arguments are held by value, but a pointer among them is passed on as it is, so what it
// points to must live until the handler returns.
template <class Handler, class... Args>
int RunWith(void* handle, const std::string& event, Args... args) {
    return RunHandler(handle, event, [=](const Registered& r) {
        return reinterpret_cast<Handler>(r.function)(handle, r.user, args...);
    });
}

// Builds the "function/index" form that tests use as well: getter "CPhidgetEncoder_getPosition"
// and index 2 give "CPhidgetEncoder_getPosition/2".
std::string Key(const char* function, int index) { return std::string(function) + "/" + std::to_string(index); }

// Answers 0 for a null handle and for a key nobody set; the two cannot be told apart from the
// result. A deleted handle still answers its values.
double Value(void* handle, const std::string& key) {
    std::lock_guard lock(g_handlesMutex);
    FakeHandle* fake = AsFake(handle);
    if (!fake) return 0;
    auto found = fake->values.find(key);
    return found == fake->values.end() ? 0 : found->second;
}

// Any key is accepted, so a misspelt one is stored and never read, and the getter goes on
// answering 0. Values are doubles, which hold whole numbers exactly up to 2 to the power of 53; a
// larger long long may be rounded.
void SetValue(void* handle, const std::string& key, double value) {
    std::lock_guard lock(g_handlesMutex);
    if (FakeHandle* fake = AsFake(handle)) fake->values[key] = value;
}

// A getter: logged, its scripted result (0 by default), the value set for it written out.
template <class Out>
int Get(const char* function, void* handle, Out* out) {
    // The function's name serves twice: for the log and scripted result, and as the key of the
    // value.
    const int result = static_cast<int>(g_library.Call(function, 0, Id(handle)));
    // Written even when the scripted result is an error, so a test can check that a caller looks
    // at the result first. The cast to an integer type cuts the fraction: 2.7 set for an int
    // getter reads 2.
    if (out) *out = static_cast<Out>(Value(handle, function));
    return result;
}
// As Get, for one channel: the value is found by function and index, while the call is logged
// under the function's name with the index as an argument.
template <class Out>
int GetAt(const char* function, void* handle, int index, Out* out) {
    const int result = static_cast<int>(g_library.Call(function, 0, Id(handle), index));
    if (out) *out = static_cast<Out>(Value(handle, Key(function, index)));
    return result;
}

// For setters that change nothing in the fake: the call is logged with the handle's name first and
// then the arguments as given.
template <class... Args>
int Log(const char* function, void* handle, Args... args) {
    return static_cast<int>(g_library.Call(function, 0, Id(handle), args...));
}

// Runs the job on the library's thread and waits for its result.
int OnLibraryThread(std::function<int()> job) {
    // A packaged_task can be moved but not copied, while std::function needs something copyable;
    // the shared pointer makes the job fit the queue.
    auto task = std::make_shared<std::packaged_task<int()>>(std::move(job));
    std::future<int> result = task->get_future();
    Thread().Post([task] { (*task)(); });
    // Blocks until the jobs queued earlier and this one have run, and throws again here what the
    // handler threw. Called from a handler it would wait for itself: its own job stands in the
    // queue behind the one that is running.
    return result.get();
}

// Waits for a handler that runs now (not for one queued after).
void WaitForRunningHandler() { std::lock_guard running(Thread().running); }

}  // namespace

QM_FAKE_DRIVER_CONTROLS(phidget21, g_library)

extern "C" {

// Makes a handle without a logged create call. It still takes the next number, so a device made
// after it is "h2" if this one was the first.
void* fake_phidget21_create() { return NewHandle(); }

// Answers the last handle made even if it has been deleted since, and null before the first.
void* fake_phidget21_newest() {
    std::lock_guard lock(g_handlesMutex);
    return g_handles.empty() ? nullptr : g_handles.back().get();
}

// The id is 0 until set, and is what CPhidget_getDeviceID answers. It has a field of its own, so
// fake_phidget21_set_value does not reach it.
void fake_phidget21_set_device_id(void* handle, int id) {
    std::lock_guard lock(g_handlesMutex);
    if (FakeHandle* fake = AsFake(handle)) fake->deviceId = id;
}

// The handle as the log names it ("h1" for the first made).
const char* fake_phidget21_name(void* handle) {
    // Each thread has its own string, so threads do not overwrite one another's. The pointer holds
    // until the same thread asks for the next name; two names needed together must be copied.
    static thread_local std::string name;
    name = Id(handle);
    return name.c_str();
}

// The handler's result; -1 when none is registered.
int fake_phidget21_fire_attach(void* handle) {
    // Waits for the handler, so when this returns the calls it made are in the log already.
    return OnLibraryThread([handle] { return RunEvent(handle, "Attach"); });
}
int fake_phidget21_fire_detach(void* handle) {
    return OnLibraryThread([handle] { return RunEvent(handle, "Detach"); });
}
// A data event with an index and an int ("SensorChange", "InputChange").
int fake_phidget21_fire_index_int(void* handle, const char* event, int index, int value) {
    // The name is copied into the job, here and in the other controls. The _post_ forms depend on
    // it, since they return before the job runs and the caller's text may be gone by then.
    const std::string name = event;
    return OnLibraryThread([=] { return RunIndexInt(handle, name, index, value); });
}

// There is no way to learn this handler's result. When no handler is registered by the time the
// job runs, nothing happens.
void fake_phidget21_post_attach(void* handle) {
    Thread().Post([handle] { RunEvent(handle, "Attach"); });
}
void fake_phidget21_post_detach(void* handle) {
    Thread().Post([handle] { RunEvent(handle, "Detach"); });
}
void fake_phidget21_post_index_int(void* handle, const char* event, int index, int value) {
    const std::string name = event;
    Thread().Post([=] { RunIndexInt(handle, name, index, value); });
}
// Rounds of events for indices 0 to count - 1 (the value is the round's number), a round every
// period, on the library's thread; returns at once.
void fake_phidget21_stream_index_int(void* handle, const char* event, int count, int rounds, long periodNs) {
    // All rounds are a single job, so events posted later wait for the whole stream, and
    // fake_phidget21_wait_idle returns after the last round's wait.
    const std::string name = event;
    Thread().Post([=] {
        // Rounds are timed from this start, not from the end of the one before, so delays do not
        // add up. With a period of 1,000,000 ns and handlers taking 300,000 ns, about 700,000 ns
        // are slept; a round that overruns is followed at once by the next.
        auto due = std::chrono::steady_clock::now();
        for (int round = 0; round < rounds; ++round) {
            // With count 3 and rounds 2 the handler sees (0,0), (1,0), (2,0), (0,1), (1,1), (2,1)
            // as index and value. The running lock is released between events, so a close or
            // delete can come in mid-stream. After a delete the remaining events do nothing, but
            // the loop still keeps its timing to the end.
            for (int index = 0; index < count; ++index) RunIndexInt(handle, name, index, round);
            due += std::chrono::nanoseconds(periodNs);
            if (periodNs > 0) std::this_thread::sleep_until(due);
        }
    });
}

// To be called from a test's thread, not from a handler, as it would then wait for the job it is
// part of.
void fake_phidget21_wait_idle() { Thread().WaitIdle(); }

// What a getter answers: key "function" or "function/index".
void fake_phidget21_set_value(void* handle, const char* key, double value) { SetValue(handle, key, value); }

// Suits the events registered with an IndexDoubleHandler, such as "AccelerationChange",
// "BridgeData" or "TemperatureChange". The event's name does not pick the type: "PositionChange"
// belongs here for a servo, but to other controls for an encoder, a GPS or a stepper.
int fake_phidget21_fire_index_double(void* handle, const char* event, int index, double value) {
    const std::string name = event;
    return OnLibraryThread([=] { return RunWith<IndexDoubleHandler>(handle, name, index, value); });
}
// For an encoder's "PositionChange", a frequency counter's "Count" and a motor controller's
// "EncoderPositionChange".
int fake_phidget21_fire_index_int_int(void* handle, const char* event, int index, int first, int second) {
    const std::string name = event;
    return OnLibraryThread([=] { return RunWith<IndexIntIntHandler>(handle, name, index, first, second); });
}
// For the GPS "PositionChange", whose handler takes no index.
int fake_phidget21_fire_three_doubles(void* handle, const char* event, double first, double second, double third) {
    const std::string name = event;
    return OnLibraryThread([=] { return RunWith<ThreeDoublesHandler>(handle, name, first, second, third); });
}
// For the GPS "PositionFixStatusChange", the event registered here with a handler of one int and
// no index.
int fake_phidget21_fire_int(void* handle, const char* event, int value) {
    const std::string name = event;
    return OnLibraryThread([=] { return RunWith<IntHandler>(handle, name, value); });
}
void fake_phidget21_post_index_int_int(void* handle, const char* event, int index, int first, int second) {
    const std::string name = event;
    Thread().Post([=] { RunWith<IndexIntIntHandler>(handle, name, index, first, second); });
}
void fake_phidget21_post_three_doubles(void* handle, const char* event, double first, double second, double third) {
    const std::string name = event;
    Thread().Post([=] { RunWith<ThreeDoublesHandler>(handle, name, first, second, third); });
}
// The batch as the test gives it (the array and its entries stay the test's).
int fake_phidget21_fire_spatial(void* handle, SpatialSample** samples, int count) {
    // The pointers go to the handler uncopied. That is enough because this call does not return
    // before the handler has.
    return OnLibraryThread([=] { return RunWith<SpatialHandler>(handle, "SpatialData", samples, count); });
}
// A batch of one copy of the sample every period, rounds times, on the library's thread; returns
// at once.
void fake_phidget21_stream_spatial(void* handle, const SpatialSample* sample, int rounds, long periodNs) {
    // Copied before the job is queued, as the caller's sample may be gone when the job runs. The
    // sample must not be null.
    const SpatialSample copy = *sample;
    Thread().Post([=] {
        // The captured copy is const inside the job, while the handler takes pointers it may write
        // through, so the job makes one of its own. It serves all rounds: what a handler writes
        // into it is seen by the next round.
        SpatialSample own = copy;
        SpatialSample* batch[1] = {&own};
        // Timed as in fake_phidget21_stream_index_int: from a fixed start, and without any pause
        // when the period is 0.
        auto due = std::chrono::steady_clock::now();
        for (int round = 0; round < rounds; ++round) {
            RunWith<SpatialHandler>(handle, "SpatialData", static_cast<SpatialSample**>(batch), 1);
            due += std::chrono::nanoseconds(periodNs);
            if (periodNs > 0) std::this_thread::sleep_until(due);
        }
    });
}

// For the stepper's "PositionChange", whose position is a long long; the encoder's event of the
// same name takes two ints instead.
int fake_phidget21_fire_index_int64(void* handle, const char* event, int index, long long value) {
    const std::string name = event;
    return OnLibraryThread([=] { return RunWith<IndexInt64Handler>(handle, name, index, value); });
}
void fake_phidget21_post_index_double(void* handle, const char* event, int index, double value) {
    const std::string name = event;
    Thread().Post([=] { RunWith<IndexDoubleHandler>(handle, name, index, value); });
}
void fake_phidget21_post_index_int64(void* handle, const char* event, int index, long long value) {
    const std::string name = event;
    Thread().Post([=] { RunWith<IndexInt64Handler>(handle, name, index, value); });
}
// Infrared: a received code ("Code") and a learned one ("Learn"); the bytes and the record stay
// the test's. The _post_ form copies the bytes (length of them, at most 64).
int fake_phidget21_fire_ir_code(void* handle, unsigned char* data, int length, int bitCount, int repeat) {
    // The data pointer is the test's own, so a handler that writes to it changes the test's bytes;
    // the wait keeps them alive for the handler.
    return OnLibraryThread([=] { return RunWith<IrCodeHandler>(handle, "Code", data, length, bitCount, repeat); });
}
int fake_phidget21_fire_ir_learn(void* handle, unsigned char* data, int length, IrRecord* record) {
    return OnLibraryThread([=] { return RunWith<IrLearnHandler>(handle, "Learn", data, length, record); });
}
void fake_phidget21_post_ir_code(void* handle, const unsigned char* data, int length, int bitCount, int repeat) {
    // The job shares ownership of the copy, so the bytes live until the handler has returned and
    // are then freed. A negative length copies nothing.
    auto bytes = std::make_shared<std::vector<unsigned char>>(data, data + std::clamp(length, 0, 64));
    Thread().Post([=] { RunWith<IrCodeHandler>(handle, "Code", bytes->data(), length, bitCount, repeat); });
}
void fake_phidget21_post_ir_learn(void* handle, const unsigned char* data, int length, const IrRecord* record) {
    auto bytes = std::make_shared<std::vector<unsigned char>>(data, data + std::clamp(length, 0, 64));
    // The record is copied like the bytes and must not be null. The handler receives a pointer to
    // the copy, which is valid only during the call.
    auto copy = std::make_shared<IrRecord>(*record);
    Thread().Post([=] { RunWith<IrLearnHandler>(handle, "Learn", bytes->data(), length, copy.get()); });
}
// The count of transmissions; the latest one's bytes (at most 16; their count in *length) and
// record are copied out.
int fake_phidget21_ir_transmitted(void* handle, unsigned char* data, int* length, IrRecord* record) {
    // One lock covers the count, the bytes and the record, so they describe the same transmission
    // even if another thread transmits meanwhile. Each output may be null. The room at data should
    // be 16 bytes, the most that is kept. A null handle answers 0 and writes nothing.
    std::lock_guard lock(g_handlesMutex);
    FakeHandle* fake = AsFake(handle);
    if (!fake) return 0;
    if (data) std::copy(fake->transmitted.begin(), fake->transmitted.end(), data);
    if (length) *length = static_cast<int>(fake->transmitted.size());
    if (record) *record = fake->transmittedRecord;
    // A running total over the handle's life; reading it does not reset it.
    return fake->transmits;
}
// RFID: "Tag2" or "TagLost2" with the tag's bytes (the test's; null passes null). The _post_ form
// copies five.
int fake_phidget21_fire_tag(void* handle, const char* event, unsigned char* tag) {
    const std::string name = event;
    // Nothing is copied: the tag pointer reaches the handler as given, null included, which lets a
    // test see how a handler treats a missing tag.
    return OnLibraryThread([=] { return RunWith<TagHandler>(handle, name, tag); });
}
void fake_phidget21_post_tag(void* handle, const char* event, const unsigned char* tag) {
    const std::string name = event;
    // Reads five bytes at once, so here, unlike in the _fire_ form, the tag must not be null.
    auto bytes = std::make_shared<std::vector<unsigned char>>(tag, tag + 5);
    Thread().Post([=] { RunWith<TagHandler>(handle, name, bytes->data()); });
}

// Logged only. The fake keeps no open state, so events can be fired on a handle that was never
// opened, and opening one does not by itself fire an attach.
int CPhidget_open(void* phid, int serialNumber) {
    return static_cast<int>(g_library.Call("CPhidget_open", 0, Id(phid), serialNumber));
}

int CPhidget_openRemote(void* phid, int serial, const char* serverID, const char* password) {
    return static_cast<int>(g_library.Call("CPhidget_openRemote", 0, Id(phid), serial, serverID, password));
}

int CPhidget_openRemoteIP(void* phid, int serial, const char* address, int port, const char* password) {
    return static_cast<int>(g_library.Call("CPhidget_openRemoteIP", 0, Id(phid), serial, address, port, password));
}

int CPhidget_close(void* phid) {
    // Waits first and logs afterwards, so the close stands in the log behind the calls of a
    // handler that was running on the library's thread. When that handler itself closes, the
    // recursive lock lets it through. Handlers stay registered: an event fired after the close
    // still reaches them.
    WaitForRunningHandler();
    return static_cast<int>(g_library.Call("CPhidget_close", 0, Id(phid)));
}

int CPhidget_delete(void* phid) {
    {
        // The same order of locks as in RunHandler. Once this one is held, no handler is running
        // on another thread, and marking the handle under the second lock stops the events still
        // queued, so the caller may free its user data after this returns.
        std::lock_guard running(Thread().running);
        std::lock_guard lock(g_handlesMutex);
        if (FakeHandle* fake = AsFake(phid)) {
            fake->deleted = true;
            // The entries go along with the flag, whatever result is scripted for the delete.
            // Register refuses deleted handles, so no new ones are added.
            fake->handlers.clear();
        }
    }
    // Outside the block above, because Id locks g_handlesMutex again. The deleted handle is still
    // in the list and is logged by its usual name.
    return static_cast<int>(g_library.Call("CPhidget_delete", 0, Id(phid)));
}

#ifndef QM_FAKE_WITHOUT_GETDEVICEID
// The id is written even when the result is scripted to an error; a null handle reads 0.
int CPhidget_getDeviceID(void* phid, int* deviceID) {
    const int result = static_cast<int>(g_library.Call("CPhidget_getDeviceID", 0, Id(phid)));
    std::lock_guard lock(g_handlesMutex);
    if (deviceID) *deviceID = AsFake(phid) ? AsFake(phid)->deviceId : 0;
    return result;
}
#endif

// The event's short name must match the one the controls use: fake_phidget21_fire_attach looks for
// exactly "Attach". All device kinds share this function and the one for detach.
int CPhidget_set_OnAttach_Handler(void* phid, EventHandler fptr, void* userPtr) {
    return Register("CPhidget_set_OnAttach_Handler", "Attach", phid, reinterpret_cast<void*>(fptr), userPtr);
}

int CPhidget_set_OnDetach_Handler(void* phid, EventHandler fptr, void* userPtr) {
    return Register("CPhidget_set_OnDetach_Handler", "Detach", phid, reinterpret_cast<void*>(fptr), userPtr);
}

// --- InterfaceKit

int CPhidgetInterfaceKit_create(void** phid) { return CreateInto("CPhidgetInterfaceKit_create", phid); }

// To be run with the _index_int controls, which cast to the same IndexIntHandler.
int CPhidgetInterfaceKit_set_OnSensorChange_Handler(void* phid, IndexIntHandler fptr, void* userPtr) {
    return Register("CPhidgetInterfaceKit_set_OnSensorChange_Handler", "SensorChange", phid,
                    reinterpret_cast<void*>(fptr), userPtr);
}

// The encoder, the stepper and the motor controller use the name "InputChange" too. They do not
// collide, as each handle has its own handlers.
int CPhidgetInterfaceKit_set_OnInputChange_Handler(void* phid, IndexIntHandler fptr, void* userPtr) {
    return Register("CPhidgetInterfaceKit_set_OnInputChange_Handler", "InputChange", phid,
                    reinterpret_cast<void*>(fptr), userPtr);
}

// Logged only: no "InputChange" follows from setting an output.
int CPhidgetInterfaceKit_setOutputState(void* phid, int index, int state) {
    return static_cast<int>(g_library.Call("CPhidgetInterfaceKit_setOutputState", 0, Id(phid), index, state));
}

int CPhidgetInterfaceKit_setSensorChangeTrigger(void* phid, int index, int trigger) {
    return static_cast<int>(
        g_library.Call("CPhidgetInterfaceKit_setSensorChangeTrigger", 0, Id(phid), index, trigger));
}

// --- Text LCD

int CPhidgetTextLCD_create(void** phid) { return CreateInto("CPhidgetTextLCD_create", phid); }

// The text is handed to the log as it is, without a check of row or length.
int CPhidgetTextLCD_setDisplayString(void* phid, int row, const char* text) {
    return static_cast<int>(g_library.Call("CPhidgetTextLCD_setDisplayString", 0, Id(phid), row, text));
}

// The character is logged as a string of one character, not as its number: 65 appears as A.
int CPhidgetTextLCD_setDisplayCharacter(void* phid, int row, int column, unsigned char character) {
    return static_cast<int>(g_library.Call("CPhidgetTextLCD_setDisplayCharacter", 0, Id(phid), row, column,
                                           std::string(1, static_cast<char>(character))));
}

int CPhidgetTextLCD_setCursorOn(void* phid, int on) {
    return static_cast<int>(g_library.Call("CPhidgetTextLCD_setCursorOn", 0, Id(phid), on));
}

int CPhidgetTextLCD_setCursorBlink(void* phid, int on) {
    return static_cast<int>(g_library.Call("CPhidgetTextLCD_setCursorBlink", 0, Id(phid), on));
}

int CPhidgetTextLCD_setBacklight(void* phid, int on) {
    return static_cast<int>(g_library.Call("CPhidgetTextLCD_setBacklight", 0, Id(phid), on));
}

int CPhidgetTextLCD_setContrast(void* phid, int contrast) {
    return static_cast<int>(g_library.Call("CPhidgetTextLCD_setContrast", 0, Id(phid), contrast));
}

int CPhidgetTextLCD_setBrightness(void* phid, int brightness) {
    return static_cast<int>(g_library.Call("CPhidgetTextLCD_setBrightness", 0, Id(phid), brightness));
}

int CPhidgetTextLCD_setScreen(void* phid, int screen) {
    return static_cast<int>(g_library.Call("CPhidgetTextLCD_setScreen", 0, Id(phid), screen));
}

// The code is logged as the caller passed it, so a test sees the library's code and not the rows
// and columns behind it.
int CPhidgetTextLCD_setScreenSize(void* phid, int code) {
    return static_cast<int>(g_library.Call("CPhidgetTextLCD_setScreenSize", 0, Id(phid), code));
}

// --- Accelerometer

int CPhidgetAccelerometer_create(void** phid) { return CreateInto("CPhidgetAccelerometer_create", phid); }
// Run with fake_phidget21_fire_index_double or its _post_ form.
int CPhidgetAccelerometer_set_OnAccelerationChange_Handler(void* phid, IndexDoubleHandler fptr, void* userPtr) {
    return Register("CPhidgetAccelerometer_set_OnAccelerationChange_Handler", "AccelerationChange", phid,
                    reinterpret_cast<void*>(fptr), userPtr);
}
// The trigger filters nothing here: a fired event reaches the handler however small its change.
int CPhidgetAccelerometer_setAccelerationChangeTrigger(void* phid, int index, double trigger) {
    return Log("CPhidgetAccelerometer_setAccelerationChangeTrigger", phid, index, trigger);
}

// --- Encoder

int CPhidgetEncoder_create(void** phid) { return CreateInto("CPhidgetEncoder_create", phid); }
// The handler takes an index and two ints, so this "PositionChange" is run by the _index_int_int
// controls.
int CPhidgetEncoder_set_OnPositionChange_Handler(void* phid, IndexIntIntHandler fptr, void* userPtr) {
    return Register("CPhidgetEncoder_set_OnPositionChange_Handler", "PositionChange", phid,
                    reinterpret_cast<void*>(fptr), userPtr);
}
int CPhidgetEncoder_set_OnInputChange_Handler(void* phid, IndexIntHandler fptr, void* userPtr) {
    return Register("CPhidgetEncoder_set_OnInputChange_Handler", "InputChange", phid, reinterpret_cast<void*>(fptr),
                    userPtr);
}
int CPhidgetEncoder_setEnabled(void* phid, int index, int enabled) {
    return Log("CPhidgetEncoder_setEnabled", phid, index, enabled);
}
// Also what getPosition answers from then on.
int CPhidgetEncoder_setPosition(void* phid, int index, int position) {
    // Stored under the getter's key, so GetAt finds it: position 500 for index 1 goes to
    // "CPhidgetEncoder_getPosition/1". This happens even when the call's result is scripted to an
    // error, and no "PositionChange" is fired for it.
    SetValue(phid, Key("CPhidgetEncoder_getPosition", index), position);
    return Log("CPhidgetEncoder_setPosition", phid, index, position);
}
int CPhidgetEncoder_getPosition(void* phid, int index, int* position) {
    return GetAt("CPhidgetEncoder_getPosition", phid, index, position);
}
// Has a key of its own and is not changed by CPhidgetEncoder_setPosition.
int CPhidgetEncoder_getIndexPosition(void* phid, int index, int* position) {
    return GetAt("CPhidgetEncoder_getIndexPosition", phid, index, position);
}
int CPhidgetEncoder_getEncoderCount(void* phid, int* count) { return Get("CPhidgetEncoder_getEncoderCount", phid, count); }
int CPhidgetEncoder_getInputCount(void* phid, int* count) { return Get("CPhidgetEncoder_getInputCount", phid, count); }

// --- GPS

int CPhidgetGPS_create(void** phid) { return CreateInto("CPhidgetGPS_create", phid); }
// Three doubles and no index: run by the _three_doubles controls.
int CPhidgetGPS_set_OnPositionChange_Handler(void* phid, ThreeDoublesHandler fptr, void* userPtr) {
    return Register("CPhidgetGPS_set_OnPositionChange_Handler", "PositionChange", phid, reinterpret_cast<void*>(fptr),
                    userPtr);
}
int CPhidgetGPS_set_OnPositionFixStatusChange_Handler(void* phid, IntHandler fptr, void* userPtr) {
    return Register("CPhidgetGPS_set_OnPositionFixStatusChange_Handler", "PositionFixStatusChange", phid,
                    reinterpret_cast<void*>(fptr), userPtr);
}
// Set by the bare function name, as there is one heading per device; a key with an index would not
// be found.
int CPhidgetGPS_getHeading(void* phid, double* heading) { return Get("CPhidgetGPS_getHeading", phid, heading); }
int CPhidgetGPS_getVelocity(void* phid, double* velocity) { return Get("CPhidgetGPS_getVelocity", phid, velocity); }

// --- Spatial

int CPhidgetSpatial_create(void** phid) { return CreateInto("CPhidgetSpatial_create", phid); }
// Run by fake_phidget21_fire_spatial and fake_phidget21_stream_spatial, which use the event name
// "SpatialData" themselves.
int CPhidgetSpatial_set_OnSpatialData_Handler(void* phid, SpatialHandler fptr, void* userPtr) {
    return Register("CPhidgetSpatial_set_OnSpatialData_Handler", "SpatialData", phid, reinterpret_cast<void*>(fptr),
                    userPtr);
}
// Does not set the pace of fake_phidget21_stream_spatial, which goes by its own period.
int CPhidgetSpatial_setDataRate(void* phid, int milliseconds) { return Log("CPhidgetSpatial_setDataRate", phid, milliseconds); }
int CPhidgetSpatial_zeroGyro(void* phid) { return Log("CPhidgetSpatial_zeroGyro", phid); }
// Answers 0 until a test sets it, so a caller that sizes its work by the axis counts needs all
// three set: acceleration, gyro and compass.
int CPhidgetSpatial_getAccelerationAxisCount(void* phid, int* count) {
    return Get("CPhidgetSpatial_getAccelerationAxisCount", phid, count);
}
int CPhidgetSpatial_getGyroAxisCount(void* phid, int* count) { return Get("CPhidgetSpatial_getGyroAxisCount", phid, count); }
int CPhidgetSpatial_getCompassAxisCount(void* phid, int* count) {
    return Get("CPhidgetSpatial_getCompassAxisCount", phid, count);
}

// --- Analog output

int CPhidgetAnalog_create(void** phid) { return CreateInto("CPhidgetAnalog_create", phid); }
int CPhidgetAnalog_setEnabled(void* phid, int index, int enabled) { return Log("CPhidgetAnalog_setEnabled", phid, index, enabled); }
int CPhidgetAnalog_setVoltage(void* phid, int index, double voltage) { return Log("CPhidgetAnalog_setVoltage", phid, index, voltage); }

// --- Bridge

int CPhidgetBridge_create(void** phid) { return CreateInto("CPhidgetBridge_create", phid); }
// Run with the _index_double controls under the name "BridgeData".
int CPhidgetBridge_set_OnBridgeData_Handler(void* phid, IndexDoubleHandler fptr, void* userPtr) {
    return Register("CPhidgetBridge_set_OnBridgeData_Handler", "BridgeData", phid, reinterpret_cast<void*>(fptr), userPtr);
}
int CPhidgetBridge_setDataRate(void* phid, int milliseconds) { return Log("CPhidgetBridge_setDataRate", phid, milliseconds); }
int CPhidgetBridge_setEnabled(void* phid, int index, int enabled) { return Log("CPhidgetBridge_setEnabled", phid, index, enabled); }
int CPhidgetBridge_setGain(void* phid, int index, int code) { return Log("CPhidgetBridge_setGain", phid, index, code); }

// --- Temperature

int CPhidgetTemperatureSensor_create(void** phid) { return CreateInto("CPhidgetTemperatureSensor_create", phid); }
int CPhidgetTemperatureSensor_set_OnTemperatureChange_Handler(void* phid, IndexDoubleHandler fptr, void* userPtr) {
    return Register("CPhidgetTemperatureSensor_set_OnTemperatureChange_Handler", "TemperatureChange", phid,
                    reinterpret_cast<void*>(fptr), userPtr);
}
// The type is logged as its number and has no effect on the temperatures fired or read.
int CPhidgetTemperatureSensor_setThermocoupleType(void* phid, int index, int type) {
    return Log("CPhidgetTemperatureSensor_setThermocoupleType", phid, index, type);
}
int CPhidgetTemperatureSensor_setTemperatureChangeTrigger(void* phid, int index, double trigger) {
    return Log("CPhidgetTemperatureSensor_setTemperatureChangeTrigger", phid, index, trigger);
}
// One value for the device, so its key has no index.
int CPhidgetTemperatureSensor_getAmbientTemperature(void* phid, double* temperature) {
    return Get("CPhidgetTemperatureSensor_getAmbientTemperature", phid, temperature);
}

// --- Frequency counter

int CPhidgetFrequencyCounter_create(void** phid) { return CreateInto("CPhidgetFrequencyCounter_create", phid); }
// The event is called "Count" and its handler takes an index and two ints, as the encoder's
// position handler does.
int CPhidgetFrequencyCounter_set_OnCount_Handler(void* phid, IndexIntIntHandler fptr, void* userPtr) {
    return Register("CPhidgetFrequencyCounter_set_OnCount_Handler", "Count", phid, reinterpret_cast<void*>(fptr), userPtr);
}
int CPhidgetFrequencyCounter_setEnabled(void* phid, int index, int enabled) {
    return Log("CPhidgetFrequencyCounter_setEnabled", phid, index, enabled);
}
int CPhidgetFrequencyCounter_setFilter(void* phid, int index, int code) {
    return Log("CPhidgetFrequencyCounter_setFilter", phid, index, code);
}
int CPhidgetFrequencyCounter_setTimeout(void* phid, int index, int timeout) {
    return Log("CPhidgetFrequencyCounter_setTimeout", phid, index, timeout);
}
// The channel's totals start again at 0.
int CPhidgetFrequencyCounter_reset(void* phid, int index) {
    // Both totals go to 0 for this index alone; the other channels and the value of getFrequency
    // stay. After a reset of index 0, "…getTotalCount/1" still answers what was set for it. A
    // scripted error does not prevent the reset.
    SetValue(phid, Key("CPhidgetFrequencyCounter_getTotalCount", index), 0);
    SetValue(phid, Key("CPhidgetFrequencyCounter_getTotalTime", index), 0);
    return Log("CPhidgetFrequencyCounter_reset", phid, index);
}
int CPhidgetFrequencyCounter_getFrequency(void* phid, int index, double* frequency) {
    return GetAt("CPhidgetFrequencyCounter_getFrequency", phid, index, frequency);
}
// The stored double is cast to long long.
int CPhidgetFrequencyCounter_getTotalCount(void* phid, int index, long long* count) {
    return GetAt("CPhidgetFrequencyCounter_getTotalCount", phid, index, count);
}
int CPhidgetFrequencyCounter_getTotalTime(void* phid, int index, long long* time) {
    return GetAt("CPhidgetFrequencyCounter_getTotalTime", phid, index, time);
}

// --- Servo
int CPhidgetAdvancedServo_create(void** phid) { return CreateInto("CPhidgetAdvancedServo_create", phid); }
// This "PositionChange" carries an index and a double, unlike the encoder's and the stepper's.
int CPhidgetAdvancedServo_set_OnPositionChange_Handler(void* phid, IndexDoubleHandler fptr, void* userPtr) {
    return Register("CPhidgetAdvancedServo_set_OnPositionChange_Handler", "PositionChange", phid, reinterpret_cast<void*>(fptr), userPtr);
}
int CPhidgetAdvancedServo_set_OnVelocityChange_Handler(void* phid, IndexDoubleHandler fptr, void* userPtr) {
    return Register("CPhidgetAdvancedServo_set_OnVelocityChange_Handler", "VelocityChange", phid, reinterpret_cast<void*>(fptr), userPtr);
}
// Answers 0 until set, so a test that wants motors has to set it before the code under test asks.
int CPhidgetAdvancedServo_getMotorCount(void* phid, int* out) { return Get("CPhidgetAdvancedServo_getMotorCount", phid, out); }
// Answers 0 by default and does not follow the setters: a test that waits for a motor to stop sets
// "CPhidgetAdvancedServo_getStopped/0" to 1.
int CPhidgetAdvancedServo_getStopped(void* phid, int index, int* out) { return GetAt("CPhidgetAdvancedServo_getStopped", phid, index, out); }
int CPhidgetAdvancedServo_setServoType(void* phid, int index, int value) { return Log("CPhidgetAdvancedServo_setServoType", phid, index, value); }
// The limits in this group are 0 until set, minimum and maximum alike, so a caller that clamps to
// them gets 0 unless the test gives a range.
int CPhidgetAdvancedServo_getVelocityMin(void* phid, int index, double* out) { return GetAt("CPhidgetAdvancedServo_getVelocityMin", phid, index, out); }
int CPhidgetAdvancedServo_getVelocityMax(void* phid, int index, double* out) { return GetAt("CPhidgetAdvancedServo_getVelocityMax", phid, index, out); }
int CPhidgetAdvancedServo_getAccelerationMin(void* phid, int index, double* out) { return GetAt("CPhidgetAdvancedServo_getAccelerationMin", phid, index, out); }
int CPhidgetAdvancedServo_getAccelerationMax(void* phid, int index, double* out) { return GetAt("CPhidgetAdvancedServo_getAccelerationMax", phid, index, out); }
int CPhidgetAdvancedServo_getPositionMin(void* phid, int index, double* out) { return GetAt("CPhidgetAdvancedServo_getPositionMin", phid, index, out); }
int CPhidgetAdvancedServo_getPositionMax(void* phid, int index, double* out) { return GetAt("CPhidgetAdvancedServo_getPositionMax", phid, index, out); }
int CPhidgetAdvancedServo_setEngaged(void* phid, int index, int value) { return Log("CPhidgetAdvancedServo_setEngaged", phid, index, value); }
int CPhidgetAdvancedServo_setSpeedRampingOn(void* phid, int index, int value) { return Log("CPhidgetAdvancedServo_setSpeedRampingOn", phid, index, value); }
int CPhidgetAdvancedServo_setPosition(void* phid, int index, double value) { return Log("CPhidgetAdvancedServo_setPosition", phid, index, value); }
int CPhidgetAdvancedServo_setVelocityLimit(void* phid, int index, double value) { return Log("CPhidgetAdvancedServo_setVelocityLimit", phid, index, value); }
int CPhidgetAdvancedServo_setAcceleration(void* phid, int index, double value) { return Log("CPhidgetAdvancedServo_setAcceleration", phid, index, value); }
// Logged only; CPhidgetAdvancedServo_getPositionMin goes on answering the value a test set for it.
// The same holds for the maximum.
int CPhidgetAdvancedServo_setPositionMin(void* phid, int index, double value) { return Log("CPhidgetAdvancedServo_setPositionMin", phid, index, value); }
int CPhidgetAdvancedServo_setPositionMax(void* phid, int index, double value) { return Log("CPhidgetAdvancedServo_setPositionMax", phid, index, value); }

// --- Stepper
int CPhidgetStepper_create(void** phid) { return CreateInto("CPhidgetStepper_create", phid); }
// The position is a long long, so the event is run by the _index_int64 controls. The _index_int
// ones would call the handler through the wrong type.
int CPhidgetStepper_set_OnPositionChange_Handler(void* phid, IndexInt64Handler fptr, void* userPtr) {
    return Register("CPhidgetStepper_set_OnPositionChange_Handler", "PositionChange", phid, reinterpret_cast<void*>(fptr), userPtr);
}
int CPhidgetStepper_set_OnVelocityChange_Handler(void* phid, IndexDoubleHandler fptr, void* userPtr) {
    return Register("CPhidgetStepper_set_OnVelocityChange_Handler", "VelocityChange", phid, reinterpret_cast<void*>(fptr), userPtr);
}
int CPhidgetStepper_set_OnInputChange_Handler(void* phid, IndexIntHandler fptr, void* userPtr) {
    return Register("CPhidgetStepper_set_OnInputChange_Handler", "InputChange", phid, reinterpret_cast<void*>(fptr), userPtr);
}
int CPhidgetStepper_getMotorCount(void* phid, int* out) { return Get("CPhidgetStepper_getMotorCount", phid, out); }
int CPhidgetStepper_getStopped(void* phid, int index, int* out) { return GetAt("CPhidgetStepper_getStopped", phid, index, out); }
// Changes only through fake_phidget21_set_value: neither the target nor the current position set
// below moves it.
int CPhidgetStepper_getCurrentPosition(void* phid, int index, long long* out) { return GetAt("CPhidgetStepper_getCurrentPosition", phid, index, out); }
int CPhidgetStepper_getVelocity(void* phid, int index, double* out) { return GetAt("CPhidgetStepper_getVelocity", phid, index, out); }
int CPhidgetStepper_getVelocityMin(void* phid, int index, double* out) { return GetAt("CPhidgetStepper_getVelocityMin", phid, index, out); }
int CPhidgetStepper_getVelocityMax(void* phid, int index, double* out) { return GetAt("CPhidgetStepper_getVelocityMax", phid, index, out); }
int CPhidgetStepper_getAccelerationMin(void* phid, int index, double* out) { return GetAt("CPhidgetStepper_getAccelerationMin", phid, index, out); }
int CPhidgetStepper_getAccelerationMax(void* phid, int index, double* out) { return GetAt("CPhidgetStepper_getAccelerationMax", phid, index, out); }
int CPhidgetStepper_getCurrentMin(void* phid, int index, double* out) { return GetAt("CPhidgetStepper_getCurrentMin", phid, index, out); }
int CPhidgetStepper_getCurrentMax(void* phid, int index, double* out) { return GetAt("CPhidgetStepper_getCurrentMax", phid, index, out); }
int CPhidgetStepper_getPositionMin(void* phid, int index, long long* out) { return GetAt("CPhidgetStepper_getPositionMin", phid, index, out); }
int CPhidgetStepper_getPositionMax(void* phid, int index, long long* out) { return GetAt("CPhidgetStepper_getPositionMax", phid, index, out); }
int CPhidgetStepper_setEngaged(void* phid, int index, int value) { return Log("CPhidgetStepper_setEngaged", phid, index, value); }
// Passed to the log as a long. No movement is simulated, so a test fires "PositionChange" itself
// and sets the getters it needs.
int CPhidgetStepper_setTargetPosition(void* phid, int index, long long value) { return Log("CPhidgetStepper_setTargetPosition", phid, index, static_cast<long>(value)); }
int CPhidgetStepper_setVelocityLimit(void* phid, int index, double value) { return Log("CPhidgetStepper_setVelocityLimit", phid, index, value); }
int CPhidgetStepper_setAcceleration(void* phid, int index, double value) { return Log("CPhidgetStepper_setAcceleration", phid, index, value); }
int CPhidgetStepper_setCurrentLimit(void* phid, int index, double value) { return Log("CPhidgetStepper_setCurrentLimit", phid, index, value); }
int CPhidgetStepper_setCurrentPosition(void* phid, int index, long long value) { return Log("CPhidgetStepper_setCurrentPosition", phid, index, static_cast<long>(value)); }

// --- DC motor
int CPhidgetMotorControl_create(void** phid) { return CreateInto("CPhidgetMotorControl_create", phid); }
// Shares the name "VelocityChange" and the handler type with the servo and the stepper, so the
// same controls run all three.
int CPhidgetMotorControl_set_OnVelocityChange_Handler(void* phid, IndexDoubleHandler fptr, void* userPtr) {
    return Register("CPhidgetMotorControl_set_OnVelocityChange_Handler", "VelocityChange", phid, reinterpret_cast<void*>(fptr), userPtr);
}
int CPhidgetMotorControl_set_OnInputChange_Handler(void* phid, IndexIntHandler fptr, void* userPtr) {
    return Register("CPhidgetMotorControl_set_OnInputChange_Handler", "InputChange", phid, reinterpret_cast<void*>(fptr), userPtr);
}
int CPhidgetMotorControl_set_OnSensorUpdate_Handler(void* phid, IndexIntHandler fptr, void* userPtr) {
    return Register("CPhidgetMotorControl_set_OnSensorUpdate_Handler", "SensorUpdate", phid, reinterpret_cast<void*>(fptr), userPtr);
}
// Named apart from "PositionChange" and run with the _index_int_int controls.
int CPhidgetMotorControl_set_OnEncoderPositionChange_Handler(void* phid, IndexIntIntHandler fptr, void* userPtr) {
    return Register("CPhidgetMotorControl_set_OnEncoderPositionChange_Handler", "EncoderPositionChange", phid, reinterpret_cast<void*>(fptr), userPtr);
}
int CPhidgetMotorControl_set_OnBackEMFUpdate_Handler(void* phid, IndexDoubleHandler fptr, void* userPtr) {
    return Register("CPhidgetMotorControl_set_OnBackEMFUpdate_Handler", "BackEMFUpdate", phid, reinterpret_cast<void*>(fptr), userPtr);
}
int CPhidgetMotorControl_getMotorCount(void* phid, int* out) { return Get("CPhidgetMotorControl_getMotorCount", phid, out); }
int CPhidgetMotorControl_getVelocity(void* phid, int index, double* out) { return GetAt("CPhidgetMotorControl_getVelocity", phid, index, out); }
int CPhidgetMotorControl_getAccelerationMin(void* phid, int index, double* out) { return GetAt("CPhidgetMotorControl_getAccelerationMin", phid, index, out); }
int CPhidgetMotorControl_getAccelerationMax(void* phid, int index, double* out) { return GetAt("CPhidgetMotorControl_getAccelerationMax", phid, index, out); }
int CPhidgetMotorControl_getEncoderPosition(void* phid, int index, int* out) { return GetAt("CPhidgetMotorControl_getEncoderPosition", phid, index, out); }
int CPhidgetMotorControl_setVelocity(void* phid, int index, double value) { return Log("CPhidgetMotorControl_setVelocity", phid, index, value); }
int CPhidgetMotorControl_setAcceleration(void* phid, int index, double value) { return Log("CPhidgetMotorControl_setAcceleration", phid, index, value); }
int CPhidgetMotorControl_setBraking(void* phid, int index, double value) { return Log("CPhidgetMotorControl_setBraking", phid, index, value); }
// Unlike CPhidgetEncoder_setPosition, this leaves the getter alone: getEncoderPosition answers
// what the test set.
int CPhidgetMotorControl_setEncoderPosition(void* phid, int index, int value) { return Log("CPhidgetMotorControl_setEncoderPosition", phid, index, value); }
int CPhidgetMotorControl_setBackEMFSensingState(void* phid, int index, int value) { return Log("CPhidgetMotorControl_setBackEMFSensingState", phid, index, value); }

// --- LED
int CPhidgetLED_create(void** phid) { return CreateInto("CPhidgetLED_create", phid); }
int CPhidgetLED_getLEDCount(void* phid, int* out) { return Get("CPhidgetLED_getLEDCount", phid, out); }
// Not linked to CPhidgetLED_setBrightness; a test that reads back a brightness has to set the
// value under this name.
int CPhidgetLED_getBrightness(void* phid, int index, double* out) { return GetAt("CPhidgetLED_getBrightness", phid, index, out); }
int CPhidgetLED_setBrightness(void* phid, int index, double value) { return Log("CPhidgetLED_setBrightness", phid, index, value); }
// Takes no index, here and for the current limit: the log shows one value for the whole device.
int CPhidgetLED_setVoltage(void* phid, int value) { return Log("CPhidgetLED_setVoltage", phid, value); }
int CPhidgetLED_setCurrentLimit(void* phid, int value) { return Log("CPhidgetLED_setCurrentLimit", phid, value); }

// --- Infrared
int CPhidgetIR_create(void** phid) { return CreateInto("CPhidgetIR_create", phid); }
// Receives the bytes, their length, the bit count and the repeat number, in the order that RunWith
// passes them.
int CPhidgetIR_set_OnCode_Handler(void* phid, IrCodeHandler fptr, void* userPtr) {
    return Register("CPhidgetIR_set_OnCode_Handler", "Code", phid, reinterpret_cast<void*>(fptr), userPtr);
}
int CPhidgetIR_set_OnLearn_Handler(void* phid, IrLearnHandler fptr, void* userPtr) {
    return Register("CPhidgetIR_set_OnLearn_Handler", "Learn", phid, reinterpret_cast<void*>(fptr), userPtr);
}
// Logged with the bytes its bit count covers (at most 16) in hexadecimal and the bit count; both
// kept for fake_phidget21_ir_transmitted.
int CPhidgetIR_Transmit(void* phid, unsigned char* data, IrRecord* record) {
    // With either pointer null there is nothing to read, so the pointers themselves are logged and
    // neither the count nor the kept transmission changes.
    if (!data || !record) return Log("CPhidgetIR_Transmit", phid, static_cast<const void*>(data), static_cast<const void*>(record));
    // Rounds bits up to whole bytes: 12 bits give 19 / 8 = 2, and 200 bits give 25, cut to 16. A
    // negative count gives 0. The 7LL widens the sum, so a bit count near the largest int does not
    // overflow. The data must hold as many bytes as result from this.
    const int bytes = static_cast<int>(std::clamp((record->bitCount + 7LL) / 8, 0LL, 16LL));
    std::string hex;
    // Two digits and the terminating zero. With %02x the bytes 0A FF become "0aff", so each byte
    // keeps its leading zero.
    char pair[3];
    for (int i = 0; i < bytes; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", data[i]);
        hex += pair;
    }
    {
        // In a block of its own, so that it is released before Log, which names the handle through
        // Id. The bytes and the record are copied, and the caller may reuse its own at once.
        std::lock_guard lock(g_handlesMutex);
        if (FakeHandle* fake = AsFake(phid)) {
            ++fake->transmits;
            fake->transmitted.assign(data, data + bytes);
            fake->transmittedRecord = *record;
        }
    }
    return Log("CPhidgetIR_Transmit", phid, hex, record->bitCount);
}

// --- RFID
int CPhidgetRFID_create(void** phid) { return CreateInto("CPhidgetRFID_create", phid); }
// Registered as "Tag2", the name to give to fake_phidget21_fire_tag; "Tag" would find no handler
// and answer -1.
int CPhidgetRFID_set_OnTag2_Handler(void* phid, TagHandler fptr, void* userPtr) {
    return Register("CPhidgetRFID_set_OnTag2_Handler", "Tag2", phid, reinterpret_cast<void*>(fptr), userPtr);
}
int CPhidgetRFID_set_OnTagLost2_Handler(void* phid, TagHandler fptr, void* userPtr) {
    return Register("CPhidgetRFID_set_OnTagLost2_Handler", "TagLost2", phid, reinterpret_cast<void*>(fptr), userPtr);
}
// Independent of the setter below: switching the antenna on is logged, while this answers 0 until
// a test sets it.
int CPhidgetRFID_getAntennaOn(void* phid, int* out) { return Get("CPhidgetRFID_getAntennaOn", phid, out); }
int CPhidgetRFID_setAntennaOn(void* phid, int value) { return Log("CPhidgetRFID_setAntennaOn", phid, value); }
int CPhidgetRFID_setLEDOn(void* phid, int value) { return Log("CPhidgetRFID_setLEDOn", phid, value); }
int CPhidgetRFID_setOutputState(void* phid, int index, int value) { return Log("CPhidgetRFID_setOutputState", phid, index, value); }

}  // extern "C"

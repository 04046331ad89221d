/*
 * Tests how the external DLL component loads a library, hands it pin values and gives its results
 * back. A trigger on a user pin fetches the linked value into a 64-bit slot; a trigger on input 4
 * passes the slot arrays to the chosen function, and typed getters then read the output slots.
 * Inputs 0 to 2 take the path, the function name and the embed switch, and input 3 unloads. The
 * fixture feeds these inputs from one scripted source and the user pins from another, with a sink
 * recording what the outputs send. One test library is a shared object that keeps its last call in
 * globals, the other a Windows image run from memory.
 */
#include "modules/CInstExternalDll.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "core/CSynthRuntime.h"
#include "core/CTimedEventQueue.h"
#include "editor/InstHandle.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "support/FakeFrameValueBridge.h"
#include "support/ScopedRunMode.h"
#include "support/ScriptedComponent.h"
#include "support/TimerHeldOff.h"
#include "support/TempFolder.h"
#include "TestPaths.h"

using namespace connector_types;
using qm::test::ArchiveBytes;

namespace {

// User pins start at this index, so the slot of a pin is pin - kFixed: pin 6 uses slot 0.
constexpr int kFixed = CInstExternalDll::kFixedPins;

// The fixture shared object's record of its last call.
struct FixtureLibrary {
    // Opening a shared object that is already loaded gives the same instance, so the globals read
    // here are the ones the component's calls write. This handle also keeps the library mapped
    // when a component unloads it.
    FixtureLibrary() : handle(dlopen(QM_TEST_EXTERNAL_DLL, RTLD_NOW)) {}
    ~FixtureLibrary() {
        if (handle) dlclose(handle);
    }
    template <typename T>
    T& Global(const char* name) {
        // The name must be a symbol the library exports and T its real type; the cast from void*
        // checks neither.
        return *static_cast<T*>(dlsym(handle, name));
    }
    int& calls() { return Global<int>("qm_calls"); }
    std::int32_t& lastCount() { return Global<std::int32_t>("qm_last_count"); }
    QmDllSlot*& lastInputs() { return Global<QmDllSlot*>("qm_last_inputs"); }
    QmDllSlot*& lastOutputs() { return Global<QmDllSlot*>("qm_last_outputs"); }
    void* handle;
};

template <typename T>
const T* Pointer(QmDllSlot slot) {
    // A slot is 64 bits wide whatever the platform's pointer size, hence the step through
    // uintptr_t. Slot 0 becomes a null pointer.
    return reinterpret_cast<const T*>(static_cast<std::uintptr_t>(slot));
}

std::vector<std::uint8_t> FileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators read raw bytes without skipping whitespace. A file that can't be
    // opened gives an empty vector.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Also answers a bitmap.
class ValueSource : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;
    // Answers the same bitmap for each output; it belongs to the test, which must keep it alive
    // while the component may ask for it.
    Gdiplus::Bitmap* R2L_GetBitmap(TriggerId, WORD) override { return bitmap; }
    Gdiplus::Bitmap* bitmap = nullptr;
};

class ExternalDllTest : public ::testing::Test {
protected:
    // The control source gets its outputs before MakeDll() runs, because MakeDll() links them to
    // the component's first three inputs.
    ExternalDllTest() {
        control = Add(std::make_unique<ScriptedComponent>(&synth, root()));
        for (ConnectorTypeId type : {kString, kString, kBoolean}) control->AddOutput(type);
        // The answers are looked up when asked, so a test changes a map entry and then triggers
        // the pin. An entry that was not set reads as an empty text, zero or false.
        control->onGetString = [this](TriggerId, WORD index) { return texts[index]; };
        control->onGetBoolean = [this](TriggerId, WORD) { return embed; };
        values = static_cast<ValueSource*>(Add(std::make_unique<ValueSource>(&synth, root())));
        values->onGetFloat = [this](TriggerId, WORD index) { return floats[index]; };
        values->onGetInt = [this](TriggerId, WORD index) { return ints[index]; };
        // Shares the texts map with the control source; the shift by 100 keeps pin texts apart
        // from the path at 0 and the function name at 1.
        values->onGetString = [this](TriggerId, WORD index) { return texts[100 + index]; };
        values->onGetBoolean = [this](TriggerId, WORD index) { return booleans[index]; };
        sink = Add(std::make_unique<ScriptedComponent>(&synth, root()));
        dll = MakeDll();
    }

    CInstCustom* root() { return synth.GetRootModule(); }
    ScriptedComponent* Add(std::unique_ptr<ScriptedComponent> component) {
        return static_cast<ScriptedComponent*>(root()->GetContents().AddComponent(std::move(component)));
    }
    CInstExternalDll* MakeDll() {
        auto* made = static_cast<CInstExternalDll*>(
            root()->GetContents().AddComponent(CreateComponent(CInstExternalDll::kTypeId, &synth, root(), 10, 20)));
        // Components made here share one control source. A changed path or function name reaches a
        // component when that component is triggered, so two of them can be set up one after the
        // other.
        for (int i = 0; i < 3; ++i) ConnectComponents(*root(), control->Out(i), In(made, i));
        return made;
    }
    static CConnectorIn& In(CInstExternalDll* component, int i) {
        return static_cast<CConnectorIn&>(*component->GetInputConnector(i));
    }
    static CConnectorOut& Out(CInstExternalDll* component, int i) {
        return static_cast<CConnectorOut&>(*component->GetOutputForLink(static_cast<std::int16_t>(i)));
    }

    // As the editor adds a pair after the last pins, then sets its type; the value source gets an
    // output of the type linked to the new input, and the sink an input behind the new output.
    int AddPin(ConnectorTypeId type, CInstExternalDll* component = nullptr) {
        if (!component) component = dll;
        const int n = static_cast<int>(component->GetInputCount());
        InstHandle handle(component);
        // Connectors are numbered with inputs first. With 6 + 6 pins the input goes in after
        // number 5, then the output after number 12, the last of the 13 connectors present by
        // then.
        handle.InsertInputConnector(n - 1);
        handle.InsertOutputConnector(handle.GetConnectorCount() - 1);
        // Setting Float first means that a pin of another type gets there through a type change,
        // as it does when a user edits it.
        component->SetInputType(n, kFloat);
        component->SetInputType(n, type);
        component->ResizeSlots();
        // The new output's index counts the pins added so far in the test, over both components if
        // there are two. It is the key into floats, ints and booleans, and with 100 added into
        // texts.
        values->AddOutput(type);
        ConnectComponents(*root(), values->Out(static_cast<int>(values->GetOutputCount()) - 1), In(component, n));
        return n;
    }
    void Trigger(int input, CInstExternalDll* component = nullptr) {
        if (!component) component = dll;
        // Each call takes a new trigger id, so repeated triggers on one input count as separate
        // events.
        component->L2R_TriggerId(component->NextTriggerId(), static_cast<WORD>(input));
    }
    void Use(const CString& path, const CString& function, CInstExternalDll* component = nullptr) {
        // Both texts are in place before the first trigger, so the component can't pair the new
        // path with a stale function name from the map.
        texts[0] = path;
        texts[1] = function;
        Trigger(0, component);
        Trigger(1, component);
    }
    // Counts since the sink was made; the record is not cleared, so tests compare with an earlier
    // count where sends came before.
    int SentOn(WORD input) {
        int count = 0;
        for (const auto& push : sink->triggers) count += push.index == input;
        return count;
    }
    // Sink input i listens to output i of the component.
    void ListenToOutputs(CInstExternalDll* component) {
        while (sink->GetInputCount() < component->GetOutputCount()) sink->AddInput(kTrigger);
        // Links just the outputs that exist at this moment, so pins whose sends matter have to be
        // added beforehand.
        for (int i = 0; i < static_cast<int>(component->GetOutputCount()); ++i)
            ConnectComponents(*root(), Out(component, i), sink->In(i));
    }

    // Declared before the synth, so it is in place when the synth is constructed and outlasts its
    // destruction.
    qm::test::TimerHeldOff timerOff;
    CSynth synth;
    ScriptedComponent* control = nullptr;
    ValueSource* values = nullptr;
    ScriptedComponent* sink = nullptr;
    CInstExternalDll* dll = nullptr;
    std::map<int, CString> texts;
    std::map<int, float> floats;
    std::map<int, std::int32_t> ints;
    std::map<int, bool> booleans;
    bool embed = false;
    // Member initialisation opens the library before the constructor body makes the first
    // component.
    FixtureLibrary library;
};

TEST_F(ExternalDllTest, UserPinsSitBesideTheFixedOnesAndOfferTheNineTypesInOrder) {
    ASSERT_EQ(dll->GetInputCount(), 6u);
    EXPECT_TRUE(dll->HasUserConnectors());
    EXPECT_FALSE(dll->CanSetInputType(5));
    EXPECT_TRUE(dll->GetAllowedInputTypes(5).empty());
    AddPin(kInt);
    AddPin(kString);
    for (int k = 0; k < 2; ++k) {
        const int index = kFixed + k;
        EXPECT_EQ(In(dll, index).GetXOffset(), 0);
        EXPECT_EQ(Out(dll, index).GetXOffset(), 7);
        EXPECT_EQ(In(dll, index).GetYOffset(), 2 * index + 3);
        EXPECT_EQ(Out(dll, index).GetYOffset(), 2 * index + 3);
        EXPECT_EQ(In(dll, index).GetType(), Out(dll, index).GetType());
    }
    EXPECT_TRUE(dll->CanSetInputType(7));
    // The component has eight inputs here, so 8 is one past the last pin.
    EXPECT_FALSE(dll->CanSetInputType(8));
    EXPECT_EQ(dll->GetAllowedInputTypes(6), (std::vector<ConnectorTypeId>{kFloat, kInt, kString, kFloatArray, kIntArray,
                                                                          kStringArray, kBoolean, kBitmap, kValue}));
    EXPECT_EQ(dll->GetSlotCount(), 2);
}

TEST_F(ExternalDllTest, WithoutUserPinsTheFunctionGetsCountZeroAndNullArrays) {
    Use(QM_TEST_EXTERNAL_DLL, "qm_record");
    EXPECT_TRUE(dll->IsDllAvailable());
    EXPECT_TRUE(dll->IsFunctionFound());
    // Impossible values go in first, so the zero and the null below can only come from the call
    // itself.
    library.lastCount() = -1;
    library.lastInputs() = reinterpret_cast<QmDllSlot*>(1);
    const int before = library.calls();
    Trigger(4);
    EXPECT_EQ(library.calls(), before + 1);
    EXPECT_EQ(library.lastCount(), 0);
    EXPECT_EQ(library.lastInputs(), nullptr);
    EXPECT_EQ(library.lastOutputs(), nullptr);
}

TEST_F(ExternalDllTest, InputSlotsHoldValuesAndBlocksInTheProtocolLayout) {
    // Pins are added from left to right, which fixes the source output behind each: f is 0, i is
    // 1, and so on to bm at 9. That is why the text for s is texts[103] and the array for fa is
    // answered for index 5.
    const int f = AddPin(kFloat), i = AddPin(kInt), b = AddPin(kBoolean), s = AddPin(kString), e = AddPin(kString);
    const int fa = AddPin(kFloatArray), ia = AddPin(kIntArray), sa = AddPin(kStringArray), ea = AddPin(kFloatArray);
    const int bm = AddPin(kBitmap);
    floats[0] = 1.5f;
    ints[1] = -3;
    booleans[2] = true;
    texts[103] = "abc";
    std::vector<float> floatValues{1.0f, -2.5f};
    std::vector<std::int32_t> intValues{7, -8, 9};
    std::vector<CString> textValues{"a", "", "bc"};
    std::vector<float> empty;
    // The pin ea, fed by output 8, gets the empty vector. Its slot must end up null, not pointing
    // at a block with count 0.
    values->onGetFloatArray = [&](TriggerId, WORD index) { return index == 5 ? &floatValues : &empty; };
    values->intArray = &intValues;
    values->stringArray = &textValues;
    Gdiplus::Bitmap bitmap(2, 1, Gdiplus::PixelFormat32bppARGB);
    bitmap.SetPixel(0, 0, Gdiplus::Color(0x11223344));
    bitmap.SetPixel(1, 0, Gdiplus::Color(0x55667788));
    values->bitmap = &bitmap;
    // Values are fetched at the trigger, so the sources have to be complete by now.
    for (int pin : {f, i, b, s, e, fa, ia, sa, ea, bm}) Trigger(pin);

    auto slot = [&](int pin) { return dll->InputSlot(pin - kFixed); };
    // A named copy is needed because memcpy takes an address. The float's bits are in the first
    // four bytes of the slot.
    const QmDllSlot floatSlot = slot(f);
    float first;
    std::memcpy(&first, &floatSlot, 4);
    EXPECT_EQ(first, 1.5f);
    // A 32-bit value leaves the upper half of the slot zero. For -3 the slot is therefore
    // 0x00000000FFFFFFFD, without sign extension.
    EXPECT_EQ(slot(f) >> 32, 0u);
    EXPECT_EQ(slot(i), 0xFFFFFFFDu);
    EXPECT_EQ(slot(b), 1u);
    EXPECT_STREQ(Pointer<char>(slot(s)), "abc");
    EXPECT_EQ(slot(e), 0u) << "an empty text passes null";
    const auto* floatBlock = Pointer<QmDllFloatArray>(slot(fa));
    ASSERT_NE(floatBlock, nullptr);
    EXPECT_EQ(floatBlock->count, 2);
    EXPECT_EQ(floatBlock->values[1], -2.5f);
    const auto* intBlock = Pointer<QmDllIntArray>(slot(ia));
    ASSERT_NE(intBlock, nullptr);
    EXPECT_EQ(intBlock->count, 3);
    EXPECT_EQ(intBlock->values[2], 9);
    const auto* textBlock = Pointer<QmDllStringArray>(slot(sa));
    ASSERT_NE(textBlock, nullptr);
    EXPECT_EQ(textBlock->count, 3u);
    EXPECT_STREQ(textBlock->texts[0], "a");
    // An empty text inside an array is passed as null, just like an empty text on a pin of its
    // own, and still counts as an entry.
    EXPECT_EQ(textBlock->texts[1], nullptr);
    EXPECT_STREQ(textBlock->texts[2], "bc");
    EXPECT_EQ(slot(ea), 0u);
    const auto* bitmapBlock = Pointer<QmDllBitmap>(slot(bm));
    ASSERT_NE(bitmapBlock, nullptr);
    EXPECT_EQ(bitmapBlock->width, 2);
    EXPECT_EQ(bitmapBlock->height, 1);
    EXPECT_EQ(bitmapBlock->bytesPerPixel, 4);
    std::uint32_t secondPixel;
    // Pixel 1 starts 4 bytes in, at four bytes per pixel.
    std::memcpy(&secondPixel, bitmapBlock->pixels + 4, 4);
    EXPECT_EQ(secondPixel, 0x55667788u);

    // The function sees the same arrays.
    Use(QM_TEST_EXTERNAL_DLL, "qm_record");
    Trigger(4);
    // The count passed to the function covers user pins alone: ten were added, and the six fixed
    // ones do not appear.
    EXPECT_EQ(library.lastCount(), 10);
    EXPECT_EQ(library.lastInputs()[s - kFixed], slot(s));
}

TEST_F(ExternalDllTest, APinSetTwiceBeforeACallPassesOnlyTheLastValue) {
    const int s = AddPin(kString);
    // The first text must be replaced along with the memory it occupies; a short one might not
    // need a block of its own.
    texts[100] = "first value, long enough to own a block";
    Trigger(s);
    texts[100] = "second";
    Trigger(s);
    Use(QM_TEST_EXTERNAL_DLL, "qm_record");
    Trigger(4);
    // The library's pointer is followed after the call has returned, so the component has to keep
    // its slot array and the text alive beyond the call.
    EXPECT_STREQ(Pointer<char>(library.lastInputs()[0]), "second");
}

TEST_F(ExternalDllTest, OutputsReadBackByPinTypeAndOtherGettersGiveNothing) {
    const int f = AddPin(kFloat), i = AddPin(kInt), s = AddPin(kString), fa = AddPin(kFloatArray);
    floats[0] = 2.25f;
    ints[1] = 41;
    texts[102] = "echo";
    std::vector<float> floatValues{3.0f, 4.0f};
    values->floatArray = &floatValues;
    for (int pin : {f, i, s, fa}) Trigger(pin);
    Use(QM_TEST_EXTERNAL_DLL, "qm_echo");
    Trigger(4);
    // The getters take the output's index, which equals the index of the input in the same pair.
    EXPECT_EQ(dll->R2L_GetFloat(0, static_cast<WORD>(f)), 2.25f);
    EXPECT_EQ(dll->R2L_GetInt(0, static_cast<WORD>(i)), 41);
    EXPECT_EQ(dll->R2L_GetString(0, static_cast<WORD>(s)), CString("echo"));
    std::vector<float>* copy = dll->R2L_GetFloatArray(0, static_cast<WORD>(fa));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(*copy, floatValues);
    // The getter must hand out storage of its own, not the source's vector.
    EXPECT_NE(copy->data(), floatValues.data());
    // A getter of another type than the pin's.
    EXPECT_EQ(dll->R2L_GetInt(0, static_cast<WORD>(f)), 0);
    EXPECT_EQ(dll->R2L_GetString(0, static_cast<WORD>(i)), CString());
    EXPECT_EQ(dll->R2L_GetFloatArray(0, static_cast<WORD>(s)), nullptr);
    EXPECT_FALSE(dll->R2L_GetBoolean(0, static_cast<WORD>(f)));
}

TEST_F(ExternalDllTest, ABooleanOutputReadsItsFirstByteOfANonzeroSlot) {
    const int a = AddPin(kBoolean), b = AddPin(kBoolean);
    Use(QM_TEST_EXTERNAL_DLL, "qm_booleans");
    Trigger(4);
    // 256 is 0x100: the slot is nonzero but its first byte is 0, so the pin reads false. Testing
    // the whole slot against zero would give true.
    EXPECT_EQ(dll->OutputSlot(0), 256u);
    EXPECT_FALSE(dll->R2L_GetBoolean(0, static_cast<WORD>(a)));
    EXPECT_TRUE(dll->R2L_GetBoolean(0, static_cast<WORD>(b)));
}

TEST_F(ExternalDllTest, StringArrayOutputsAreCopiedWithNullTextsEmpty) {
    const int sa = AddPin(kStringArray);
    Use(QM_TEST_EXTERNAL_DLL, "qm_texts");
    Trigger(4);
    std::vector<CString>* texts = dll->R2L_GetStringArray(0, static_cast<WORD>(sa));
    ASSERT_NE(texts, nullptr);
    // The null entry becomes an empty text and keeps its place, so the later texts do not shift.
    EXPECT_EQ(*texts, (std::vector<CString>{"one", "", "three"}));
}

TEST_F(ExternalDllTest, OutputBitmapsOfEveryPixelSizeReadAsTheLibraryDrewThem) {
    std::vector<int> pins;
    // The four pins stand for one to four bytes per pixel, in that order, hence the index
    // bytesPerPixel - 1 below.
    for (int k = 0; k < 4; ++k) pins.push_back(AddPin(kBitmap));
    Use(QM_TEST_EXTERNAL_DLL, "qm_bitmaps");
    Trigger(4);
    struct Case {
        int bytesPerPixel;
        Gdiplus::ARGB secondPixel;  // from byte bytesPerPixel on, the bytes counting up from 1
    };
    // One byte is a grey level: byte 2 gives 020202. Two bytes, 3 and 4, form 0x0403, which splits
    // into five bits each of red 1, green 0 and blue 3; times 8 that is 08, 00, 18. Three bytes
    // are blue, green, red with full alpha, and the fourth byte supplies alpha.
    const Case cases[] = {{1, 0xFF020202}, {2, 0xFF080018}, {3, 0xFF060504}, {4, 0x08070605}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytesPerPixel);
        Gdiplus::Bitmap* bitmap = dll->R2L_GetBitmap(0, static_cast<WORD>(pins[c.bytesPerPixel - 1]));
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->GetWidth(), 2u);
        EXPECT_EQ(bitmap->GetHeight(), 2u);
        Gdiplus::Color pixel;
        ASSERT_EQ(bitmap->GetPixel(1, 0, &pixel), Gdiplus::Ok);
        EXPECT_EQ(pixel.GetValue(), c.secondPixel);
    }
}

TEST_F(ExternalDllTest, OnlyTheCallInputCallsAndStatusOutputsAreSentOnChange) {
    const int f = AddPin(kFloat);
    // Comes after AddPin so that the user output is linked to the sink too.
    ListenToOutputs(dll);
    Use(QM_TEST_EXTERNAL_DLL, "qm_echo");
    // Output 0 tells whether the DLL is available and output 1 whether the function was found.
    // Each has changed once, from false to true.
    EXPECT_EQ(SentOn(0), 1);
    EXPECT_EQ(SentOn(1), 1);
    const int before = library.calls();
    floats[0] = 1;
    Trigger(f);
    Trigger(f);
    EXPECT_EQ(library.calls(), before) << "a value change does not call";
    Trigger(4);
    Trigger(4);
    // Two triggers with unchanged values still make two calls; the status outputs stay silent
    // since neither status changed.
    EXPECT_EQ(library.calls(), before + 2);
    EXPECT_EQ(SentOn(0), 1);
    EXPECT_EQ(SentOn(1), 1);
    EXPECT_EQ(SentOn(static_cast<WORD>(f)), 2) << "user outputs go out on every call";
}

TEST_F(ExternalDllTest, AWindowsDllOnDiskIsNeverRun) {
    AddPin(kFloat);
    ListenToOutputs(dll);
    // The path alone makes the component report the DLL as available, since the file is there.
    // Loading is tried at the call, and its failure turns the status back to false.
    Use(QM_TEST_PE_EXTERNAL_DLL, "Echo");
    EXPECT_TRUE(dll->IsDllAvailable()) << "the file exists";
    EXPECT_FALSE(dll->IsFunctionFound());
    Trigger(4);
    EXPECT_FALSE(dll->IsFunctionFound());
    EXPECT_FALSE(dll->IsDllAvailable()) << "it does not load";
    EXPECT_EQ(dll->OutputSlot(0), 0u);
}

TEST_F(ExternalDllTest, AnEmbeddedImageRunsFromMemoryWithTheWindowsConvention) {
    // The Int pin is added first, so it reads ints[0] and the Float pin floats[1].
    const int i = AddPin(kInt), f = AddPin(kFloat);
    ListenToOutputs(dll);
    Use(QM_TEST_PE_EXTERNAL_DLL, "Echo");
    embed = true;
    // Switching embed on reads the file into the component and loads it from those bytes, so the
    // function that could not be found on disk is found now.
    Trigger(2);
    EXPECT_TRUE(dll->IsEmbedded());
    EXPECT_TRUE(dll->HasEmbeddedModule());
    // The stored image must match the file byte for byte, as it is what gets saved with the
    // component.
    EXPECT_EQ(dll->GetEmbeddedImage(), FileBytes(QM_TEST_PE_EXTERNAL_DLL));
    EXPECT_TRUE(dll->IsDllAvailable());
    EXPECT_TRUE(dll->IsFunctionFound());
    EXPECT_EQ(SentOn(2), 1);
    ints[0] = 12345;
    floats[1] = -6.5f;
    Trigger(f);
    Trigger(i);
    Trigger(4);
    EXPECT_EQ(dll->R2L_GetFloat(0, static_cast<WORD>(f)), -6.5f);
    EXPECT_EQ(dll->R2L_GetInt(0, static_cast<WORD>(i)), 12345);
    // Function names of an image compare ignoring case.
    texts[1] = "calls";
    Trigger(1);
    EXPECT_TRUE(dll->IsFunctionFound());
    Trigger(4);
    // The function's first output is a running count. It rises by exactly one with the next call,
    // so both calls ran in the same loaded image with its data intact.
    const std::int32_t calls = dll->R2L_GetInt(0, static_cast<WORD>(i));
    Trigger(4);
    EXPECT_EQ(dll->R2L_GetInt(0, static_cast<WORD>(i)), calls + 1);
}

TEST_F(ExternalDllTest, AnImageAppendedToAnExportRunsFromTheCacheWithTheWindowsConvention) {
    const std::vector<std::uint8_t> image = FileBytes(QM_TEST_PE_EXTERNAL_DLL);
    MappedModulePtr appended = LoadModuleFromMemory(image.data(), image.size());
    ASSERT_NE(appended, nullptr);
    // The runtime gets a plain pointer while this test keeps ownership through appended.
    synth.GetRuntime().AddMappedModule("user.dll", appended.get());
    const int i = AddPin(kInt);
    ints[0] = 77;
    Trigger(i);
    Use("user.dll", "Echo");
    // Setting the path checks the disk. The module registered under that name is picked up at the
    // call, which then turns the status to true.
    EXPECT_FALSE(dll->IsDllAvailable()) << "no such file on disk";
    Trigger(4);
    EXPECT_TRUE(dll->IsDllAvailable());
    EXPECT_TRUE(dll->IsFunctionFound());
    EXPECT_EQ(dll->R2L_GetInt(0, static_cast<WORD>(i)), 77);
    // The local module is destroyed at the end of this body, before the fixture's synth, so the
    // runtime has to drop its entry first.
    synth.GetRuntime().UnloadExternalDll("user.dll", &synth);
}

TEST_F(ExternalDllTest, OnlyImagesLoadFromMemoryForTheExport) {
    // Only the path is triggered; the answer depends on the file's contents and needs no function
    // name. A Windows image passes, a shared object and a missing file do not.
    texts[0] = QM_TEST_PE_EXTERNAL_DLL;
    Trigger(0);
    EXPECT_TRUE(dll->CanLoadFromMemory());
    texts[0] = QM_TEST_EXTERNAL_DLL;
    Trigger(0);
    EXPECT_FALSE(dll->CanLoadFromMemory());
    texts[0] = "/no/such/file.dll";
    Trigger(0);
    EXPECT_FALSE(dll->CanLoadFromMemory());
    EXPECT_FALSE(dll->IsDllAvailable());
}

TEST_F(ExternalDllTest, EmbeddingASharedObjectFailsAndSaysSoOnOutputTwo) {
    ListenToOutputs(dll);
    Use(QM_TEST_EXTERNAL_DLL, "qm_echo");
    embed = true;
    // The path is valid and its function was found, but a shared object can't be run from a memory
    // image, so the embed switch falls back to off.
    Trigger(2);
    EXPECT_FALSE(dll->IsEmbedded());
    EXPECT_FALSE(dll->HasEmbeddedModule());
    EXPECT_TRUE(dll->GetEmbeddedImage().empty());
    // The result is sent although it is still false. The exact number of sends is left open.
    EXPECT_GE(SentOn(2), 1);
    EXPECT_FALSE(dll->R2L_GetBoolean(0, 2));
}

// --- The record

TEST_F(ExternalDllTest, RecordHoldsPathFunctionPinsAndTheEmbeddedImage) {
    AddPin(kFloat);
    AddPin(kStringArray);
    In(dll, 7).SetName("names\nsecond line");
    Use(QM_TEST_PE_EXTERNAL_DLL, "Echo");
    embed = true;
    Trigger(2);
    const std::vector<std::uint8_t> image = FileBytes(QM_TEST_PE_EXTERNAL_DLL);
    const auto bytes = qm::test::StoreToBytes([&](CArchive& ar) { dll->SaveData(ar); });
    // The record's order: path, function name, pin count, then type and name for each user pin,
    // the embedded byte, the image size and the image. The fixed pins are not stored.
    ArchiveBytes expected;
    expected.ShortString(QM_TEST_PE_EXTERNAL_DLL).ShortString("Echo").I32(2);
    // The first pin's name is taken from the component, so the test does not depend on the default
    // name.
    expected.U16(kFloat).ShortString(std::string(In(dll, 6).GetName().GetString()));
    expected.U16(kStringArray).ShortString("names\nsecond line");
    expected.U8(1).I32(static_cast<std::int32_t>(image.size()));
    std::vector<std::uint8_t> whole = expected.Get();
    // The image follows its size as raw bytes, with no further header.
    whole.insert(whole.end(), image.begin(), image.end());
    EXPECT_EQ(bytes, whole);

    // The copy starts with the six fixed pins and gets no trigger, so what is checked below comes
    // from the record alone.
    CInstExternalDll* copy = MakeDll();
    EXPECT_EQ(qm::test::LoadFromBytes(bytes, [&](CArchive& ar) { copy->LoadData(ar, 160); }), 0u);
    EXPECT_EQ(copy->GetDllName(), CString(QM_TEST_PE_EXTERNAL_DLL));
    EXPECT_EQ(copy->GetFunctionName(), CString("Echo"));
    ASSERT_EQ(copy->GetInputCount(), 8u);
    ASSERT_EQ(copy->GetOutputCount(), 8u);
    EXPECT_EQ(In(copy, 7).GetType(), kStringArray);
    EXPECT_EQ(Out(copy, 7).GetType(), kStringArray);
    EXPECT_EQ(Out(copy, 7).GetXOffset(), 7);
    EXPECT_EQ(In(copy, 7).GetName(), CString("names\nsecond line"));
    EXPECT_TRUE(copy->IsEmbedded());
    EXPECT_TRUE(copy->HasEmbeddedModule());
    // Loading the record is enough to map the image and find the function; no call is needed
    // first.
    EXPECT_TRUE(copy->IsDllAvailable());
    EXPECT_TRUE(copy->IsFunctionFound());
    EXPECT_EQ(copy->GetSlotCount(), 2);
}

TEST_F(ExternalDllTest, SavedAfterTheUnloadTriggerAnEmbeddedComponentReloadsWithoutModule) {
    Use(QM_TEST_PE_EXTERNAL_DLL, "Echo");
    embed = true;
    Trigger(2);
    ASSERT_TRUE(dll->HasEmbeddedModule());
    Trigger(3);
    // Input 3 drops the module and its image but leaves the embed switch on. The saved record
    // therefore has the embedded byte set and an image size of 0.
    EXPECT_FALSE(dll->HasEmbeddedModule());
    const auto bytes = qm::test::StoreToBytes([&](CArchive& ar) { dll->SaveData(ar); });
    ArchiveBytes tail;
    tail.U8(1).I32(0);
    // The last five bytes are compared, one for the switch and four for the size; a shorter record
    // would put the iterator before its start.
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 5, bytes.end()), tail.Get());
    CInstExternalDll* copy = MakeDll();
    qm::test::LoadFromBytes(bytes, [&](CArchive& ar) { copy->LoadData(ar, 160); });
    EXPECT_TRUE(copy->IsEmbedded());
    EXPECT_FALSE(copy->HasEmbeddedModule());
    EXPECT_FALSE(copy->R2L_GetBoolean(0, 0));
    EXPECT_FALSE(copy->R2L_GetBoolean(0, 1));
    // Loaded, the image is not read again from disk.
    copy->OnLoaded();
    EXPECT_FALSE(copy->HasEmbeddedModule());
}

TEST_F(ExternalDllTest, RecordsBeforeVersion135HaveNoEmbeddedByte) {
    ArchiveBytes record;
    // The record ends right after the pin's name. Loading it as version 134 must not look for the
    // embedded byte.
    record.ShortString("lib.so").ShortString("fn").I32(1).U16(kInt).ShortString("n");
    CInstExternalDll* copy = MakeDll();
    EXPECT_EQ(qm::test::LoadFromBytes(record.Get(), [&](CArchive& ar) { copy->LoadData(ar, 134); }), 0u);
    EXPECT_FALSE(copy->IsEmbedded());
    EXPECT_EQ(copy->GetInputCount(), 7u);
}

TEST_F(ExternalDllTest, BadRecordsAreRefusedBeforeAnythingChanges) {
    // One existing pin makes a partial load visible: had the old pins been cleared before the
    // error, the counts of 7 inputs and 1 slot would not hold.
    AddPin(kFloat);
    struct Case {
        const char* what;
        ArchiveBytes bytes;
    };
    // Each record is sound up to the one bad field. The oversized counts have a single byte behind
    // them, and Midi is a connector type but not one that user pins accept.
    const Case cases[] = {
        {"negative pin count", ArchiveBytes().ShortString("p").ShortString("f").I32(-1).U8(0)},
        {"pin count past the data", ArchiveBytes().ShortString("p").ShortString("f").I32(1000000).U8(0)},
        {"unknown pin type", ArchiveBytes().ShortString("p").ShortString("f").I32(1).U16(kMidi).ShortString("x").U8(0)},
        {"negative image size", ArchiveBytes().ShortString("p").ShortString("f").I32(0).U8(1).I32(-5)},
        {"image size past the data", ArchiveBytes().ShortString("p").ShortString("f").I32(0).U8(1).I32(1000).U8(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same component takes every bad record in turn, so harm done by one case would still
        // show in the next.
        EXPECT_THROW(qm::test::LoadFromBytes(c.bytes.Get(), [&](CArchive& ar) { dll->LoadData(ar, 160); }),
                     CArchiveException);
        EXPECT_EQ(dll->GetInputCount(), 7u);
        EXPECT_EQ(dll->GetSlotCount(), 1);
        EXPECT_EQ(dll->GetDllName(), CString());
    }
}

TEST_F(ExternalDllTest, OnLoadedReadsPathFunctionAndPinValuesAgain) {
    const int f = AddPin(kFloat);
    texts[0] = QM_TEST_EXTERNAL_DLL;
    texts[1] = "qm_echo";
    floats[0] = 9.5f;
    // No trigger has been sent so far; OnLoaded itself must fetch the path, the function name and
    // the pin values from the linked outputs.
    dll->OnLoaded();
    EXPECT_EQ(dll->GetDllName(), CString(QM_TEST_EXTERNAL_DLL));
    EXPECT_TRUE(dll->IsFunctionFound());
    Trigger(4);
    EXPECT_EQ(dll->R2L_GetFloat(0, static_cast<WORD>(f)), 9.5f);
}

// --- Unloading

TEST_F(ExternalDllTest, UnloadingOneOfTwoComponentsOnOnePathResetsTheOthersOutputs) {
    qm::test::ScopedRunMode editing(0);
    // Both components have six fixed pins, so f is the index of the user pin in each. The value
    // sources differ: floats[0] feeds the first component, floats[1] the second.
    const int f = AddPin(kFloat);
    CInstExternalDll* other = MakeDll();
    AddPin(kFloat, other);
    // The sink listens to the other component, so the counts below show what that one sends when
    // its neighbour unloads.
    ListenToOutputs(other);
    Use(QM_TEST_EXTERNAL_DLL, "qm_echo");
    Use(QM_TEST_EXTERNAL_DLL, "qm_echo", other);
    floats[0] = 3.0f;
    floats[1] = 4.0f;
    Trigger(f);
    Trigger(f, other);
    Trigger(4);
    Trigger(4, other);
    ASSERT_EQ(other->R2L_GetFloat(0, static_cast<WORD>(f)), 4.0f);
    ASSERT_TRUE(synth.GetRuntime().IsExternalDllCached(QM_TEST_EXTERNAL_DLL));
    const int statusBefore = SentOn(0);
    // Both components use one cached library, so unloading through the first takes it away from
    // the second. Output slots may hold pointers that the library supplied, so the second must
    // reset its outputs and report the changed status once.
    Trigger(3);
    EXPECT_FALSE(synth.GetRuntime().IsExternalDllCached(QM_TEST_EXTERNAL_DLL));
    EXPECT_EQ(other->R2L_GetFloat(0, static_cast<WORD>(f)), 0.0f);
    EXPECT_EQ(SentOn(0), statusBefore + 1);
    EXPECT_FALSE(dll->IsDllAvailable());
    EXPECT_EQ(dll->R2L_GetFloat(0, static_cast<WORD>(f)), 0.0f);
}

TEST_F(ExternalDllTest, WithoutAnEngineNothingIsCalled) {
    // Built with neither synth nor parent module. CallDll must return without using either,
    // leaving both status flags false.
    CInstExternalDll alone(CInstExternalDll::kTypeId, nullptr, nullptr, 0, 0);
    const int before = library.calls();
    alone.CallDll(false);
    EXPECT_EQ(library.calls(), before);
    EXPECT_FALSE(alone.IsDllAvailable());
    EXPECT_FALSE(alone.IsFunctionFound());
}

// --- Frames

class ExternalDllFrameTest : public ExternalDllTest {
protected:
    // The event lives on this stack frame and is gone on return, so the component has to copy the
    // samples it wants to keep.
    void Frame(int pin, std::vector<float> samples) {
        FrameValueEvent event;
        event.samples = std::move(samples);
        dll->T_Event(&event, static_cast<WORD>(pin));
    }
    // Counts the Frames created, held and released, and lets a test switch Ruby off.
    FakeFrameValueBridge bridge;
};

TEST_F(ExternalDllFrameTest, AFrameFillsABlockThatBothSlotsAndTheRubyFrameShare) {
    const int v = AddPin(kValue);
    Frame(v, {1, 2, 3});
    const auto* block = Pointer<QmDllFrame>(dll->InputSlot(0));
    ASSERT_NE(block, nullptr);
    // Input and output slot point at the same block, so samples that the function changes in place
    // are already in the output.
    EXPECT_EQ(dll->OutputSlot(0), dll->InputSlot(0));
    EXPECT_EQ(block->count, 3);
    EXPECT_EQ(block->samples[2], 3.0f);
    EXPECT_EQ(bridge.created, 1);
    EXPECT_EQ(bridge.liveHolders, 1);
    // The same count reuses the block; another makes a new one for the same Frame.
    Frame(v, {4, 5, 6});
    // Three samples again, so the block stays where it is and just its contents change. Pointers
    // to it remain valid until the count differs.
    EXPECT_EQ(Pointer<QmDllFrame>(dll->InputSlot(0)), block);
    EXPECT_EQ(block->samples[0], 4.0f);
    Frame(v, {7, 8});
    // Two samples do not match the old block of three, so a new block is made while the Frame
    // object stays the same one.
    EXPECT_EQ(bridge.created, 1);
    EXPECT_EQ(Pointer<QmDllFrame>(dll->InputSlot(0))->count, 2);
    // A frame call sends the Frame out as an event at the engine's event time.
    Use(QM_TEST_EXTERNAL_DLL, "qm_record");
    // An event on input 5 calls the function just as a trigger on input 4 does, and in addition
    // sends the Frames out. Its own samples are not needed, so it carries none.
    dll->T_Event(std::make_unique<FrameValueEvent>().get(), 5);
    EXPECT_EQ(library.lastCount(), 1);
    // The time limit lies far beyond the engine's current event time, so the posted event counts
    // as due.
    auto posted = synth.GetTimedEventQueue().PopDue(1e9);
    ASSERT_NE(posted, nullptr);
    auto* frameEvent = dynamic_cast<PostedFrameEvent*>(posted.get());
    ASSERT_NE(frameEvent, nullptr);
    EXPECT_EQ(frameEvent->output, &Out(dll, v));
    // Deleting the pin releases the Frame.
    InstHandle(dll).DeleteInputConnector(v);
    EXPECT_EQ(bridge.released, 1);
    EXPECT_EQ(bridge.liveHolders, 0);
}

TEST_F(ExternalDllFrameTest, WithoutRubyNoFrameIsHeld) {
    const int v = AddPin(kValue);
    // Ruby is switched off after the pin exists but before the first frame arrives. With no Frame
    // to hold, the slot has to stay null.
    bridge.rubyRunning = false;
    Frame(v, {1});
    EXPECT_EQ(dll->InputSlot(0), 0u);
}

}  // namespace

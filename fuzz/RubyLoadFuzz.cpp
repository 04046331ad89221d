// Reads arbitrary bytes as the saved Ruby state of a Ruby code component, as a schematic holds
// it (the Marshal form of the component's inputs, outputs and saveState), on the process's
// interpreter: Marshal.load calls the _load of each class of ours the bytes name (Color, Font,
// StringFormat, Pen, Brush, Bitmap, Frame, MIDI, DropListItems), and the code keeps what its
// loadState gets. The component is then saved, which dumps those objects again; the save read
// into a second component saves the same bytes again.
//
// Marshal reserves an array's or a hash's declared count before it reads the elements, so a few
// bytes can ask for gigabytes that are never touched (then "marshal data too short"), and a
// reservation that fails is Ruby's NoMemoryError, which the component reports as its error. So
// neither is a fault here: a single allocation over 1 GiB answers null, as on a machine without
// the memory.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/CSynth.h"
#include "fuzz/FuzzSupport.h"
#include "platform/RunMode.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "ruby/CInstRubyEdit.h"
#include "ruby/RubyEditRemoval.h"
#include "support/RubyEditRecord.h"
#include "support/TestModule.h"

namespace {

using qm::fuzz::Require;

constexpr const char* kCode = "def loadState(s)\n @s = s\nend\ndef saveState\n @s\nend\n";

struct Engine {
    Engine() {
        // The plug-in's run mode: calls run under protection without a timeout thread each.
        SetRunMode(2);
    }
    CSynth synth;
    TestModule module{&synth};
};

Engine& TheEngine() {
    static Engine* engine = new Engine;
    return *engine;
}

std::unique_ptr<CInstRubyEdit> Load(const std::vector<std::uint8_t>& record) {
    Engine& engine = TheEngine();
    auto component = std::make_unique<CInstRubyEdit>(CInstRubyEdit::kTypeId, &engine.synth, &engine.module, 0, 0);
    std::vector<std::uint8_t> copy = record;
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    component->LoadData(ar, 160);
    return component;
}

std::vector<std::uint8_t> Save(CInstRubyEdit& component) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        component.SaveData(ar);
        ar.Close();
    }
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetLength());
}

// The interpreter thread deletes a Ruby component.
void Delete(std::unique_ptr<CInstRubyEdit> component) { GetRubyEditRemoval().TakeForDelete(std::move(component)); }

}  // namespace

// A single allocation over 1 GiB answers null, as a machine without the memory would.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=1024"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::fuzz::PrepareEngine();
    const std::vector<std::uint8_t> state(data, data + size);
    std::unique_ptr<CInstRubyEdit> first = Load(qm::test::RubyEditRecord(kCode, {}, {}, state).Get());
    const std::vector<std::uint8_t> saved = Save(*first);
    std::unique_ptr<CInstRubyEdit> second = Load(saved);
    Require(Save(*second) == saved);
    Delete(std::move(first));
    Delete(std::move(second));
    return 0;
}

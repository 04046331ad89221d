// The after-load and after-duplicate components in a whole schematic, each counted by a counter:
// built into plug-in instances, opened by the editing application, and placed by an editing action.
#include <gtest/gtest.h>

#include <string>

#include "app/SchematicDocument.h"
#include "core/CSynth.h"
#include "editor/CSchematicModifier.h"
#include "editor/CSchematicWnd.h"
#include "editor/IEditActionFactory.h"
#include "modules/CInstCustom.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "support/PluginRig.h"
#include "support/ScopedRunMode.h"
#include "support/TempFolder.h"

namespace {

namespace build = qm::pluginbuild;
using qm::test::PluginRig;

constexpr int kAfterLoad = 258;
constexpr int kAfterDuplicate = 551;
constexpr int kCounter = 326;

// After-load counted by "loaded", after-duplicate by "placed".
void BuildCountedSchematic(CInstCustom& module) {
    // Each source feeds input 0 of its own counter. The labels are how the tests find the counters
    // again, because loading and copying produce new component objects.
    CInst* afterLoad = build::AddComponent(module, kAfterLoad, 2, 2);
    CInst* loaded = build::AddComponent(module, kCounter, 20, 2, "loaded");
    CInst* afterDuplicate = build::AddComponent(module, kAfterDuplicate, 2, 12);
    CInst* placed = build::AddComponent(module, kCounter, 20, 12, "placed");
    module.LinkPins(afterLoad, loaded, 0, 0);
    module.LinkPins(afterDuplicate, placed, 0, 0);
}

// The count of the counter with the label, searched through the nested modules; -1 without one.
int CountOf(CInstCustom& module, const char* label) {
    for (const auto& component : module.GetContents().GetComponents()) {
        if (component->GetTypeId() == kCounter && component->GetLabel() == CString(label))
            return component->R2L_GetInt(module.GetSynth()->NextTriggerId(), 0);
        if (auto* inner = dynamic_cast<CInstCustom*>(component.get())) {
            // A negative result means this nested module has no such counter, so the search goes
            // on with the next component.
            const int count = CountOf(*inner, label);
            if (count >= 0) return count;
        }
    }
    return -1;
}

TEST(LifecycleInAPlugin, AfterLoadFiresOncePerInstanceAndAfterDuplicateNever) {
    PluginRig rig;
    BuildCountedSchematic(rig.Module());
    // The second round shows that instances do not share a count: its "loaded" counter must read 1
    // again, not 2.
    for (int instance = 0; instance < 2; ++instance) {
        AEffect* effect = rig.Create();
        ASSERT_NE(effect, nullptr);
        CInstCustom& root = *PluginRig::Plugin(effect)->GetSynth()->GetRootModule();
        EXPECT_EQ(CountOf(root, "loaded"), 1) << instance;
        EXPECT_EQ(CountOf(root, "placed"), 0) << instance << ": a load places nothing";
    }
}

TEST(LifecycleInTheEditor, OpeningASchematicFiresNeither) {
    qm::test::ScopedRunMode editor{0};
    qm::test::TempFolder folder;
    const std::string path = folder.Path() + "/counted.qms";
    {
        // The inner scope ends the source schematic and the file before the document is opened, so
        // the counts below come from what was written to disk.
        build::PluginSchematic schematic;
        BuildCountedSchematic(*schematic.module);
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        CArchive ar(&file, CArchive::store);
        SchematicDocument::WriteArchive(*schematic.module, ar);
        // The archive buffers its output and flushes it into the file on closing, so it is closed
        // before the file.
        ar.Close();
        file.Close();
    }
    CString error;
    std::unique_ptr<SchematicDocument> document = SchematicDocument::Open(path.c_str(), error);
    ASSERT_NE(document, nullptr) << error.GetString();
    EXPECT_EQ(CountOf(document->GetTopModule(), "loaded"), 0);
    EXPECT_EQ(CountOf(document->GetTopModule(), "placed"), 0);
}

// Make Module places copies of the selection and gives them their initial update: the copied
// after-duplicate fires once into the copied counter.
TEST(LifecycleInTheEditor, AfterDuplicateFiresOnceWhenAnEditPlacesACopy) {
    qm::test::ScopedRunMode editor{0};
    CSynth synth;
    CInstCustom& root = *synth.GetRootModule();
    root.SetZoom(8);
    root.SetViewOffset(Gdiplus::PointF(0, 0));
    BuildCountedSchematic(root);
    CSchematicWnd window;
    window.AttachSynth(&synth);
    // The selection holds the after-duplicate component and its "placed" counter, so the link
    // between them can be copied along. The after-load pair stays behind in the root.
    std::vector<InstHandle> selection;
    for (const auto& component : root.GetContents().GetComponents())
        if (component->GetTypeId() == kAfterDuplicate || component->GetLabel() == CString("placed"))
            selection.push_back(InstHandle(component.get()));
    ASSERT_EQ(selection.size(), 2u);
    window.GetModifier().SetSelection(selection);
    window.PerformAction(window.GetActionFactory().MakeModule(&window.GetModifier()));
    // One entry on the undo stack shows that the action was carried out and recorded as a single
    // step.
    ASSERT_EQ(window.GetRecording().GetUndoStack().GetDoneCount(), 1u);
    // The root had no nested module before the action, so the one found here is the one just made.
    CInstCustom* made = nullptr;
    for (const auto& component : root.GetContents().GetComponents())
        if (auto* module = dynamic_cast<CInstCustom*>(component.get())) made = module;
    ASSERT_NE(made, nullptr);
    // Counting inside the new module leaves out everything else in the root. The value 1 shows
    // that the copied link was in place when the copy fired.
    EXPECT_EQ(CountOf(*made, "placed"), 1);
    // An edit is not a load, so the after-load counter stays at 0.
    EXPECT_EQ(CountOf(root, "loaded"), 0);
    // Separates the window from the synth while both still exist, before the locals are destroyed
    // in reverse order.
    window.AttachSynth(nullptr);
}

}  // namespace

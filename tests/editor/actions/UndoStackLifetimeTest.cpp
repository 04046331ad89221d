#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/CSynth.h"
#include "editor/CSchematicWnd.h"
#include "editor/CUndoStack.h"
#include "support/ScopedRunMode.h"

namespace {

// Writes down the engine's update depth when it is deleted.
class WatchedAction : public CAction {
public:
    WatchedAction(CSynth& synth, std::vector<int>& depths) : m_synth(synth), m_depths(depths) {}
    ~WatchedAction() override { m_depths.push_back(m_synth.GetUpdateDepth()); }
    void Apply() override {}
    void Revert() override {}

private:
    CSynth& m_synth;
    std::vector<int>& m_depths;
};

// In the editor and in the plug-in run modes, the window that goes deletes what its record
// holds, done and undone, while the engine is busy.
TEST(UndoStackLifetime, TheWindowDeletesItsActionsInEveryRunModeWithTheEngineBusy) {
    for (const int mode : {0, 2, 3}) {
        SCOPED_TRACE(mode);
        const qm::test::ScopedRunMode runMode{mode};
        CSynth synth;
        std::vector<int> depths;
        {
            CSchematicWnd window;
            window.AttachSynth(&synth);
            CUndoStack& stack = window.GetRecording().GetUndoStack();
            stack.Push(std::make_unique<WatchedAction>(synth, depths));
            stack.Push(std::make_unique<WatchedAction>(synth, depths));
            ASSERT_TRUE(stack.Undo());
        }
        EXPECT_EQ(depths, (std::vector<int>{1, 1}));
        EXPECT_EQ(synth.GetUpdateDepth(), 0);
    }
}

}  // namespace

/*
 * Checks how scope objects mark the calling thread as an audio, GUI or engine thread, and how the
 * role asserts judge a thread by those marks. A ThreadRoleCheckRecorder collects the misses in
 * place of the default handler, which would abort, so a test can trip an assert on purpose and
 * then compare the function, the expected role and the actual thread. Later tests go through real
 * entry points, a queue method and a plug-in's dispatcher and processReplacing. Tests that need
 * the asserts skip themselves when QM_THREAD_CHECKS is off.
 */
#include "platform/win32/ThreadRoles.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "core/CTimedEventQueue.h"
#include "platform/vst2/AudioEffectX.h"
#include "support/FakeTimedEventQueueHost.h"
#include "support/ThreadRoleCheckRecorder.h"
#include "support/VstTestHost.h"

using qm::test::ThreadRoleCheckRecorder;

namespace {

enum class Mark { None, Audio, Gui, Engine, EngineAudio };

struct RoleCase {
    const char* name;
    Mark mark;
    // Whether AssertOnGuiThread reports a miss under this mark; audioFires says the same of
    // AssertOnAudioThread.
    bool guiFires;
    bool audioFires;
    const char* described;  // the start of the thread's description
};

// What the marks tell of a thread, and what each assert then says.
const RoleCase kRoleCases[] = {
    {"unmarked host thread", Mark::None, false, false, "a host thread (id "},
    {"audio block", Mark::Audio, true, false, "the audio thread"},
    {"GUI entry", Mark::Gui, false, true, "the GUI thread"},
    {"engine thread", Mark::Engine, true, true, "a worker thread of CTest"},
    {"engine thread running blocks (the event timer)", Mark::EngineAudio, true, false, "the audio thread"},
};

// Runs body with the marks of one case set on the calling thread. The optionals live until the
// function returns, so the marks hold for the whole of body. EngineAudio passes two of the
// conditions and carries both marks; the table expects the audio one to decide its name and its
// asserts.
void RunMarked(Mark mark, const std::function<void()>& body) {
    std::optional<AudioThreadScope> audio;
    std::optional<GuiThreadScope> gui;
    std::optional<EngineThreadScope> engine;
    if (mark == Mark::Engine || mark == Mark::EngineAudio) engine.emplace("a worker thread of CTest");
    if (mark == Mark::Audio || mark == Mark::EngineAudio) audio.emplace();
    if (mark == Mark::Gui) gui.emplace();
    body();
}

}  // namespace

TEST(ThreadRoles, EachMarkDecidesWhichAssertFiresAndHowTheThreadIsNamed) {
    if (!QM_THREAD_CHECKS) GTEST_SKIP() << "thread checks compiled out";
    for (const RoleCase& c : kRoleCases) {
        SCOPED_TRACE(c.name);
        // Created on the test's thread, yet it must also collect the misses of the thread started
        // below.
        ThreadRoleCheckRecorder recorder;
        std::string description;
        // A thread of its own, so no mark of the test's thread leaks in.
        std::thread([&] {
            RunMarked(c.mark, [&] {
                description = DescribeCurrentThread();
                AssertOnGuiThread();
                AssertOnAudioThread();
            });
        }).join();
        // rfind with position 0 is a prefix test. The whole text cannot be compared because a host
        // thread's description goes on with its id.
        EXPECT_EQ(description.rfind(c.described, 0), 0u) << description;
        const auto misses = recorder.Misses();
        // The two flags add up as 0 or 1: the plain engine thread gives 1 + 1 = 2 misses, the GUI
        // entry 0 + 1 = 1.
        ASSERT_EQ(misses.size(), static_cast<std::size_t>(c.guiFires) + c.audioFires);
        // Moves on only past misses that are expected, in the order the asserts were called. For
        // the GUI entry the audio miss is therefore at index 0.
        std::size_t at = 0;
        if (c.guiFires) {
            EXPECT_EQ(misses[at++].expected, "the GUI thread");
        }
        if (c.audioFires) {
            EXPECT_EQ(misses[at++].expected, "the audio thread");
        }
        for (const auto& miss : misses) EXPECT_EQ(miss.actual, description);
    }
}

TEST(ThreadRoles, TheMarksEndWithTheirScopesAndNest) {
    EXPECT_EQ(CurrentEngineThreadName(), nullptr);
    {
        const EngineThreadScope outer("outer");
        {
            const EngineThreadScope inner("inner");
            EXPECT_STREQ(CurrentEngineThreadName(), "inner");
        }
        // The end of the inner scope brings back the outer name; it does not just clear it.
        EXPECT_STREQ(CurrentEngineThreadName(), "outer");
        const GuiThreadScope gui;
        EXPECT_TRUE(IsInGuiEntry());
    }
    EXPECT_EQ(CurrentEngineThreadName(), nullptr);
    EXPECT_FALSE(IsInGuiEntry());
}

TEST(ThreadRoles, AGuiThreadMethodCalledFromTheAudioThreadIsReportedWithTheMethodAndTheThread) {
    if (!QM_THREAD_CHECKS) GTEST_SKIP() << "thread checks compiled out";
    FakeTimedEventQueueHost host;
    CTimedEventQueue queue{host};
    ThreadRoleCheckRecorder recorder;
    // This thread carries no mark, and an unmarked thread passes the GUI assert, so nothing may be
    // recorded yet.
    queue.DispatchGuiEvents();
    EXPECT_TRUE(recorder.Misses().empty());
    {
        const AudioThreadScope audio;
        queue.DispatchGuiEvents();
    }
    const auto misses = recorder.Misses();
    ASSERT_EQ(misses.size(), 1u);
    EXPECT_EQ(misses[0].function, "DispatchGuiEvents");
    EXPECT_EQ(misses[0].expected, "the GUI thread");
    EXPECT_EQ(misses[0].actual, "the audio thread");
}

TEST(ThreadRolesDeathTest, TheDefaultHandlerWritesTheMethodAndTheThreadAndAborts) {
    if (!QM_THREAD_CHECKS) GTEST_SKIP() << "thread checks compiled out";
    // The threadsafe style runs the test binary anew for the dying statement, so the child does
    // not inherit a fork of a process with other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The mark is set inside the statement, so it exists only in the dying child. The site is
    // passed by hand to give the pattern a known file, line and method.
    EXPECT_DEATH(
        {
            const AudioThreadScope audio;
            AssertOnGuiThread(LockCheckSite{"file.cpp", 7, "CTest::Paint"});
        },
        "CTest::Paint> not on the GUI thread but on the audio thread \\(file.cpp:7\\)");
}

namespace {

// Notes from inside the dispatcher whether the thread is already marked as a GUI entry. It has to
// be sampled there, because the mark is gone once the host's call returns.
class IdleEffect : public AudioEffectX {
public:
    explicit IdleEffect(audioMasterCallback host) : AudioEffectX(host, 1, 1) {}
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override {
        if (opcode == effEditIdle) markedGui = IsInGuiEntry();
        return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    }
    bool markedGui = false;
};

}  // namespace

TEST(ThreadRoles, TheHostEntriesAssertTheirTableRoleAtTheDoor) {
    if (!QM_THREAD_CHECKS) GTEST_SKIP() << "thread checks compiled out";
    // Static so that the lambda below can set it without a capture.
    static IdleEffect* made = nullptr;
    qm::test::VstTestHost host;
    host.CreateWith([](audioMasterCallback master) {
        made = new IdleEffect(master);
        return made->getAeffect();
    });
    AEffect* effect = made->getAeffect();
    ThreadRoleCheckRecorder recorder;
    // Called through the function pointers of the AEffect record, as a host does, so that the
    // marking and checking around the virtual dispatcher take part.
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_TRUE(made->markedGui) << "a GUI entry marks its thread for the call";
    EXPECT_FALSE(IsInGuiEntry());
    float* outputs[2] = {nullptr, nullptr};
    // Zero frames, so the null channel pointers have no samples to receive.
    effect->processReplacing(effect, nullptr, outputs, 0);
    EXPECT_TRUE(recorder.Misses().empty());
    {
        const AudioThreadScope audio;
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    }
    {
        const GuiThreadScope gui;
        effect->processReplacing(effect, nullptr, outputs, 0);
    }
    // Only the two calls made under the wrong mark count: effEditIdle as audio, then
    // processReplacing as GUI. The same calls on the unmarked thread passed before.
    const auto misses = recorder.Misses();
    ASSERT_EQ(misses.size(), 2u);
    EXPECT_EQ(misses[0].function, "effEditIdle");
    EXPECT_EQ(misses[0].actual, "the audio thread");
    EXPECT_EQ(misses[1].function, "processReplacing");
    EXPECT_EQ(misses[1].expected, "the audio thread");
    EXPECT_EQ(misses[1].actual, "the GUI thread");
}

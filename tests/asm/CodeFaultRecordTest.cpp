/*
 * Checks what happens when generated machine code faults: the first fault is recorded with the
 * code's start, length and faulting address, one debug line is printed, and in run mode 0 later
 * guarded calls are skipped until ClearCodeFault. The tests run tiny x86-64 blocks, either singly
 * through RunGeneratedCode or as a series through a GeneratedCodeRun object. One block reads
 * through null, while the other adds one to a counter and so shows whether it was entered. The
 * fault record and run mode carry over between tests, so the fixture resets both.
 */
#include "asm/CodeFaultRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>

#include "catalogue/ConnectorTypes.h"
#include "core/ProcessGlobals.h"
#include "platform/CodeFaultGuard.h"
#include "platform/GeneratedCodeCall.h"
#include "tests/platform/ExecutableBlock.h"
#include "tests/support/CapturingMessageSink.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FloatingPointState.h"

using qm::test::ExecutableBlock;

namespace {

class CodeFaultRecordTest : public ::testing::Test {
protected:
    // Run mode 0 is the one in which a recorded fault blocks later calls, so it is the starting
    // point for each test.
    void SetUp() override {
        m_savedRunMode = RunMode;
        SetRunMode(0);
        ClearCodeFault();
    }
    // A fault left behind would make the next test's guarded calls do nothing, and the previous
    // run mode is put back for tests outside this fixture.
    void TearDown() override {
        ClearCodeFault();
        SetRunMode(m_savedRunMode);
    }

    // xor eax,eax; mov eax,[rax]; ret
    ExecutableBlock m_nullRead{{0x31, 0xC0, 0x8B, 0x00, 0xC3}};
    // inc dword [rdx]; ret
    ExecutableBlock m_count{{0xFF, 0x02, 0xC3}};
    CapturingMessageSink m_sink;

private:
    std::int32_t m_savedRunMode = 0;
};

TEST_F(CodeFaultRecordTest, StartsEmptyAndGuardedCallsEnter) {
    const CodeFaultRecord* record = GetCodeFaultRecord();
    EXPECT_EQ(record->codeStart, nullptr);
    EXPECT_EQ(record->codeLength, 0);
    EXPECT_EQ(record->faultAddress, nullptr);
    // The counting block increments the integer whose address it receives in rdx, so the counter
    // equals the number of calls that really entered it.
    alignas(16) std::int32_t counter = 0;
    RunGeneratedCode(m_count.Code(), m_count.Length(), 0, &counter);
    RunGeneratedCode(m_count.Code(), m_count.Length(), 0, &counter);
    EXPECT_EQ(counter, 2);
    EXPECT_TRUE(m_sink.DebugOutputs().empty());
}

TEST_F(CodeFaultRecordTest, FaultIsRecordedOnceWithOneLineAndLaterCallsAreSkippedUntilCleared) {
    alignas(16) std::int32_t counter = 0;
    RunGeneratedCode(m_nullRead.Code(), m_nullRead.Length(), 0, &counter);

    // The pointer refers to the live record, so it can be fetched once and still shows later
    // faults and clears.
    const CodeFaultRecord* record = GetCodeFaultRecord();
    EXPECT_EQ(record->codeStart, m_nullRead.Code());
    EXPECT_EQ(record->codeLength, 5);
    // The xor takes two bytes, so the faulting load starts at offset 2.
    EXPECT_EQ(record->faultAddress, m_nullRead.Code() + 2);
    ASSERT_EQ(m_sink.DebugOutputs().size(), 1u);
    std::string line = m_sink.DebugText();
    EXPECT_TRUE(std::regex_match(line, std::regex("Assembler Exception at 0x[0-9A-F]{16}\r\n"))) << line;
    // The text in front of the digits, up to and including 0x, is 25 characters long, so the 16
    // hex digits start at index 25.
    EXPECT_EQ(std::stoull(line.substr(25, 16), nullptr, 16), reinterpret_cast<std::uintptr_t>(m_nullRead.Code() + 2));

    // Another block is skipped as well, and the first fault is not overwritten.
    RunGeneratedCode(m_count.Code(), m_count.Length(), 0, &counter);
    RunGeneratedCode(m_nullRead.Code(), m_nullRead.Length(), 0, &counter);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(record->faultAddress, m_nullRead.Code() + 2);
    EXPECT_EQ(m_sink.DebugOutputs().size(), 1u);

    ClearCodeFault();
    EXPECT_EQ(record->codeStart, nullptr);
    EXPECT_EQ(record->codeLength, 0);
    EXPECT_EQ(record->faultAddress, nullptr);
    RunGeneratedCode(m_count.Code(), m_count.Length(), 0, &counter);
    EXPECT_EQ(counter, 1);
    qm::CallGeneratedCode(m_count.Code(), 0, &counter);
    EXPECT_EQ(counter, 2);
}

TEST_F(CodeFaultRecordTest, FaultAtFirstByteAndOtherTrapsAreCaughtToo) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int faultOffset;
    };
    // The offset is normally the start of the faulting instruction. The call through null differs:
    // the fault happens at address 0, outside the block, and the recorded address is the return
    // address behind the two-byte call, 2 + 2 = 4.
    const Case cases[] = {
        {"read at first byte", {0x8B, 0x04, 0x25, 0x08, 0x00, 0x00, 0x00, 0xC3}, 0},  // mov eax,[8]
        {"division by zero", {0x31, 0xC9, 0xF7, 0xF1, 0xC3}, 2},                      // xor ecx,ecx; div ecx
        {"undefined instruction", {0x90, 0x0F, 0x0B, 0xC3}, 1},                       // nop; ud2
        {"call through null", {0x31, 0xC0, 0xFF, 0xD0, 0xC3}, 4},                     // xor eax,eax; call rax
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExecutableBlock block(c.bytes);
        // The x87 control word is read before and after, since leaving the code by a fault must
        // not change the caller's floating-point settings.
        std::uint16_t wordBefore = 0;
        asm volatile("fnstcw %0" : "=m"(wordBefore));
        RunGeneratedCode(block.Code(), block.Length(), 0, nullptr);
        EXPECT_EQ(GetCodeFaultRecord()->faultAddress, block.Code() + c.faultOffset);
        std::uint16_t wordAfter = 0;
        asm volatile("fnstcw %0" : "=m"(wordAfter));
        EXPECT_EQ(wordAfter, wordBefore);
        // Without this the next case would be skipped, and its fault address would still be that
        // of the previous block.
        ClearCodeFault();
    }
}

TEST_F(CodeFaultRecordTest, OutsideTheEditingRunModeCodeIsEnteredEvenWhileFaulted) {
    alignas(16) std::int32_t counter = 0;
    RunGeneratedCode(m_nullRead.Code(), m_nullRead.Length(), 0, &counter);
    ASSERT_NE(GetCodeFaultRecord()->faultAddress, nullptr);
    // The fault is raised in mode 0 first; from mode 2 on, the existing record no longer stops the
    // call.
    SetRunMode(2);
    RunGeneratedCode(m_count.Code(), m_count.Length(), 0, &counter);
    EXPECT_EQ(counter, 1);
}

TEST_F(CodeFaultRecordTest, FaultOutsideAGuardedCallStillEndsTheProcess) {
    alignas(16) std::int32_t counter = 0;
    qm::CallGeneratedCodeGuarded(m_count.Code(), 0, &counter);  // the handlers are in place
    int status = 0;
    // Runs in a child process because the unguarded fault is meant to kill it. If the fault were
    // swallowed, the child would return 0 and the signal check below would fail.
    pid_t child = qm::test::StartChildProcess([this] {
        qm::CallGeneratedCode(m_nullRead.Code(), 0, nullptr);
        return 0;
    });
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
}

TEST_F(CodeFaultRecordTest, FaultInAPieceIsRecordedOnceAndThePieceGoesOnSkippingTheCodeUntilCleared) {
    alignas(16) std::int32_t counter = 0;
    int samples = 0;
    // Gives the caller unusual floating-point settings, so the checks at the end can tell a real
    // restore from default values.
    qm::test::ScopedFloatingPointState caller;
    {
        // The inner scope ends the run before the control words are compared, since the caller's
        // settings are expected back only after its destructor.
        GeneratedCodeRun run;
        for (int sample = 0; sample < 6; ++sample, ++samples) {
            // Samples 0 and 1 count up to 2, then the fault at sample 2 makes the remaining
            // counting calls do nothing, while the loop itself still reaches 6.
            if (sample == 2) run.Call(m_nullRead.Code(), m_nullRead.Length(), sample, &counter);
            run.Call(m_count.Code(), m_count.Length(), sample, &counter);
        }
        EXPECT_EQ(samples, 6);
        EXPECT_EQ(counter, 2);
        const CodeFaultRecord* record = GetCodeFaultRecord();
        EXPECT_EQ(record->codeStart, m_nullRead.Code());
        EXPECT_EQ(record->codeLength, 5);
        EXPECT_EQ(record->faultAddress, m_nullRead.Code() + 2);
        EXPECT_EQ(m_sink.DebugOutputs().size(), 1u);

        ClearCodeFault();
        // The same run object enters code again once the record is cleared; it does not have to be
        // rebuilt.
        run.Call(m_count.Code(), m_count.Length(), 6, &counter);
        EXPECT_EQ(counter, 3);
    }
    EXPECT_EQ(qm::test::CurrentX87ControlWord(), qm::test::UnusualX87ControlWord);
    EXPECT_EQ(qm::test::CurrentMxcsr(), qm::test::UnusualMxcsr);
}

TEST_F(CodeFaultRecordTest, OutsideTheEditingRunModeAPieceEntersWhileFaultedAndSurvivesFaults) {
    alignas(16) std::int32_t counter = 0;
    // The fault is recorded while still in mode 0, so the run below starts with a fault already
    // present.
    RunGeneratedCode(m_nullRead.Code(), m_nullRead.Length(), 0, &counter);
    ASSERT_NE(GetCodeFaultRecord()->faultAddress, nullptr);
    SetRunMode(2);
    {
        GeneratedCodeRun run;
        run.Call(m_count.Code(), m_count.Length(), 0, &counter);
        run.Call(m_count.Code(), m_count.Length(), 1, &counter);
    }
    EXPECT_EQ(counter, 2);

    // A host process survives faults: each call ends, the next one runs, the first fault is kept
    // and reported once.
    ClearCodeFault();
    // Drops the line printed for the first fault, so the count at the end covers only the faults
    // that follow.
    m_sink.Clear();
    {
        GeneratedCodeRun run;
        for (int sample = 0; sample < 3; ++sample) {
            run.Call(m_nullRead.Code(), m_nullRead.Length(), sample, nullptr);
            run.Call(m_count.Code(), m_count.Length(), sample, &counter);
        }
    }
    // 2 from the first run plus one for each of the 3 samples, because a fault ends only its own
    // call.
    EXPECT_EQ(counter, 5);
    EXPECT_EQ(GetCodeFaultRecord()->faultAddress, m_nullRead.Code() + 2);
    EXPECT_EQ(m_sink.DebugOutputs().size(), 1u);
}

}  // namespace

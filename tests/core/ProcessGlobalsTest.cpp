/*
 * Pins the starting values and fixed tables of the process-wide variables, and the locking rules
 * of the audio mutex. The variables are shared by the whole test process, so the checks of
 * starting values hold only if tests that ran earlier put back what they changed.
 */
#include "asm/CodeNames.h"
#include "core/ProcessGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(ProcessGlobals, RunModeStartsInTheEditingEnvironmentAndIsSetOnce) {
    EXPECT_EQ(RunMode, 0);
    SetRunMode(2);
    EXPECT_EQ(RunMode, 2);
    // Puts the mode back, because tests that run later in this process share the variable.
    SetRunMode(0);
}

TEST(ProcessGlobals, SchematicFormatVersions) {
    // The versions are compile-time constants, so a changed number already stops the build here.
    // Both ends of the range are accepted.
    static_assert(SchematicFormatVersion() == 160);
    static_assert(MinSchematicFormatVersion() == 78);
    const auto accepted = [](int version) {
        return version >= MinSchematicFormatVersion() && version <= SchematicFormatVersion();
    };
    EXPECT_FALSE(accepted(77));
    EXPECT_TRUE(accepted(78));
    EXPECT_TRUE(accepted(160));
    EXPECT_FALSE(accepted(161));
}

TEST(ProcessGlobals, ShortcutLetters) {
    const std::map<int, char> expected = {{236, 'A'}, {406, 'B'}, {154, 'C'}, {29, 'D'},  {1110, 'E'}, {11, 'F'},
                                          {1191, 'G'}, {138, 'I'}, {1, 'M'},   {139, 'O'}, {1192, 'P'}, {22, 'Q'},
                                          {402, 'R'},  {88, 'S'},  {401, 'T'}, {17, 'Z'}};
    // Comparing whole maps also fails on an extra entry, not just on a wrong or absent one.
    EXPECT_EQ(PrimitiveShortcutKeys, expected);
}

TEST(ProcessGlobals, NamesOfTheCodeLanguages) {
    // Copied into vectors so that one comparison covers the number, spelling and order of the
    // names.
    const std::vector<std::string> predefined(PredefinedCodeNames.begin(), PredefinedCodeNames.end());
    EXPECT_EQ(predefined, (std::vector<std::string>{"_CHANNEL_GATE_OFFSET", "_CHANNEL_TRIGGER_OFFSET",
                                                    "_SAMPLE_POS_OFFSET", "_FRAME_POS_OFFSET",
                                                    "_CHANNEL_MASK_OFFSET", "_CHANNEL_GLOBAL_ID_OFFSET",
                                                    "_IS_POLY_PROCESS", "_PI", "_DPI", "_E", "_DE", "_SQRT2",
                                                    "_DSQRT2"}));
    const std::vector<std::string> waves(WaveTableNames.begin(), WaveTableNames.end());
    EXPECT_EQ(waves, (std::vector<std::string>{"sine", "dsine", "cosine", "dcosine", "sawtooth", "dsawtooth",
                                               "triangle", "dtriangle"}));
}

TEST(ProcessGlobals, AudioMutexIsRecursiveAndExcludesOtherThreads) {
    LockAudioMutex();
    LockAudioMutex();
    // Starts as true so that the failed attempt has to overwrite it. The attempts run on other
    // threads because the owner would simply be let in again, and a timeout of 0 returns at once
    // instead of waiting.
    bool otherGotIt = true;
    std::thread([&] { otherGotIt = AudioMutex.Lock(0); }).join();
    EXPECT_FALSE(otherGotIt);
    // Two locks need two unlocks; after the first the mutex is still held.
    UnlockAudioMutex();
    std::thread([&] { otherGotIt = AudioMutex.Lock(0); }).join();
    EXPECT_FALSE(otherGotIt);
    UnlockAudioMutex();
    std::thread([&] {
        otherGotIt = AudioMutex.Lock(0);
        // The thread that took the mutex has to give it back itself, before it ends.
        if (otherGotIt) AudioMutex.Unlock();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

TEST(ProcessGlobals, VariablesStartStopped) {
    EXPECT_EQ(AudioState, 0);
    EXPECT_EQ(ActiveAsioInput, nullptr);
    EXPECT_EQ(ActiveAsioOutput, nullptr);
    EXPECT_EQ(AsioOwnerEngine, nullptr);
    EXPECT_FALSE(ExternalEventInProgress);
    EXPECT_TRUE(HostVendorName.IsEmpty());
    EXPECT_TRUE(HostProductName.IsEmpty());
}

}  // namespace

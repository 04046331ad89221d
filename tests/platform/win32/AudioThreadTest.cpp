/*
 * Checks that the audio thread mark is set per thread, lasts as long as its scope and survives a
 * nested scope.
 */
#include "platform/win32/AudioThread.h"

#include <gtest/gtest.h>

#include <thread>

TEST(AudioThread, TheMarkHoldsForItsScopeOnItsOwnThreadAndNests) {
    EXPECT_FALSE(IsAudioThread());
    {
        AudioThreadScope outer;
        EXPECT_TRUE(IsAudioThread());
        // Starts as true so that only the other thread's answer can clear it.
        bool otherThreadMarked = true;
        std::thread([&] { otherThreadMarked = IsAudioThread(); }).join();
        EXPECT_FALSE(otherThreadMarked);
        {
            AudioThreadScope inner;
            EXPECT_TRUE(IsAudioThread());
        }
        EXPECT_TRUE(IsAudioThread());
    }
    EXPECT_FALSE(IsAudioThread());
}

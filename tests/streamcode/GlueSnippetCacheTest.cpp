/*
 * Checks that a GlueSnippetCache filled from two threads ends up with one unit per text. Both
 * threads walk the same list of texts, looking each one up and adding it on a miss, and their
 * results are compared after the join.
 */
#include "streamcode/GlueSnippetCache.h"

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "asm/Assembler.h"
#include "streamcode/GlueSnippets.h"

namespace {

// Two engines building stream code at once fill the one cache from their own threads.
TEST(GlueSnippetCache, TwoThreadsFillingAtOnceKeepOneUnitPerKey) {
    std::vector<std::string> texts;
    for (int kind = 0; kind < 40; ++kind)
        if (std::string text = GetGlueSnippetText(kind); !text.empty()) texts.push_back(text);
    ASSERT_GT(texts.size(), 10u);

    GlueSnippetCache cache;
    std::vector<CompiledCodeUnit*> kept[2];
    std::latch start(2);
    std::thread threads[2];
    for (int t = 0; t < 2; ++t) {
        threads[t] = std::thread([&, t] {
            start.arrive_and_wait();
            for (const std::string& text : texts) {
                CompiledCodeUnit* unit = cache.Find(text);
                // Both threads can miss on one text and both assemble it; Add must then return the
                // kept unit to each, or the two lists differ.
                if (!unit) unit = cache.Add(text, Assemble(CString(text.c_str()), AsmTargetX86_64));
                kept[t].push_back(unit);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(kept[0], kept[1]);
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(cache.Find(texts[i]), kept[0][i]);
}

}  // namespace

// The program's own cursors: every id from 5000 to 5025 loads and has a picture whose hotspot lies
// on it, the blank one shows nothing, and ids beside the range are unknown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "window/CWnd.h"
#include "window/ProgramCursors.h"

namespace {

LPCSTR Id(std::uintptr_t id) { return reinterpret_cast<LPCSTR>(id); }

TEST(ProgramCursors, EveryCursorHasAPictureWithItsHotspotOnIt) {
    constexpr std::uintptr_t kBlank = 5019;
    for (std::uintptr_t id = kFirstProgramCursor; id <= kLastProgramCursor; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(LoadCursor(nullptr, Id(id))), id);
        ProgramCursorPicture picture;
        ASSERT_TRUE(LoadProgramCursorPicture(id, picture));
        EXPECT_EQ(picture.width, 32);
        EXPECT_EQ(picture.height, 32);
        ASSERT_EQ(picture.pixels.size(), 32u * 32u);
        const POINT hot = ProgramCursorHotSpot(id);
        EXPECT_TRUE(hot.x >= 0 && hot.x < 32 && hot.y >= 0 && hot.y < 32);
        const bool anyShown = std::any_of(picture.pixels.begin(), picture.pixels.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
        EXPECT_EQ(anyShown, id != kBlank);
    }
    for (std::uintptr_t outside : {std::uintptr_t(4999), std::uintptr_t(5026)}) {
        EXPECT_EQ(LoadCursor(nullptr, Id(outside)), nullptr) << outside;
        ProgramCursorPicture picture;
        EXPECT_FALSE(LoadProgramCursorPicture(outside, picture)) << outside;
    }
    EXPECT_EQ(ProgramCursorHotSpot(5000).x, 3);
    EXPECT_EQ(ProgramCursorHotSpot(5000).y, 7);
    EXPECT_EQ(ProgramCursorHotSpot(5024).x, 6);
    EXPECT_EQ(ProgramCursorHotSpot(5024).y, 0);
}

}  // namespace

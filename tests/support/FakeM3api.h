#pragma once
// The fake camera API of the "all" test folder (tests/support/fakedrivers/fake_m3api.cpp) loaded
// the way LoadXimeaDll loads it: the call log and the frame the next grabs give.
#include <cstdint>
#include <vector>

#include "platform/drivers/DriverLibraries.h"
#include "support/CapturingMessageSink.h"
#include "support/FakeDriverLibrary.h"
#include "support/ScopedDriverFolder.h"

namespace qm::test {

class FakeM3api : public FakeDriverLibrary {
public:
    FakeM3api() : FakeDriverLibrary(DriverLibraryFolder("all") + "/libm3api.so.2", "m3api") {
        setFrame = Control<void (*)(std::uint32_t, std::uint32_t, std::int32_t, const std::uint8_t*, std::uint32_t,
                                    std::uint32_t)>("set_frame");
    }
    // The pixels as given; reportedSize 0 reports no buffer size.
    void Frame(std::uint32_t width, std::uint32_t height, std::int32_t format, const std::vector<std::uint8_t>& pixels,
               std::uint32_t reportedSize) const {
        setFrame(width, height, format, pixels.data(), static_cast<std::uint32_t>(pixels.size()), reportedSize);
    }

    void (*setFrame)(std::uint32_t, std::uint32_t, std::int32_t, const std::uint8_t*, std::uint32_t,
                     std::uint32_t) = nullptr;
};

}  // namespace qm::test

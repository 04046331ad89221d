#pragma once
// An Emacsys unit on the scripted HID back end: the unit's listing, its replies built byte by byte,
// and an open CEmacsysDevice whose replies a test delivers and waits for.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "devices/emacsys/CEmacsysDevice.h"
#include "tests/support/FakeHidBackend.h"

namespace qm::test {

inline FakeHidBackend::Device MakeEmacsysUnit(const std::string& path = "/dev/hidraw2",
                                              const std::string& hardwareId = "vid_04d8&pid_fd37&rev_1000",
                                              std::vector<std::uint8_t> descriptor = {}) {
    return {{path, hardwareId, L"Emacsys", L"Emacsys"}, std::move(descriptor)};
}

// A reply as an unnumbered unit gives it: report bytes 1 to 64 (the text from byte 1, zeros after),
// with single bytes set by their report position.
inline std::vector<std::uint8_t> UnitReply(std::string_view text, std::vector<std::pair<int, std::uint8_t>> bytes = {}) {
    std::vector<std::uint8_t> reply(64, 0);
    for (std::size_t i = 0; i < text.size() && i < reply.size(); ++i) reply[i] = static_cast<std::uint8_t>(text[i]);
    for (const auto& [position, value] : bytes) reply[static_cast<std::size_t>(position - 1)] = value;
    return reply;
}

// Report bytes 1 to 64 of a written command.
inline std::string CommandPayload(const std::vector<std::uint8_t>& report) {
    return std::string(report.begin() + 1, report.end());
}

// The payload a command of these bytes has: the bytes, zeros to byte 64.
inline std::string ExpectedPayload(std::string_view bytes) {
    std::string payload(bytes);
    payload.resize(64, '\0');
    return payload;
}

inline bool WaitUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class OpenEmacsysUnit : public ::testing::Test {
protected:
    void SetUp() override {
        backend.AddDevice(MakeEmacsysUnit());
        ASSERT_TRUE(unit.Open());
    }

    // Delivers the reply and waits until the reader has handled it (a marker reply after it shows
    // in the other-reply record).
    void Deliver(std::vector<std::uint8_t> reply) {
        backend.ScriptRead(std::move(reply));
        const std::uint8_t mark = ++m_mark;
        backend.ScriptRead(UnitReply("R~~", {{6, mark}, {7, 0xEE}}));
        ASSERT_TRUE(WaitUntil([&] {
            const EmacsysOtherReply other = unit.GetOtherReply();
            return other.letters[0] == '~' && other.value == (0xEE00u | mark);
        }));
    }

    std::string LastCommand() const {
        const auto writes = backend.Writes();
        return writes.empty() ? std::string() : CommandPayload(writes.back());
    }

    FakeHidBackend backend;
    CEmacsysDevice unit{backend};

private:
    std::uint8_t m_mark = 0;
};

}  // namespace qm::test

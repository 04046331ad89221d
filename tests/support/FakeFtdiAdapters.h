#pragma once
// The test's side of the fake libftdi1 (tests/support/fakedrivers/fake_ftdi1.cpp) in the "all"
// folder of the driver fixtures: the loader pointed there and run, the adapters it lists, and the
// writes read back as frames. Every wait is bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "TestPaths.h"
#include "platform/drivers/DriverLibraries.h"
#include "support/FakeDriverLibrary.h"

namespace qm::test {

class FakeFtdiAdapters {
public:
    struct Write {
        std::vector<std::uint8_t> bytes;
        std::chrono::nanoseconds at;
    };

    static std::string Folder() { return std::string(QM_TEST_DRIVER_LIBRARIES) + "/all"; }

    // Loads the fake through the DMX loader, with one adapter.
    FakeFtdiAdapters() : m_fake((SetDriverLibraryFolderForTests(Folder()), Folder() + "/libftdi1.so.2"), "ftdi1") {
        m_setAdapters = m_fake.Control<void (*)(int)>("set_adapters");
        m_openContexts = m_fake.Control<int (*)()>("open_contexts");
        m_writeCount = m_fake.Control<int (*)()>("write_count");
        m_write = m_fake.Control<int (*)(int, unsigned char*, int, std::int64_t*)>("write");
        SetAdapters(1);
        EXPECT_TRUE(LoadFtd2xxDll(false, false));
    }
    ~FakeFtdiAdapters() { SetDriverLibraryFolderForTests(""); }

    const FakeDriverLibrary& Library() const { return m_fake; }
    std::string Calls() const { return m_fake.Calls(); }
    void ForgetCalls() const { m_fake.Reset(); }
    // Also forgets the writes.
    void SetAdapters(int count) const {
        if (m_setAdapters) m_setAdapters(count);
    }
    int OpenContexts() const { return m_openContexts ? m_openContexts() : -1; }
    int WriteCount() const { return m_writeCount ? m_writeCount() : 0; }

    std::vector<Write> Writes() const {
        std::vector<Write> writes;
        if (!m_write) return writes;
        for (int i = 0;; ++i) {
            std::int64_t at = 0;
            const int length = m_write(i, nullptr, 0, &at);
            if (length < 0) break;
            Write write{std::vector<std::uint8_t>(static_cast<std::size_t>(length)), std::chrono::nanoseconds(at)};
            m_write(i, write.bytes.data(), length, nullptr);
            writes.push_back(std::move(write));
        }
        return writes;
    }
    // The 512-byte writes, in order.
    std::vector<Write> Frames() const {
        std::vector<Write> frames;
        for (Write& write : Writes())
            if (write.bytes.size() == 512) frames.push_back(std::move(write));
        return frames;
    }
    // True once at least count writes were made (within seconds).
    bool WaitForWrites(int count, std::chrono::seconds limit = std::chrono::seconds(5)) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (WriteCount() < count) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

private:
    FakeDriverLibrary m_fake;
    void (*m_setAdapters)(int) = nullptr;
    int (*m_openContexts)() = nullptr;
    int (*m_writeCount)() = nullptr;
    int (*m_write)(int, unsigned char*, int, std::int64_t*) = nullptr;
};

}  // namespace qm::test

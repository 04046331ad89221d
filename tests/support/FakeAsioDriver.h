#pragma once
// ASIO drivers of the test's own: a fake with the channels, sample types and buffer sizes a test
// gives, a step that fails on request, a record of its calls, and the double buffers it hands out.
// ScopedFakeAsioDrivers adds fakes to the process's driver catalogue and removes them again (the
// open driver closed first).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/asio/AsioDriver.h"
#include "platform/asio/AsioDriverCatalog.h"
#include "stream/AsioDriverLayer.h"

namespace qm::test {

struct FakeAsioSettings {
    std::int32_t inputs = 2;
    std::int32_t outputs = 2;
    std::int32_t minimum = 64;
    std::int32_t maximum = 4096;
    std::int32_t preferred = 256;
    std::int32_t granularity = -1;
    double sampleRate = 48000.0;
    std::int32_t inputType = kAsioFloat32Lsb;
    std::int32_t outputType = kAsioFloat32Lsb;
    // "init", "getChannels", "getBufferSize", "getSampleRate", "createBuffers", "getChannelInfo",
    // "start", "setSampleRate": that call fails.
    std::string failing;
};

// What every fake of a test did, in order; it outlives the drivers (the catalogue deletes them).
struct FakeAsioLog {
    std::vector<std::string> calls;
    std::vector<std::string> channelNamesAsked;  // "in 3", "out 0"
    int created = 0;
    int released = 0;
    const AsioCallbacks* callbacks = nullptr;
    std::vector<AsioBufferInfo> buffers;
    std::int32_t frames = 0;

    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }
};

class FakeAsioDriver : public IAsioDriver {
public:
    FakeAsioDriver(FakeAsioSettings settings, FakeAsioLog& log) : m_settings(std::move(settings)), m_log(log) {
        ++m_log.created;
    }
    ~FakeAsioDriver() override { ++m_log.released; }

    bool init(void*) override { return !Fails("init"); }
    AsioError getChannels(std::int32_t* inputs, std::int32_t* outputs) override {
        if (Fails("getChannels")) return kAsioNotPresent;
        *inputs = m_settings.inputs;
        *outputs = m_settings.outputs;
        return kAsioOk;
    }
    AsioError getBufferSize(std::int32_t* minimum, std::int32_t* maximum, std::int32_t* preferred,
                            std::int32_t* granularity) override {
        if (Fails("getBufferSize")) return kAsioNotPresent;
        *minimum = m_settings.minimum;
        *maximum = m_settings.maximum;
        *preferred = m_settings.preferred;
        *granularity = m_settings.granularity;
        return kAsioOk;
    }
    AsioError getSampleRate(double* rate) override {
        if (Fails("getSampleRate")) return kAsioNotPresent;
        *rate = m_settings.sampleRate;
        return kAsioOk;
    }
    AsioError setSampleRate(double rate) override {
        if (Fails("setSampleRate")) return kAsioInvalidMode;
        m_settings.sampleRate = rate;
        return kAsioOk;
    }
    AsioError createBuffers(AsioBufferInfo* infos, std::int32_t count, std::int32_t frames,
                            const AsioCallbacks* callbacks) override {
        if (Fails("createBuffers")) return kAsioNoMemory;
        m_halves.clear();
        for (std::int32_t k = 0; k < count; ++k) {
            // Room for the widest sample type.
            m_halves.push_back(std::vector<std::uint8_t>(2 * 8 * static_cast<std::size_t>(frames)));
            infos[k].buffers[0] = m_halves.back().data();
            infos[k].buffers[1] = m_halves.back().data() + 8 * static_cast<std::size_t>(frames);
        }
        m_log.callbacks = callbacks;
        m_log.buffers.assign(infos, infos + count);
        m_log.frames = frames;
        return kAsioOk;
    }
    AsioError disposeBuffers() override {
        m_log.calls.push_back("disposeBuffers");
        m_log.callbacks = nullptr;
        m_log.buffers.clear();
        m_halves.clear();
        return kAsioOk;
    }
    AsioError getChannelInfo(AsioChannelInfo* info) override {
        if (Fails("getChannelInfo")) return kAsioNotPresent;
        const bool input = info->isInput != 0;
        m_log.channelNamesAsked.push_back((input ? "in " : "out ") + std::to_string(info->channel));
        info->type = input ? m_settings.inputType : m_settings.outputType;
        std::snprintf(info->name, sizeof info->name, "%s %d", input ? "Fake In" : "Fake Out",
                      static_cast<int>(info->channel) + 1);
        return kAsioOk;
    }
    AsioError start() override { return Fails("start") ? kAsioHardwareMalfunction : kAsioOk; }
    AsioError stop() override {
        m_log.calls.push_back("stop");
        return kAsioOk;
    }
    AsioError outputReady() override {
        m_log.calls.push_back("outputReady");
        return kAsioOk;
    }
    AsioError controlPanel() override {
        m_log.calls.push_back("controlPanel");
        return kAsioOk;
    }

private:
    bool Fails(const char* call) {
        m_log.calls.push_back(call);
        return m_settings.failing == call;
    }

    FakeAsioSettings m_settings;
    FakeAsioLog& m_log;
    std::vector<std::vector<std::uint8_t>> m_halves;
};

class ScopedFakeAsioDrivers {
public:
    ScopedFakeAsioDrivers() : m_first(AsioDriverCatalog::Get().GetCount()) {}
    ~ScopedFakeAsioDrivers() {
        CloseAsioDriver();
        AsioDriverCatalog::Get().Truncate(m_first);
    }
    ScopedFakeAsioDrivers(const ScopedFakeAsioDrivers&) = delete;
    ScopedFakeAsioDrivers& operator=(const ScopedFakeAsioDrivers&) = delete;

    // The driver's catalogue index.
    int Add(const std::string& name, FakeAsioSettings settings = {}) {
        return AsioDriverCatalog::Get().AddDriver(
            CString(name.c_str()), [this, settings] { return std::make_unique<FakeAsioDriver>(settings, log); });
    }
    // The index a driver added n-th (from 0) by this scope has.
    int Index(int n) const { return m_first + n; }

    FakeAsioLog log;

private:
    int m_first;
};

}  // namespace qm::test

#pragma once
// A scripted Wii Remote for the Wiimote components: the test says whether a remote is there, sets
// the state its next refresh hands over with the change flags, plugs extensions and loses the
// connection, and calls the change callback as the reader thread would (from the test's thread).
// Every LED mask, report type and rumble setting is recorded in order. The component owns the
// fake; the test keeps a pointer to it.
#include <utility>
#include <vector>

#include "devices/wiimote/IWiimote.h"

namespace qm::test {

class FakeWiimote : public IWiimote {
public:
    // Scripted by the test.
    bool available = true;
    WiimoteState next;        // what the next RefreshState hands over
    unsigned nextChanges = 0;  // and answers (then 0)
    wiimote::Extension extension = wiimote::Extension::kNone;
    bool extensionWaiting = false;

    // Recorded.
    std::vector<unsigned> leds;
    std::vector<int> reportTypes;
    std::vector<bool> rumble;
    int connects = 0;
    int disconnects = 0;
    int extensionInitialisations = 0;
    unsigned callbackMask = 0;

    // The reader thread's report: the callback hears the flags within its mask.
    void Report(unsigned changes) {
        if (m_callback && (changes & callbackMask)) m_callback(changes & callbackMask, next);
    }
    void LoseConnection() {
        m_connected = false;
        m_lost = true;
    }
    void PlugExtension(wiimote::Extension type, unsigned dataFlag) {
        extension = type;
        Report(wiimote::kExtensionConnected);
        Report(dataFlag);
    }
    void UnplugExtension() {
        extension = wiimote::Extension::kNone;
        Report(wiimote::kExtensionDisconnected);
    }
    // The next refresh hands this state over with the flags.
    void Change(const WiimoteState& state, unsigned changes = wiimote::kButtonsChanged | wiimote::kAccelChanged) {
        next = state;
        nextChanges = changes;
    }

    void SetChangeCallback(ChangeCallback callback, unsigned mask) override {
        m_callback = std::move(callback);
        callbackMask = mask;
    }
    bool ConnectFirstAvailable() override {
        ++connects;
        if (!available) return false;
        m_connected = true;
        m_lost = false;
        Report(wiimote::kConnected);
        return true;
    }
    void Disconnect() override {
        ++disconnects;
        m_connected = false;
    }
    bool IsConnected() override { return m_connected; }
    bool ConnectionLost() override { return m_lost; }
    void SetLeds(unsigned mask) override { leds.push_back(mask); }
    void SetRumble(bool on) override { rumble.push_back(on); }
    void SetReportType(int type) override { reportTypes.push_back(type); }
    void InitialiseExtension() override { ++extensionInitialisations; }
    bool ExtensionReadyForInitialisation() override { return extensionWaiting; }
    wiimote::Extension ExtensionType() override { return extension; }
    bool HasExtension() override { return extension != wiimote::Extension::kNone; }
    unsigned RefreshState() override {
        m_state = next;
        return std::exchange(nextChanges, 0u);
    }
    const WiimoteState& State() override { return m_state; }

private:
    ChangeCallback m_callback;
    WiimoteState m_state;
    bool m_connected = false;
    bool m_lost = false;
};

}  // namespace qm::test

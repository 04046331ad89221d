#pragma once
// Talks to any USB HID device that exchanges plain input and output reports: lists the devices
// present, opens one by its place in the list, shows each new input report as hexadecimal text
// and sends output reports given as hexadecimal text. The device's I/O thread reads the reports;
// the 10 ms tick picks up the latest one (a report equal to the previous one is not shown again)
// and notices a lost device. Type 1065; the I/O board component builds on its operations.
//
// Report text: two upper-case hexadecimal digits per byte, no separators. An input report's text
// covers the bytes after its report ID; an output report's text gives the bytes after report ID 0.
#include <string>
#include <vector>

#include "components/io/devices/CInstIOComponentTickerBase.h"
#include "devices/hid/CHidDevice.h"

class IHidBackend;

class CInstHID : public CInstIOComponentTickerBase {
public:
    static constexpr std::int16_t kTypeId = 1065;

    // On the process's hidapi back end.
    CInstHID(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    CInstHID(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, IHidBackend& backend);

    // Closes an open device first; index -1 reads input 0. True when connected afterwards; an
    // index out of the list or a device that does not open changes nothing.
    bool Connect(int index);
    void Poll();
    void RefreshDeviceList();

    // Added operations, in this order, for the components that build on this one.
    // Closes an open device, clears the data and fires output 0.
    virtual void Disconnect();
    virtual void OnDataChanged(CString data);
    // Queues the text for the I/O thread; false while closed.
    virtual bool QueueSend(CString hexText);
    virtual void OnDeviceLost();
    // Takes every queued text that contains the text out of the queue.
    virtual void DropQueued(CString text);
    virtual bool IsOpen();
    virtual CString ReadData();
    virtual void AfterPoll();

    void Stop() override;
    void OnLoaded() override;
    bool TriggersOnLinkChange(WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void Tick() override;

protected:
    CHidDevice& Device() { return m_device; }
    const std::vector<CString>& ProductNames() const { return m_productNames; }
    const std::vector<CString>& Manufacturers() const { return m_manufacturers; }
    // Output 0's state; a transport of the subclass's own sets it (the caller fires output 0).
    bool IsConnected() const { return m_connected; }
    void SetConnected(bool connected) { m_connected = connected; }

private:
    void Fire(WORD output, TriggerId id);

    CHidDevice m_device;
    CString m_data;
    std::vector<CString> m_productNames;
    std::vector<CString> m_manufacturers;
    std::vector<CString> m_hardwareIds;
    bool m_connected = false;
};

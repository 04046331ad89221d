#pragma once
// A module's automatic properties panel: a properties GUI feeding a wireless View output labelled
// "Properties", which reaches the property-panel modules of the components below. Like the
// automatic front panel, its parts are in neither of the module's lists.
#include <cstdint>
#include <memory>

class CArchive;
class CInstCustom;
class CInstModuleGui;
class CInstWirelessOut;
class CLink;

class CModulePropertiesPanel {
public:
    CModulePropertiesPanel(CInstCustom* module, bool on);
    ~CModulePropertiesPanel();
    CModulePropertiesPanel(const CModulePropertiesPanel&) = delete;
    CModulePropertiesPanel& operator=(const CModulePropertiesPanel&) = delete;

    void SetOn(bool on);
    void SwitchOffForUserGui();
    // GUI record, then the wireless output record (version 101 on).
    void Load(CArchive& ar, std::int16_t version);
    void Save(CArchive& ar);

    bool IsOn() const { return m_on != 0; }
    bool IsAutoOff() const { return m_autoOff != 0; }
    CInstModuleGui* GetGui() const { return m_gui.get(); }
    CInstWirelessOut* GetWirelessOut() const { return m_wirelessOut.get(); }
    CLink* GetLink() const { return m_link.get(); }

    std::uint8_t m_on;
    std::uint8_t m_autoOff = 0;

private:
    void SwitchOff();

    CInstCustom* m_module;
    std::unique_ptr<CInstModuleGui> m_gui;
    std::unique_ptr<CInstWirelessOut> m_wirelessOut;
    std::unique_ptr<CLink> m_link;
};

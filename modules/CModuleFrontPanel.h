#pragma once
// A module's automatic front panel: a front-panel GUI fed by a wireless View input and feeding a
// wireless View output, both unlabelled, so the panels of the sub-modules are drawn nested in the
// module's panel without the user placing anything. Its parts have the module as parent but are
// in neither the module's component list nor its link list: they are not drawn as wires and not
// saved with the contents, only in this record.
#include <cstdint>
#include <memory>

class CArchive;
class CInstCustom;
class CInstModuleGui;
class CInstWirelessIn;
class CInstWirelessOut;
class CLink;

class CModuleFrontPanel {
public:
    CModuleFrontPanel(CInstCustom* module, bool on);
    ~CModuleFrontPanel();
    CModuleFrontPanel(const CModuleFrontPanel&) = delete;
    CModuleFrontPanel& operator=(const CModuleFrontPanel&) = delete;

    // Switching to the state it has only clears the auto-off mark.
    void SetOn(bool on);
    // A user front panel arrived: off, and marked to come back when that GUI goes.
    void SwitchOffForUserGui();
    // GUI record, i16 ordinal of the wireless input (version 61 on), wireless output record
    // (version 101 on).
    void Load(CArchive& ar, std::int16_t version);
    void Save(CArchive& ar);

    bool IsOn() const { return m_on != 0; }
    bool IsAutoOff() const { return m_autoOff != 0; }
    CInstModuleGui* GetGui() const { return m_gui.get(); }
    CInstWirelessIn* GetWirelessIn() const { return m_wirelessIn.get(); }
    CInstWirelessOut* GetWirelessOut() const { return m_wirelessOut.get(); }
    CLink* GetLinkIn() const { return m_linkIn.get(); }
    CLink* GetLinkOut() const { return m_linkOut.get(); }

    std::uint8_t m_on;
    std::uint8_t m_autoOff = 0;

private:
    void SwitchOff();

    CInstCustom* m_module;
    std::unique_ptr<CInstModuleGui> m_gui;
    std::unique_ptr<CInstWirelessIn> m_wirelessIn;
    std::unique_ptr<CInstWirelessOut> m_wirelessOut;
    std::unique_ptr<CLink> m_linkIn;
    std::unique_ptr<CLink> m_linkOut;
};

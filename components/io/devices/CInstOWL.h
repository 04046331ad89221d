#pragma once
// Reads an OWL sensor device through the maker's bridge object (components/io/devices/IOwlBridge.h;
// on Linux none can be obtained, so the start trigger shows the loader's message once and does
// nothing else). Input 0 starts the device ("init"); input 1 or a change of input 2 asks whether
// it delivers ("available") and reads it ("query"): a count and that many id/value pairs, given
// as arrays on outputs 2 and 3, and on output 4 the value of the id of input 2 (0: the first
// pair). Output 0 is started, output 1 the status text. Type 1032.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/io/devices/CInstIOComponentBase.h"
#include "components/io/devices/IOwlBridge.h"

class CInstOWL : public CInstIOComponentBase {
public:
    static constexpr std::int16_t kTypeId = 1032;

    CInstOWL(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    CInstOWL(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, IOwlBridgeSource& source);
    ~CInstOWL() override;

    void OnLoaded() override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    void StartBridge();
    bool CheckAvailable();
    void Query();

    bool IsStarted() const { return m_started; }
    bool IsConnected() const { return m_connected; }
    const CString& GetStatus() const { return m_status; }
    bool HasBridge() const { return m_bridge != nullptr; }

private:
    // Obtains the bridge when there is none, then makes the call; a failed call forgets the
    // bridge so that the next one starts again.
    template <class Call>
    bool CallBridge(Call call);
    void Clear();
    void Fire(WORD output, TriggerId id);

    IOwlBridgeSource& m_source;
    std::unique_ptr<IOwlBridge> m_bridge;
    bool m_connected = false;
    bool m_started = false;
    CString m_status;
    float m_selected = 0;
    std::vector<float> m_values;
    std::vector<std::int32_t> m_ids;
};

#pragma once
// What the two MIDI entry lists (types 514 and 515) share: output 0 the engine's number of entries
// of one direction, output 1 their names ("<not available>" for an entry without port), output 2
// one flag per entry, 1 while the entry has a port and nobody holds it. The flags follow every
// attach and detach; output 2 fires when one of them changes. Nothing of their own is stored.
#include <cstdint>
#include <vector>

#include "core/CInst.h"

template <typename Entries>
class CInstMidiDeviceList : public CInst, public Entries::Listener {
public:
    CInstMidiDeviceList(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstMidiDeviceList() override;

    void DetachLinks() override;
    void ReattachLinks() override;
    void Stop() override;
    void Start() override;
    void OnLoaded() override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;

    void OnDeviceListChanged() override;

    const std::vector<CString>& GetNames() const { return m_names; }
    const std::vector<std::int32_t>& GetFreeFlags() const { return m_freeFlags; }

private:
    // True when the length or any flag changed.
    bool UpdateFreeFlags();

    std::vector<CString> m_names;
    std::vector<std::int32_t> m_freeFlags;
};

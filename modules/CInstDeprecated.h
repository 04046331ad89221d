#pragma once
// Takes the place of a component type that no longer exists: a module filled from the built-in
// module that replaces the type (modules/RetiredTypes.h), which reads the old record as the type
// stored it. A full replacement is then an ordinary module and saves as one. A stand-in, whose
// connectors and behaviour are unknown, grows ports for the links stored at it and saves the old
// record back under the retired id, so that nothing stored is lost and a build with the real
// replacement still replaces it.
#include <cstdint>
#include <vector>

#include "modules/CInstCustom.h"
#include "modules/RetiredTypes.h"

class CInstDeprecated : public CInstCustom {
public:
    // A stand-in grows at most this many ports a side; a link beyond them is dropped.
    static constexpr int kMaxStandInPorts = 255;

    // Raises the module loader's errors when the replacement cannot be loaded.
    CInstDeprecated(std::int16_t retiredTypeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    // The common record, then the old record by the retired type's rule.
    void Load(CArchive& ar, std::int16_t version) override;
    // A full replacement saves as a module; a stand-in as the retired type with its old record.
    void Save(CArchive& ar) override;
    // Never the module's own: the retired types' own work after a load, and for a stand-in the
    // grown ports' types from the links outside.
    void OnLoaded() override;
    // A stand-in's inside holds nothing to edit: what is put there would not be saved.
    bool IsEnterableModule() override;
    CConnectorBase* GetInputForLink(std::int16_t i) override;
    CConnectorBase* GetOutputForLink(std::int16_t i) override;

    std::int16_t GetRetiredTypeId() const { return m_retired.typeId; }
    bool IsStandIn() const { return m_kind != ReplacementKind::Full; }
    // The bytes of the old record kept unread.
    const std::vector<BYTE>& GetKeptRecord() const { return m_keptRecord; }

private:
    void ReadOldRecord(CArchive& ar, std::int16_t version);
    void KeepBytes(CArchive& ar, ULONGLONG count, ULONGLONG chunk);
    std::uint32_t KeepCount(CArchive& ar);
    CInst& InnerComponent(std::int16_t typeId);
    // Undecided ports up to index i on one side; false when i lies beyond what a stand-in grows.
    bool GrowPorts(bool inputs, int i);
    void AdoptLinkedTypes();
    void ReportStandIn();

    RetiredType m_retired;
    ReplacementKind m_kind;
    CString m_replacementLabel;
    std::vector<BYTE> m_keptRecord;
    bool m_labelStored = false;
    bool m_onAfterLoadList = false;
    bool m_reportPending = false;
};

#pragma once
// The base of the type-adaptive components: one component type works on several value kinds, and
// its connector types follow what is linked to it within the rows of the class's signature table.
// The base resolves all connector types together, keeps the connectors whose type the user fixed
// ("locked") and stores types and locks in the component's record.
#include <cstdint>
#include <span>
#include <vector>

#include "components/generic/TypeSignatureTable.h"
#include "core/CInst.h"

struct RetiredTypeId;

class CInstAllBase : public CInst {
public:
    CInstAllBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;
    void OnInputLinksChanged(WORD index) override;
    void OnOutputLinksChanged(WORD index) override;
    void SetInputType(int i, ConnectorTypeId type) override;
    void SetOutputType(int i, ConnectorTypeId type) override;
    // Template first, then ascending ids.
    std::vector<ConnectorTypeId> GetAllowedInputTypes(WORD index) override;
    std::vector<ConnectorTypeId> GetAllowedOutputTypes(WORD index) override;

    // The same object on every call, one per class.
    virtual const TypeSignatureTable& GetTypeSignatures() = 0;
    // Called with a fresh trigger id after the resolved types changed.
    virtual void OnTypesChanged(TriggerId id);
    virtual void SendFirstOutput(TriggerId id);

    // Collects a candidate per connector (from the links when takeLinks, else the current types)
    // and fits all connectors to the best row. chosen counts inputs then outputs; -1 for none.
    bool ResolveTypes(bool takeLinks, int chosen);
    bool ApplyBestSignature(std::span<const ConnectorTypeId> candidates, int chosen);
    void LoadTypes(CArchive& ar, std::int16_t version);
    // LoadTypes where the version's records hold a type record (128 on); older records keep the
    // types and locks the constructor set and only fit them to the table.
    void LoadTypesWhereStored(CArchive& ar, std::int16_t version);
    void SaveTypes(CArchive& ar);

    const std::vector<int>& GetLockedInputs() const { return m_lockedInputs; }
    const std::vector<int>& GetLockedOutputs() const { return m_lockedOutputs; }

protected:
    // Fixes an input's type and locks it, as a retired type id's constructor does.
    void LockInputType(int i, ConnectorTypeId type);
    // When typeId is a retired id of the generic id, fixes and locks the inputs its row names and
    // answers the row; null otherwise.
    const RetiredTypeId* LockRetiredInputTypes(int typeId, int genericTypeId);
    // Whether the output exists and carries the type, as every value getter first asks.
    bool OutputIs(WORD index, ConnectorTypeId type) const;

private:
    bool IsLocked(std::size_t connector) const;
    void DropOneLock(std::size_t connector);
    ConnectorTypeId ConnectorType(std::size_t connector) const;
    void SetConnectorType(std::size_t connector, ConnectorTypeId type);
    std::vector<ConnectorTypeId> AllowedTypes(std::size_t column);
    void OnLinksChanged(std::size_t connector);
    void ChooseType(std::size_t connector, ConnectorTypeId type);

    // In the order the connectors were locked; an index repeats only when a record listed it twice.
    std::vector<int> m_lockedInputs;
    std::vector<int> m_lockedOutputs;
};

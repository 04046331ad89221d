#pragma once
// A variable of compiled code: a name, a kind, a byte offset inside every data area that runs the
// unit, and the places in the unit's stage buffers whose 32-bit displacement addresses it. Each
// kind writes its initial data into a data area at base + data offset.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mfc/CString.h"

class CArchive;
class CConnectorBase;
class CompiledCodeUnit;

using TriggerId = std::uint32_t;

enum CVarKind : std::int32_t {
    CVarKindFloat = 1,
    CVarKindFloatArray = 2,
    CVarKindInt = 3,
    CVarKindDouble = 4,
    CVarKindDoubleArray = 5,
    CVarKindIntArray = 6,
    CVarKindMemRef = 7,
    CVarKindMemArrayRef = 8,
};

struct CodeVarReference {
    std::int32_t codeOffset;
    std::uint8_t stage;
    std::int32_t addend;
};

class CVar {
public:
    CVar(CompiledCodeUnit* owner, const CString& name, CVarKind kind);
    virtual ~CVar();
    CVar(const CVar&) = delete;
    CVar& operator=(const CVar&) = delete;

    // The slot order of these operations is the family's contract; keep it.
    virtual void AttachConnector(CConnectorBase* connector);
    virtual void WriteLane(TriggerId id, std::uint8_t* const& dataArea, int lane);
    virtual void WriteData(TriggerId id, std::uint8_t* const& dataArea);
    virtual void Save(CArchive& ar);
    virtual void Load(CArchive& ar, int version);
    virtual std::unique_ptr<CVar> Clone(CompiledCodeUnit* target) const;
    virtual void AddReference(std::int32_t codeOffset, std::int32_t addend, std::uint8_t stage);
    // Null when the index is outside 0 .. count-1.
    virtual const CodeVarReference* GetReference(int index) const;
    virtual int GetReferenceCount() const;
    virtual std::int32_t GetElementSize() const;
    virtual std::int32_t GetByteSize() const;
    virtual CString GetText() const;
    // An int16 count, then code offset, stage and addend per reference. A list longer than the
    // count can hold is refused with an archive error before anything is written.
    virtual void SaveReferences(CArchive& ar) const;
    virtual void LoadReferences(CArchive& ar, int version);
    virtual void CopyReferencesTo(CVar& other) const;
    // "  stage.offset,stage.offset,...\r\n"; empty without references.
    virtual CString GetReferencesText() const;

    const CString& GetName() const { return m_name; }
    CVarKind GetKind() const { return m_kind; }
    std::int32_t GetDataOffset() const { return m_dataOffset; }
    void SetDataOffset(std::int32_t offset) { m_dataOffset = offset; }
    CompiledCodeUnit* GetOwner() const { return m_owner; }
    CConnectorBase* GetConnector() const { return m_connector; }

protected:
    // Where this variable's data begins inside the data area.
    std::uint8_t* DataStart(std::uint8_t* const& dataArea) const { return dataArea + m_dataOffset; }
    // The record fields every kind starts with after its kind byte's reader.
    void SaveKindAndName(CArchive& ar) const;
    // The name as a record gives it.
    void LoadName(CArchive& ar);

private:
    CompiledCodeUnit* m_owner;
    std::int32_t m_dataOffset = 0;
    CString m_name;
    CVarKind m_kind;
    std::vector<CodeVarReference> m_references;
    CConnectorBase* m_connector = nullptr;
};

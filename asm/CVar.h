#pragma once
// A variable of compiled code: a name, a kind, a byte offset inside every data area that runs the
// unit, and the places in the unit's stage buffers whose 32-bit displacement addresses it.
#include <cstdint>
#include <vector>

#include "platform/mfc/CString.h"

class CompiledCodeUnit;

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

    void AddReference(std::int32_t codeOffset, std::int32_t addend, std::uint8_t stage);
    // Null when the index is outside 0 .. count-1.
    const CodeVarReference* GetReference(int index) const;
    int GetReferenceCount() const { return static_cast<int>(m_references.size()); }
    virtual std::int32_t GetElementSize() const { return 0; }
    virtual std::int32_t GetByteSize() const { return GetElementSize() * 4; }

    const CString& GetName() const { return m_name; }
    CVarKind GetKind() const { return m_kind; }
    std::int32_t GetDataOffset() const { return m_dataOffset; }
    void SetDataOffset(std::int32_t offset) { m_dataOffset = offset; }
    CompiledCodeUnit* GetOwner() const { return m_owner; }

private:
    CompiledCodeUnit* m_owner;
    std::int32_t m_dataOffset = 0;
    CString m_name;
    CVarKind m_kind;
    std::vector<CodeVarReference> m_references;
};

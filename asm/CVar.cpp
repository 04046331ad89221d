#include "asm/CVar.h"

CVar::CVar(CompiledCodeUnit* owner, const CString& name, CVarKind kind) : m_owner(owner), m_name(name), m_kind(kind) {}

CVar::~CVar() = default;

void CVar::AddReference(std::int32_t codeOffset, std::int32_t addend, std::uint8_t stage) {
    m_references.push_back({codeOffset, stage, addend});
}

const CodeVarReference* CVar::GetReference(int index) const {
    if (index < 0 || index >= GetReferenceCount()) return nullptr;
    return &m_references[static_cast<std::size_t>(index)];
}

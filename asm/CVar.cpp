/*
 * Supplies the defaults and shared bookkeeping behind the variables of compiled code. WriteData
 * reaches an overriding WriteLane through virtual dispatch, while the base WriteLane, Save and
 * Load do nothing and the base Clone returns null. The reference list is written and read back
 * field by field in one fixed order, so SaveReferences and LoadReferences must change together.
 */
#include "asm/CVar.h"

#include <limits>

#include "asm/CompiledCodeUnit.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"

CVar::CVar(CompiledCodeUnit* owner, const CString& name, CVarKind kind) : m_owner(owner), m_name(name), m_kind(kind) {}

CVar::~CVar() = default;

void CVar::AttachConnector(CConnectorBase* connector) { m_connector = connector; }

void CVar::WriteLane(TriggerId, std::uint8_t* const&, int) {}

// Lanes go out in ascending order, one virtual call each, so an override of WriteLane has to
// handle just a single lane.
void CVar::WriteData(TriggerId id, std::uint8_t* const& dataArea) {
    for (int lane = 0; lane < 4; ++lane) WriteLane(id, dataArea, lane);
}

void CVar::Save(CArchive&) {}

void CVar::Load(CArchive&, int) {}

std::unique_ptr<CVar> CVar::Clone(CompiledCodeUnit*) const { return nullptr; }

void CVar::AddReference(std::int32_t codeOffset, std::int32_t addend, std::uint8_t stage) {
    m_references.push_back({codeOffset, stage, addend});
}

const CodeVarReference* CVar::GetReference(int index) const {
    if (index < 0 || index >= GetReferenceCount()) return nullptr;
    return &m_references[static_cast<std::size_t>(index)];
}

int CVar::GetReferenceCount() const { return static_cast<int>(m_references.size()); }

std::int32_t CVar::GetElementSize() const { return 0; }

std::int32_t CVar::GetByteSize() const { return GetElementSize() * 4; }

CString CVar::GetText() const { return CString("CVar\r\n") + GetReferencesText(); }

void CVar::SaveReferences(CArchive& ar) const {
    // A longer list would be saved with a wrapped count and could not be read back.
    if (m_references.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
        throw CArchiveException(CArchiveException::genericException);
    }
    // The check above keeps this narrowing exact: at most 32767 references get here.
    ar << static_cast<short>(m_references.size());
    for (const CodeVarReference& reference : m_references) {
        ar << static_cast<int>(reference.codeOffset) << static_cast<BYTE>(reference.stage)
           << static_cast<int>(reference.addend);
    }
}

// Replaces the list instead of appending to it; a zero or negative count leaves it empty.
void CVar::LoadReferences(CArchive& ar, int version) {
    m_references.clear();
    short count = 0;
    ar >> count;
    for (int i = 0; i < count; ++i) {
        CodeVarReference reference{};
        // Records below version 39 hold the offset in 16 bits; reading four bytes there would
        // shift every later field.
        if (version >= 39) {
            int codeOffset = 0;
            ar >> codeOffset;
            reference.codeOffset = codeOffset;
        } else {
            short codeOffset = 0;
            ar >> codeOffset;
            reference.codeOffset = codeOffset;
        }
        BYTE stage = 0;
        ar >> stage;
        reference.stage = stage;
        if (version >= 140) {
            int addend = 0;
            ar >> addend;
            reference.addend = addend;
        } else {
            BYTE addend = 0;
            ar >> addend;
            // Records below version 140 hold the addend as one byte in units of four: a stored 3
            // becomes 12.
            reference.addend = static_cast<std::int32_t>(addend) * 4;
        }
        m_references.push_back(reference);
    }
}

void CVar::CopyReferencesTo(CVar& other) const { other.m_references = m_references; }

// References at offsets 16 and 40 of stage 0 read "  0.16,0.40," plus a line end. The addend is
// not shown.
CString CVar::GetReferencesText() const {
    CString text;
    if (m_references.empty()) return text;
    text = "  ";
    for (const CodeVarReference& reference : m_references) {
        text.AppendFormat("%u.%d,", static_cast<unsigned>(reference.stage), reference.codeOffset);
    }
    text += "\r\n";
    return text;
}

void CVar::SaveKindAndName(CArchive& ar) const { ar << static_cast<BYTE>(m_kind) << m_name; }

// The owner is told after the new name is stored, so it can already read it through GetName.
void CVar::LoadName(CArchive& ar) {
    ar >> m_name;
    if (m_owner) m_owner->OnVariableRenamed();
}

/*
 * Keeps four values in the variable itself and copies them to the data area, either one lane at a
 * time or all together. Derived classes supply the kind and the starting lanes through the
 * protected constructor, and finish their clones with FinishClone. Save and Load must keep the
 * same field order, with Load also accepting the shorter layout of older archives.
 */
#pragma once
// Four lanes of one element type side by side at the data offset: the shared body of the float,
// int and double scalars.
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "asm/CVar.h"
#include "platform/mfc/CArchive.h"

template <typename T>
class CVarScalar : public CVar {
public:
    // The mask wraps the index instead of rejecting it: 5 reads lane 1 and -1 reads lane 3.
    T GetLane(int lane) const { return m_lanes[static_cast<std::size_t>(lane & 3)]; }
    void SetLane(int lane, T value) { m_lanes[static_cast<std::size_t>(lane & 3)] = value; }

    void WriteLane(TriggerId, std::uint8_t* const& dataArea, int lane) override {
        // Unlike the accessors, a write outside 0 to 3 is ignored, so it cannot land on a
        // neighbouring lane.
        if (lane < 0 || lane > 3) return;
        // Lanes are packed by element size: lane 2 starts 8 bytes in for a float and 16 for a
        // double.
        std::memcpy(DataStart(dataArea) + lane * sizeof(T), &m_lanes[static_cast<std::size_t>(lane)], sizeof(T));
    }
    void WriteData(TriggerId, std::uint8_t* const& dataArea) override {
        std::memcpy(DataStart(dataArea), m_lanes.data(), sizeof(m_lanes));
    }

    void Save(CArchive& ar) override {
        SaveKindAndName(ar);
        for (T value : m_lanes) ar << value;
        ar << static_cast<int>(GetDataOffset());
        SaveReferences(ar);
    }

    // The kind byte has been read by the caller.
    void Load(CArchive& ar, int version) override {
        LoadName(ar);
        ar >> m_lanes[0];
        // Archives before version 142 hold a single value, which is spread over all lanes. Reading
        // four there would consume the offset and the references as lane values.
        if (version >= 142) {
            ar >> m_lanes[1] >> m_lanes[2] >> m_lanes[3];
        } else {
            m_lanes[1] = m_lanes[2] = m_lanes[3] = m_lanes[0];
        }
        int offset = 0;
        ar >> offset;
        SetDataOffset(offset);
        LoadReferences(ar, version);
    }

    std::int32_t GetElementSize() const override { return static_cast<std::int32_t>(sizeof(T)); }

    CString GetText() const override {
        CString text;
        if constexpr (std::is_integral_v<T>) {
            text.Format("%s={%d,%d,%d,%d}\r\n", GetName().GetString(), m_lanes[0], m_lanes[1], m_lanes[2], m_lanes[3]);
        } else {
            text.Format("%s={%f,%f,%f,%f}\r\n", GetName().GetString(), static_cast<double>(m_lanes[0]),
                        static_cast<double>(m_lanes[1]), static_cast<double>(m_lanes[2]),
                        static_cast<double>(m_lanes[3]));
        }
        return text + GetReferencesText();
    }

protected:
    CVarScalar(CompiledCodeUnit* owner, const CString& name, CVarKind kind, T lane0, T lane1, T lane2, T lane3)
        : CVar(owner, name, kind), m_lanes{lane0, lane1, lane2, lane3} {}

    // The new variable takes the lanes; this adds the data offset and the references.
    std::unique_ptr<CVar> FinishClone(std::unique_ptr<CVar> clone) const {
        // The lanes must already be in the clone, since a CVar pointer gives no access to them
        // here.
        clone->SetDataOffset(GetDataOffset());
        CopyReferencesTo(*clone);
        return clone;
    }

    std::array<T, 4> m_lanes;
};

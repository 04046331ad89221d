#pragma once
// The shared body of the float, int and double arrays: a length and a way to fill the elements
// (zero, lane values, random values, or a copy of the attached input's array or memory). Element
// e, lane l lies at data offset + (4e + l) x element size.
#include <array>
#include <cstdint>
#include <limits>

#include "asm/CVar.h"

enum CVarInitMode : std::int32_t {
    CVarInitZero = 0,
    CVarInitValues = 1,
    CVarInitRand = 2,
    CVarInitConnector = 3,
};

// Lengths above this show the large-array message once per process.
constexpr std::int32_t kLargeArrayLength = 6000000;

// True when an array of this many elements of elementSize bytes can be laid out: at least one
// element and a byte size (elementSize x 4 x length) that fits an int32.
bool IsAcceptedArrayLength(std::int64_t length, std::int32_t elementSize);

template <typename T>
class CVarArray : public CVar {
public:
    std::int32_t GetLength() const { return m_length; }
    std::int32_t GetMode() const { return m_mode; }
    void SetMode(std::int32_t mode) { m_mode = mode; }
    T GetLaneValue(int lane) const { return m_lanes[static_cast<std::size_t>(lane & 3)]; }
    void SetLaneValue(int lane, T value) { m_lanes[static_cast<std::size_t>(lane & 3)] = value; }
    T GetRandLow() const { return m_randLow; }
    T GetRandHigh() const { return m_randHigh; }
    void SetRandRange(T low, T high) {
        m_randLow = low;
        m_randHigh = high;
    }
    std::int32_t GetInputIndex() const { return m_inputIndex; }
    void SetInputIndex(std::int32_t index) { m_inputIndex = index; }

    void WriteLane(TriggerId id, std::uint8_t* const& dataArea, int lane) override;
    void Save(CArchive& ar) override;
    // The kind byte has been read by the caller. A negative length, or one too large to lay out,
    // is refused with an archive error.
    void Load(CArchive& ar, int version) override;
    std::int32_t GetElementSize() const override { return static_cast<std::int32_t>(sizeof(T)); }
    std::int32_t GetByteSize() const override { return GetElementSize() * 4 * m_length; }
    CString GetText() const override;

protected:
    // A length that cannot be laid out (negative, or a byte size beyond int32) becomes 0: such an
    // array occupies nothing and writes nothing. Callers check IsAcceptedArrayLength first.
    CVarArray(CompiledCodeUnit* owner, const CString& name, CVarKind kind, std::int32_t length);

    std::unique_ptr<CVar> FinishClone(std::unique_ptr<CVarArray> clone) const;

private:
    void FillLane(std::uint8_t* start, int lane, T value) const;
    void CopyConnectorLane(TriggerId id, std::uint8_t* start, int lane) const;

    std::int32_t m_length = 0;
    std::int32_t m_mode = CVarInitZero;
    std::array<T, 4> m_lanes{};
    T m_randLow;
    T m_randHigh;
    std::int32_t m_inputIndex = -1;
};

extern template class CVarArray<float>;
extern template class CVarArray<std::int32_t>;
extern template class CVarArray<double>;

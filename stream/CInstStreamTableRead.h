#pragma once
// Plays a table of waveforms held in the Mem of input 0 (type 1184): b rows of 2b floats, b the
// root of the frame's bytes / 8. Per sample the row comes from the frequency input 1 (lower
// frequencies read higher rows), the phase ramp advances by in1 / 2 and restarts at 0 on a rising
// reset (input 3), input 2 offsets the phase, and the row is read with linear interpolation.
// The code finds the geometry in five blocks of the component, renewed with "mem" under the audio
// mutex when input 0 triggers or relinks; without a frame the output holds.
#include <cstdint>
#include <memory>

#include "stream/CInstStreamMemAccess.h"

class CInstStreamTableRead : public CInstStreamMemAccess {
public:
    // Four equal lanes (the row shift in lane 0 only: it is the count of a packed shift).
    struct alignas(16) Block {
        union {
            float f[4];
            std::int32_t i[4];
        };
    };
    struct Geometry {
        Block sampleMul;
        Block waveLimit;
        Block sampleMask;
        Block waveMask;
        Block bits;
    };

    CInstStreamTableRead(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_ReLink(TriggerId id, WORD index) override;

    const Geometry& GetGeometry() const { return *m_geometry; }
    // b rows of 2b floats fit in a frame of so many bytes: the largest b with 8 b^2 <= bytes.
    static std::int32_t RowCount(std::int32_t bytes);

private:
    void UpdateTable(TriggerId id);

    std::unique_ptr<Geometry> m_geometry;
};

#pragma once
// A mono stream section around one wave primitive made by type id: a Mem producer on input 0,
// constant lanes on the other inputs, outputs 0 and 1 (when present) on sink channels 0 and 1.
#include <cstdint>
#include <optional>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "support/MemProducer.h"
#include "support/StreamSection.h"

namespace qm::test {

struct MemSection {
    explicit MemSection(std::int16_t typeId, ConnectorTypeId memType = 35) {
        producer = section.Add<MemProducer>(memType);
        primitive = static_cast<CInstStreamBase*>(
            section.Root()->GetContents().AddComponent(CreateComponent(typeId, &section.synth, section.Root(), 50, 10)));
        section.Link(producer, 0, primitive, 0);
        for (std::size_t k = 0; k < primitive->GetOutputCount() && k < 2; ++k)
            section.LinkToSink(primitive, static_cast<int>(k), static_cast<int>(k));
    }
    void Input(int i, const Lanes& lanes) { section.Link(section.AddConstant(lanes), 0, primitive, i); }
    // A mono Mem of the values, or a stereo one of interleaved pairs.
    void Mem(std::vector<float> values, std::int32_t channels = 1) {
        producer->Replace(MemProducer::Samples{std::move(values), channels});
    }
    // Lanes of output k after the next sample.
    Lanes Next(int k = 0) { return section.Run(1, k).at(0); }

    StreamSection section{2};
    MemProducer* producer = nullptr;
    CInstStreamBase* primitive = nullptr;
};

// 0, 1, ... n - 1 plus the offset.
inline std::vector<float> Ramp(int n, float offset = 0.0f) {
    std::vector<float> values;
    for (int i = 0; i < n; ++i) values.push_back(offset + static_cast<float>(i));
    return values;
}

}  // namespace qm::test

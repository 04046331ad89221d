#pragma once
// Stands where a Mem-to-Mem-array (362) or Mem-to-mipmap (448) component keeps a record of another
// component's Mem value: it registers with the record, counts how often it is told that a record
// goes, and forgets its own when told.
#include <cstdint>

#include "asm/MemData.h"
#include "support/RecordingComponent.h"

namespace qm::test {

class RecordingMemHolder : public RecordingComponent, public IMemDataHolder {
public:
    RecordingMemHolder(CSynth* synth, CInstCustom* parent, std::int16_t typeId = 14)
        : RecordingComponent(typeId, synth, parent) {}
    void Hold(MemData* record) {
        source = record;
        record->AddHolder(this);
    }
    void OnMemDataDeleted(MemData* record) override {
        ++told;
        if (record == source) source = nullptr;
    }
    MemData* source = nullptr;
    int told = 0;
};

}  // namespace qm::test

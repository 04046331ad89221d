#pragma once
// Takes the place of a component type that no longer exists. Such a record carries data of its
// old type that only its replacement module knows how to read; nothing says how long that data
// is, so reading past it would misread every record after it.
#include "core/CInst.h"

class CInstDeprecated : public CInst {
public:
    using CInst::CInst;
    // PENDING(replacement modules): reads the retired type's data; until then the record is
    // refused with the archive's bad-schema error, naming the type id.
    void LoadData(CArchive& ar, std::int16_t version) override;
};

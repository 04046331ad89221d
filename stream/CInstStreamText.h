#pragma once
// The stream primitives whose whole behaviour is their assembler text and pins: one row each in
// the stream family's class table (stream/StreamClasses.cpp), one class template for all, told
// apart by the row's type id. The system's class names are aliases.
#include <cstdint>
#include <span>

#include "stream/CInstStreamBase.h"

struct StreamTextPrimitive {
    const char* className;
    std::int16_t typeId;
    UINT captionId;
    UINT descriptionId;
    const char* text;
};

std::span<const StreamTextPrimitive> StreamTextPrimitives();
// The row of the type id; null for none.
const StreamTextPrimitive* FindStreamTextPrimitive(int typeId);

template <std::int16_t TypeId>
class CInstStreamText : public CInstStreamBase {
public:
    CInstStreamText(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstStreamBase(typeId, synth, parent, x, y) {
        const StreamTextPrimitive* row = FindStreamTextPrimitive(TypeId);
        ObtainCode(row->className, row->text);
    }
};

using CInstStreamDelaySample = CInstStreamText<30>;
using CInstStreamImpulse = CInstStreamText<36>;
using CInstStreamPack = CInstStreamText<205>;
using CInstStreamUnpack = CInstStreamText<206>;
using CInstStreamToDouble = CInstStreamText<520>;
using CInstStreamDoubleToStream = CInstStreamText<521>;
using CInstStreamPackDouble = CInstStreamText<1130>;
using CInstStreamUnpackDouble = CInstStreamText<1131>;
using CInstStreamSelect = CInstStreamText<1139>;
using CInstStreamSelectDouble = CInstStreamText<1140>;
using CInstStreamDelaySampleDouble = CInstStreamText<1143>;

#pragma once
// Component types whose classes add nothing to their base: schematics holding them load, show and
// save them, and they do nothing else. Their captions and descriptions come from the component
// class table. Each class is its own type, told apart by the lowest id it serves.
#include <cstdint>

#include "core/CInst.h"

template <std::int16_t LowestTypeId>
class CInstPlaceholder : public CInst {
public:
    using CInst::CInst;
};

using CInstGaussianBlur = CInstPlaceholder<595>;
using CInstHaarFace = CInstPlaceholder<596>;
using CInstCamShift = CInstPlaceholder<597>;
using CInstColorDetect = CInstPlaceholder<598>;
using CInstMotionDetect = CInstPlaceholder<599>;
using CInstVideoSave = CInstPlaceholder<600>;
using CInstVideoDelay = CInstPlaceholder<602>;
using CInstVlcAudioStreamIn = CInstPlaceholder<603>;
using CInstWebCam = CInstPlaceholder<648>;
using CInstImShow = CInstPlaceholder<649>;
using CInstCannyEdge = CInstPlaceholder<650>;
using CInstVlcVideoStreamIn = CInstPlaceholder<661>;

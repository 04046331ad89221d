#pragma once
// Component types whose classes add only a caption and a description to their base: schematics
// holding them load, show and save them, and they do nothing else.
#include "core/CInst.h"
#include "platform/win32/Types.h"

template <UINT CaptionId, UINT DescriptionId>
class CInstTextsOnly : public CInst {
public:
    using CInst::CInst;
    // Empty when the string resource is missing.
    CString GetCaption() override { return Text(CaptionId); }
    CString GetDescription() override { return Text(DescriptionId); }

private:
    static CString Text(UINT id) {
        CString text;
        text.LoadString(id);
        return text;
    }
};

using CInstGaussianBlur = CInstTextsOnly<22169, 22168>;
using CInstHaarFace = CInstTextsOnly<22403, 22402>;
using CInstCamShift = CInstTextsOnly<20630, 20629>;
using CInstColorDetect = CInstTextsOnly<20925, 20924>;
using CInstMotionDetect = CInstTextsOnly<23523, 23522>;
using CInstVideoSave = CInstTextsOnly<25884, 25883>;
using CInstVideoDelay = CInstTextsOnly<25874, 25873>;
using CInstVlcAudioStreamIn = CInstTextsOnly<26400, 26401>;
using CInstWebCam = CInstTextsOnly<20652, 20651>;
using CInstImShow = CInstTextsOnly<22580, 22579>;
using CInstCannyEdge = CInstTextsOnly<20440, 20439>;
using CInstVlcVideoStreamIn = CInstTextsOnly<25901, 25900>;

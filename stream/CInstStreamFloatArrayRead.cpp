/*
 * Offers a value-side float array to the stream code as a lookup table. CopyArray fills the table
 * after loading and again at each trigger, and the code reads it through the address bound in the
 * constructor.
 */
#include "stream/CInstStreamFloatArrayRead.h"

#include <algorithm>
#include <vector>

#include "core/CConnectorIn.h"

namespace {
// The mask wraps index 2049 to 1 and -1 to 2047. The four entries are pushed in lane order and
// popped in reverse, hence the stores from out0[3] down to out0[0].
constexpr char kText[] =
    "int mask = 2047;int tmp;__const p_buffer;cvtps2dq xmm0,in1;pand xmm0,mask;movaps tmp,xmm0;push rcx;"
    "mov rcx,p_buffer;mov eax,tmp[0];fld [rcx+eax*4];mov eax,tmp[1];fld [rcx+eax*4];mov eax,tmp[2];"
    "fld [rcx+eax*4];mov eax,tmp[3];fld [rcx+eax*4];pop rcx;fstp out0[3];fstp out0[2];fstp out0[1];fstp out0[0];";
}

CInstStreamFloatArrayRead::CInstStreamFloatArrayRead(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                     WORD y)
    : CInstStreamBase(typeId, synth, parent, x, y), m_table(std::make_unique<float[]>(kTableSize)) {
    if (ObtainCode("CInstStreamFloatArrayRead", kText)) BindConstant("p_buffer", m_table.get());
    AddToAfterLoadList();
}

void CInstStreamFloatArrayRead::OnLoaded() { CopyArray(); }

void CInstStreamFloatArrayRead::L2R_TriggerId(TriggerId, WORD) { CopyArray(); }

void CInstStreamFloatArrayRead::CopyArray() {
    CConnectorIn* in = InputAt(0);
    const std::vector<float>* array = in ? in->R2L_GetFloatArray(NextTriggerId()) : nullptr;
    // A null or empty array leaves the table as it was.
    if (!array || array->empty()) return;
    const std::size_t n = std::min(array->size(), kTableSize);
    std::copy(array->begin(), array->begin() + static_cast<long>(n), m_table.get());
}

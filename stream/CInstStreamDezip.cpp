#include "stream/CInstStreamDezip.h"

#include <cmath>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/IComponentEngine.h"
#include "core/IEditableText.h"
#include "core/SynthListenerRegistries.h"
#include "platform/StringUtils.h"

namespace {

constexpr std::int16_t kDezipTypeId = 535;
constexpr std::int16_t kIntEditTypeId = 29;
constexpr float kDefaultMilliseconds = 40.0f;

// ⌊t · R / 128000⌋ · 128 in single precision, truncated toward zero; beyond the int range the
// conversion gives the integer indefinite, as the processor's does.
std::int32_t GlideSamples(float milliseconds, float rate) {
    const float hops = milliseconds * rate / 128000.0f;
    if (!(hops > -16777216.0f && hops < 16777216.0f)) return INT32_MIN;
    return static_cast<std::int32_t>(std::trunc(hops)) * 128;
}

}  // namespace

CInstStreamDezip::CInstStreamDezip(std::int16_t, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstCustomPrimitive(kDezipTypeId, synth, parent, x, y, kModuleResourceId) {
    // The module's constructor has put it on its parent's stop list already.
    CInstCustom::Start();
    Listen(true);
    UpdateGlideLength();
    AddToAfterLoadList();
}

// The module's own destructor stops the inside.
CInstStreamDezip::~CInstStreamDezip() { Listen(false); }

void CInstStreamDezip::Listen(bool on) {
    IComponentEngine* synth = GetEngine();
    if (!synth || on == m_listening) return;
    if (on) synth->Listeners().AddSampleRateListener(this);
    else synth->Listeners().RemoveSampleRateListener(this);
    m_listening = on;
}

void CInstStreamDezip::Stop() {
    Listen(false);
    CInstCustom::Stop();
}

void CInstStreamDezip::Start() {
    CInstCustom::Start();
    Listen(true);
    UpdateGlideLength();
}

void CInstStreamDezip::DetachLinks() {
    CInstCustom::DetachLinks();
    Stop();
}

// The mirror of DetachLinks, whose module half left the stop list.
void CInstStreamDezip::ReattachLinks() {
    CInst::ReattachLinks();
    Start();
    RegisterWithModule();
}

void CInstStreamDezip::OnLoaded() {
    CInstCustom::OnLoaded();
    UpdateGlideLength();
}

void CInstStreamDezip::L2R_TriggerId(TriggerId, WORD index) {
    if (index == 1) UpdateGlideLength();
}

void CInstStreamDezip::OnSampleRateChanged() { UpdateGlideLength(); }

void CInstStreamDezip::UpdateGlideLength() {
    IComponentEngine* synth = GetEngine();
    if (!synth) return;
    const float rate = synth->GetSampleRate();
    CConnectorIn* time = InputAt(1);
    float milliseconds = time ? time->R2L_GetFloat(NextTriggerId()) : 0.0f;
    if (milliseconds == 0) milliseconds = kDefaultMilliseconds;
    std::vector<CInst*> edits;
    CollectComponentsOfType(edits, kIntEditTypeId);
    auto* edit = edits.empty() ? nullptr : dynamic_cast<IEditableText*>(edits.front());
    if (!edit) return;
    edit->SetEditedText(FormatString("%d", GlideSamples(milliseconds, rate)));
}


/*
 * Runs incoming frames through a function looked up in a native library and posts the result as a
 * new timed event. Triggers and loading set the path, name and parameters; Resolve turns the first
 * two into m_library and m_call. T_Event validates a frame and ProcessFrame copies it into
 * m_samples, the buffer attached to m_holder, before calling the function. m_mutex keeps a library
 * or parameter swap from happening during that call.
 */
#include "components/io/system/CInstFrameDll.h"

#include <cstring>
#include <utility>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CTimedEventBase.h"
#include "core/ExternalLibraries.h"
#include "core/IComponentEngine.h"
#include "core/SynthSessionState.h"
#include "platform/StringUtils.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "platform/win32/ThreadRoles.h"

namespace {

constexpr std::int32_t kValueEventKind = 21;
// A stored count beyond this is a damaged record, not parameters.
constexpr std::int32_t kMaxParameters = 1 << 20;

}  // namespace

CInstFrameDll::CInstFrameDll(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    // Without a bridge at this point the holder stays empty, and ProcessFrame makes it at the
    // first frame.
    if (IFrameValueBridge* bridge = GetFrameValueBridge()) m_holder = bridge->CreateFrameHolder();
}

CInstFrameDll::~CInstFrameDll() {
    if (IFrameValueBridge* bridge = GetFrameValueBridge(); bridge && m_holder) {
        // Detached first, so the holder no longer refers to m_samples when that vector is
        // destroyed.
        bridge->AttachFrame(*m_holder, nullptr, 0);
        bridge->ReleaseFrameHolder(*m_holder);
    }
    m_holder.reset();
    if (m_library) CloseExternalDiskLibrary(m_library);
}

void CInstFrameDll::L2R_TriggerId(TriggerId id, WORD index) {
    CConnectorIn* in = InputAt(index);
    if (!in) return;
    switch (index) {
        case 1:
            m_path = in->R2L_GetString(id);
            Resolve();
            break;
        case 2:
            m_function = in->R2L_GetString(id);
            Resolve();
            break;
        case 3: {
            const std::vector<float>* values = in->R2L_GetFloatArray(id);
            std::vector<float> parameters = values ? *values : std::vector<float>();
            CSingleLock lock(&m_mutex, true);
            // The swap keeps the locked section short: the old values end up in the local vector,
            // which is freed after the lock is released.
            m_parameters.swap(parameters);
            break;
        }
        default: break;
    }
}

void CInstFrameDll::Resolve() {
    // Opening a library may take long and run its initialisers: never inside an audio block.
    if constexpr (QM_THREAD_CHECKS)
        if (IsAudioThread()) ReportWrongThread(LockCheckSite::current(), "a thread other than the audio thread");
    IComponentEngine* engine = GetEngine();
    const CString folder = engine ? engine->Session().GetSchematicFolder() : CString();
    // Opened before the mutex is taken, so a slow load does not hold up ProcessFrame. An empty
    // path leaves no library, which is how clearing the path unloads the old one.
    void* library = m_path.IsEmpty() ? nullptr : OpenExternalDiskLibrary(m_path, folder);
    ExternalLibraryHandle handle;
    handle.diskLibrary = library;
    auto call = m_function.IsEmpty() ? nullptr
                                     : reinterpret_cast<FrameFunction>(FindExternalLibraryFunction(handle, m_function.GetString()));
    {
        CSingleLock lock(&m_mutex, true);
        // Library and function change under one lock, so a frame never pairs a function with the
        // wrong library. The swap leaves the previous library in the local variable.
        std::swap(m_library, library);
        m_call = call;
    }
    // Closing is possible here because ProcessFrame holds the mutex throughout its call: any call
    // into the old library has finished, and later frames see the new m_call.
    if (library) CloseExternalDiskLibrary(library);
}

bool CInstFrameDll::IsFunctionFound() {
    CSingleLock lock(&m_mutex, true);
    return m_call != nullptr;
}

std::vector<float> CInstFrameDll::GetParameters() {
    CSingleLock lock(&m_mutex, true);
    return m_parameters;
}

void CInstFrameDll::T_Event(CTimedEventBase* event, WORD index) {
    IFrameValueBridge* bridge = GetFrameValueBridge();
    if (!event || index != 0 || event->GetKind() != kValueEventKind || !bridge) return;
    const float* samples = nullptr;
    std::int32_t count = 0;
    // An empty frame may come with null samples and is still processed; a positive count needs a
    // pointer.
    if (!bridge->ReadFrame(*event, samples, count) || count < 0 || (count > 0 && !samples)) return;
    ProcessFrame(samples, count);
}

void CInstFrameDll::ProcessFrame(const float* samples, std::int32_t count) {
    IFrameValueBridge* bridge = GetFrameValueBridge();
    IComponentEngine* engine = GetEngine();
    CSingleLock lock(&m_mutex, true);
    if (!m_holder) m_holder = bridge->CreateFrameHolder();
    if (!m_holder) return;
    if (m_samples.size() != static_cast<std::size_t>(count)) {
        // assign may reallocate, so the holder gives up the old address first and gets the new one
        // afterwards. Frames of an unchanged size reuse the buffer and skip this.
        bridge->AttachFrame(*m_holder, nullptr, 0);
        m_samples.assign(static_cast<std::size_t>(count), 0.0f);
        bridge->AttachFrame(*m_holder, m_samples.data(), count);
    }
    // The function works on this copy, so the incoming frame's samples stay unchanged.
    if (count > 0) std::memcpy(m_samples.data(), samples, sizeof(float) * static_cast<std::size_t>(count));
    if (m_call)
        m_call(count, m_samples.data(), static_cast<std::int32_t>(m_parameters.size()),
               m_parameters.empty() ? nullptr : m_parameters.data());
    CConnectorOut* output = OutputAt(0);
    if (!engine || !output) return;
    if (auto sent = bridge->MakeFrameEvent(*this, *m_holder, *output, engine->GetEventTime()))
        engine->PostTimedEvent(std::move(sent));
}

void CInstFrameDll::LoadData(CArchive& ar, std::int16_t) {
    std::int32_t count = 0;
    ar >> m_path >> m_function >> count;
    // Checked before the vector is allocated. Each float takes 4 bytes, so a count of 3 needs at
    // least 12 remaining; the 64-bit product cannot overflow.
    if (count < 0 || count > kMaxParameters || static_cast<ULONGLONG>(count) * 4 > ar.GetRemaining())
        throw CArchiveException(CArchiveException::badSchema, CString(),
                                FormatString("CInstFrameDll: a record of %d parameters", count));
    std::vector<float> parameters(static_cast<std::size_t>(count));
    for (float& value : parameters) ar >> value;
    {
        CSingleLock lock(&m_mutex, true);
        m_parameters.swap(parameters);
    }
    // Runs after the locked block has ended, since Resolve takes the same mutex itself.
    Resolve();
}

void CInstFrameDll::SaveData(CArchive& ar) {
    // Held across the count and the values, so both describe the same parameter list.
    CSingleLock lock(&m_mutex, true);
    ar << m_path << m_function << static_cast<std::int32_t>(m_parameters.size());
    for (float value : m_parameters) ar << value;
}

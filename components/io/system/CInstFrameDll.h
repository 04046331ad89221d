#pragma once
// Passes the frames of the Ruby bridge (input 0, as value events) through a function of a native
// library: input 1 names the library, input 2 the function, input 3 the parameters. The function,
// with C linkage, is void f(int count, float* samples, int parameterCount, float* parameters); it
// may change the samples in place; parameters is null when there are none. The component's own
// frame takes each incoming frame's samples, goes through the function when it was found, and is
// sent on output 0 either way. The library is opened and the function looked up when the path or
// the name changes (and after a load), never while frames pass; the mutex makes a parameter change
// and a call exclusive.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/CInst.h"
#include "core/FrameValueBridge.h"
#include "platform/win32/Sync.h"

class CInstFrameDll final : public CInst {
public:
    using FrameFunction = void (*)(std::int32_t count, float* samples, std::int32_t parameterCount,
                                   float* parameters);

    CInstFrameDll(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstFrameDll() override;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void T_Event(CTimedEventBase* event, WORD index) override;
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

    bool IsFunctionFound();
    const CString& GetLibraryPath() const { return m_path; }
    const CString& GetFunctionName() const { return m_function; }
    std::vector<float> GetParameters();

private:
    // Opens the library and looks the function up; the previous library is closed.
    void Resolve();
    void ProcessFrame(const float* samples, std::int32_t count);

    CString m_path;
    CString m_function;
    std::vector<float> m_parameters;
    // Guards the parameters, the resolved function and the own frame.
    CMutex m_mutex;
    std::vector<float> m_samples;
    std::unique_ptr<IFrameHolder> m_holder;
    void* m_library = nullptr;
    FrameFunction m_call = nullptr;
};

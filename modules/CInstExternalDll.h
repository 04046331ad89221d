#pragma once
// Calls a function exported by a user library with the values of its user pins (pairs of an
// input and an output of one type), in two arrays of 8-byte slots (modules/ExternalDllProtocol.h).
// The library is a shared object on disk, found and kept by the engine's library cache, or a DLL
// image embedded in the component's record and run from memory (self-contained images only).
//
// Inputs 0 to 5 and outputs 0 to 5 are fixed; user pin k is input and output 6 + k. A value
// change on a user pin only stores the value; the call happens on input 4, or on a frame event at
// input 5. The component's mutex serialises stored values, frames, the call, slot edits, unloads
// and destruction; the function runs with it held, on the thread that delivered the call.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/CInst.h"
#include "core/HitRecord.h"
#include "core/IExternalLibraryCaller.h"
#include "modules/ExternalDllProtocol.h"
#include "modules/FramePinBlock.h"
#include "modules/HeldPinValue.h"
#include "modules/MappedModule.h"
#include "platform/win32/Sync.h"

class CInstExternalDll : public CInst, public IExternalLibraryCaller {
public:
    static constexpr std::int16_t kTypeId = IExternalLibraryCaller::kTypeId;
    static constexpr int kFixedPins = 6;
    // The grip's area code in the hit record.
    static constexpr int kGripArea = 7;

    CInstExternalDll(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstExternalDll() override;

    // --- The record
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;

    // --- Values
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void T_Event(CTimedEventBase* event, WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    Gdiplus::Bitmap* R2L_GetBitmap(TriggerId id, WORD index) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;

    // --- Pin editing
    bool HasUserConnectors() override { return true; }
    bool CanSetInputType(WORD index) override;
    std::vector<ConnectorTypeId> GetAllowedInputTypes(WORD index) override;
    void SetInputType(int i, ConnectorTypeId type) override;
    void OnInputInserted(WORD index) override;
    void OnInputDeleted(WORD index) override;
    void OnOutputInserted(WORD index) override;
    void OnOutputDeleted(WORD index) override;

    // --- Drawing and the grip
    Gdiplus::RectF GetBodyRect(float zoom) override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;
    // Component-local point.
    HitRecord* HitTest(float x, float y) override;
    // Module grid units: dragging the grip adds and removes pin pairs at the end.
    void HandleMouse(MouseMessage* message) override;

    // --- Own operations
    void CallDll(bool frameMode);
    void SendOutputs(bool frameMode);
    void UnloadDll();
    void LoadEmbeddedImage();
    void FreeImage();
    void UpdateDllFound();
    void UpdateFunctionFound();
    void AllocateSlots(int count);
    void FreeSlots();
    // Slots for inputs - 6 pins; dropped rows free their blocks, kept rows keep their values. The
    // user pins are put at their places (inputs x 0, outputs x 7, y 2 * index + 3).
    void ResizeSlots();
    // By the engine's library cache when it unloads the library of this path.
    void ResetOutputs() override;
    // Whether the file at the path loads from memory (its entry point runs to attach and detach).
    bool CanLoadFromMemory();
    CString GetDllName() const override { return m_dllPath; }

    // --- State, for the export and for tests
    const CString& GetFunctionName() const { return m_functionName; }
    bool IsDllAvailable() const { return m_dllAvailable; }
    bool IsFunctionFound() const { return m_functionFound; }
    bool IsEmbedded() const { return m_embedded; }
    bool HasEmbeddedModule() const { return m_module != nullptr; }
    const std::vector<std::uint8_t>& GetEmbeddedImage() const { return m_image; }
    int GetSlotCount() const { return static_cast<int>(m_inputSlots.size()); }
    QmDllSlot InputSlot(int row) const { return m_inputSlots.at(static_cast<std::size_t>(row)); }
    QmDllSlot OutputSlot(int row) const { return m_outputSlots.at(static_cast<std::size_t>(row)); }
    bool IsDragging() const { return m_dragging; }
    // Grid units, relative to the component's position.
    static Gdiplus::RectF GripRect(int inputCount);
    static Gdiplus::RectF UserPinLabelRect(int inputIndex);

private:
    // What a user input's slot points at: a block the component owns, or the pin's frame.
    struct SlotRow {
        std::vector<std::uint8_t> block;
        std::unique_ptr<FramePinBlock> frame;
    };

    int UserPinCount() const;
    // Row of a user connector index; -1 for a fixed pin or a row beyond the slots.
    int RowOf(WORD index) const;
    ConnectorTypeId PinType(int row) const;
    void SendOutput(int index, TriggerId id);
    void StoreInput(TriggerId id, int row);
    void StoreFrame(int row, const float* samples, std::int32_t count);
    // Frees what the row's input slot held (a frame with its Ruby value) and zeroes both slots.
    void ClearSlot(int row);
    void InsertSlot(int row);
    void EraseSlot(int row);
    // Zeroed output slots and no held values: both may point into a library about to go.
    void ClearOutputs();
    void FreeFrame(SlotRow& row);
    HeldPinValue& HeldFor(WORD index);
    bool ReadDllFile(std::vector<std::uint8_t>& bytes);
    CString SchematicFolder();
    void CreateUserPin(int index, ConnectorTypeId type, const CString& name);

    CString m_dllPath;
    CString m_functionName;
    CMutex m_mutex;
    std::vector<QmDllSlot> m_inputSlots;
    std::vector<QmDllSlot> m_outputSlots;
    std::vector<SlotRow> m_rows;
    std::vector<HeldPinValue> m_held;
    HitRecord m_hit;
    bool m_dllAvailable = false;
    bool m_functionFound = false;
    bool m_embedded = false;
    std::vector<std::uint8_t> m_image;
    MappedModulePtr m_module;
    bool m_dragging = false;
    float m_dragRemainder = 0;
    float m_dragAnchor = 0;
};

#pragma once
// The common base of the board modules: components standing for the small modules plugged into
// the claws of an I/O board (CInstBrixel). Input 0 takes a board's claw word; the base binds the
// module to that claw of that board when the module's claw rule allows it (a red tab explains a
// refusal when clicked), announces the module's type to the board once per binding, carries the
// module's commands to the board and hands it the claw's latest reply.
//
// Commands are hexadecimal digit pairs: "2343" ("#C") + claw prefix + data; the announcement is
// "2358" ("#X") + claw prefix. The claw prefix is the claw number and the module type, a byte each.
#include <cstdint>

#include "core/CInst.h"
#include "core/HitRecord.h"

class CInstBrixel;

class CInstBrixBase : public CInst {
public:
    // Message 19237: why a module was refused its claw (the classes with claw rules have their own).
    static constexpr int kRefusedMessageId = 19237;

    CInstBrixBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstBrixBase() override;

    // --- What a module class may replace
    virtual void ShowInfo();
    // Whether the module may take the claw (1 to 5) of the board; a claim made here is the module's.
    virtual bool CanAttach(CInstBrixel* board, int claw);
    virtual void BindToClaw();
    virtual void OnDetached();
    virtual void OnAttached();
    // Forgets the values read from the module.
    virtual void ResetState();
    // After the module lost its claw; the old board is null when there was none or it is gone.
    virtual void ReleaseClaw(CInstBrixel* oldBoard, int oldClawIndex);
    virtual std::int32_t GetModuleType();
    // Reads the claw's latest reply into the outputs, triggering them with the id.
    virtual void ReadClawReply(TriggerId id);

    void OnLoaded() override;
    void OnInputLinksChanged(WORD index) override;
    bool TriggersOnLinkChange(WORD index) override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip = nullptr) override;
    void HandleMouse(MouseMessage* message) override;
    HitRecord* HitTest(float x, float y) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    // The board the module is bound to; null while unbound (or when that board is gone).
    CInstBrixel* Board();
    bool IsBound() { return Board() != nullptr; }
    // Claw number - 1 while bound, else 0.
    int ClawIndex() const { return m_clawIndex; }
    bool HasWarning() const { return m_warning; }
    // Claw number and module type as hexadecimal digits; empty while unbound.
    CString GetClawPrefix();
    void AnnounceModule();
    // "2343" + claw prefix + data, handed at once to the board; false while unbound.
    bool SendCommand(const CString& data);
    // The claw's latest reply data; empty while unbound or before the first reply.
    CString ClawReply();

protected:
    void Fire(WORD output, TriggerId id);
    void FireAllOutputs(TriggerId id);
    std::int32_t InputInt(WORD index, TriggerId id);
    bool InputBoolean(WORD index, TriggerId id);
    float InputFloat(WORD index, TriggerId id);
    CString InputString(WORD index, TriggerId id);

private:
    void Redraw();

    CInstBrixel* m_board = nullptr;
    // Which board object m_board named: a pointer alone could name a later board at the same address.
    std::uint64_t m_boardSerial = 0;
    int m_clawIndex = 0;
    bool m_announced = false;
    bool m_warning = false;
    HitRecord m_hit;
};

/*
 * Binds a module to a claw from the address word on input 0, then carries its commands out and its
 * replies in. An address trigger runs in a fixed order: bind, announce, read the latest reply.
 * Triggers on other inputs only announce here, and the derived class then sends its own command.
 * The board pointer, its serial, the claw index and the warning flag are the shared state, and the
 * binding step sets them together.
 */
#include "components/io/devices/brix/CInstBrixBase.h"

#include "components/io/devices/BoardList.h"
#include "components/io/devices/BoardWarningTab.h"
#include "components/io/devices/CInstBrixel.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"

namespace {

constexpr WORD kAddressIn = 0;
constexpr WORD kBoundOut = 0;
constexpr const char* kCommand = "2343";   // "#C"
constexpr const char* kAnnounce = "2358";  // "#X"

}  // namespace

CInstBrixBase::CInstBrixBase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    AddToAfterLoadList();
}

CInstBrixBase::~CInstBrixBase() {
    // A module deleted while bound gives its claw back to a board that outlives it.
    if (CInstBrixel* board = Board()) {
        board->ReleaseClaw(m_clawIndex + 1);
        board->ReleaseQuery(m_clawIndex + 1);
    }
}

// A board may be gone while a module still points to it, so the pointer is checked on each call
// and dropped once dead. Other methods should use this instead of reading m_board directly.
CInstBrixel* CInstBrixBase::Board() {
    if (m_board && !BoardList::IsAlive(m_board, m_boardSerial)) m_board = nullptr;
    return m_board;
}

// --- What a module class may replace

void CInstBrixBase::ShowInfo() { AfxMessageBox(ResourceString(kRefusedMessageId).GetString(), MB_OK); }

bool CInstBrixBase::CanAttach(CInstBrixel*, int) { return true; }

void CInstBrixBase::BindToClaw() {
    CConnectorIn* address = InputAt(kAddressIn);
    // The top byte is the claw and the low 16 bits are the board number, counted from 1:
    // 0x03000002 gives claw 3 and boardIndex 1. A missing connector counts as 0, which means no
    // board.
    const std::int32_t word = address ? address->R2L_GetInt(NextTriggerId()) : 0;
    const int claw = word >> 24;
    const int boardIndex = (word & 0xFFFF) - 1;
    CInstBrixel* const oldBoard = Board();
    const int oldClawIndex = m_clawIndex;
    // The old claw and query slot are given back before CanAttach claims anything, so the module's
    // own earlier hold is released by then.
    if (oldBoard) {
        oldBoard->ReleaseClaw(oldClawIndex + 1);
        oldBoard->ReleaseQuery(oldClawIndex + 1);
    }
    const bool hadWarning = m_warning;
    m_board = nullptr;
    m_boardSerial = 0;
    // A zero word or an unlisted board number skips this block and leaves the warning as it was.
    // OnInputLinksChanged clears it once the last link is gone.
    if (word != 0 && boardIndex >= 0 && static_cast<std::size_t>(boardIndex) < BoardList::Size()) {
        CInstBrixel* candidate = BoardList::At(boardIndex + 1);
        if (CanAttach(candidate, claw)) {
            m_board = candidate;
            m_boardSerial = BoardList::SerialOf(candidate);
            m_clawIndex = claw - 1;
            m_warning = false;
        } else {
            m_warning = true;
        }
        if (m_warning != hadWarning) Redraw();
    }
    // Runs whenever the pass ends unbound, even if no board was held before, so ReleaseClaw must
    // accept a null board.
    if (!m_board) {
        m_clawIndex = 0;
        m_announced = false;
        ReleaseClaw(oldBoard, oldClawIndex);
    }
    // An address trigger that leaves the board unchanged calls neither hook, so the inputs are not
    // re-sent each time.
    if (m_board != oldBoard) {
        if (m_board)
            OnAttached();
        else
            OnDetached();
    }
}

// The values are reset before the outputs fire, so receivers read the cleared state.
void CInstBrixBase::OnDetached() {
    ResetState();
    FireAllOutputs(NextTriggerId());
}

// Replays a trigger on each input after the address, so the derived override sends the current
// values to the new board. Input 0 is left out because it would start binding again.
void CInstBrixBase::OnAttached() {
    const TriggerId id = NextTriggerId();
    for (WORD input = 1; input < GetInputCount(); ++input) L2R_TriggerId(id, input);
}

void CInstBrixBase::ResetState() {}

void CInstBrixBase::ReleaseClaw(CInstBrixel*, int) {}

std::int32_t CInstBrixBase::GetModuleType() { return 8; }

void CInstBrixBase::ReadClawReply(TriggerId) {}

// --- Board traffic

CString CInstBrixBase::GetClawPrefix() {
    if (!IsBound()) return CString();
    // Claw 3 with module type 8 gives "0308".
    return CInstBrixel::ByteToHex(m_clawIndex + 1) + CInstBrixel::ByteToHex(GetModuleType());
}

void CInstBrixBase::AnnounceModule() {
    CInstBrixel* board = Board();
    // Each trigger comes through here, and m_announced keeps it to one announcement. The base
    // handler runs first in the derived overrides, so the announcement is handed over before their
    // commands.
    if (!board || m_announced) return;
    board->AddToBatch(kAnnounce + GetClawPrefix());
    m_announced = true;
}

bool CInstBrixBase::SendCommand(const CString& data) {
    CInstBrixel* board = Board();
    return board && board->QueueSend(kCommand + GetClawPrefix() + data);
}

CString CInstBrixBase::ClawReply() {
    CInstBrixel* board = Board();
    return board ? board->GetClawData(m_clawIndex + 1) : CString();
}

// --- Triggers, links and loading

void CInstBrixBase::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != kAddressIn) {
        AnnounceModule();
        return;
    }
    BindToClaw();
    AnnounceModule();
    if (IsBound()) ReadClawReply(id);
}

void CInstBrixBase::OnInputLinksChanged(WORD index) {
    if (index != kAddressIn) return;
    // A changed address link is handled like a trigger on the address, so binding follows at once.
    L2R_TriggerId(NextTriggerId(), kAddressIn);
    CConnectorIn* address = InputAt(kAddressIn);
    if (address && address->GetLinks().empty() && m_warning) {
        m_warning = false;
        Redraw();
    }
}

bool CInstBrixBase::TriggersOnLinkChange(WORD index) {
    CConnectorIn* address = InputAt(kAddressIn);
    return index == kAddressIn && address && !address->GetLinks().empty();
}

void CInstBrixBase::OnLoaded() { FireAllOutputs(NextTriggerId()); }

bool CInstBrixBase::R2L_GetBoolean(TriggerId, WORD index) { return index == kBoundOut && IsBound(); }

// --- Drawing and the mouse

void CInstBrixBase::Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip) {
    CInst::Draw(graphics, x, y, zoom, clip);
    if (m_warning) DrawBoardWarningTab(*this, graphics, x, y, zoom);
}

// Only a visible warning tab is hit, which is why HandleMouse can show the message without
// checking the position. The record returned is a member, so it lives no longer than this
// component.
HitRecord* CInstBrixBase::HitTest(float x, float y) {
    if (!m_warning || !HitsBoardWarningTab(*this, x, y)) return nullptr;
    m_hit.area = -1;
    return &m_hit;
}

void CInstBrixBase::HandleMouse(MouseMessage* message) {
    if (message && message->code == MouseMessage::LeftDown) ShowInfo();
}

// --- Helpers

void CInstBrixBase::Redraw() {
    if (IComponentEngine* engine = GetEngine(); engine && IsInCurrentModule()) engine->Window().InvalidateComponent(this);
}

void CInstBrixBase::Fire(WORD output, TriggerId id) {
    if (CConnectorOut* out = OutputAt(output)) out->Send(id);
}

void CInstBrixBase::FireAllOutputs(TriggerId id) {
    for (WORD output = 0; output < GetOutputCount(); ++output) Fire(output, id);
}

// This and the helpers below answer a missing connector with 0, false or an empty string.
std::int32_t CInstBrixBase::InputInt(WORD index, TriggerId id) {
    CConnectorIn* input = InputAt(index);
    return input ? input->R2L_GetInt(id) : 0;
}

bool CInstBrixBase::InputBoolean(WORD index, TriggerId id) {
    CConnectorIn* input = InputAt(index);
    return input && input->R2L_GetBoolean(id);
}

float CInstBrixBase::InputFloat(WORD index, TriggerId id) {
    CConnectorIn* input = InputAt(index);
    return input ? input->R2L_GetFloat(id) : 0.0f;
}

CString CInstBrixBase::InputString(WORD index, TriggerId id) {
    CConnectorIn* input = InputAt(index);
    return input ? input->R2L_GetString(id) : CString();
}

/*
 * Drives a text LCD from its inputs, with text either laid out over all rows or placed as a single
 * character. Inputs 2 to 9 are handled here and the others go to the base class. The stored screen
 * size determines both the layout and the position arithmetic, so it must be in place before text
 * is drawn. For that reason the attach event is handled here, with the screen and its size applied
 * ahead of the rest.
 */
#include "components/io/devices/phidgets/CInstPhidgets8_8_8LCD.h"

#include <algorithm>
#include <vector>

#include "components/io/devices/phidgets/PhidgetsTextLcd.h"
#include "core/CConnectorIn.h"
#include "core/threads/SyncEvent.h"

CInstPhidgets8_8_8LCD::CInstPhidgets8_8_8LCD(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                             WORD y)
    : CInstPhidgets(typeId, synth, parent, x, y) {}

CInstPhidgets8_8_8LCD::~CInstPhidgets8_8_8LCD() { ForgetSelf(); }

void CInstPhidgets8_8_8LCD::CreateDeviceHandle() {
    if (const Phidget21Functions* library = GetPhidget21Functions()) library->CPhidgetTextLCD_create(&m_handle);
}

// Any text LCD is accepted, whatever its id; its dimensions come from the screen size input
// instead.
bool CInstPhidgets8_8_8LCD::AcceptDeviceId(int) { return true; }

void CInstPhidgets8_8_8LCD::Display(const Phidget21Functions& library, const CString& shown, int position) {
    const PhidgetsLcdGeometry geometry = PhidgetsLcdGeometryOf(m_screenSize);
    CString text = shown;
    // Line ends are reduced to a single character first, so a carriage return reaches neither the
    // layout nor a single cell.
    text.Replace("\r\n", "\n");
    // A position of -1 means the whole text. An empty text also takes the layout path, whatever
    // the position.
    if (position != -1 && !text.IsEmpty()) {
        // Positions count cells row by row: with 2 rows of 20, position 25 is row 1, column 5, and
        // only 0 to 39 draw. Outside that range nothing is written.
        if (position >= 0 && position < geometry.rows * geometry.columns)
            library.CPhidgetTextLCD_setDisplayCharacter(m_handle, position / geometry.columns,
                                                        position % geometry.columns,
                                                        static_cast<unsigned char>(text[0]));
        return;
    }
    const std::vector<CString> rows = LayOutPhidgetsLcdText(text, geometry);
    for (std::size_t row = 0; row < rows.size(); ++row)
        library.CPhidgetTextLCD_setDisplayString(m_handle, static_cast<int>(row), rows[row].GetString());
}

void CInstPhidgets8_8_8LCD::L2R_TriggerId(TriggerId id, WORD index) {
    const Phidget21Functions* library = Library();
    if (!library || !GetSynth()) return;
    if (index < kTextIn || index > kScreenSizeIn) {
        CInstPhidgets::L2R_TriggerId(id, index);
        return;
    }
    if (!IsAttached()) return;
    CConnectorIn* input = InputAt(index);
    switch (index) {
    case kTextIn: {
        CConnectorIn* positionIn = InputAt(kPositionIn);
        int position = positionIn ? positionIn->R2L_GetInt(id) : 0;
        // An unlinked position input reading 0 means no position was given, so the text fills the
        // display. A linked 0 is a real position, the first cell.
        if (position == 0 && !IsLinked(kPositionIn)) position = -1;
        Display(*library, input->R2L_GetString(id), position);
        break;
    }
    // A new position draws nothing by itself; it is read when the next text arrives.
    case kPositionIn:
        break;
    case kCursorIn: {
        // Mode 0 hides the cursor, 1 shows it steadily and 2 or more makes it blink.
        const int mode = input->R2L_GetInt(id);
        library->CPhidgetTextLCD_setCursorOn(m_handle, mode != 0);
        library->CPhidgetTextLCD_setCursorBlink(m_handle, mode > 1);
        break;
    }
    case kBacklightIn:
        library->CPhidgetTextLCD_setBacklight(m_handle, input->R2L_GetBoolean(id));
        break;
    case kContrastIn:
        // A larger value gives less contrast.
        library->CPhidgetTextLCD_setContrast(m_handle, 255 - std::clamp(input->R2L_GetInt(id), 0, 255));
        break;
    case kBrightnessIn:
        library->CPhidgetTextLCD_setBrightness(m_handle, std::clamp(input->R2L_GetInt(id), 0, 255));
        break;
    case kScreenIn:
        library->CPhidgetTextLCD_setScreen(m_handle, input->R2L_GetInt(id));
        break;
    case kScreenSizeIn:
        // A code of 0 counts as no usable size and leaves the current geometry alone. Text already
        // shown is not laid out again here.
        if (const int code = ParsePhidgetsLcdScreenSize(input->R2L_GetString(id))) {
            m_screenSize = code;
            library->CPhidgetTextLCD_setScreenSize(m_handle, code);
        }
        break;
    default:
        break;
    }
}

void CInstPhidgets8_8_8LCD::HandleSyncEvent(SyncEvent* event) {
    if (event->tag != PhidgetsAttachedTag) {
        CInstPhidgets::HandleSyncEvent(event);
        return;
    }
    if (!TakeAttach()) return;
    // The screen and its geometry before any text, so that the text lands where it belongs.
    for (WORD first : {kScreenIn, kScreenSizeIn})
        if (IsLinked(first)) L2R_TriggerId(NextTriggerId(), first);
    // This pass runs in input order and includes the screen and its size once more.
    ReapplyLinkedInputs(kFirstDeviceIn);
}

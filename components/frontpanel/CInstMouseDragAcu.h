#pragma once
// Turns a left-button drag on the mouse area into bounded values, for knobs, sliders and XY pads:
// each axis's value moves by the pointer's travel since the press times its scale, from the value
// it had then, clamped to its maximum and then its minimum (so a minimum above the maximum wins).
// A scale that changes during the drag takes over from the value reached. Cursor mode 1 hides the
// pointer and brings it back to the press position whenever it nears the screen's work-area edge,
// so the drag never ends; other non-zero modes only hide it. The set inputs place a value directly.
// The values are kept in the component's record. A value that would not be a finite number (from
// a NaN or infinite bound or scale) leaves the last finite value in place. Stopped or deleted
// while dragging, the component gives the mouse up and shows the cursor it hid.
#include "components/frontpanel/MouseHold.h"
#include "core/CInst.h"
#include "platform/win32/WindowTypes.h"

class CInstMouseDragAcu : public CInst {
public:
    // The coordinate each value follows: x, y, or x and y for two values.
    enum class Axes { X, Y, XY };

    CInstMouseDragAcu(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, Axes axes);
    ~CInstMouseDragAcu() override;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void Stop() override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;

private:
    struct Axis {
        float base = 0;
        float value = 0;
        float start = 0;
        float scale = 0;
        std::int32_t lastSetId = -1;
    };

    int AxisCount() const { return m_axes == Axes::XY ? 2 : 1; }
    // Inputs: mouse, then minimum, maximum, scale and set value per axis, then the cursor mode.
    static int MinimumInput(int axis) { return 1 + 4 * axis; }
    static int MaximumInput(int axis) { return 2 + 4 * axis; }
    static int ScaleInput(int axis) { return 3 + 4 * axis; }
    static int SetInput(int axis) { return 4 + 4 * axis; }
    int CursorModeInput() const { return 1 + 4 * AxisCount(); }
    // Outputs: one value per axis, then before step, after step, released and dragging.
    int BeforeStepOutput() const { return AxisCount(); }
    int AfterStepOutput() const { return AxisCount() + 1; }
    int ReleasedOutput() const { return AxisCount() + 2; }
    int DraggingOutput() const { return AxisCount() + 3; }
    // The message coordinate the axis follows.
    float Coordinate(int axis, const MouseMessage& message) const;

    float PullFloat(int input, TriggerId id);
    static float Clamped(float value, float minimum, float maximum);
    static void Store(Axis& axis, float value);
    void Send(int output, TriggerId id);

    void BeginDrag(TriggerId id, MouseMessage& message);
    void Step(TriggerId id, MouseMessage& message);
    void EndDrag(TriggerId id, MouseMessage& message);
    // The cursor has reached the edge of the work area along a followed coordinate.
    bool AtWorkAreaEdge(const POINT& cursor) const;

    MouseHold m_hold{*this};
    Axes m_axes;
    Axis m_axis[2];
    POINT m_startCursor{};
    RECT m_workArea{};
    std::int32_t m_lastId = -1;
    std::int32_t m_cursorMode = 0;
    bool m_dragging = false;
};

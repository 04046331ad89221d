#pragma once
// The schematic window's gesture under way (editor/gestures/): at most one, begun by the press
// rules (editor/PressRules.h), ended by itself, cancelled by the window (a lost capture, the
// window going, another module shown). The picture the pan shows lives here too, and the
// operations of the schematic's own gestures: panning, moving the selection, the rubber band and
// resizing (editor/SchematicGestures.cpp). GUI thread; points in client pixels.
#include <memory>

#include "platform/gdiplus/Gdiplus.h"
#include "platform/win32/WindowTypes.h"

class CInstCustom;
class CSchematicWnd;
class SchematicGesture;
class SelectionMoveGesture;

class GestureSlot {
public:
    // The gesture under way (0 idle); the states that hold painting back are 2 (a selection move
    // not over the toolbox) and 3 to 12. 13 is the synchronise mode, which outlasts its presses.
    enum InteractionState : int { kIdle = 0, kPanning = 1, kMovingSelection = 2, kLinkDrag = 3, kBendDrag = 4, kRubberBand = 5, kResizingSelection = 6,
                                 kPanelRubberBand = 7, kPanelClientResize = 8, kReadoutUnitToggle = 9, kPanelEdgeToggle = 10,
                                 kPanelItemResize = 11, kPanelSelectionMove = 12, kSynchronising = 13 };

    explicit GestureSlot(CSchematicWnd& window);
    ~GestureSlot();
    GestureSlot(const GestureSlot&) = delete;
    GestureSlot& operator=(const GestureSlot&) = delete;

    InteractionState State() const;
    // The gesture of that state, as if its press had just been made: for the rules that only ask
    // which gesture runs.
    void SetState(InteractionState state);
    // The window shows the gesture as under way once its press ran, or from the point where the
    // press calls ShowUnderWay.
    void Begin(std::unique_ptr<SchematicGesture> gesture, POINT point, UINT flags);
    void ShowUnderWay();
    // Called by the gesture that ends; it lives on until the call it ended in returns.
    void End();
    // The call a gesture may have ended in returned.
    void ForgetEnded();
    // The gesture ends at once, recording nothing, and the window is painted again.
    void Cancel();
    // Let go of without a repaint.
    void Drop();
    // False when no gesture was under way; one whose module is gone is cancelled.
    bool Release(POINT point, UINT flags);
    // Moved on to another module than the one the gesture began in.
    bool ModuleIsGone() const;
    // Null while none is under way.
    SchematicGesture* Get() const { return m_shown ? m_gesture.get() : nullptr; }
    // The gesture under way when it shows that state, else null.
    template <class Gesture>
    Gesture* As(InteractionState state) const {
        return State() == state ? static_cast<Gesture*>(m_gesture.get()) : nullptr;
    }

    // --- Panning (editor/gestures/PanGesture.h)
    void StartPan(POINT point);
    void PanBy(POINT point);
    void EndPan();
    void SetPanPicture(std::unique_ptr<Gdiplus::Bitmap> picture);
    bool HasPanPicture() const { return m_panPicture != nullptr; }
    const Gdiplus::Bitmap* GetPanPicture() const { return m_panPicture.get(); }

    // --- Moving the selection (editor/gestures/SelectionMoveGesture.h)
    void StartMove(POINT point);
    void DragSelection(POINT previous, POINT point);
    void EndMove(POINT point);
    // Null unless the selection's move runs.
    const SelectionMoveGesture* GetSelectionMove() const;
    // Of the selection's move; nothing without one.
    void SetMovedBackOverToolbox(bool on);
    // A selection's move that is not back over the toolbox.
    bool MovingSelectionOffToolbox() const;
    // The drag image shown while modules are dragged over the toolbox; null when none.
    const Gdiplus::Bitmap* GetDragImage() const;

    // --- The rubber band (editor/gestures/RubberBandGesture.h)
    void StartRubberBand(POINT point, bool shift);
    void DragRubberBand(POINT point, bool shift);
    void EndRubberBand(POINT point, bool shift);
    // Schematic pixels; a negative width was dragged to the left. Empty without a band.
    Gdiplus::RectF GetRubberBand() const;
    void DrawRubberBandOverlay(Gdiplus::Graphics* graphics);

    // --- Resizing (editor/gestures/ResizeGesture.h)
    void StartResize();
    void DragResize(POINT previous, POINT point);
    void EndResize();

private:
    CSchematicWnd& m_window;
    std::unique_ptr<SchematicGesture> m_gesture;
    bool m_shown = false;
    std::unique_ptr<SchematicGesture> m_ended;
    // The shown module when the gesture began: it is cancelled once another is shown.
    CInstCustom* m_module = nullptr;
    std::unique_ptr<Gdiplus::Bitmap> m_panPicture;
};

#pragma once
// Files, text and pictures dragged onto the schematic window from other programs, from the
// window's drop target (registered while the window exists): a component under the pointer that
// takes the files gets them in every run mode; otherwise the editor makes components for them.
// Window points in client pixels, the others in schematic pixels; effects are DROPEFFECT values.
// GUI thread.
#include <memory>
#include <vector>

#include "editor/InstHandle.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WindowTypes.h"

class CInst;
class CInstCustom;
class CSchematicWnd;
class CSharedBitmap;
class IDropData;
class IDropTargetRegistration;

class FileDrop {
public:
    explicit FileDrop(CSchematicWnd& window);
    ~FileDrop();
    FileDrop(const FileDrop&) = delete;
    FileDrop& operator=(const FileDrop&) = delete;

    bool Register();
    void Revoke();
    // False in a plug-in where the client point is over no component.
    bool TakesDraggedData(POINT point) const;
    DWORD OnDragEnter(const IDropData& data, DWORD keyState, POINT point);
    DWORD OnDragOver(const IDropData& data, DWORD keyState, POINT point);
    void OnDragLeave();
    bool OnDrop(const IDropData& data, DWORD effect, POINT point);
    // Drag-over to the component under the point, drag-leave to the previous target that took the
    // last one. The drop target reads the answer.
    bool RouteDragOver(const IDropData* data, Gdiplus::PointF schematicPoint);
    bool DragTargetHandled() const { return m_handled; }
    CInst* GetDragTarget() const { return m_target; }
    // The target went from the shown module.
    void ForgetTarget() { m_target = nullptr, m_handled = false; }
    // Module files, text files and pictures each made and recorded on their own, else the text,
    // else the picture; true when anything was inserted.
    bool InsertDroppedData(const IDropData& data, Gdiplus::PointF point);
    // A copy of the module the file holds; null, said once, when the file cannot be read.
    InstHandle InsertModuleFile(Gdiplus::PointF point, const CString& path, CInstCustom* target = nullptr);

private:
    bool InsertDroppedFile(const CString& path, Gdiplus::PointF point);

    CSchematicWnd& m_window;
    std::unique_ptr<IDropTargetRegistration> m_registration;
    std::vector<CString> m_files;
    // The component that took the last drag-over; not owned.
    CInst* m_target = nullptr;
    bool m_handled = false;
};

// Sizes a bitmap module to its picture: an eighth of the picture's pixels in grid units, at most
// 64 wide and then 43 high with the proportions kept, plus the module's frame. False without a
// picture.
bool FitModuleToPicture(CInstCustom& module, const CSharedBitmap* holder);

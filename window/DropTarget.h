#pragma once
// Drag and drop between programs: what a drag carries (IDropData) and the window that takes it
// (IDropTarget, registered with the back end for one window). The X11 back end speaks the XDND
// protocol and fills a DropDataObject; headless tests call the registered target themselves.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/mfc/CString.h"
#include "window/WinUser.h"

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;

class IDropData {
public:
    virtual ~IDropData() = default;
    // A list of dropped files (X11: text/uri-list); false when the drag carries none.
    virtual bool HasFileList() const = 0;
    virtual std::size_t GetFileCount() const = 0;
    // Windows-1252; none when that entry cannot be read.
    virtual std::optional<CString> GetFileName(std::size_t index) const = 0;
    // Text (X11: UTF-8 text), Windows-1252, up to its first zero byte.
    virtual bool HasText() const { return false; }
    virtual CString GetText() const { return CString(); }
    // A picture as the bytes of an image file (X11: image/png); false when none can be read.
    virtual bool HasBitmap() const { return false; }
    virtual bool GetBitmap(std::vector<std::uint8_t>& encoded) const {
        encoded.clear();
        return false;
    }
};

// The file names in drop order, unreadable ones left out; empty without a file list.
std::vector<CString> GetDroppedFileNames(const IDropData& data);

// The data of one drag, as a back end or a test collects it.
class DropDataObject : public IDropData {
public:
    // Makes the drag carry a file list; a name that could not be read is none.
    void SetFileList(std::vector<std::optional<CString>> names);
    void SetText(const CString& text);
    void SetBitmap(std::vector<std::uint8_t> encoded);

    bool HasFileList() const override { return m_hasFileList; }
    std::size_t GetFileCount() const override { return m_fileNames.size(); }
    std::optional<CString> GetFileName(std::size_t index) const override;
    bool HasText() const override { return m_hasText; }
    CString GetText() const override { return m_text; }
    bool HasBitmap() const override { return m_hasBitmap; }
    bool GetBitmap(std::vector<std::uint8_t>& encoded) const override;

private:
    bool m_hasFileList = false;
    std::vector<std::optional<CString>> m_fileNames;
    bool m_hasText = false;
    CString m_text;
    bool m_hasBitmap = false;
    std::vector<std::uint8_t> m_bitmap;
};

// A window that takes drags from other programs. Points are client pixels of that window; the key
// state is MK_ flags (buttons, Shift, Ctrl). Every call comes on the windows' thread.
class IDropTarget {
public:
    virtual ~IDropTarget() = default;
    // The effect to show: DROPEFFECT_COPY or DROPEFFECT_NONE.
    virtual DWORD OnDragEnter(const IDropData& data, DWORD keyState, POINT point) = 0;
    virtual DWORD OnDragOver(const IDropData& data, DWORD keyState, POINT point) = 0;
    virtual void OnDragLeave() = 0;
    // True when the drop was taken.
    virtual bool OnDrop(const IDropData& data, DWORD effect, POINT point) = 0;
    // False when the window takes no drag from another program at the point, whatever it carries:
    // the back end then refuses it there without reading its data or calling the target.
    virtual bool TakesDraggedData(POINT /*point*/) const { return true; }
};

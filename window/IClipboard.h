#pragma once
// The clipboard: text, PNG images and the program's own data, one for the process. Text is Windows-1252 here, as
// everywhere inside the engine; a clipboard keeps it as UTF-8, the form other programs read.
// The default clipboard lives in the process; another one (the X11 CLIPBOARD selection) is
// installed the way the message sink is. Used on the windows' thread.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mfc/CString.h"

class IClipboard {
public:
    virtual ~IClipboard();
    // UTF-8 at the clipboard's edge.
    virtual bool SetUtf8Text(const std::string& text) = 0;
    virtual bool GetUtf8Text(std::string& text) = 0;
    virtual bool SetPng(const std::vector<std::uint8_t>& png) = 0;
    virtual bool GetPng(std::vector<std::uint8_t>& png) = 0;
    virtual bool HasText() = 0;
    virtual bool HasImage() = 0;
    // The program's own data, under a target no other program reads: components copied from a
    // schematic. Setting it empties text and image, as they empty it.
    virtual bool SetPrivateData(const std::vector<std::uint8_t>& bytes) = 0;
    virtual bool GetPrivateData(std::vector<std::uint8_t>& bytes) = 0;
    virtual bool HasPrivateData() = 0;
    virtual void Empty() = 0;

    // The engine's text, converted at the edge.
    bool SetText(const CString& text);
    // False (and the text empty) when the clipboard holds no text.
    bool GetText(CString& text);
};

// What the process starts with: text and image kept in memory; setting one empties the other.
class InProcessClipboard : public IClipboard {
public:
    bool SetUtf8Text(const std::string& text) override;
    bool GetUtf8Text(std::string& text) override;
    bool SetPng(const std::vector<std::uint8_t>& png) override;
    bool GetPng(std::vector<std::uint8_t>& png) override;
    bool HasText() override { return m_hasText; }
    bool HasImage() override { return !m_png.empty(); }
    bool SetPrivateData(const std::vector<std::uint8_t>& bytes) override;
    bool GetPrivateData(std::vector<std::uint8_t>& bytes) override;
    bool HasPrivateData() override { return !m_private.empty(); }
    void Empty() override;

private:
    std::string m_text;
    bool m_hasText = false;
    std::vector<std::uint8_t> m_png;
    std::vector<std::uint8_t> m_private;
};

// Installs a clipboard (not owned; it must outlive its time as the clipboard) and answers the
// previous one; null stands for the in-process clipboard, both ways.
IClipboard* SetClipboard(IClipboard* clipboard);
IClipboard& GetClipboard();

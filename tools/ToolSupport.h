#pragma once
// What the command-line tools share: reading their input and printing the engine's messages.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/mfc/CString.h"
#include "platform/win32/MessageSink.h"

// The named file, or standard input when there is no name or it is "-"; nothing when the file
// cannot be read.
// Read through the stream buffers in blocks, not character by character.
inline std::optional<std::string> ReadToolInput(const char* path) {
    std::ostringstream text;
    if (path && std::strcmp(path, "-") != 0) {
        std::ifstream file(path, std::ios::binary);
        if (!file) return std::nullopt;
        if (file.peek() != std::char_traits<char>::eof()) text << file.rdbuf();
        if (file.bad()) return std::nullopt;
        return std::move(text).str();
    }
    if (std::cin.peek() != std::char_traits<char>::eof()) text << std::cin.rdbuf();
    return std::move(text).str();
}

// Message boxes and debug output go to one stream, boxes answered with their default button.
class StreamMessageSink : public IMessageSink {
public:
    explicit StreamMessageSink(std::FILE* stream) : m_stream(stream) {}
    int OnMessageBox(const CString& text, const CString&, UINT type) override {
        std::fprintf(m_stream, "%s\n", text.GetString());
        return DefaultMessageBoxAnswer(type);
    }
    void OnDebugOutput(const CString& text) override { std::fputs(text.GetString(), m_stream); }

private:
    std::FILE* m_stream;
};

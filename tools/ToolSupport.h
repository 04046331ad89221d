#pragma once
// What the command-line tools share: reading their input and printing the engine's messages.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/mfc/CString.h"
#include "platform/win32/MessageSink.h"

// The named file, or standard input when there is no name or it is "-"; nothing when the file
// cannot be read.
inline std::optional<std::string> ReadToolInput(const char* path) {
    if (path && std::strcmp(path, "-") != 0) {
        std::ifstream file(path, std::ios::binary);
        if (!file) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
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

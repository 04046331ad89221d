#pragma once
// What the command-line tools share: reading their input and printing the engine's messages.
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/mfc/CString.h"
#include "platform/win32/MessageSink.h"

// The named file, or standard input when there is no name or it is "-"; nothing when the file
// cannot be read.
// Read in blocks, not character by character: a file in one piece of its size, standard input
// through its stream buffer. What cannot be read (a folder, say) gives nothing.
inline std::optional<std::string> ReadToolInput(const char* path) try {
    if (path && std::strcmp(path, "-") != 0) {
        std::ifstream file(path, std::ios::binary);
        if (!file) return std::nullopt;
        std::string text;
        const std::streamoff size = file.seekg(0, std::ios::end) ? std::streamoff(file.tellg()) : -1;
        file.clear();
        file.seekg(0);
        file.clear();
        if (size > 0) {
            text.resize(static_cast<std::size_t>(size));
            if (!file.read(text.data(), size)) return std::nullopt;
        }
        // What a file without a size (a pipe) holds, or what was added since, to its end.
        if (file.peek() != std::char_traits<char>::eof()) {
            std::ostringstream rest;
            rest << file.rdbuf();
            text += std::move(rest).str();
        }
        if (file.bad()) return std::nullopt;
        return text;
    }
    std::ostringstream text;
    if (std::cin.peek() != std::char_traits<char>::eof()) text << std::cin.rdbuf();
    return std::move(text).str();
} catch (const std::exception&) {
    return std::nullopt;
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

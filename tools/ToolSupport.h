#pragma once
// What the command-line tools share: reading their input and printing the engine's messages.
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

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

// The same input as a CString. A named file is read straight into the string's block, so a text of
// megabytes is in fresh memory once instead of twice: for a short command, touching fresh pages
// costs more than reading them. Texts of 1 GB and more give nothing.
inline std::optional<CString> ReadToolInputText(const char* path) try {
    constexpr std::size_t kLimit = static_cast<std::size_t>(INT_MAX) / 2;
    if (!path || std::strcmp(path, "-") == 0) {
        const std::optional<std::string> text = ReadToolInput(path);
        if (!text || text->size() >= kLimit) return std::nullopt;
        return CString(std::string_view(*text));
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file) return std::nullopt;
    struct stat info {};
    const bool sized = fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode);
    // One byte beyond the size, so that a file of its stated size ends in the first read.
    std::size_t capacity = sized ? static_cast<std::size_t>(info.st_size) + 1 : std::size_t{1} << 16;
    std::size_t length = 0;
    CString text;
    for (;;) {
        if (capacity > kLimit) return std::nullopt;
        char* buffer = text.GetBuffer(static_cast<int>(capacity));
        length += std::fread(buffer + length, 1, capacity - length, file.get());
        text.ReleaseBuffer(static_cast<int>(length));
        if (length < capacity) break;
        capacity *= 2;
    }
    // A folder opens but does not read.
    if (std::ferror(file.get())) return std::nullopt;
    return text;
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

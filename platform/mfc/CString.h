#pragma once
// The system's narrow string: 8-bit characters (Windows-1252 inside the engine), reference-counted
// and copied on write. A copy shares the character block until one side is changed; the count is
// atomic, so copies may be made and read on several threads.
#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win32/Types.h"

class CString {
public:
    CString() noexcept;
    CString(const CString& other) noexcept;
    CString(CString&& other) noexcept;
    CString(const char* text);
    CString(const char* text, int length);
    explicit CString(char ch, int repeat = 1);
    explicit CString(std::string_view text);
    ~CString();

    CString& operator=(const CString& other) noexcept;
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const char* text);
    CString& operator=(char ch);

    int GetLength() const noexcept { return GetData()->length; }
    bool IsEmpty() const noexcept { return GetLength() == 0; }
    void Empty() noexcept;

    char GetAt(int index) const;
    void SetAt(int index, char ch);
    char operator[](int index) const { return GetAt(index); }

    const char* GetString() const noexcept { return m_pchData; }
    operator const char*() const noexcept { return m_pchData; }
    std::string_view View() const noexcept { return {m_pchData, static_cast<std::size_t>(GetLength())}; }

    CString& operator+=(const CString& other);
    // Inline so the length of a literal is known at compile time.
    CString& operator+=(const char* text) {
        if (text) Append(text, static_cast<int>(__builtin_strlen(text)));
        return *this;
    }
    CString& operator+=(char ch);
    // Inline while the block is unshared and has room, the common case of building a text.
    void Append(const char* text, int length) {
        char* chars = m_pchData;
        Data* d = reinterpret_cast<Data*>(chars) - 1;
        const int old = d->length;
        if (text && length > 0 && d->capacity - old >= length && d->refs.load(std::memory_order_acquire) == 1) {
            // The text may lie in this very block.
            __builtin_memmove(chars + old, text, static_cast<std::size_t>(length));
            d->length = old + length;
            chars[old + length] = 0;
            return;
        }
        AppendGrowing(text, length);
    }
    void AppendChar(char ch) { Append(&ch, 1); }
    // Replaces the text with length characters from text, reusing the block when it is unshared
    // and large enough.
    void SetString(const char* text, int length);

    // Byte-wise comparisons; the no-case forms fold ASCII letters only, as the C locale does.
    int Compare(const char* text) const noexcept;
    int CompareNoCase(const char* text) const noexcept;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    int Find(char ch, int start = 0) const noexcept;
    int Find(const char* sub, int start = 0) const noexcept;
    int ReverseFind(char ch) const noexcept;
    int FindOneOf(const char* set) const noexcept;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& Trim(char ch);
    CString& Trim(const char* set);
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* set);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* set);

    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    // Splits at any of the token characters, skipping leading ones; start becomes -1 at the end.
    CString Tokenize(const char* tokens, int& start) const;

    // printf semantics in the C locale, whatever the process locale is.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);
    void AppendFormatV(const char* format, va_list args);

    // Direct access to the characters. GetBuffer makes the block unique and at least minLength
    // characters long; ReleaseBuffer sets the length (-1: up to the first zero).
    char* GetBuffer(int minLength);
    char* GetBuffer() { return GetBuffer(0); }
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void Preallocate(int length);

    // Text resource by id; false (and an empty string) when there is none.
    bool LoadString(UINT id);

    // True when both strings share one character block (for tests of the sharing rule).
    bool SharesBufferWith(const CString& other) const noexcept { return m_pchData == other.m_pchData; }

    // The block header, just before the characters, so a CString is one pointer wide. Public only
    // so the implementation's helpers can name it.
    struct Data {
        std::atomic<int> refs;  // below 0: the shared empty block, never freed
        int length;
        int capacity;
        char* chars() { return reinterpret_cast<char*>(this + 1); }
    };

private:
    Data* GetData() const noexcept { return reinterpret_cast<Data*>(m_pchData) - 1; }
    void AppendGrowing(const char* text, int length);
    void Release() noexcept;
    void AllocBuffer(int capacity);
    void CopyBeforeWrite(int minCapacity);
    void AssignCopy(const char* text, int length);  // the text may lie in this string's block

    char* m_pchData;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

bool operator==(const CString& a, const CString& b) noexcept;
bool operator==(const CString& a, const char* b) noexcept;
bool operator==(const char* a, const CString& b) noexcept;
bool operator!=(const CString& a, const CString& b) noexcept;
bool operator!=(const CString& a, const char* b) noexcept;
bool operator!=(const char* a, const CString& b) noexcept;
bool operator<(const CString& a, const CString& b) noexcept;
bool operator<(const CString& a, const char* b) noexcept;
bool operator>(const CString& a, const CString& b) noexcept;
bool operator<=(const CString& a, const CString& b) noexcept;
bool operator>=(const CString& a, const CString& b) noexcept;

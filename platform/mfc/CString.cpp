/*
 * Implements a byte string whose copies share one reference-counted heap block and part only when
 * one is written to. m_pchData points at the characters, GetData() reaches the record of count,
 * length and capacity that belongs to them, and a NUL follows the text. A count of -1 marks the
 * one static empty block, which is neither counted nor freed. Methods that edit in place call
 * CopyBeforeWrite first and use m_pchData only as it stands afterwards, since the block may have
 * moved; others build a new string and move it in.
 */
#include "platform/mfc/CString.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <new>

#include "platform/ResourceTable.h"
#include "platform/mfc/CException.h"

namespace {

// Static storage laid out like a heap block: room for the record, then the characters, here just
// the terminator.
struct alignas(CString::Data) EmptyBlock {
    unsigned char header[sizeof(std::atomic<int>) + 2 * sizeof(int)];
    char zero[4];
};

// Keeps zero directly behind the record; a new field in Data must be matched in header.
static_assert(sizeof(CString::Data) == sizeof(EmptyBlock::header));

// Built on first use, so strings in static objects can rely on it during start-up. It lets
// m_pchData point at a valid empty text without an allocation.
CString::Data* EmptyData() {
    static CString::Data* empty = [] {
        static EmptyBlock block{};
        auto* d = new (block.header) CString::Data{};
        d->refs.store(-1, std::memory_order_relaxed);
        d->length = 0;
        d->capacity = 0;
        d->chars()[0] = 0;
        return d;
    }();
    return empty;
}

// Null counts as empty. The limit leaves room for the terminator within an int.
int SafeLength(const char* text) {
    if (!text) return 0;
    std::size_t n = std::strlen(text);
    if (n > static_cast<std::size_t>(INT_MAX - 1)) throw CMemoryException();
    return static_cast<int>(n);
}

// Fixed to the space and the codes 9 to 13 whatever the locale, so a byte such as 0xA0 is not
// trimmed.
bool IsCSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Created once and kept for the life of the process.
locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Formats in the C locale whatever the thread's locale is.
struct CLocaleScope {
    // uselocale changes the calling thread only; the destructor restores its locale even when
    // formatting throws.
    locale_t previous;
    CLocaleScope() : previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous); }
};

}  // namespace

CString::CString() noexcept : m_pchData(EmptyData()->chars()) {}

CString::CString(const CString& other) noexcept : m_pchData(other.m_pchData) {
    Data* d = GetData();
    // A relaxed increment is enough, because other already holds a reference that keeps the block
    // alive.
    if (d->refs.load(std::memory_order_relaxed) >= 0) d->refs.fetch_add(1, std::memory_order_relaxed);
}

CString::CString(CString&& other) noexcept : m_pchData(other.m_pchData) { other.m_pchData = EmptyData()->chars(); }

// Delegating to the default constructor gives AssignCopy a valid old block to inspect, and makes
// the destructor run if it throws.
CString::CString(const char* text) : CString() { AssignCopy(text, SafeLength(text)); }

CString::CString(const char* text, int length) : CString() { AssignCopy(text, text ? std::max(length, 0) : 0); }

CString::CString(char ch, int repeat) : CString() {
    if (repeat <= 0) return;
    AllocBuffer(repeat);
    std::memset(m_pchData, static_cast<unsigned char>(ch), static_cast<std::size_t>(repeat));
}

CString::CString(std::string_view text) : CString() {
    if (text.size() > static_cast<std::size_t>(INT_MAX - 1)) throw CMemoryException();
    AssignCopy(text.data(), static_cast<int>(text.size()));
}

CString::~CString() { Release(); }

// Drops this string's reference and leaves it empty. The decrement is acquire-release, so the
// thread that frees the block sees all earlier use of it by other owners.
void CString::Release() noexcept {
    Data* d = GetData();
    if (d->refs.load(std::memory_order_relaxed) < 0) return;
    if (d->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) std::free(d);
    m_pchData = EmptyData()->chars();
}

// Replaces the block with a fresh, unshared one of the given length (contents undefined).
void CString::AllocBuffer(int length) {
    // The bound keeps record, text and terminator together within INT_MAX bytes.
    if (length < 0 || length > INT_MAX - 1 - static_cast<int>(sizeof(Data))) throw CMemoryException();
    // The old text is given up before the allocation, so a failure leaves the string empty.
    Release();
    if (length == 0) return;
    auto* d = static_cast<Data*>(std::malloc(sizeof(Data) + static_cast<std::size_t>(length) + 1));
    if (!d) throw CMemoryException();
    new (d) Data{};
    d->refs.store(1, std::memory_order_relaxed);
    d->length = length;
    d->capacity = length;
    d->chars()[length] = 0;
    m_pchData = d->chars();
}

void CString::AssignCopy(const char* text, int length) {
    if (length == 0) {
        Release();
        return;
    }
    // The text may live in our own block; copy before letting go of it.
    Data* old = GetData();
    // Writing in place needs a sole owner, enough capacity and a source outside the block. The
    // static empty block fails the first test with its -1.
    bool reuse = old->refs.load(std::memory_order_acquire) == 1 && old->capacity >= length &&
                 !(text >= m_pchData && text <= m_pchData + old->capacity);
    if (reuse) {
        std::memcpy(m_pchData, text, static_cast<std::size_t>(length));
        old->length = length;
        m_pchData[length] = 0;
        return;
    }
    // Filling a separate string first also means that a failed allocation leaves the old text in
    // place.
    CString fresh;
    fresh.AllocBuffer(length);
    std::memcpy(fresh.m_pchData, text, static_cast<std::size_t>(length));
    *this = std::move(fresh);
}

// Makes the block unique with room for at least minCapacity characters, keeping the text.
void CString::CopyBeforeWrite(int minCapacity) {
    Data* d = GetData();
    int length = d->length;
    // Shared blocks go on even when large enough, because the other owners must not see the
    // change.
    if (d->refs.load(std::memory_order_acquire) == 1 && d->capacity >= minCapacity) return;
    int capacity = std::max(minCapacity, length);
    if (d->refs.load(std::memory_order_acquire) == 1 && d->capacity < capacity) {
        // Grow geometrically so repeated appends stay linear.
        long long grown = std::max<long long>(capacity, static_cast<long long>(d->capacity) * 3 / 2 + 16);
        capacity = static_cast<int>(std::min<long long>(grown, INT_MAX - 1 - static_cast<int>(sizeof(Data))));
        // On failure realloc leaves the old block untouched, so the string stays valid when this
        // throws. A block of capacity 3 asked for 4 grows to max(4, 4 + 16) = 20.
        auto* nd = static_cast<Data*>(std::realloc(d, sizeof(Data) + static_cast<std::size_t>(capacity) + 1));
        if (!nd) throw CMemoryException();
        nd->capacity = capacity;
        m_pchData = nd->chars();
        return;
    }
    // An empty text with no room asked for stays on its shared block; GetBuffer handles that case
    // itself.
    if (capacity == 0) return;
    auto* nd = static_cast<Data*>(std::malloc(sizeof(Data) + static_cast<std::size_t>(capacity) + 1));
    if (!nd) throw CMemoryException();
    new (nd) Data{};
    nd->refs.store(1, std::memory_order_relaxed);
    nd->length = length;
    nd->capacity = capacity;
    std::memcpy(nd->chars(), m_pchData, static_cast<std::size_t>(length) + 1);
    // Only after the copy, since this may free the old block if its other owners have let go
    // meanwhile.
    Release();
    m_pchData = nd->chars();
}

CString& CString::operator=(const CString& other) noexcept {
    // Equal pointers mean the same block, which covers self-assignment and strings that already
    // share.
    if (m_pchData != other.m_pchData) {
        CString copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CString& CString::operator=(CString&& other) noexcept {
    // Without this test, moving a string onto itself would release its text.
    if (this != &other) {
        Release();
        m_pchData = other.m_pchData;
        other.m_pchData = EmptyData()->chars();
    }
    return *this;
}

void CString::SetString(const char* text, int length) { AssignCopy(text, text ? std::max(length, 0) : 0); }

CString& CString::operator=(const char* text) {
    AssignCopy(text, SafeLength(text));
    return *this;
}

CString& CString::operator=(char ch) {
    AssignCopy(&ch, 1);
    return *this;
}

void CString::Empty() noexcept { Release(); }

char CString::GetAt(int index) const {
    // Reading outside the text gives NUL, while SetAt ignores such an index; neither throws.
    if (index < 0 || index >= GetLength()) return 0;
    return m_pchData[index];
}

void CString::SetAt(int index, char ch) {
    if (index < 0 || index >= GetLength()) return;
    CopyBeforeWrite(GetLength());
    m_pchData[index] = ch;
}

void CString::AppendGrowing(const char* text, int length) {
    if (!text || length <= 0) return;
    int old = GetLength();
    if (length > INT_MAX - 1 - old) throw CMemoryException();
    // The text may point into our own block, which the growth below can move.
    std::ptrdiff_t selfOffset = -1;
    if (text >= m_pchData && text < m_pchData + old) selfOffset = text - m_pchData;
    CopyBeforeWrite(old + length);
    // For text inside our own block, the saved offset finds the same characters in the new one.
    if (selfOffset >= 0) text = m_pchData + selfOffset;
    std::memmove(m_pchData + old, text, static_cast<std::size_t>(length));
    GetData()->length = old + length;
    m_pchData[old + length] = 0;
}

CString& CString::operator+=(const CString& other) {
    // An empty string simply shares the other's block instead of copying it.
    if (IsEmpty()) return *this = other;
    Append(other.m_pchData, other.GetLength());
    return *this;
}

CString& CString::operator+=(char ch) {
    Append(&ch, 1);
    return *this;
}

int CString::Compare(const char* text) const noexcept {
    return std::strcmp(m_pchData, text ? text : "");
}

// The C locale folds only A to Z, so accented letters in upper and lower case stay different.
int CString::CompareNoCase(const char* text) const noexcept {
    return strcasecmp_l(m_pchData, text ? text : "", CLocale());
}

// A start past the end yields a negative count, which the overload below clamps to 0.
CString CString::Mid(int first) const { return Mid(first, GetLength() - std::max(first, 0)); }

CString CString::Mid(int first, int count) const {
    int length = GetLength();
    // A negative start moves to 0 without shortening count: Mid(-2, 3) gives the first three
    // characters.
    first = std::clamp(first, 0, length);
    count = std::clamp(count, 0, length - first);
    // The whole text is returned as a shared copy, with no allocation.
    if (first == 0 && count == length) return *this;
    return CString(m_pchData + first, count);
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
    int length = GetLength();
    count = std::clamp(count, 0, length);
    return Mid(length - count, count);
}

CString CString::SpanIncluding(const char* set) const {
    return Left(static_cast<int>(std::strspn(m_pchData, set ? set : "")));
}

// A null set excludes nothing, so the full text comes back; SpanIncluding gives an empty string
// for it.
CString CString::SpanExcluding(const char* set) const {
    return Left(static_cast<int>(std::strcspn(m_pchData, set ? set : "")));
}

int CString::Find(char ch, int start) const noexcept {
    int length = GetLength();
    if (start < 0 || start >= length) return -1;
    const void* hit = std::memchr(m_pchData + start, static_cast<unsigned char>(ch), static_cast<std::size_t>(length - start));
    return hit ? static_cast<int>(static_cast<const char*>(hit) - m_pchData) : -1;
}

int CString::Find(const char* sub, int start) const noexcept {
    int length = GetLength();
    // Unlike the search for a character, start may equal the length, where an empty sub is found.
    if (!sub || start < 0 || start > length) return -1;
    std::string_view hay(m_pchData + start, static_cast<std::size_t>(length - start));
    std::size_t at = hay.find(sub);
    return at == std::string_view::npos ? -1 : static_cast<int>(at) + start;
}

int CString::ReverseFind(char ch) const noexcept {
    for (int i = GetLength() - 1; i >= 0; --i)
        if (m_pchData[i] == ch) return i;
    return -1;
}

int CString::FindOneOf(const char* set) const noexcept {
    if (!set || !*set) return -1;
    std::size_t at = std::strcspn(m_pchData, set);
    return at < static_cast<std::size_t>(GetLength()) ? static_cast<int>(at) : -1;
}

CString& CString::MakeUpper() {
    // Takes a block of our own before the loop writes to it; strings sharing the text keep their
    // case.
    CopyBeforeWrite(GetLength());
    for (int i = 0; i < GetLength(); ++i) m_pchData[i] = AsciiUpper(m_pchData[i]);
    return *this;
}

CString& CString::MakeLower() {
    CopyBeforeWrite(GetLength());
    for (int i = 0; i < GetLength(); ++i) m_pchData[i] = AsciiLower(m_pchData[i]);
    return *this;
}

CString& CString::MakeReverse() {
    CopyBeforeWrite(GetLength());
    std::reverse(m_pchData, m_pchData + GetLength());
    return *this;
}

namespace {
template <typename Pred>
int LeadingCount(const char* s, int length, Pred matches) {
    int i = 0;
    while (i < length && matches(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}
// Returns where the matching tail begins: 2 for "ab" followed by two spaces, or length when
// nothing matches.
template <typename Pred>
int TrailingStart(const char* s, int length, Pred matches) {
    int i = length;
    while (i > 0 && matches(static_cast<unsigned char>(s[i - 1]))) --i;
    return i;
}
auto InSet(const char* set) {
    // strchr also finds the set's own terminator, so NUL is excluded by hand. A null set matches
    // nothing.
    return [set](unsigned char c) { return set && c != 0 && std::strchr(set, c) != nullptr; };
}
auto IsChar(char ch) {
    return [ch](unsigned char c) { return c == static_cast<unsigned char>(ch); };
}
}  // namespace

CString& CString::TrimLeft() {
    int n = LeadingCount(m_pchData, GetLength(), IsCSpace);
    if (n > 0) *this = Mid(n);
    return *this;
}
CString& CString::TrimLeft(char ch) {
    int n = LeadingCount(m_pchData, GetLength(), IsChar(ch));
    if (n > 0) *this = Mid(n);
    return *this;
}
CString& CString::TrimLeft(const char* set) {
    int n = LeadingCount(m_pchData, GetLength(), InSet(set));
    if (n > 0) *this = Mid(n);
    return *this;
}
CString& CString::TrimRight() {
    int end = TrailingStart(m_pchData, GetLength(), IsCSpace);
    if (end < GetLength()) *this = Left(end);
    return *this;
}
CString& CString::TrimRight(char ch) {
    int end = TrailingStart(m_pchData, GetLength(), IsChar(ch));
    if (end < GetLength()) *this = Left(end);
    return *this;
}
CString& CString::TrimRight(const char* set) {
    int end = TrailingStart(m_pchData, GetLength(), InSet(set));
    if (end < GetLength()) *this = Left(end);
    return *this;
}
// Cutting the right end first means that the copy made by TrimLeft no longer includes it.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char* set) { return TrimRight(set).TrimLeft(set); }

int CString::Replace(char from, char to) {
    int count = 0;
    for (int i = 0; i < GetLength(); ++i) {
        if (m_pchData[i] != from) continue;
        // The block is made unique at the first match only, so a string without one stays shared.
        if (count++ == 0) CopyBeforeWrite(GetLength());
        m_pchData[i] = to;
    }
    return count;
}

// Matches are taken from the left without overlap, and inserted text is not searched again: "aa"
// to "b" turns "aaa" into "ba". The result grows apart from this string, so from and to may point
// into it. A null to deletes the matches.
int CString::Replace(const char* from, const char* to) {
    int fromLength = SafeLength(from);
    if (fromLength == 0) return 0;
    int toLength = SafeLength(to);
    int count = 0;
    CString result;
    int pos = 0;
    for (int at = Find(from, 0); at >= 0; at = Find(from, pos)) {
        result.Append(m_pchData + pos, at - pos);
        result.Append(to, toLength);
        pos = at + fromLength;
        ++count;
    }
    if (count == 0) return 0;
    result.Append(m_pchData + pos, GetLength() - pos);
    *this = std::move(result);
    return count;
}

int CString::Remove(char ch) {
    int length = GetLength();
    int kept = 0;
    if (Find(ch) < 0) return 0;
    CopyBeforeWrite(length);
    for (int i = 0; i < length; ++i)
        if (m_pchData[i] != ch) m_pchData[kept++] = m_pchData[i];
    GetData()->length = kept;
    m_pchData[kept] = 0;
    return length - kept;
}

// Inserting NUL changes nothing, because the other overload measures its text up to the first NUL.
int CString::Insert(int index, char ch) { return Insert(index, CString(ch).GetString()); }

int CString::Insert(int index, const char* text) {
    int length = GetLength();
    index = std::clamp(index, 0, length);
    int n = SafeLength(text);
    if (n == 0) return length;
    // The original stays intact until the move below, so text may point into it.
    CString result = Left(index);
    result.Append(text, n);
    result.Append(m_pchData + index, length - index);
    *this = std::move(result);
    return GetLength();
}

int CString::Delete(int index, int count) {
    int length = GetLength();
    if (index < 0) index = 0;
    if (count <= 0 || index >= length) return length;
    count = std::min(count, length - index);
    CopyBeforeWrite(length);
    // The extra byte carries the terminator along. Deleting 2 at index 1 of "abcdef" moves 4 bytes
    // and leaves "adef".
    std::memmove(m_pchData + index, m_pchData + index + count, static_cast<std::size_t>(length - index - count) + 1);
    GetData()->length = length - count;
    return length - count;
}

// Call repeatedly with the same start, beginning at 0, until it becomes -1. For "a,,b" split at
// commas, the calls return "a" with start 2, then "b" with start 5, then an empty string with -1.
// Runs of delimiters are skipped, so no empty tokens arise between them.
CString CString::Tokenize(const char* tokens, int& start) const {
    int length = GetLength();
    if (start < 0 || start >= length) {
        start = -1;
        return CString();
    }
    if (!tokens || !*tokens) {
        CString rest = Mid(start);
        // With no delimiters the rest is one token, and the next call ends the scan.
        start = length;
        return rest;
    }
    int from = start + static_cast<int>(std::strspn(m_pchData + start, tokens));
    if (from >= length) {
        start = -1;
        return CString();
    }
    int to = from + static_cast<int>(std::strcspn(m_pchData + from, tokens));
    start = to + 1;
    return Mid(from, to - from);
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
    // Formatting into a separate string lets the arguments include this string's own text.
    CString result;
    result.AppendFormatV(format, args);
    *this = std::move(result);
}

// Measures first, then formats straight behind the existing text. The arguments must not point
// into this string, because making room can move its block.
void CString::AppendFormatV(const char* format, va_list args) {
    if (!format) return;
    CLocaleScope cLocale;
    va_list measure;
    // vsnprintf uses up a va_list, so the measuring pass works on a copy.
    va_copy(measure, args);
    int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // Negative means a formatting error and zero means no output; either way the text stays as it
    // was.
    if (needed <= 0) return;
    int old = GetLength();
    if (needed > INT_MAX - 1 - old) throw CMemoryException();
    CopyBeforeWrite(old + needed);
    std::vsnprintf(m_pchData + old, static_cast<std::size_t>(needed) + 1, format, args);
    GetData()->length = old + needed;
}

// The pointer is writable for the capacity, which is at least minLength. After writing, call
// ReleaseBuffer to set the length; a later change to the string may invalidate the pointer.
char* CString::GetBuffer(int minLength) {
    CopyBeforeWrite(std::max(minLength, 0));
    if (GetData()->refs.load(std::memory_order_relaxed) < 0) {
        // Even an empty string hands out a writable block.
        AllocBuffer(1);
        m_pchData[0] = 0;
        GetData()->length = 0;
    }
    return m_pchData;
}

char* CString::GetBufferSetLength(int length) {
    char* p = GetBuffer(length);
    ReleaseBuffer(std::max(length, 0));
    return p;
}

void CString::ReleaseBuffer(int newLength) {
    Data* d = GetData();
    if (d->refs.load(std::memory_order_relaxed) < 0) return;
    // A negative length means up to the first NUL, searched no further than the capacity.
    if (newLength < 0) newLength = static_cast<int>(strnlen(m_pchData, static_cast<std::size_t>(d->capacity)));
    newLength = std::min(newLength, d->capacity);
    d->length = newLength;
    m_pchData[newLength] = 0;
}

void CString::Preallocate(int length) { CopyBeforeWrite(std::max(length, GetLength())); }

bool CString::LoadString(UINT id) {
    CString text;
    bool found = qm::resources::LoadResourceString(id, text);
    *this = std::move(text);
    return found;
}

CString operator+(const CString& a, const CString& b) {
    CString r;
    // Reserving the combined length first saves growing the block between the two appends.
    r.Preallocate(a.GetLength() + b.GetLength());
    r.Append(a.GetString(), a.GetLength());
    r.Append(b.GetString(), b.GetLength());
    return r;
}
CString operator+(const CString& a, const char* b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const char* a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, char b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(char a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

// Compares length and bytes, so characters after an embedded NUL count. The pointer overloads and
// the orderings go through Compare, which stops at the first NUL and ranks bytes as unsigned
// values.
bool operator==(const CString& a, const CString& b) noexcept {
    return a.GetLength() == b.GetLength() && std::memcmp(a.GetString(), b.GetString(), static_cast<std::size_t>(a.GetLength())) == 0;
}
bool operator==(const CString& a, const char* b) noexcept { return a.Compare(b) == 0; }
bool operator==(const char* a, const CString& b) noexcept { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) noexcept { return !(a == b); }
bool operator!=(const CString& a, const char* b) noexcept { return !(a == b); }
bool operator!=(const char* a, const CString& b) noexcept { return !(a == b); }
bool operator<(const CString& a, const CString& b) noexcept { return a.Compare(b) < 0; }
bool operator<(const CString& a, const char* b) noexcept { return a.Compare(b) < 0; }
bool operator>(const CString& a, const CString& b) noexcept { return a.Compare(b) > 0; }
bool operator<=(const CString& a, const CString& b) noexcept { return a.Compare(b) <= 0; }
bool operator>=(const CString& a, const CString& b) noexcept { return a.Compare(b) >= 0; }

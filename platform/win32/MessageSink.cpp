#include "platform/win32/MessageSink.h"

#include <atomic>
#include <cstdio>
#include <iterator>
#include <string>
#include <thread>

#include "platform/Codepage.h"
#include "platform/mfc/CString.h"

IMessageSink::~IMessageSink() = default;

namespace {

class DefaultMessageSink final : public IMessageSink {
public:
    constexpr DefaultMessageSink() = default;

    int OnMessageBox(const CString& text, const CString& caption, UINT type) override {
        std::string line = qm::Cp1252ToUtf8(caption.View());
        line += ": ";
        line += qm::Cp1252ToUtf8(text.View());
        line += '\n';
        Write(line);
        return DefaultMessageBoxAnswer(type);
    }

    void OnDebugOutput(const CString& text) override { Write(qm::Cp1252ToUtf8(text.View())); }

private:
    // One fwrite per text keeps texts of different threads from interleaving.
    static void Write(const std::string& utf8) { std::fwrite(utf8.data(), 1, utf8.size(), stderr); }
};

// Constant-initialised, so boxes shown by static initialisers of other files find it ready.
constinit DefaultMessageSink g_defaultSink;
constinit std::atomic<IMessageSink*> g_sink{nullptr};

// Calls running in any sink, and those of this thread among them; SetMessageSink waits for the others
// (not for the caller's own, so a sink may replace itself).
constinit std::atomic<int> g_callsInFlight{0};
constinit thread_local int t_callsInFlight = 0;

class SinkCall {
public:
    SinkCall() {
        g_callsInFlight.fetch_add(1);
        ++t_callsInFlight;
        IMessageSink* installed = g_sink.load();
        m_sink = installed ? installed : &g_defaultSink;
    }
    ~SinkCall() {
        --t_callsInFlight;
        g_callsInFlight.fetch_sub(1);
    }
    SinkCall(const SinkCall&) = delete;
    SinkCall& operator=(const SinkCall&) = delete;

    IMessageSink& Sink() const { return *m_sink; }

private:
    IMessageSink* m_sink;
};

struct ButtonSet {
    int count;
    int answers[3];
};

// Indexed by the low four bits of the type.
constexpr ButtonSet kButtonSets[] = {
    {1, {IDOK}},                            // MB_OK
    {2, {IDOK, IDCANCEL}},                  // MB_OKCANCEL
    {3, {IDABORT, IDRETRY, IDIGNORE}},      // MB_ABORTRETRYIGNORE
    {3, {IDYES, IDNO, IDCANCEL}},           // MB_YESNOCANCEL
    {2, {IDYES, IDNO}},                     // MB_YESNO
    {2, {IDRETRY, IDCANCEL}},               // MB_RETRYCANCEL
    {3, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}},  // MB_CANCELTRYCONTINUE
};

int ShowMessageBox(const char* text, const char* caption, UINT type) {
    const CString textString(text ? text : "");
    const CString captionString(caption ? caption : "Error");
    SinkCall call;
    return call.Sink().OnMessageBox(textString, captionString, type);
}

}  // namespace

IMessageSink* SetMessageSink(IMessageSink* sink) {
    IMessageSink* previous = g_sink.exchange(sink);
    while (g_callsInFlight.load() > t_callsInFlight) std::this_thread::yield();
    return previous;
}

int DefaultMessageBoxAnswer(UINT type) {
    const UINT setIndex = type & MB_TYPEMASK;
    // Unknown button sets show a single OK button.
    const ButtonSet& set = setIndex < std::size(kButtonSets) ? kButtonSets[setIndex] : kButtonSets[MB_OK];
    const int button = static_cast<int>((type & MB_DEFMASK) >> 8);
    return set.answers[button < set.count ? button : 0];
}

int AfxMessageBox(const char* text, UINT type, UINT /*helpId*/) {
    return ShowMessageBox(text, kApplicationBoxTitle, type);
}

int MessageBox(HWND /*owner*/, const char* text, const char* caption, UINT type) {
    return ShowMessageBox(text, caption, type);
}

void OutputDebugString(const char* text) {
    if (!text) return;
    const CString textString(text);
    SinkCall call;
    call.Sink().OnDebugOutput(textString);
}

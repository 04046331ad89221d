#pragma once
// Test fixture: while it lives, every message box and debug text of the process is recorded here
// instead of going to stderr. Boxes are answered with the configured answer, or with the box's
// default button when none is set. Instances nest; destroy them in reverse order of creation.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/mfc/CString.h"
#include "platform/win32/MessageSink.h"

class CapturingMessageSink : public IMessageSink {
public:
    struct MessageBoxCall {
        CString text;
        CString caption;
        UINT type;
    };

    CapturingMessageSink() : m_previous(SetMessageSink(this)) {}
    ~CapturingMessageSink() override { SetMessageSink(m_previous); }
    CapturingMessageSink(const CapturingMessageSink&) = delete;
    CapturingMessageSink& operator=(const CapturingMessageSink&) = delete;

    void SetAnswer(int answer) {
        std::lock_guard lock(m_mutex);
        m_answer = answer;
    }
    void UseDefaultAnswer() {
        std::lock_guard lock(m_mutex);
        m_answer.reset();
    }

    std::vector<MessageBoxCall> MessageBoxes() const {
        std::lock_guard lock(m_mutex);
        return m_boxes;
    }
    std::vector<CString> DebugOutputs() const {
        std::lock_guard lock(m_mutex);
        return m_debugOutputs;
    }
    // All debug texts in order, joined: callers often write one line in several pieces.
    std::string DebugText() const {
        std::lock_guard lock(m_mutex);
        std::string joined;
        for (const CString& text : m_debugOutputs) joined += text.View();
        return joined;
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_boxes.clear();
        m_debugOutputs.clear();
    }

    int OnMessageBox(const CString& text, const CString& caption, UINT type) override {
        std::lock_guard lock(m_mutex);
        m_boxes.push_back({text, caption, type});
        return m_answer ? *m_answer : DefaultMessageBoxAnswer(type);
    }
    void OnDebugOutput(const CString& text) override {
        std::lock_guard lock(m_mutex);
        m_debugOutputs.push_back(text);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<MessageBoxCall> m_boxes;
    std::vector<CString> m_debugOutputs;
    std::optional<int> m_answer;
    IMessageSink* m_previous;
};

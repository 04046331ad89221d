#pragma once
// Runs a function on the process's interpreter thread, as an event of the component given, and
// waits for it.
#include <functional>
#include <memory>

#include "core/CTimedEventBase.h"
#include "ruby/RubyInterpreterHost.h"

namespace qm::test {

class RubyThreadCall : public CTimedEventBase {
public:
    explicit RubyThreadCall(std::function<void()> run, CInst* target = nullptr)
        : CTimedEventBase(target, 0.0), m_run(std::move(run)) {}
    void ExecuteOnRubyThread() override { m_run(); }

private:
    std::function<void()> m_run;
};

inline bool OnRubyThread(std::function<void()> run, CInst* target = nullptr) {
    return GetRubyInterpreterHost().PostEvent(std::make_unique<RubyThreadCall>(std::move(run), target));
}

}  // namespace qm::test

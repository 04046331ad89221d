/*
 * Stores args[1] as the input's value, calls event with all three arguments, then stores the
 * outputs the call collected.
 */
#include "ruby/CTimedEventRunRubyEventMethod.h"

#include "ruby/IRubyEditComponent.h"
#include "ruby/RubyInterpreterHost.h"

namespace {

constexpr std::int32_t kConnectorReference = 1999;
constexpr std::int32_t kIntCode = 3;

}  // namespace

CString CTimedEventRunRubyEventMethod::GetKindName() { return CString("RunRubyEventMethod"); }

void CTimedEventRunRubyEventMethod::ExecuteOnRubyThread() {
    AssertOnRubyThread();
    IRubyEditComponent* ruby = AsRubyEdit(GetTarget());
    if (!ruby) return;
    const RubyEventArg& input = args[0];
    // A connector reference or an integer in args[0] gives the input's index; any other code falls
    // back to input 0.
    const std::int32_t inputIndex =
        input.code == kConnectorReference || input.code == kIntCode ? input.PayloadInt() : 0;
    ruby->SetInputValue(inputIndex, args[1]);
    ruby->CallMethod(nullptr, CString("event"), static_cast<std::int32_t>(args.size()), args.data());
    ruby->StoreCollectedOutputs();
}

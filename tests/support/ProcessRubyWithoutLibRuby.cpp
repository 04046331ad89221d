// The main test program keeps libruby out of its process, apart from the code-fault guard's tests:
// its process interpreter host refuses every post. Ruby code runs in quillmere_ruby_tests.
#include "ruby/RubyInterpreterHost.h"

namespace {

const bool g_installed = [] {
    SetProcessRubyStartup({[](RubyInterpreterHost& host) { host.RefusePosts(); }, {}});
    return true;
}();

}  // namespace

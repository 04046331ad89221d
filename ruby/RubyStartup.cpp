#include "ruby/RubyStartup.h"

#include <pthread.h>
#include <signal.h>

#include <ruby.h>
#include <ruby/encoding.h>
#include <ruby/thread.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/CodeFaultGuard.h"
#include "platform/mfc/CString.h"
#include "platform/win32/MessageSink.h"
#include "ruby/BitmapClass.h"
#include "ruby/BrushClasses.h"
#include "ruby/ColorClass.h"
#include "ruby/DropListItemsClass.h"
#include "ruby/FontClass.h"
#include "ruby/GraphicsPathClass.h"
#include "ruby/Frame.h"
#include "ruby/LineFormatClass.h"
#include "ruby/MidiClass.h"
#include "ruby/PenClass.h"
#include "ruby/RegistryClass.h"
#include "ruby/RubyEditClass.h"
#include "ruby/RubyFrameValueBridge.h"
#include "ruby/RubyGlobalFunctions.h"
#include "ruby/StringFormatClass.h"
#include "ruby/ViewClass.h"

namespace {

void DefineFrame(RubyInterpreterHost&) { DefineFrameClass(); }
void DefineRegistry(RubyInterpreterHost&) { DefineRegistryClass(); }
void DefineDropListItems(RubyInterpreterHost&) { DefineDropListItemsClass(); }

constexpr std::array<RubyDefinition, 24> Definitions = {{
    {"start-up script", &DefineLoadPath},
    {"global functions", &DefineGlobalFunctions},
    {"RubyEdit", &DefineRubyEditClass},
    {"RubyEditConnector", &DefineRubyEditConnectorClass},
    {"CustomModule", &DefineCustomModuleClass},
    {"LineFormat", &DefineLineFormatClass},
    {"Color", &DefineColorClass},
    {"Font", &DefineFontClass},
    {"StringFormat", &DefineStringFormatClass},
    {"CustomLineCap", &DefineCustomLineCapClass},
    {"Pen", &DefinePenClass},
    {"Brush", &DefineBrushClass},
    {"LinearGradientBrush", &DefineLinearGradientBrushClass},
    {"PathGradientBrush", &DefinePathGradientBrushClass},
    {"TextureBrush", &DefineTextureBrushClass},
    {"HatchBrush", &DefineHatchBrushClass},
    {"GraphicsPath", &DefineGraphicsPathClass},
    {"BitmapData", &DefineBitmapDataClass},
    {"Bitmap", &DefineBitmapClass},
    {"View", &DefineViewClass},
    {"Midi", &DefineMidiClass},
    {"Frame", &DefineFrame},
    {"Registry", &DefineRegistry},
    {"DropListItems", &DefineDropListItems},
}};

struct ClassObjectName {
    const char* name;
    RubyValue RubyClassObjects::*slot;
};

constexpr std::array<ClassObjectName, 11> ClassObjectNames = {{
    {"RubyEdit", &RubyClassObjects::rubyEdit},
    {"View", &RubyClassObjects::view},
    {"Bitmap", &RubyClassObjects::bitmap},
    {"LineFormat", &RubyClassObjects::lineFormat},
    {"Pen", &RubyClassObjects::pen},
    {"StringFormat", &RubyClassObjects::stringFormat},
    {"Font", &RubyClassObjects::font},
    {"Color", &RubyClassObjects::color},
    {"Midi", &RubyClassObjects::midi},
    {"Frame", &RubyClassObjects::frame},
    {"RubyEditConnector", &RubyClassObjects::rubyEditConnector},
}};

// The host keeps its own handling of these: ruby_init takes them, and Ctrl-C must still reach the
// host. PIPE and CHLD stay Ruby's, which its IO and processes need.
constexpr std::array<int, 7> HostSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2};

struct DefinitionCall {
    const RubyDefinition* definition;
    RubyInterpreterHost* host;
};

VALUE RunDefinition(VALUE argument) {
    const auto* call = reinterpret_cast<const DefinitionCall*>(argument);
    call->definition->define(*call->host);
    return Qnil;
}

// The whole stack of this thread is scanned by the collector, so frames older than the start-up's
// keep their values alive too.
volatile VALUE* StackStart() {
    pthread_attr_t attributes;
    void* base = nullptr;
    std::size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return nullptr;
    pthread_attr_getstack(&attributes, &base, &size);
    pthread_attr_destroy(&attributes);
    return reinterpret_cast<volatile VALUE*>(static_cast<char*>(base) + size) - 1;
}

// The run stopper: a Ruby thread that waits, without the interpreter's lock, for a run its poster
// gave up, then raises an exception of its own in the interpreter's main thread, which the run's
// protection catches. The main thread keeps the interpreter's lock between runs, so whenever the
// stopper holds it the main thread is inside a run: the run it checked. It raises again while that
// run goes on (code that rescues everything) once the last raise was delivered, never in another run.
class RunStopper {
public:
    void Request() {
        {
            std::lock_guard lock(m_mutex);
            m_requested = true;
        }
        m_changed.notify_all();
    }

    void Start(RubyInterpreterHost& host) {
        m_host = &host;
        m_error = rb_exc_new_cstr(rb_class_new(rb_eException), "the run was given up");
        rb_gc_register_address(&m_error);
        m_main = rb_thread_current();
        rb_gc_register_address(&m_main);
        const VALUE thread = rb_thread_create(&RunStopper::Body, this);
        // Its system thread is named at once, not after the interpreter thread it came from.
        rb_funcall(thread, rb_intern("name="), 1, rb_str_new_cstr("RubyRunStopper"));
    }

private:
    static constexpr auto kRecheck = std::chrono::milliseconds(20);

    static VALUE Body(void* stopper) {
        auto* self = static_cast<RunStopper*>(stopper);
        for (;;) {
            rb_thread_call_without_gvl(&RunStopper::WaitForGivenUpRun, self, &RunStopper::Wake, self);
            if (self->m_woken.exchange(false)) {
                // Ruby asks this thread to stop or switch: let it.
                rb_thread_check_ints();
                continue;
            }
            // A raise is delivered at the main thread's next check, which may come after this run
            // ended on its own: a second one queued behind it would land in a later run.
            if (self->m_host->IsCurrentRunGivenUp() &&
                !RTEST(rb_funcall(self->m_main, rb_intern("pending_interrupt?"), 0)))
                rb_funcall(self->m_main, rb_intern("raise"), 1, self->m_error);
        }
        return Qnil;
    }

    // Returns once the run under way is a given-up one, or when woken.
    static void* WaitForGivenUpRun(void* stopper) {
        auto* self = static_cast<RunStopper*>(stopper);
        std::unique_lock lock(self->m_mutex);
        for (;;) {
            if (self->m_woken) return nullptr;
            if (self->m_requested) {
                if (self->m_host->IsCurrentRunGivenUp()) {
                    // Looked at again after the next turn.
                    self->m_changed.wait_for(lock, kRecheck);
                    if (self->m_host->IsCurrentRunGivenUp()) return nullptr;
                    continue;
                }
                if (!self->m_host->HasRunGivenUp()) self->m_requested = false;
                self->m_changed.wait_for(lock, kRecheck);
            } else {
                self->m_changed.wait(lock);
            }
        }
    }

    static void Wake(void* stopper) {
        auto* self = static_cast<RunStopper*>(stopper);
        {
            std::lock_guard lock(self->m_mutex);
            self->m_woken = true;
        }
        self->m_changed.notify_all();
    }

    RubyInterpreterHost* m_host = nullptr;
    VALUE m_error = Qnil;
    VALUE m_main = Qnil;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_requested = false;
    std::atomic<bool> m_woken{false};
};

RunStopper& ProcessRunStopper() {
    // Never destroyed: its thread serves as long as the interpreter.
    static auto* const stopper = new RunStopper();
    return *stopper;
}

void StopGivenUpRun(RubyInterpreterHost&) { ProcessRunStopper().Request(); }

std::atomic<bool (*)()> LibRubyClaim{nullptr};

void StartLibRuby(RubyInterpreterHost& host) {
    static std::atomic<bool> started{false};
    // Another copy of the engine in this process (an exported plug-in of another build) may have
    // brought libruby up on its own thread; it cannot serve two.
    const auto claim = LibRubyClaim.load();
    if (started.exchange(true) || (claim && !claim()) || rb_cObject != 0) {
        OutputDebugString(
            "Ruby start-up> Ruby is off here: the one Ruby interpreter of this process runs already for another "
            "copy of the engine (an exported plug-in of a different build, or the editing environment)\n");
        host.RefusePosts();
        return;
    }
    std::array<struct sigaction, HostSignals.size()> hostActions{};
    for (std::size_t i = 0; i < HostSignals.size(); ++i) ::sigaction(HostSignals[i], nullptr, &hostActions[i]);

    int argc = 0;
    char** argv = nullptr;
    ruby_sysinit(&argc, &argv);
    if (volatile VALUE* start = StackStart()) {
        ruby_init_stack(start);
    } else {
        RUBY_INIT_STACK;
    }
    ruby_init();
    // Without the options step 3.1 lacks its prelude: Object#class and most encodings. Gems stay
    // off, so error texts carry no "Did you mean?"; require "rubygems" still loads them.
    static char embedded[] = "embedded";
    static char disable[] = "--disable=gems,rubyopt";
    static char script[] = "-e";
    static char empty[] = "";
    char* options[] = {embedded, disable, script, empty};
    ruby_options(4, options);
    // 3.1 knows the alias already, and defining it again faults.
    if (rb_enc_find_index("CP1252") < 0) rb_enc_alias("CP1252", "Windows-1252");
    const VALUE windows1252 = rb_enc_from_encoding(rb_enc_find("windows-1252"));
    rb_enc_set_default_external(windows1252);
    rb_enc_set_default_internal(windows1252);
    ruby_script("embedded");

    for (std::size_t i = 0; i < HostSignals.size(); ++i) ::sigaction(HostSignals[i], &hostActions[i], nullptr);
    qm::RearmFaultGuardHandlers();

    for (const RubyDefinition& definition : Definitions) {
        if (!definition.define) continue;
        DefinitionCall call{&definition, &host};
        int state = 0;
        rb_protect(RunDefinition, reinterpret_cast<VALUE>(&call), &state);
        if (state != 0) {
            VALUE message = rb_funcall(rb_errinfo(), rb_intern("message"), 0);
            rb_set_errinfo(Qnil);
            const CString text = CString("Ruby start-up> ") + definition.what + ": " + StringValueCStr(message) + "\n";
            OutputDebugString(text.GetString());
        }
    }
    RubyClassObjects& classes = host.GetClassObjects();
    for (const ClassObjectName& entry : ClassObjectNames) {
        const ID name = rb_intern(entry.name);
        if (rb_const_defined(rb_cObject, name)) classes.*entry.slot = rb_const_get(rb_cObject, name);
    }
    // External libraries' Value pins share Frames with Ruby from now on.
    SetFrameValueBridge(&RubyFrameValueBridge());
    ProcessRunStopper().Start(host);
}

}  // namespace

const RubyDefinition* RubyDefinitions(std::size_t& count) {
    count = Definitions.size();
    return Definitions.data();
}

RubyInterpreterHost::Startup LibRubyStartup() { return {&StartLibRuby, nullptr, &StopGivenUpRun}; }

void SetLibRubyClaim(bool (*claim)()) { LibRubyClaim = claim; }

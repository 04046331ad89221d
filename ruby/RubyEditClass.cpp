/*
 * Defines the Ruby classes RubyEdit, RubyEditConnector and CustomModule, through which a script
 * talks to its component. A native method finds the component from the Ruby object, converts its
 * arguments, resolves the connector selector and then mostly queues a timed event through the
 * interpreter host: engine events for values, MIDI and scheduled methods, GUI events for triggers
 * and view changes. Ruby values inside queued events are held by the component under a pending id.
 * Calls into the script under a time limit come back through tlwbRunMethod with a handle to the
 * call record.
 */
#include "ruby/RubyEditClass.h"

#include <ruby.h>

#include <cstring>
#include <memory>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CPreferences.h"
#include "core/CTimedEventMIDI.h"
#include "core/ConnectorTypeIds.h"
#include "core/IComponentEngine.h"
#include "core/IModule.h"
#include "core/SynthListenerRegistries.h"
#include "core/SynthWindowLink.h"
#include "platform/MidiMessage.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Font.h"
#include "platform/win32/KeyboardLayout.h"
#include "ruby/CInstRubyEdit.h"
#include "ruby/CTimedEventCreateDropList.h"
#include "ruby/CTimedEventCreateEdit.h"
#include "ruby/CTimedEventRubyRedraw.h"
#include "ruby/CTimedEventScheduledMethod.h"
#include "ruby/CTimedEventSetShowInParent.h"
#include "ruby/CTimedEventSetViewSize.h"
#include "ruby/CTimedEventTrigger.h"
#include "ruby/CTimedEventValue.h"
#include "ruby/ColorClass.h"
#include "ruby/EvalRubyText.h"
#include "ruby/FontClass.h"
#include "ruby/Frame.h"
#include "ruby/MidiClass.h"
#include "ruby/RubyCallRecord.h"
#include "ruby/RubyValueConversion.h"
#include "window/KeyState.h"
#include "window/WinUser.h"

namespace {

namespace ct = connector_types;

// The methods of the class that are Ruby code: saving and loading the state, the arity query,
// the guarded runner and the runner of the compiled code.
constexpr const char* kRubyEditSource =
    "class RubyEdit \n"
    "def doSave \n Marshal.dump [@ins,@outs,saveState] \n end; \n"
    "def doLoad data \n if data.class == String \n arrays = (Marshal.load data) \n $intern_ins = arrays[0] \n "
    "$intern_outs = arrays[1] \n if( $intern_ins.class == Array ) then $intern_in = $intern_ins[0] end \n if (defined? "
    "init) \n setupInputVariables \n begin \n init \n rescue \n end \n end \n if( arrays.size > 2 ) then loadState "
    "arrays[2] end \n end \n end \n"
    "private :doLoad \n"
    "private :doSave \n"
    "private :setupInputVariables \n"
    "private :clearErrors \n"
    "def parse t,f \n end \n"
    "def methodArgCount m \n if respond_to?(m) then public_method(m).arity else -999 end \n end \n"
    "def marshal_dump \n end \n"
    "def marshal_load v \n end \n"
    "def tlwbRunMethodTimeout data,timeout \n ret=nil \n x = Thread.new { ret = send(\"tlwbRunMethod\",data) } \n "
    "x.priority = 100 \n if x.join(timeout) then return [ret] else x.kill end \n end \n"
    "def tlwbEvalProc() \n instance_eval(&@intern_tlwbEvalProc) unless @intern_tlwbEvalProc.nil? end \n"
    "private :tlwbEvalProc \n"
    "private :tlwbRunMethodTimeout \n"
    "private :tlwbRunMethod \n"
    "end \n";

// A connector equals both its index and its name, and arithmetic on it gives plain index numbers.
// Comparable is included for the ordering operators, while the == defined in the class itself
// takes precedence over the one of the module. String's == and === are redefined so that "name" ==
// connector works from the left side too, as in a case statement; between other values they come
// down to eql?.
constexpr const char* kRubyEditConnectorSource =
    "class RubyEditConnector;\tdef initialize(i,s);\t\t@index = i;\t\t@name = s;\tend;\tdef ==(v);\t\treturn @index "
    "== v || @name == v;\tend;\tattr_reader :index;\tattr_reader :name;\tdef coerce(v);\t\t[RubyEditConnector.new(v,''), "
    "self];\tend;\tinclude Comparable;\tdef <=> v;\t\tcase v;\t\twhen RubyEditConnector;\t\t\t@index <=> v.index;\t\twhen "
    "Numeric;\t\t\t@index <=> v;\t\telse;\t\t\ta, b = v.coerce(self);\t\t\ta <=> b;\t\tend;\trescue;\t\tnil;\tend;\tdef "
    "+(v);\t\tcase v;\t\twhen RubyEditConnector;\t\t\tindex + v.index;\t\twhen Numeric;\t\t\tindex+v;\t\telse;\t\t\ta,b = "
    "v.coerce(self);\t\t\ta.index+b.index;\t\tend;\tend;\tdef -(v);\t\tcase v;\t\twhen RubyEditConnector;\t\t\tindex-"
    "v.index;\t\twhen Numeric;\t\t\tindex-v;\t\telse;\t\t\ta,b = v.coerce(self);\t\t\ta.index-b.index;\t\tend;\tend;\tdef "
    "*(v);\t\tcase v;\t\twhen RubyEditConnector;\t\t\tindex*v.index;\t\twhen Numeric;\t\t\tindex*v;\t\telse;\t\t\ta,b = "
    "v.coerce(self);\t\t\ta.index*b.index;\t\tend;\tend;\tdef /(v);\t\tcase v;\t\twhen RubyEditConnector;\t\t\tindex/"
    "v.index;\t\twhen Numeric;\t\t\tindex/v;\t\telse;\t\t\ta,b = v.coerce(self);\t\t\ta.index/b.index;\t\tend;\tend;end;"
    "class String;\tdef ==(s);\t\tif s.class == RubyEditConnector then;\t\t\ts == self;\t\telse;\t\t\teql?(s);\t\tend;\t"
    "end;\tdef ===(s);\t\tif s.class == RubyEditConnector then;\t\t\ts == self;\t\telse;\t\t\teql?(s);\t\tend;\tend;end;";

// Has the shape rb_protect calls: one VALUE in, one VALUE out.
VALUE RunByHandle(VALUE handle) { return RunCallRecordByHandle(NUM2LL(handle)); }

// The inner half of a timed call. tlwbRunMethodTimeout starts a thread that sends this method the
// handle, and wraps the result in a one-element array only if the thread ends in time; that lets
// the caller tell a nil result from a timeout.
VALUE TlwbRunMethod(VALUE self, VALUE handle) {
    CInstRubyEdit::FromRubyObject(self);
    // Turned away here so that NUM2LL gets only Integers.
    if (!RB_INTEGER_TYPE_P(handle)) return Qnil;
    int state = 0;
    VALUE result = Qnil;
    {
        // tlwbRunMethodTimeout runs this on a Ruby thread of its own, which holds the
        // interpreter's lock; the scope ends before an exception goes on.
        const RubyThreadScope onRuby;
        // rb_protect turns a raise into a non-zero state. Without it the raise would jump straight
        // past the destructor of onRuby.
        result = rb_protect(RunByHandle, handle, &state);
    }
    if (state != 0) rb_jump_tag(state);
    return result;
}

// The default for scripts that define no saveState: doSave puts the result third in the dumped
// array, here nil.
VALUE SaveState(VALUE self) {
    CInstRubyEdit::FromRubyObject(self);
    return Qnil;
}

// Counterpart of SaveState for scripts without their own: doLoad passes it the third element of
// the array, and it is ignored.
VALUE LoadState(VALUE self, VALUE) {
    CInstRubyEdit::FromRubyObject(self);
    return Qnil;
}

// A selector that is absent, nil or false picks input 0.
VALUE OptionalSelector(int argc, const VALUE* argv) {
    return argc == 0 || !RTEST(argv[0]) ? INT2FIX(0) : argv[0];
}

// The (value), (selector, value) and (selector, value, time) forms of output and input. The time
// is converted at once: a non-number raises before anything is queued.
struct SendArguments {
    // Not resolved yet; index 0 when the script gave a value alone.
    VALUE selector;
    VALUE value;
    // False when no time was given; the callers then use the engine's present time.
    bool timed;
    double time;
};

SendArguments ReadSendArguments(int argc, const VALUE* argv) {
    // Reads argv[0] without asking, so callers must have returned already when argc is 0. One
    // argument is the value, and only from two on is the first one the selector.
    SendArguments send{INT2FIX(0), argv[0], false, 0.0};
    if (argc >= 2) {
        send.selector = argv[0];
        send.value = argv[1];
    }
    if (argc >= 3) {
        send.timed = true;
        send.time = rb_num2dbl(argv[2]);
    }
    return send;
}

VALUE ArrayOfTwo(float a, float b) { return rb_ary_new_from_args(2, rb_float_new(a), rb_float_new(b)); }

// The key code of a key name; 0 or less for none.
int KeyOfName(VALUE key) {
    int code = 0;
    CString text;
    if (RB_TYPE_P(key, T_STRING)) {
        text = RubyStringBytes(key);
        // Leading digits are taken as a key code: "65" means the key with code 65, and "5" means
        // code 5, not the digit key.
        code = LeadingDecimalInteger(text.GetString());
    } else {
        code = RubyArgToInt(key);
    }
    if (code != 0) return code;
    // Values other than strings end here too, as their text was never set.
    if (text.IsEmpty()) return 0;
    // The tables below are in upper case, and so is the last step: "a" becomes "A", for which
    // VkKeyScanA returns 65 plus 256 for Shift, leaving 65. A character typed without Shift comes
    // out negative, which callers take as no key.
    text.MakeUpper();
    struct Word {
        const char* word;
        int key;
    };
    // These words are looked for anywhere in the text, in table order: "CTRL+SHIFT" gives the
    // control key, and "RIGHT SHIFT" gives Shift before the arrows are considered.
    for (const Word& w : {Word{"CTRL", VK_CONTROL}, Word{"CONTROL", VK_CONTROL}, Word{"SHIFT", VK_SHIFT},
                          Word{"ALT", VK_MENU}, Word{"SPACE", VK_SPACE}, Word{"RETURN", VK_RETURN},
                          Word{"ENTER", VK_RETURN}})
        if (text.Find(w.word) >= 0) return w.key;
    // The arrows must match the whole text, otherwise "PAGE UP" would count as the up arrow.
    for (const Word& w : {Word{"UP", VK_UP}, Word{"ARROW UP", VK_UP}, Word{"DOWN", VK_DOWN},
                          Word{"ARROW DOWN", VK_DOWN}, Word{"LEFT", VK_LEFT}, Word{"ARROW LEFT", VK_LEFT},
                          Word{"RIGHT", VK_RIGHT}, Word{"ARROW RIGHT", VK_RIGHT}})
        if (text == w.word) return w.key;
    // Upper-cased, a letter is typed with Shift: its virtual key is what remains.
    return static_cast<std::int16_t>(VkKeyScanA(text[0])) - 256;
}

// The text watch shows of a value; false when its to_s raised.
bool WatchText(VALUE value, CString& text) {
    // Spelled out because to_s of nil is an empty string, which would look like no value at all.
    if (NIL_P(value)) {
        text = "nil";
        return true;
    }
    if (value == Qfalse) {
        text = "false";
        return true;
    }
    int state = 0;
    // to_s may be the script's own code, so a raise is caught here instead of leaving the caller
    // halfway.
    const VALUE shown = rb_protect([](VALUE v) { return rb_funcall(v, rb_intern("to_s"), 0); }, value, &state);
    if (state != 0) {
        // rb_protect leaves the exception set as Ruby's current error; it has been dealt with, so
        // it is cleared.
        rb_set_errinfo(Qnil);
        return false;
    }
    text = RubyStringBytes(shown);
    return true;
}

// --- CustomModule: the module holding a component, reached through the component's object, so
// that a kept object never reaches a module its component has left.

struct CustomModuleData {
    VALUE owner;  // the RubyEdit object
    // The parent when the object was made, or null. It may no longer be the parent, so it is only
    // compared until the component confirms it.
    CInstCustom* module;
};

// Keeps the RubyEdit object alive as long as a script holds the CustomModule; otherwise owner
// could refer to a collected object.
void MarkCustomModule(void* data) { rb_gc_mark(static_cast<CustomModuleData*>(data)->owner); }
// Deletes the small record only. The module is not owned here.
void FreeCustomModule(void* data) { delete static_cast<CustomModuleData*>(data); }

const rb_data_type_t CustomModuleType = {
    "CustomModule",
    {MarkCustomModule, FreeCustomModule, nullptr, nullptr, {nullptr}},
    nullptr,
    nullptr,
    RUBY_TYPED_FREE_IMMEDIATELY,
};

VALUE CustomModuleCaption(VALUE self) {
    const auto* data = static_cast<CustomModuleData*>(rb_check_typeddata(self, &CustomModuleType));
    CInstRubyEdit* component = CInstRubyEdit::FromRubyObject(data->owner);
    // The order matters: the component is asked for its present parent, and the stored pointer is
    // followed only if the two are the same. In the other cases the caption is an empty string.
    if (!component || !data->module || component->GetParent() != data->module)
        return RubyStringFromText(CString());
    return RubyStringFromText(AsModule(*data->module).AsComponent().GetLabel());
}

}  // namespace

// The native methods. Each converts what may raise before it makes anything, so that a raise
// leaves nothing half done.
struct RubyEditNatives {
    // Can be null, so each native that uses the component tests it first.
    static CInstRubyEdit* Component(VALUE self) { return CInstRubyEdit::FromRubyObject(self); }

    // An Integer, a RubyEditConnector's index, or a String compared byte for byte with each
    // connector's name; -1 when it names none. Raises TypeError for any other selector.
    template <typename ConnectorAt>
    static std::int32_t ResolveIndex(VALUE selector, std::size_t count, ConnectorAt connectorAt) {
        // A connector object is reduced to its index and then handled like any Integer.
        if (RubyArgIsClass(selector, "RubyEditConnector")) selector = rb_funcall(selector, rb_intern("index"), 0);
        if (RB_INTEGER_TYPE_P(selector)) {
            // An Integer too large for a fixnum cannot be an index, and FIX2LONG must not be given
            // one.
            if (!RB_FIXNUM_P(selector)) return -1;
            const long index = FIX2LONG(selector);
            // The upper bound is not checked against count: with two connectors, index 5 comes
            // back as 5. Callers that need an existing connector compare it themselves, as Output
            // and ViewIndex do.
            return index < 0 || index > INT32_MAX ? -1 : static_cast<std::int32_t>(index);
        }
        // Accepts what converts by to_str and raises TypeError for the rest, so nil raises unless
        // the caller replaced it beforehand.
        StringValue(selector);
        const char* name = RSTRING_PTR(selector);
        const long length = RSTRING_LEN(selector);
        for (std::size_t k = 0; k < count; ++k) {
            const CString connectorName = connectorAt(static_cast<int>(k))->GetName();
            // Comparing lengths first keeps memcmp inside both texts and lets names contain zero
            // bytes. When two connectors share a name the first one wins.
            if (connectorName.GetLength() == length && std::memcmp(connectorName.GetString(), name, length) == 0)
                return static_cast<std::int32_t>(k);
        }
        return -1;
    }
    static std::int32_t ResolveInputIndex(CInstRubyEdit& component, VALUE selector) {
        return ResolveIndex(selector, component.GetInputCount(), [&](int k) { return component.InputAt(k); });
    }
    static std::int32_t ResolveOutputIndex(CInstRubyEdit& component, VALUE selector) {
        return ResolveIndex(selector, component.GetOutputCount(), [&](int k) { return component.OutputAt(k); });
    }
    // The input a selector names; null when it names none.
    static CConnectorIn* SelectedInput(CInstRubyEdit& component, VALUE selector) {
        const std::int32_t index = ResolveInputIndex(component, selector);
        return index < 0 ? nullptr : component.InputAt(index);
    }

    // The flag has to be set before the move, since the event then belongs to the host. It marks
    // the event for deletion on the interpreter's thread.
    static void FlagAndAddEngineEvent(std::unique_ptr<CTimedEventBase> event) {
        event->deleteOnRubyThread = true;
        GetRubyInterpreterHost().AddEngineEvent(std::move(event));
    }

    // Builds the event shared by output and input; the caller adds the target. The Ruby value goes
    // along together with C++ copies of its content where it is a Midi, a Frame or an array of
    // samples.
    static std::unique_ptr<CTimedEventValue> ValueEvent(CInstRubyEdit& component, VALUE value, double time) {
        auto event = std::make_unique<CTimedEventValue>(&component);
        event->time = time;
        event->value = value;
        event->pendingId = static_cast<std::int32_t>(component.NextTriggerId());
        // The event lies outside what Ruby's collector scans, so the component holds the value
        // under the event's id while the event is on its way.
        component.HoldPendingOutput(event->pendingId, value);
        // Receivers on the engine's threads read the message without the interpreter.
        if (const MidiMessage* message = RubyMidiMessage(value)) event->rubyMidi = *message;
        if (RubyArgIsClass(value, "Frame"))
            if (const Frame* frame = FrameOf(value)) event->rubyFrame = frame->Copy();
        // An array that does not convert to samples leaves rubyArray as it was; the receiver then
        // has the Ruby value alone.
        if (std::vector<float> samples; RubyArrayToSamples(value, samples)) event->rubyArray = std::move(samples);
        return event;
    }

    // Sends a value by one of three routes. A Midi object on a MIDI output becomes a MIDI event; a
    // value output, or any output with a later time, gets a value event; what remains is stored at
    // once and announced by a trigger, or collected while the component gathers outputs.
    static VALUE Output(int argc, VALUE* argv, VALUE self) {
        CInstRubyEdit* component = Component(self);
        if (argc == 0 || !component) return Qnil;
        const SendArguments send = ReadSendArguments(argc, argv);
        const std::int32_t index = ResolveOutputIndex(*component, send.selector);
        IComponentEngine* synth = component->GetEngine();
        // ResolveIndex lets integers beyond the last output through, so the bound is checked
        // before OutputAt.
        if (!synth || index < 0 || static_cast<std::size_t>(index) >= component->GetOutputCount()) return Qnil;
        const double now = synth->GetEventTime();
        const double time = send.timed ? send.time : now;
        CConnectorOut* output = component->OutputAt(index);
        // Both conditions are needed: any other value sent to a MIDI output goes on to the routes
        // below.
        if (output->GetType() == ct::kMidi && RubyArgIsClass(send.value, "Midi")) {
            if (const MidiMessage* message = RubyMidiMessage(send.value)) {
                auto event = std::make_unique<CTimedEventMIDI>(component);
                event->message = *message;
                event->time = time;
                event->output = output;
                FlagAndAddEngineEvent(std::move(event));
            }
            return Qnil;
        }
        // With the clock at 10.0, a value for 10.5 is queued here whatever the output type; one
        // for 9.0 comes here only for a value output and otherwise takes the trigger route.
        if (output->GetType() == ct::kValue || time > now) {
            auto event = ValueEvent(*component, send.value, time);
            // The stored output value changes now only if the event is due now; a later value must
            // not show before its time. Without a time argument, time was copied from now, so the
            // two are exactly equal.
            if (time == now) component->SetOutputValue(index, send.value);
            event->output = output;
            event->outputIndex = index;
            FlagAndAddEngineEvent(std::move(event));
            return Qnil;
        }
        component->SetOutputValue(index, send.value);
        const auto id = static_cast<std::int32_t>(component->NextTriggerId());
        // The trigger or the collected entry carries only this id forward, and the component keeps
        // the value for it meanwhile.
        component->HoldPendingOutput(id, send.value);
        if (component->m_collectingOutputs) {
            // Sent by the component once the input's run returned.
            component->m_collectedOutputs.push_back(index);
            // Index and id are appended together, so the two lists stay in step, one pair per
            // output.
            component->m_collectedIds.push_back(id);
            return Qnil;
        }
        auto trigger = std::make_unique<CTimedEventTrigger>(component);
        trigger->time = time;
        trigger->output = output;
        trigger->value = send.value;
        trigger->pendingId = id;
        // Set by hand because FlagAndAddEngineEvent would send the trigger to the engine's queue,
        // and this one goes to the GUI queue.
        trigger->deleteOnRubyThread = true;
        GetRubyInterpreterHost().AddGuiEvent(std::move(trigger));
        return Qnil;
    }

    // Works like output but aims at the component itself: the event carries an input index and no
    // output connector.
    static VALUE Input(int argc, VALUE* argv, VALUE self) {
        CInstRubyEdit* component = Component(self);
        if (argc == 0 || !component) return Qnil;
        const SendArguments send = ReadSendArguments(argc, argv);
        const std::int32_t index = ResolveInputIndex(*component, send.selector);
        IComponentEngine* synth = component->GetEngine();
        if (!synth || index < 0) return Qnil;
        // Not checked against the inputs: @ins grows to take it.
        auto event = ValueEvent(*component, send.value, send.timed ? send.time : synth->GetEventTime());
        event->index = index;
        FlagAndAddEngineEvent(std::move(event));
        return Qnil;
    }

    // Takes a method name, any number of arguments and the time last: scheduleMethod("play", 60,
    // 100, 2.5) calls play with 60 and 100 at time 2.5. With just a name and a time the argument
    // list is empty.
    static VALUE ScheduleMethod(int argc, VALUE* argv, VALUE self) {
        CInstRubyEdit* component = Component(self);
        if (argc < 2 || !component || !component->GetSynth()) return Qnil;
        const CString name = RubyArgToText(argv[0]);
        if (name.IsEmpty()) return Qnil;
        auto event = std::make_unique<CTimedEventScheduledMethod>(component);
        event->time = RubyArgToDouble(argv[argc - 1]);
        event->methodName = name;
        event->arguments = rb_ary_new_from_values(argc - 2, argv + 1);
        event->pendingId = static_cast<std::int32_t>(component->NextTriggerId());
        // Holding the array is enough, since Ruby keeps the elements alive through it.
        component->HoldPendingOutput(event->pendingId, event->arguments);
        FlagAndAddEngineEvent(std::move(event));
        return Qnil;
    }

    static VALUE Time(VALUE self) {
        CInstRubyEdit* component = Component(self);
        IComponentEngine* synth = component ? component->GetEngine() : nullptr;
        return synth ? rb_float_new(synth->GetEventTime()) : Qnil;
    }

    // Accepts watch(value) and watch(name, value); without arguments it shows "nil".
    static VALUE Watch(int argc, VALUE* argv, VALUE self) {
        CInstRubyEdit* component = Component(self);
        if (!component) return Qnil;
        const VALUE name = argc >= 2 ? argv[0] : Qnil;
        const VALUE value = argc == 1 ? argv[0] : argc >= 2 ? argv[1] : Qnil;
        CString text;
        // When the value's to_s raises, the previous watch text stays.
        if (!WatchText(value, text)) return Qnil;
        CString nameText;
        if (name != Qfalse && !WatchText(name, nameText)) nameText = CString();
        // WatchText has turned a nil name into the word "nil"; it is emptied here so that an
        // unnamed watch shows no name.
        if (NIL_P(name)) nameText = CString();
        component->SetWatch(nameText, text);
        // The redraw is needed only while the module holding this component is the engine's
        // current one. The watch text itself has been stored either way.
        if (IComponentEngine* synth = component->GetEngine(); synth && synth->GetCurrentModule() == component->GetParent())
            RedrawFromRuby(*synth, *component,
                           [synth, component] { synth->Window().QueueRedraw(component, Gdiplus::RectF(), false); });
        return Qnil;
    }

    static VALUE Redraw(int argc, VALUE* argv, VALUE self) {
        CInstRubyEdit* component = Component(self);
        if (!component) return Qnil;
        CConnectorIn* input = SelectedInput(*component, OptionalSelector(argc, argv));
        if (!input) return Qnil;
        Gdiplus::RectF area;
        // A second argument that does not read as a rectangle is ignored and the whole view is
        // redrawn.
        const bool part = argc >= 2 && RubyArgToRect(argv[1], 1.0f, area);
        // The redraw may be carried out later, so it keeps the input's index rather than its
        // pointer and looks the input up again, doing nothing if it has gone. The area is captured
        // by value for the same reason.
        auto redraw = [component, index = input->GetIndex(), part, area]() mutable {
            CConnectorIn* view = component->InputAt(index);
            if (!view) return;
            if (part) {
                view->R2L_RedrawArea(component->NextTriggerId(), &area);
            } else {
                view->R2L_Redraw(component->NextTriggerId());
            }
        };
        if (IComponentEngine* synth = component->GetEngine()) {
            RedrawFromRuby(*synth, *component, std::move(redraw));
        } else {
            // Without an engine there is nothing to pass the redraw to, so it runs on the spot.
            redraw();
        }
        return Qnil;
    }

    static VALUE CaptureMouse(int argc, VALUE* argv, VALUE self) {
        CInstRubyEdit* component = Component(self);
        if (!component) return Qnil;
        CConnectorIn* input = SelectedInput(*component, OptionalSelector(argc, argv));
        // The window and the listener registry are told even if the selector names no input; only
        // the message to the view needs one.
        if (IComponentEngine* synth = component->GetEngine()) {
            synth->Window().SetMouseCaptureHolder(component);
            synth->Listeners().AddMouseCaptureComponent(component);
        }
        if (input) input->R2L_SetMouseCapture(component->NextTriggerId());
        return Qnil;
    }

    static VALUE ReleaseMouse(int argc, VALUE* argv, VALUE self) {
        CInstRubyEdit* component = Component(self);
        if (!component) return Qnil;
        CConnectorIn* input = SelectedInput(*component, OptionalSelector(argc, argv));
        // Undoes both registrations made by CaptureMouse, again whether or not an input was found.
        if (IComponentEngine* synth = component->GetEngine()) {
            synth->Window().SetMouseCaptureHolder(nullptr);
            synth->Listeners().RemoveMouseCaptureComponent(component);
        }
        if (input) input->R2L_ReleaseMouseCapture(component->NextTriggerId());
        return Qnil;
    }

    // Shared by getViewSize and getViewPos. The rectangle is not owned here, so callers copy its
    // numbers into Ruby floats at once; null becomes nil.
    static const Gdiplus::RectF* ViewArea(int argc, VALUE* argv, VALUE self) {
        CInstRubyEdit* component = Component(self);
        if (!component) return nullptr;
        CConnectorIn* input = SelectedInput(*component, OptionalSelector(argc, argv));
        return input ? input->R2L_GetViewArea(component->NextTriggerId()) : nullptr;
    }

    static VALUE GetViewSize(int argc, VALUE* argv, VALUE self) {
        const Gdiplus::RectF* area = ViewArea(argc, argv, self);
        return area ? ArrayOfTwo(area->Width, area->Height) : Qnil;
    }

    static VALUE GetViewPos(int argc, VALUE* argv, VALUE self) {
        const Gdiplus::RectF* area = ViewArea(argc, argv, self);
        return area ? ArrayOfTwo(area->X, area->Y) : Qnil;
    }

    static VALUE IsKeyPressed(VALUE self, VALUE key) {
        Component(self);
        const int code = KeyOfName(key);
        // GetAsyncKeyState sets the top bit of its 16-bit result while the key is down, which
        // makes the value negative. Codes of 0 or less mean that no key was recognised.
        return code > 0 && GetAsyncKeyState(code) < 0 ? Qtrue : Qfalse;
    }

    static VALUE ClearEvents(int, VALUE*, VALUE self) {
        CInstRubyEdit* component = Component(self);
        IComponentEngine* synth = component ? component->GetEngine() : nullptr;
        if (!synth) return Qnil;
        // With force: this is the thread that may delete events holding Ruby values.
        synth->CancelTimedEvents(component, true);
        GetRubyInterpreterHost().DiscardProducedEvents();
        return Qnil;
    }

    // Accepts setViewSize(size) and setViewSize(selector, size), where size is [width, height] or
    // a rectangle [x, y, width, height].
    static VALUE SetViewSize(int argc, VALUE* argv, VALUE self) {
        CInstRubyEdit* component = Component(self);
        if (argc == 0 || !component) return Qnil;
        const VALUE size = argc == 1 ? argv[0] : argv[1];
        // With one argument argv[0] is the size, so it must not be read as a selector; input 0 is
        // taken instead.
        CConnectorIn* input = SelectedInput(*component, argc == 1 ? INT2FIX(0) : OptionalSelector(argc, argv));
        IComponentEngine* synth = component->GetEngine();
        // The type test has to come before RARRAY_LEN, which is valid only on an Array.
        if (!input || !synth || !RB_TYPE_P(size, T_ARRAY) || RARRAY_LEN(size) < 2) return Qnil;
        // From four elements on the size starts at the third: [10, 20, 300, 200] gives 300 by 200,
        // while [300, 200] starts at the first.
        const long first = RARRAY_LEN(size) >= 4 ? 2 : 0;
        auto event = std::make_unique<CTimedEventSetViewSize>(component);
        event->time = synth->GetEventTime();
        event->viewInput = input;
        event->triggerId = component->NextTriggerId();
        event->width = RubyArgToFloat(rb_ary_entry(size, first));
        event->height = RubyArgToFloat(rb_ary_entry(size, first + 1));
        // The event carries numbers and an input pointer but no Ruby value, so nothing is held for
        // it and no deletion flag is set here.
        GetRubyInterpreterHost().AddGuiEvent(std::move(event));
        return Qnil;
    }

    static VALUE ShowInParent(int argc, VALUE* argv, VALUE self) {
        CInstRubyEdit* component = Component(self);
        if (argc == 0 || !component) return Qnil;
        const VALUE flag = argc == 1 ? argv[0] : argv[1];
        // Only true and false count; nil or 1 leaves the view as it is, and the selector is then
        // not looked at.
        if (flag != Qtrue && flag != Qfalse) return Qnil;
        CConnectorIn* input = SelectedInput(*component, argc == 1 ? INT2FIX(0) : OptionalSelector(argc, argv));
        IComponentEngine* synth = component->GetEngine();
        if (!input || !synth) return Qnil;
        auto event = std::make_unique<CTimedEventSetShowInParent>(component);
        event->time = synth->GetEventTime();
        event->viewInput = input;
        event->triggerId = component->NextTriggerId();
        event->show = flag == Qtrue;
        GetRubyInterpreterHost().AddGuiEvent(std::move(event));
        return Qnil;
    }

    // Private to scripts. doLoad calls it before init, so that init can already use the input
    // variables.
    static VALUE SetupInputVariables(int, VALUE*, VALUE self) {
        if (CInstRubyEdit* component = Component(self)) component->SetupInputVariables();
        return Qnil;
    }

    static VALUE ClearErrors(int, VALUE*, VALUE self) {
        if (CInstRubyEdit* component = Component(self)) component->ClearErrors();
        return Qnil;
    }

    static VALUE Caption(VALUE self) {
        CInstRubyEdit* component = Component(self);
        return RubyStringFromText(component ? component->GetLabel() : CString());
    }

    static VALUE Parent(VALUE self) {
        CInstRubyEdit* component = Component(self);
        // The lookup raises if the class is not defined, so it comes before the record is
        // allocated and nothing leaks.
        const VALUE klass = rb_const_get(rb_cObject, rb_intern("CustomModule"));
        // Each call makes a new record and object; the parent is taken as it stands at that
        // moment, null if there is none.
        auto* data = new CustomModuleData{self, component ? component->GetParent() : nullptr};
        return TypedData_Wrap_Struct(klass, &CustomModuleType, data);
    }

    // The view selector of createEdit and createDropList: input 0 for nil or false.
    static std::int32_t ViewIndex(CInstRubyEdit& component, VALUE selector) {
        const std::int32_t index = ResolveInputIndex(component, RTEST(selector) ? selector : INT2FIX(0));
        // Unlike ResolveInputIndex, this also refuses an index past the last input.
        return index >= 0 && static_cast<std::size_t>(index) < component.GetInputCount() ? index : -1;
    }

    // The arguments are view, id, area, text, font, text colour, background colour, multiline and
    // password; the first three are required. True means that the request was queued, not that the
    // edit is already open.
    static VALUE CreateEdit(int argc, VALUE* argv, VALUE self) {
        CInstRubyEdit* component = Component(self);
        if (argc < 3 || !component) return Qfalse;
        const std::int32_t view = ViewIndex(*component, argv[0]);
        IComponentEngine* synth = component->GetEngine();
        Gdiplus::RectF area;
        // One edit at a time: its callbacks keep reporting its own id.
        if (!synth || view < 0 || component->GetView().IsEditOpen() || !RubyArgToRect(argv[2], 1.0f, area)) return Qfalse;
        auto event = std::make_unique<CTimedEventCreateEdit>(component);
        event->time = synth->GetEventTime();
        event->viewInput = view;
        // The script's own number for this edit; it is passed on as given.
        event->id = RubyArgToInt(argv[1]);
        event->area = area;
        if (argc > 3) event->text = RubyArgToText(argv[3]);
        if (argc > 4)
            if (const Gdiplus::Font* font = RubyFontArg(argv[4])) event->font.reset(font->Clone());
        // Opaque black on opaque white, in ARGB order, unless the script passes colours.
        event->textColour = 0xFF000000;
        event->backColour = 0xFFFFFFFF;
        if (argc > 5) RubyColorArg(argv[5], event->textColour);
        if (argc > 6) RubyColorArg(argv[6], event->backColour);
        // Both flags need the value true itself; other truthy values leave them off.
        event->multiline = argc > 7 && argv[7] == Qtrue;
        event->password = argc > 8 && argv[8] == Qtrue;
        event->component = component;
        GetRubyInterpreterHost().AddGuiEvent(std::move(event));
        return Qtrue;
    }

    // The arguments are view, id, position, items, checked entry, options and disabled entries;
    // the first four are required. As in createEdit, true means that the request was queued.
    static VALUE CreateDropList(int argc, VALUE* argv, VALUE self) {
        CInstRubyEdit* component = Component(self);
        if (argc < 4 || !component) return Qfalse;
        const std::int32_t view = ViewIndex(*component, argv[0]);
        IComponentEngine* synth = component->GetEngine();
        float x = 0.0f;
        float y = 0.0f;
        if (!synth || view < 0 || !RubyArgToPoint(argv[2], 1.0f, x, y)) return Qfalse;
        auto event = std::make_unique<CTimedEventCreateDropList>(component);
        event->time = synth->GetEventTime();
        event->viewInput = view;
        event->id = RubyArgToInt(argv[1]);
        event->x = x;
        event->y = y;
        event->items = RubyArgToText(argv[3]);
        if (argc > 4) event->checked = RubyArgToInt(argv[4]);
        if (argc > 5) event->options = RubyArgToText(argv[5]);
        // The disabled entries may be a list or a single number: [1, 3] disables two entries, 2
        // disables one, and a negative number disables none.
        if (argc > 6 && !RubyArgToIntList(argv[6], event->disabled)) {
            if (const std::int32_t disabled = RubyArgToInt(argv[6]); disabled >= 0) event->disabled.push_back(disabled);
        }
        event->component = component;
        GetRubyInterpreterHost().AddGuiEvent(std::move(event));
        return Qtrue;
    }

    // A negative m_timeout stands for no choice by the script, and the limit from the preferences
    // then applies, read afresh on each call.
    static VALUE TimeoutInForce(const CInstRubyEdit& component) {
        const std::int32_t timeout = component.m_timeout;
        return INT2NUM(timeout < 0 ? GetPreferences().m_rubyTimeout : timeout);
    }

    // Answers the timeout now in force, which need not be the argument: -1, or a String such as
    // "500", returns the component to the preference, while 0 is kept as 0.
    static VALUE SetTimeout(VALUE self, VALUE milliseconds) {
        CInstRubyEdit* component = Component(self);
        if (!component) return Qnil;
        const std::int32_t value = RubyArgToInt(milliseconds);
        component->m_timeout =
            value < 0 || RB_TYPE_P(milliseconds, T_STRING) ? CInstRubyEdit::kTimeoutFromPreference : value;
        return TimeoutInForce(*component);
    }

    static VALUE Timeout(VALUE self) {
        CInstRubyEdit* component = Component(self);
        return component ? TimeoutInForce(*component) : Qnil;
    }
};


// The natives are registered before the Ruby source is evaluated. That source makes
// setupInputVariables, clearErrors and tlwbRunMethod private, and Ruby raises NameError for a
// method that does not exist yet.
void DefineRubyEditClass(RubyInterpreterHost&) {
    const VALUE klass = rb_define_class("RubyEdit", rb_cObject);
    // Its objects are made by the components alone.
    rb_undef_alloc_func(klass);
    using N = RubyEditNatives;
    struct Native {
        const char* name;
        VALUE (*function)(ANYARGS);
        // -1 passes the arguments as a count and an array, which the optional forms need; any
        // other number is the exact count that Ruby enforces.
        int arity;
    };
    const Native natives[] = {
        {"output", RUBY_METHOD_FUNC(N::Output), -1},
        {"input", RUBY_METHOD_FUNC(N::Input), -1},
        {"watch", RUBY_METHOD_FUNC(N::Watch), -1},
        {"redraw", RUBY_METHOD_FUNC(N::Redraw), -1},
        {"captureMouse", RUBY_METHOD_FUNC(N::CaptureMouse), -1},
        {"releaseMouse", RUBY_METHOD_FUNC(N::ReleaseMouse), -1},
        {"time", RUBY_METHOD_FUNC(N::Time), 0},
        {"isKeyPressed", RUBY_METHOD_FUNC(N::IsKeyPressed), 1},
        {"getViewSize", RUBY_METHOD_FUNC(N::GetViewSize), -1},
        {"getViewPos", RUBY_METHOD_FUNC(N::GetViewPos), -1},
        {"clearEvents", RUBY_METHOD_FUNC(N::ClearEvents), -1},
        {"setViewSize", RUBY_METHOD_FUNC(N::SetViewSize), -1},
        {"showInParent", RUBY_METHOD_FUNC(N::ShowInParent), -1},
        {"setupInputVariables", RUBY_METHOD_FUNC(N::SetupInputVariables), -1},
        {"clearErrors", RUBY_METHOD_FUNC(N::ClearErrors), -1},
        {"scheduleMethod", RUBY_METHOD_FUNC(N::ScheduleMethod), -1},
        {"caption", RUBY_METHOD_FUNC(N::Caption), 0},
        {"parent", RUBY_METHOD_FUNC(N::Parent), 0},
        {"createEdit", RUBY_METHOD_FUNC(N::CreateEdit), -1},
        {"createDropList", RUBY_METHOD_FUNC(N::CreateDropList), -1},
        {"tlwbRunMethod", RUBY_METHOD_FUNC(TlwbRunMethod), 1},
        {"setTimeout", RUBY_METHOD_FUNC(N::SetTimeout), 1},
        {"timeout", RUBY_METHOD_FUNC(N::Timeout), 0},
        {"saveState", RUBY_METHOD_FUNC(SaveState), 0},
        {"loadState", RUBY_METHOD_FUNC(LoadState), 1},
    };
    // Parenthesised: the arity is known only at run time, past the checking macro.
    for (const Native& native : natives) (rb_define_method)(klass, native.name, native.function, native.arity);
    // The start-up reports what raised.
    if (const int state = EvalRubyText(CString(kRubyEditSource)); state != 0) rb_jump_tag(state);
}

void DefineRubyEditConnectorClass(RubyInterpreterHost&) {
    // A failed evaluation is raised again for the caller, as in DefineRubyEditClass.
    if (const int state = EvalRubyText(CString(kRubyEditConnectorSource)); state != 0) rb_jump_tag(state);
}

// Has to run before a script first calls parent, which looks this class up by its constant name.
void DefineCustomModuleClass(RubyInterpreterHost&) {
    const VALUE klass = rb_define_class("CustomModule", rb_cObject);
    // Made by RubyEdit#parent alone.
    rb_undef_alloc_func(klass);
    rb_define_method(klass, "caption", RUBY_METHOD_FUNC(CustomModuleCaption), 0);
}

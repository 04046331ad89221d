#include "ruby/RubyEditClass.h"

#include <ruby.h>

#include "ruby/CInstRubyEdit.h"
#include "ruby/EvalRubyText.h"
#include "ruby/RubyCallRecord.h"

namespace {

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

VALUE RunByHandle(VALUE handle) { return RunCallRecordByHandle(NUM2LL(handle)); }

VALUE TlwbRunMethod(VALUE self, VALUE handle) {
    CInstRubyEdit::FromRubyObject(self);
    if (!RB_INTEGER_TYPE_P(handle)) return Qnil;
    int state = 0;
    VALUE result = Qnil;
    {
        // tlwbRunMethodTimeout runs this on a Ruby thread of its own, which holds the
        // interpreter's lock; the scope ends before an exception goes on.
        const RubyThreadScope onRuby;
        result = rb_protect(RunByHandle, handle, &state);
    }
    if (state != 0) rb_jump_tag(state);
    return result;
}

VALUE SetupInputVariables(int, VALUE*, VALUE self) {
    if (CInstRubyEdit* component = CInstRubyEdit::FromRubyObject(self)) component->SetupInputVariables();
    return Qnil;
}

VALUE ClearErrors(int, VALUE*, VALUE self) {
    if (CInstRubyEdit* component = CInstRubyEdit::FromRubyObject(self)) component->ClearErrors();
    return Qnil;
}

VALUE SaveState(VALUE self) {
    CInstRubyEdit::FromRubyObject(self);
    return Qnil;
}

VALUE LoadState(VALUE self, VALUE) {
    CInstRubyEdit::FromRubyObject(self);
    return Qnil;
}

}  // namespace

void DefineRubyEditClass(RubyInterpreterHost&) {
    const VALUE klass = rb_define_class("RubyEdit", rb_cObject);
    // Its objects are made by the components alone.
    rb_undef_alloc_func(klass);
    rb_define_method(klass, "tlwbRunMethod", RUBY_METHOD_FUNC(TlwbRunMethod), 1);
    rb_define_method(klass, "setupInputVariables", RUBY_METHOD_FUNC(SetupInputVariables), -1);
    rb_define_method(klass, "clearErrors", RUBY_METHOD_FUNC(ClearErrors), -1);
    rb_define_method(klass, "saveState", RUBY_METHOD_FUNC(SaveState), 0);
    rb_define_method(klass, "loadState", RUBY_METHOD_FUNC(LoadState), 1);
    // PENDING(RubyEdit methods): output, input, watch, redraw, the mouse capture, time,
    // isKeyPressed, the view queries, clearEvents, setViewSize, showInParent, scheduleMethod,
    // caption, parent, createEdit, createDropList, setTimeout and timeout.
    // The start-up reports what raised.
    if (const int state = EvalRubyText(CString(kRubyEditSource)); state != 0) rb_jump_tag(state);
}

void DefineRubyEditConnectorClass(RubyInterpreterHost&) {
    if (const int state = EvalRubyText(CString(kRubyEditConnectorSource)); state != 0) rb_jump_tag(state);
}

/*
 * Registers the Ruby load path, the global functions and the process-ending replacements, and
 * holds their C++ bodies. DefineLoadPath and DefineGlobalFunctions do the registering; the bodies
 * run later on the interpreter thread, when a script calls them. Those that need the engine or
 * schematic reach them through the calling object's component, or for an alert through the
 * component the host is running. An alert, a sound or a goal-data query acts within the call,
 * while cursor and message-box requests become GUI events that the host passes to the engine after
 * the run.
 */
#include "ruby/RubyGlobalFunctions.h"

#include <ruby.h>
#include <ruby/thread.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "components/midiaudio/CWaveFileReader.h"
#include "core/IComponentEngine.h"
#include "core/ISchematicWindow.h"
#include "core/SynthSessionState.h"
#include "core/SynthWindowLink.h"
#include "modules/SchematicGoalData.h"
#include "platform/FileUtils.h"
#include "platform/Paths.h"
#include "platform/StringUtils.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/PlaySound.h"
#include "ruby/CInstRubyEdit.h"
#include "ruby/CTimedEventMessageBox.h"
#include "ruby/CTimedEventShowCursor.h"
#include "ruby/EvalRubyText.h"
#include "ruby/RubyInterpreterHost.h"
#include "ruby/RubyValueConversion.h"
#include "window/WindowBackend.h"
#include "window/X11AlertBox.h"
#include "window/X11Display.h"

namespace {

// Ruby's own exec replaces the current process, which here would be the host; aliased to system it
// starts a child process and returns to the script.
constexpr const char* kStartupScript = "def invertedColours;\treturn false;end;module Kernel;\talias exec system;end;";

// Folders nested deeper below the given one are left out of the goal data.
constexpr std::int32_t kMaxGoalFolderDepth = 1000;

// Null when self has no component or the component has no engine, so callers must test it before
// use.
IComponentEngine* SynthOf(VALUE self) {
    CInstRubyEdit* component = CInstRubyEdit::FromRubyObject(self);
    return component ? component->GetEngine() : nullptr;
}

CString SchematicPath(VALUE self) {
    IComponentEngine* synth = SynthOf(self);
    return synth ? synth->Session().GetSchematicPath() : CString();
}

// The library's folder: the one the plug-in entry recorded, else the loaded engine's own.
CString LibraryFolder() {
    CString folder = GetOwnModuleFolder();
    if (folder.IsEmpty()) folder = GetFolderPart(qm::ApplicationFilePath());
    return folder;
}

// Runs without the interpreter's lock, so nothing reached from here may touch a Ruby object or
// call the Ruby API.
void* RunAlertBox(void* box) {
    static_cast<X11AlertBox*>(box)->RunUntilClosed();
    return nullptr;
}

void WakeAlertBox(void* box) { static_cast<X11AlertBox*>(box)->Wake(); }

// The box shows where the running component's editor is shown; on a connection of its own, so that
// nothing waits for the GUI thread, which may itself wait for this run. Without the interpreter's
// lock meanwhile: a run given up is ended through the wake.
bool ShowAlertBesideTheEditor(const CString& text) {
    CInst* component = GetRubyInterpreterHost().GetCurrentComponent();
    IComponentEngine* engine = component ? component->GetEngine() : nullptr;
    ISchematicWindow* window = engine ? engine->Window().GetSchematicWindow() : nullptr;
    // False means that no box was shown and the caller must show the text another way. A box needs
    // a visible schematic window, the X11 backend in use and a connected display.
    if (!window || !window->IsVisible()) return false;
    if (&GetWindowBackend() != static_cast<WindowBackend*>(&GetX11Display()) || !GetX11Display().IsConnected()) return false;
    X11AlertBox box;
    if (!box.Open(std::getenv("DISPLAY"), text, CString(kApplicationBoxTitle))) return false;
    // The box lives on this stack frame, which is enough because the call comes back only after
    // RunAlertBox has returned. The second pair is what Ruby calls to interrupt the wait.
    rb_thread_call_without_gvl(&RunAlertBox, &box, &WakeAlertBox, &box);
    return true;
}

VALUE Alert(VALUE, VALUE text) {
    // A wrong type raises here, before the CString exists: a Ruby exception jumps out of the
    // function without running C++ destructors.
    Check_Type(text, T_STRING);
    const CString message = RubyStringBytes(text);
    if (!ShowAlertBesideTheEditor(message)) AfxMessageBox(message.GetString(), MB_OK);
    return Qnil;
}

VALUE ShowCursor(VALUE self, VALUE flag) {
    CInstRubyEdit* component = CInstRubyEdit::FromRubyObject(self);
    IComponentEngine* synth = component ? component->GetEngine() : nullptr;
    if (!synth) return Qnil;
    auto event = std::make_unique<CTimedEventShowCursor>(component);
    event->time = synth->GetEventTime();
    // Only false hides the cursor; nil and 0 count as true here. The event joins the run's GUI
    // list, so nothing changes until the run has ended, and a run given up drops it.
    event->show = flag != Qfalse;
    GetRubyInterpreterHost().AddGuiEvent(std::move(event));
    return Qnil;
}

// One argument is the text alone, with id 0. With more, the order is id, text, caption, style, so
// messageBox(7, "Save?", "File", "yesno") gives id 7 and style 4. The result is true as soon as
// the request is queued, not the user's answer; without an engine, an argument or a schematic
// window it is nil.
VALUE MessageBoxRequest(int argc, VALUE* argv, VALUE self) {
    CInstRubyEdit* component = CInstRubyEdit::FromRubyObject(self);
    IComponentEngine* synth = component ? component->GetEngine() : nullptr;
    if (!synth || argc == 0 || !synth->Window().GetSchematicWindow()) return Qnil;
    const VALUE text = argc == 1 ? argv[0] : argv[1];
    Check_Type(text, T_STRING);
    if (argc > 2) Check_Type(argv[2], T_STRING);
    auto event = std::make_unique<CTimedEventMessageBox>(component);
    event->time = synth->GetEventTime();
    event->id = argc == 1 ? 0 : RubyArgToInt(argv[0]);
    event->text = RubyStringBytes(text);
    event->caption = argc > 2 ? RubyStringBytes(argv[2]) : CString("Alert");
    event->style = argc > 3 ? MessageBoxStyleOfText(RubyArgToText(argv[3])) : 0;
    event->component = component;
    GetRubyInterpreterHost().AddGuiEvent(std::move(event));
    return Qtrue;
}

VALUE PlaySound(int argc, VALUE* argv, VALUE self) {
    CInstRubyEdit::FromRubyObject(self);
    if (argc == 0) {
        // A null name stops the sound that is playing; an empty name or a first argument that is
        // not a String does the same below.
        PlaySoundA(nullptr, nullptr, 0);
        return Qtrue;
    }
    const CString file = RubyArgIsClass(argv[0], "String") ? RubyStringBytes(argv[0]) : CString();
    DWORD flags = SND_FILENAME | SND_NODEFAULT | SND_ASYNC;
    if (argc > 1 && RubyArgIsClass(argv[1], "String")) {
        CString mode = RubyStringBytes(argv[1]);
        mode.MakeUpper();
        // Without SND_ASYNC the call returns only when the sound has ended, so the script waits
        // for it. A mode other than SYNC or LOOP keeps the default: played once, in the
        // background.
        if (mode == "SYNC") flags = SND_FILENAME | SND_NODEFAULT;
        if (mode == "LOOP") flags = SND_FILENAME | SND_LOOP | SND_NODEFAULT | SND_ASYNC;
    }
    if (file.IsEmpty()) {
        PlaySoundA(nullptr, nullptr, 0);
    } else if (FileExists(file)) {
        // The name is tried as given first, and only then below the schematic's folder. With no
        // such folder nothing plays, yet the result is still true.
        PlaySoundA(file.GetString(), nullptr, flags);
    } else if (const CString folder = GetFolderPart(SchematicPath(self)); !folder.IsEmpty()) {
        PlaySoundA((folder + "/" + file).GetString(), nullptr, flags);
    }
    return Qtrue;
}

// The goal texts of a file as a Hash; empty when the file cannot be read.
VALUE GoalHash(const CString& path) {
    const VALUE goals = rb_hash_new();
    std::vector<CString> texts;
    try {
        texts = ReadSchematicGoalData(path);
    } catch (...) {
        // A damaged file has no goals; nothing of C++ may unwind through the interpreter.
        texts.clear();
    }
    for (const CString& text : texts) {
        CString key;
        std::int32_t value = 0;
        if (ParseGoalText(text, key, value)) rb_hash_aset(goals, RubyStringFromText(key), INT2NUM(value));
    }
    return goals;
}

// The module files directly in a folder, each under its name without the extension.
void AddModuleFiles(VALUE hash, const CString& folder) {
    for (CString name : ListFilesInFolder(folder)) {
        // The full path is built before the next line takes the extension off name, which then
        // serves as the key.
        const CString path = folder + "\\" + name;
        if (SplitOffExtension(name).CompareNoCase(".qmm") != 0) continue;
        rb_hash_aset(hash, RubyStringFromText(name), GoalHash(path));
    }
}

VALUE ExtractGoalData(VALUE self, VALUE folderArgument) {
    if (!RubyArgIsClass(folderArgument, "String")) return rb_hash_new();
    CInstRubyEdit::FromRubyObject(self);
    const CString folder = RubyStringBytes(folderArgument);
    std::vector<CString> paths;
    std::vector<std::int32_t> depths;
    std::int32_t depth = 0;
    CollectSubfolders(folder, paths, depths, depth);
    // The given folder leads the list at depth 0, so the result has a single key, that folder's
    // last part, with everything else nested below it.
    paths.insert(paths.begin(), folder);
    depths.insert(depths.begin(), 0);

    VALUE result = rb_hash_new();
    // The Hashes of the folders on the way down to the current one, by depth; a folder's Hash
    // stands in its parent's under the folder's last part.
    std::vector<VALUE> open{result};
    for (std::size_t k = 0; k < paths.size(); ++k) {
        if (depths[k] > kMaxGoalFolderDepth) continue;
        // Cuts the list back to the ancestors of this folder, so that its last entry is the
        // parent's Hash. For depths 0, 1, 2, 1 the list holds four Hashes before the last folder;
        // resizing to 2 leaves the result and the top folder's Hash.
        open.resize(static_cast<std::size_t>(depths[k]) + 1);
        const VALUE hash = rb_hash_new();
        rb_hash_aset(open.back(), RubyStringFromText(GetFileNamePart(paths[k])), hash);
        open.push_back(hash);
        // Relies on a folder's subfolders following it directly in the list. Only a folder without
        // subfolders has its module files read; files lying beside subfolders are left out.
        const bool hasSubfolders = k + 1 < paths.size() && depths[k + 1] > depths[k];
        if (!hasSubfolders) AddModuleFiles(hash, paths[k]);
    }
    // The collector does not scan the vector's heap storage. The nested Hashes stay alive only
    // through result, which must therefore remain on the stack up to here.
    RB_GC_GUARD(result);
    return result;
}

VALUE SchematicLocation(VALUE self) {
    const CString path = SchematicPath(self);
    const VALUE location = rb_hash_new();
    rb_hash_aset(location, ID2SYM(rb_intern("folder")), RubyStringFromText(GetFolderPart(path)));
    rb_hash_aset(location, ID2SYM(rb_intern("filename")), RubyStringFromText(GetFileNamePart(path)));
    return location;
}

// Decodes into a local clip and moves it out at the end, so a file that cannot be opened, or has
// no channels or samples, leaves the caller's clip as it was.
bool DecodeWaveFile(const CString& path, SoundClip& clip) {
    AudioFile::CWaveFileReader reader;
    if (!reader.Open(path) || reader.GetNumChannels() < 1) return false;
    SoundClip decoded;
    decoded.channels = reader.GetNumChannels();
    decoded.sampleRate = reader.GetSampleRate();
    float block[4096];
    while (const unsigned read = reader.Read(block, sizeof block / sizeof block[0]))
        decoded.samples.insert(decoded.samples.end(), block, block + read);
    if (decoded.samples.empty()) return false;
    clip = std::move(decoded);
    return true;
}

}  // namespace

CString RubyFolderText(const CString& folder) {
    CString text = folder;
    text.Replace('\\', '/');
    return text;
}

// Each group adds at most one value, and the groups are combined: "YesNo Warning DefButton2" gives
// 4 | 0x30 | 0x100 = 0x134. A text with none of the words gives 0.
std::uint32_t MessageBoxStyleOfText(const CString& styleText) {
    CString style = styleText;
    style.MakeLower();
    struct Word {
        const char* word;
        std::uint32_t bits;
    };
    auto firstMatch = [&](std::initializer_list<Word> words) -> std::uint32_t {
        // The order of the list decides, not the order in the text: "error question" gives the
        // question icon, 0x20.
        for (const Word& w : words)
            if (style.Find(w.word) >= 0) return w.bits;
        return 0;
    };
    // "yesnocancel" must stand before "yesno", which it contains; the other way round it would be
    // taken for 4.
    std::uint32_t bits = firstMatch({{"okcancel", 1}, {"retrycancel", 5}, {"yesnocancel", 3}, {"yesno", 4},
                                     {"abortretryignore", 2}});
    bits |= firstMatch({{"exclaimation", 0x30}, {"warning", 0x30}, {"information", 0x40}, {"question", 0x20},
                        {"stop", 0x10}, {"error", 0x10}, {"hand", 0x10}});
    // The first button is the default when no bits are set, so naming it overrides any other
    // default button in the text.
    if (style.Find("defbutton1") < 0)
        bits |= firstMatch({{"defbutton2", 0x100}, {"defbutton3", 0x200}, {"defbutton4", 0x300}});
    return bits;
}

bool ParseGoalText(const CString& text, CString& key, std::int32_t& value) {
    const int comma = text.Find(',');
    if (text.IsEmpty() || comma < 0) return false;
    key = text.Left(comma);
    value = -1;
    // "Gain,1,30" has its comma at 4, so the number is read from index 7 and gives 30. "Gain,1" is
    // 6 long, too short for a number, and gives 0. Anything but '1' after the comma leaves -1.
    if (comma + 1 < text.GetLength() && text[comma + 1] == '1')
        value = comma + 3 <= text.GetLength() ? LeadingDecimalInteger(text.GetString() + comma + 3) : 0;
    return true;
}

namespace {

// A component's code ends its own run, never the process that hosts it: exit! and abort raise the
// SystemExit that exit raises, which the protected call turns into the component's error text.
[[noreturn]] void RaiseSystemExit(VALUE status, VALUE message) {
    VALUE arguments[] = {status, message};
    rb_exc_raise(rb_class_new_instance(2, arguments, rb_eSystemExit));
}

VALUE ExitNow(int argc, VALUE* argv, VALUE) {
    VALUE status = Qfalse;
    rb_scan_args(argc, argv, "01", &status);
    // rb_scan_args sets an absent optional argument to nil, overwriting the initial false, so the
    // count has to be tested again here.
    RaiseSystemExit(argc == 0 ? Qfalse : status, rb_str_new_cstr("exit"));
}

VALUE Abort(int argc, VALUE* argv, VALUE) {
    VALUE message = Qnil;
    rb_scan_args(argc, argv, "01", &message);
    RaiseSystemExit(Qfalse, NIL_P(message) ? rb_str_new_cstr("exit") : rb_String(message));
}

}  // namespace

void DefineLoadPath(RubyInterpreterHost&) {
    const CString install = RubyFolderText(GetApplicationFolder());
    const CString library = RubyFolderText(LibraryFolder());
    rb_gv_set("$INSTALL_PATH", RubyStringFromText(install));
    rb_gv_set("$EXE_PATH", RubyStringFromText(library));
    // Appended, and only below a folder there is: an empty base would have require search the
    // root of the file system.
    const VALUE loadPath = rb_gv_get("$LOAD_PATH");
    // Ruby searches the load path in order, so a file in the application's folders is found before
    // one of the same name in the library's.
    const std::pair<const CString*, const char*> entries[] = {
        {&install, "/RubyInc"}, {&install, "/RubyBin64"}, {&library, "/RubyBin64"}};
    for (const auto& [base, folder] : entries)
        if (!base->IsEmpty()) rb_ary_push(loadPath, RubyStringFromText(*base + folder));
}

void DefineGlobalFunctions(RubyInterpreterHost&) {
    SetSoundFileDecoder(&DecodeWaveFile);
    // A module function is both a private method of every object and a method of the module
    // itself, so alert(x) and Kernel.alert(x) both work. The last number is the argument count; -1
    // passes argc and argv, leaving the count to the function.
    rb_define_module_function(rb_mKernel, "alert", RUBY_METHOD_FUNC(Alert), 1);
    rb_define_module_function(rb_mKernel, "showCursor", RUBY_METHOD_FUNC(ShowCursor), 1);
    rb_define_module_function(rb_mKernel, "messageBox", RUBY_METHOD_FUNC(MessageBoxRequest), -1);
    rb_define_module_function(rb_mKernel, "playSound", RUBY_METHOD_FUNC(PlaySound), -1);
    rb_define_module_function(rb_mKernel, "extractGoalData", RUBY_METHOD_FUNC(ExtractGoalData), 1);
    rb_define_module_function(rb_mKernel, "schematicLocation", RUBY_METHOD_FUNC(SchematicLocation), 0);
    // Ruby offers both methods on Process as well as Kernel; replacing them in one module only
    // would leave the other still able to end the host.
    for (const VALUE module : {rb_mKernel, rb_mProcess}) {
        rb_define_module_function(module, "exit!", RUBY_METHOD_FUNC(ExitNow), -1);
        rb_define_module_function(module, "abort", RUBY_METHOD_FUNC(Abort), -1);
    }
    // EvalRubyText hands an error back as a state instead of raising it; rb_jump_tag carries it on
    // to the protected call around the start-up.
    if (const int state = EvalRubyText(CString(kStartupScript)); state != 0) rb_jump_tag(state);
}

// The races the ThreadSanitizer program does not report: those inside the font libraries that are
// not ours. Pango matches fonts on a thread of its own (glib's "[pango] FcFontSetMatch") and hands
// the font sets over with glib's futex-based locks, which the sanitizer cannot see in an
// uninstrumented library; every such report is a read in pango or glib of a block fontconfig wrote
// on that thread. A race with one of our own frames in a stack is still reported unless a frame of
// these libraries is in it too.

// The sanitizer's run-time library looks the function up in the program, so it must be visible
// outside the program although the build hides symbols by default.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions();

extern "C" const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so\n"
           "race:libpangoft2-1.0.so\n";
}

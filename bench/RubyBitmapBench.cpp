// Ruby's Bitmap in Marshal's text form: _dump (the PNG file as hexadecimal text) and _load of a
// 256 x 256 image, against the GDI+ layer's PNG save and load of the same image. Each iteration,
// baselines included, is one hand-over to the interpreter thread.
#include <benchmark/benchmark.h>
#include <ruby.h>

#include <memory>
#include <vector>

#include "core/GdiplusHelpers.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/MemoryStream.h"
#include "ruby/RubyInterpreterHost.h"
#include "support/OnRubyThread.h"

namespace {

using qm::test::OnRubyThread;

// Measures converting a picture to and from Ruby's dump text beside plain PNG encoding and
// decoding. One rig, built on first use and shared by all the benchmarks, holds the picture in
// each form they need: GDI+ image, PNG bytes, hexadecimal text and Ruby object. The order of
// construction matters: the PNG bytes come first, then the interpreter starts, and only then are
// the Ruby values made, on its thread.
struct BitmapRig {
    BitmapRig() {
        image = std::make_unique<Gdiplus::Bitmap>(256, 256, Gdiplus::PixelFormat32bppARGB);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                image->SetPixel(x, y, Gdiplus::Color(Gdiplus::Color::MakeARGB(255, BYTE(x), BYTE(y), BYTE(x ^ y))));
        GetEncoderClsid(u"image/png", &png);
        MemoryStream stream;
        image->Save(&stream, &png);
        file = stream.Data();
        GetRubyInterpreterHost().Start();
        OnRubyThread([this] {
            static const char digits[] = "0123456789abcdef";
            std::string hex;
            for (BYTE byte : file) {
                // High half first: byte 0x89 becomes "89", so the text is twice as long as the
                // file.
                hex += digits[byte >> 4];
                hex += digits[byte & 0xF];
            }
            bitmapClass = rb_path2class("Bitmap");
            text = rb_str_new(hex.data(), long(hex.size()));
            // The rig lives on the C++ heap, which Ruby's collector does not scan. Registering the
            // member's address keeps the string alive, and requires the rig to stay at that
            // address.
            rb_gc_register_address(&text);
            object = rb_funcall(bitmapClass, rb_intern("_load"), 1, text);
            rb_gc_register_address(&object);
        });
    }
    std::unique_ptr<Gdiplus::Bitmap> image;
    CLSID png{};
    std::vector<BYTE> file;
    VALUE bitmapClass = Qnil;
    VALUE text = Qnil;
    VALUE object = Qnil;
};

BitmapRig& Rig() {
    // Never deleted, so the registered addresses stay valid until the process ends. The first
    // benchmark to call this pays for construction before its timed loop.
    static BitmapRig* const rig = new BitmapRig();
    return *rig;
}

void BM_RubyBitmapDump(benchmark::State& state) {
    BitmapRig& rig = Rig();
    for (auto _ : state) OnRubyThread([&] { benchmark::DoNotOptimize(rb_funcall(rig.object, rb_intern("_dump"), 1, INT2FIX(0))); });
}
// The work happens on the interpreter thread, so the benchmark thread's own CPU time would leave
// it out.
BENCHMARK(BM_RubyBitmapDump)->UseRealTime();

void BM_PngSaveOfTheImage(benchmark::State& state) {
    BitmapRig& rig = Rig();
    for (auto _ : state)
        OnRubyThread([&] {
            // A new stream per pass keeps one encoding from following another in the same buffer.
            MemoryStream stream;
            rig.image->Save(&stream, &rig.png);
            benchmark::DoNotOptimize(stream.Data().data());
        });
}
BENCHMARK(BM_PngSaveOfTheImage)->UseRealTime();

void BM_RubyBitmapLoad(benchmark::State& state) {
    BitmapRig& rig = Rig();
    for (auto _ : state)
        OnRubyThread([&] { benchmark::DoNotOptimize(rb_funcall(rig.bitmapClass, rb_intern("_load"), 1, rig.text)); });
}
BENCHMARK(BM_RubyBitmapLoad)->UseRealTime();

void BM_PngLoadOfTheImage(benchmark::State& state) {
    BitmapRig& rig = Rig();
    for (auto _ : state)
        OnRubyThread([&] {
            MemoryStream stream(rig.file.data(), rig.file.size());
            // FromStream returns an image the caller owns; freeing it falls inside the measured
            // time.
            std::unique_ptr<Gdiplus::Bitmap> loaded(Gdiplus::Bitmap::FromStream(&stream));
            benchmark::DoNotOptimize(loaded.get());
        });
}
BENCHMARK(BM_PngLoadOfTheImage)->UseRealTime();

}  // namespace

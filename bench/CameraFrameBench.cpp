// Drawing one camera frame, a bitmap over the frame's own memory in each of the camera's four
// formats (8-bit grey with its palette, 16-bit grey, 24- and 32-bit colour), into a window-sized
// 1280 × 800 surface, scaled to fit: each grab makes a new bitmap, so each draw converts the
// whole frame to ARGB first. Frames of 640 × 480 and 2048 × 2048.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/gdiplus/Gdiplus.h"

namespace {

constexpr int kFormats = 4;
const Gdiplus::PixelFormat kPixelFormats[kFormats] = {Gdiplus::PixelFormat8bppIndexed, Gdiplus::PixelFormat16bppGrayScale,
                                                      Gdiplus::PixelFormat24bppRGB, Gdiplus::PixelFormat32bppRGB};

void DrawFrame(benchmark::State& state) {
    const int format = static_cast<int>(state.range(0));
    const int side = static_cast<int>(state.range(1));
    const int width = side == 640 ? 640 : side, height = side == 640 ? 480 : side;
    const int stride = (format + 1) * width;  // rows as the camera packs them
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<std::uint8_t> paletteBytes(sizeof(Gdiplus::ColorPalette) + 255 * sizeof(Gdiplus::ARGB));
    auto* palette = reinterpret_cast<Gdiplus::ColorPalette*>(paletteBytes.data());
    palette->Flags = Gdiplus::PaletteFlagsGrayScale;
    palette->Count = 256;
    for (Gdiplus::ARGB i = 0; i < 256; ++i) palette->Entries[i] = 0xFF000000u + i * 0x010101u;
    Gdiplus::Bitmap window(1280, 800, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&window);
    for (auto _ : state) {
        Gdiplus::Bitmap frame(width, height, stride, kPixelFormats[format], pixels.data());
        if (format == 0) frame.SetPalette(palette);
        graphics.DrawImage(&frame, 0.0f, 0.0f, 1280.0f, 800.0f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(width) * height);
    state.SetLabel(format == 0 ? "8-bit grey" : format == 1 ? "16-bit grey" : format == 2 ? "24-bit" : "32-bit");
}

}  // namespace

BENCHMARK(DrawFrame)->ArgsProduct({{0, 1, 2, 3}, {640, 2048}})->Unit(benchmark::kMillisecond);

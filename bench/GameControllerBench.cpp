// One 10 ms tick of the game-controller components with 1 and 8 of SDL's virtual pads attached:
// every pad read once, the first four as XInput slots (CXInputController::Poll), the others as raw
// joysticks opened by their instance GUIDs (CDirectInputDevices::Poll); each poll lets SDL read
// the devices first, as the layer does. The baseline is the least SDL work for the same values:
// one SDL update per tick, then the same buttons and axes read straight from SDL.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "devices/controllers/CDirectInputDevices.h"
#include "devices/controllers/CXInputController.h"
#include "platform/StringUtils.h"
#include "platform/drivers/Sdl2Functions.h"
#include "support/VirtualControllers.h"

namespace {

void BM_GameControllerTick(benchmark::State& state) {
    qm::test::VirtualControllers pads;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) pads.AttachGamepad();
    if (!pads.Ready() || !pads.Error().empty() || pads.AlreadyAttached() > 0) {
        state.SkipWithError(("virtual pads: " + pads.Error()).c_str());
        return;
    }
    std::vector<std::string> names, guids;
    ListDirectInputJoysticks(names, guids);
    std::vector<std::unique_ptr<CXInputController>> slots;
    std::vector<std::unique_ptr<CDirectInputDevices>> sticks;
    for (int i = 0; i < count; ++i) {
        if (i < CXInputController::kMaxControllers) {
            slots.push_back(std::make_unique<CXInputController>());
            if (!slots.back()->Connect(i)) state.SkipWithError("a slot did not connect");
        } else {
            GUID guid{};
            StringToClsid(CString(guids[static_cast<std::size_t>(i)].c_str()), guid);
            sticks.push_back(std::make_unique<CDirectInputDevices>());
            if (!sticks.back()->Open(&guid)) state.SkipWithError("a joystick did not open");
        }
    }
    for (auto _ : state) {
        for (const auto& slot : slots) benchmark::DoNotOptimize(slot->Poll());
        for (const auto& stick : sticks) benchmark::DoNotOptimize(stick->Poll());
    }
}
BENCHMARK(BM_GameControllerTick)->Arg(1)->Arg(8);

void BM_GameControllerTickBaseline(benchmark::State& state) {
    qm::test::VirtualControllers pads;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) pads.AttachGamepad();
    const Sdl2Functions* sdl = GetSdl2Functions();
    if (!pads.Ready() || !pads.Error().empty() || !sdl || pads.AlreadyAttached() > 0) {
        state.SkipWithError(("virtual pads: " + pads.Error()).c_str());
        return;
    }
    std::vector<SDL_GameController*> slots;
    std::vector<SDL_Joystick*> sticks;
    for (int i = 0; i < count; ++i) {
        if (i < CXInputController::kMaxControllers)
            slots.push_back(sdl->SDL_GameControllerOpen(i));
        else
            sticks.push_back(sdl->SDL_JoystickOpen(i));
    }
    for (auto _ : state) {
        sdl->SDL_JoystickUpdate();
        int sum = 0;
        for (SDL_GameController* slot : slots) {
            for (int b = 0; b < 15; ++b) sum += sdl->SDL_GameControllerGetButton(slot, static_cast<SDL_GameControllerButton>(b));
            for (int a = 0; a < 6; ++a) sum += sdl->SDL_GameControllerGetAxis(slot, static_cast<SDL_GameControllerAxis>(a));
        }
        for (SDL_Joystick* stick : sticks) {
            for (int a = 0; a < 6; ++a) sum += sdl->SDL_JoystickGetAxis(stick, a);
            for (int b = 0; b < 15; ++b) sum += sdl->SDL_JoystickGetButton(stick, b);
        }
        benchmark::DoNotOptimize(sum);
    }
    for (SDL_GameController* slot : slots) sdl->SDL_GameControllerClose(slot);
    for (SDL_Joystick* stick : sticks) sdl->SDL_JoystickClose(stick);
}
BENCHMARK(BM_GameControllerTickBaseline)->Arg(1)->Arg(8);

}  // namespace

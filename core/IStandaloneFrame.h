#pragma once
// The main frame of a stand-alone program, as the engine may hold it (SynthWindowLink). Nothing in
// this system provides one: the exported program has no frame of this kind, so the engine's
// pointer stays null and the paths that use it do nothing.
class CInst;

class IStandaloneFrame {
public:
    virtual ~IStandaloneFrame() = default;
    virtual void SetZoom(float factor) = 0;
    // A front panel of the root module changed its size.
    virtual void OnModuleGuiResized(CInst* gui) = 0;
    virtual void ToggleFullScreen() = 0;
    virtual void Quit() = 0;
};

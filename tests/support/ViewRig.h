#pragma once
// Front-panel components on a View chain in an engine's root module: a root that sends draw calls,
// mouse messages and pointer queries down its View output, value sources that stand in for the
// colour, pen, font and area components (each pull of a pen or font makes a new one and frees the
// last, as a real source may), and a recorder at the end of a chain.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/MousePositionInfo.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/ScriptedComponent.h"

namespace qm::test {

constexpr ConnectorTypeId kViewType = 7;

// Answers the value pulls a test sets; counts every pull and the ids it was asked with.
class ViewValueSource : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;

    std::optional<Gdiplus::RectF> area;
    std::optional<Gdiplus::ARGB> colour;
    // A pen of this colour and width in grid units, made afresh at the asked scale on every pull.
    std::optional<std::pair<Gdiplus::ARGB, float>> pen;
    // A font of the family and size in pixels per grid unit, made afresh on every pull.
    std::optional<std::pair<const WCHAR*, float>> font;
    Gdiplus::StringFormat* format = nullptr;
    Gdiplus::Bitmap* bitmap = nullptr;
    std::optional<std::array<float, 25>> matrix;
    std::vector<TriggerId> ids;

    const Gdiplus::RectF* R2L_GetArea(TriggerId id, WORD) override {
        Note(id);
        return area ? &*area : nullptr;
    }
    const Gdiplus::ARGB* R2L_GetColor(TriggerId id, WORD) override {
        Note(id);
        return colour ? &*colour : nullptr;
    }
    Gdiplus::Pen* R2L_GetPen(TriggerId id, float zoom, WORD) override {
        Note(id);
        m_pen.reset();
        if (pen) m_pen = std::make_unique<Gdiplus::Pen>(Gdiplus::Color(pen->first), pen->second * zoom);
        return m_pen.get();
    }
    Gdiplus::Font* R2L_GetFont(TriggerId id, float zoom, WORD) override {
        Note(id);
        m_font.reset();
        if (font)
            m_font = std::make_unique<Gdiplus::Font>(font->first, font->second * zoom, Gdiplus::FontStyleRegular,
                                                     Gdiplus::UnitPixel);
        return m_font.get();
    }
    Gdiplus::StringFormat* R2L_GetStringFormat(TriggerId id, WORD) override {
        Note(id);
        return format;
    }
    Gdiplus::Bitmap* R2L_GetBitmap(TriggerId id, WORD) override {
        Note(id);
        return bitmap;
    }
    float* R2L_GetColorMatrix(TriggerId id, WORD) override {
        Note(id);
        return matrix ? matrix->data() : nullptr;
    }

private:
    void Note(TriggerId id) {
        ++pulls;
        ids.push_back(id);
    }
    std::unique_ptr<Gdiplus::Pen> m_pen;
    std::unique_ptr<Gdiplus::Font> m_font;
};

// The end of a chain: records what reaches its View input and answers pointer queries.
class ViewRecorder : public ScriptedComponent {
public:
    ViewRecorder(CSynth* synth, CInstCustom* parent) : ScriptedComponent(synth, parent) { AddInput(kViewType); }

    struct Draw {
        TriggerId id;
        float zoom, dx, dy;
        const Gdiplus::RectF* clip;
    };
    std::vector<Draw> draws;
    void L2R_Draw(TriggerId id, Gdiplus::Graphics*, float zoom, float dx, float dy, WORD,
                  const Gdiplus::RectF* clip) override {
        draws.push_back({id, zoom, dx, dy, clip});
    }
    MousePositionInfo answer;
    bool answers = false;
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId, Gdiplus::PointF*, WORD) override {
        return answers ? &answer : nullptr;
    }
};

// The root of a chain: sends down its View output 0 and records what comes back up.
class ViewRoot : public ScriptedComponent {
public:
    ViewRoot(CSynth* synth, CInstCustom* parent) : ScriptedComponent(synth, parent) { AddOutput(kViewType); }

    int redraws = 0;
    std::vector<Gdiplus::RectF> redrawAreas;
    Gdiplus::RectF viewArea;
    void R2L_Redraw(TriggerId, WORD) override { ++redraws; }
    void R2L_RedrawArea(TriggerId, Gdiplus::RectF* area, WORD) override { redrawAreas.push_back(*area); }
    Gdiplus::RectF* R2L_GetViewArea(TriggerId, WORD) override { return &viewArea; }
    // The window area answered to every asker, and the areas asked for.
    CSchematicControlArea* wndArea = nullptr;
    std::vector<Gdiplus::RectF> askedAreas;
    CSchematicControlArea* R2L_GetWndArea(TriggerId, Gdiplus::RectF* area, float, WORD) override {
        if (area) askedAreas.push_back(*area);
        return wndArea;
    }
};

class ViewRig {
public:
    ViewRig() { root = Add<ViewRoot>(); }

    template <typename Component>
    Component* Add() {
        CInstCustom* module = synth.GetRootModule();
        return static_cast<Component*>(
            module->GetContents().AddComponent(std::make_unique<Component>(&synth, module)));
    }
    // A component of the type, by the engine's factory, with nothing linked.
    CInst* Make(std::int16_t typeId) {
        CInstCustom* module = synth.GetRootModule();
        return module->GetContents().AddComponent(CreateComponent(typeId, &synth, module, 0, 0));
    }
    // A component of the type on the root's View output (after those linked before), with a value
    // source on each input given.
    CInst* Primitive(std::int16_t typeId) {
        CInst* component = Make(typeId);
        Link(root->Out(0), *component, 0);
        return component;
    }
    ViewValueSource* Source(CInst& component, int input) {
        auto* source = Add<ViewValueSource>();
        source->AddOutput(InputOf(component, input).GetType());
        Link(source->Out(0), component, input);
        return source;
    }
    ViewRecorder* Recorder(CInst& component) {
        auto* recorder = Add<ViewRecorder>();
        ConnectComponents(*synth.GetRootModule(), OutputOf(component, 0), recorder->In(0));
        return recorder;
    }
    static CConnectorIn& InputOf(CInst& component, int i) {
        return *static_cast<CConnectorIn*>(component.GetInputForLink(static_cast<std::int16_t>(i)));
    }
    static CConnectorOut& OutputOf(CInst& component, int i) {
        return *static_cast<CConnectorOut*>(component.GetOutputForLink(static_cast<std::int16_t>(i)));
    }
    CLink* Link(CConnectorOut& from, CInst& to, int input) {
        return ConnectComponents(*synth.GetRootModule(), from, InputOf(to, input));
    }

    void Draw(Gdiplus::Graphics& graphics, float step, float dx = 0, float dy = 0) {
        root->Out(0).L2R_Draw(root->NextTriggerId(), &graphics, step, dx, dy, nullptr);
    }

    CSynth synth;
    ViewRoot* root = nullptr;
};

// A transparent picture to draw on and read back.
struct Canvas {
    Canvas(int width, int height) : bitmap(width, height, Gdiplus::PixelFormat32bppARGB), graphics(&bitmap) {}
    Gdiplus::ARGB At(int x, int y) {
        Gdiplus::Color pixel;
        bitmap.GetPixel(x, y, &pixel);
        return pixel.GetValue();
    }
    std::uint8_t AlphaAt(int x, int y) { return static_cast<std::uint8_t>(At(x, y) >> 24); }
    Gdiplus::Bitmap bitmap;
    Gdiplus::Graphics graphics;
};

}  // namespace qm::test

/*
 * Lets a test run one component with scripted neighbours on both sides. The test fills the
 * source's maps by input index, then triggers an input. The component pulls its values back out of
 * those maps, and what it pushes on its outputs collects in the sink's trigger list. Output values
 * can also be pulled directly from the component.
 */
#pragma once
// A component made by its type id in an engine's root module, each chosen input fed by one
// scripted source that answers per input index (texts, numbers, colours, bitmaps, bitmap arrays)
// and every output linked to input i of one recording sink.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/ScriptedComponent.h"

namespace qm::test {

// Answers the component's pulls from maps the test may change between triggers. It holds bitmaps
// and bitmap arrays as plain pointers and never deletes them, so the test must keep them alive
// while they can be pulled.
class BitmapValueSource : public ScriptedComponent {
public:
    using ScriptedComponent::ScriptedComponent;

    std::map<WORD, Gdiplus::Bitmap*> bitmaps;
    std::map<WORD, std::vector<Gdiplus::Bitmap*>*> bitmapArrays;
    std::map<WORD, Gdiplus::ARGB> colours;
    std::map<WORD, float> floats;
    std::map<WORD, std::int32_t> ints;
    std::map<WORD, CString> strings;
    std::vector<TriggerId> bitmapPullIds;

    Gdiplus::Bitmap* R2L_GetBitmap(TriggerId id, WORD index) override {
        // Recorded before the lookup, so a pull that is answered with null leaves its id here too.
        bitmapPullIds.push_back(id);
        auto it = bitmaps.find(index);
        return it == bitmaps.end() ? nullptr : it->second;
    }
    std::vector<Gdiplus::Bitmap*>* R2L_GetBitmapArray(TriggerId, WORD index) override {
        auto it = bitmapArrays.find(index);
        return it == bitmapArrays.end() ? nullptr : it->second;
    }
    const Gdiplus::ARGB* R2L_GetColor(TriggerId, WORD index) override {
        auto it = colours.find(index);
        // Points into the map node: a later change to that entry shows through the pointer, and
        // erasing the entry leaves it dangling.
        return it == colours.end() ? nullptr : &it->second;
    }
    // Indexing inserts a default for an index the test never set, so such an input reads as 0, or
    // as an empty string below.
    float R2L_GetFloat(TriggerId, WORD index) override { return floats[index]; }
    std::int32_t R2L_GetInt(TriggerId, WORD index) override { return ints[index]; }
    CString R2L_GetString(TriggerId, WORD index) override { return strings[index]; }
};

class BitmapRig {
public:
    // Every input linked to the source unless the list names the ones to link.
    explicit BitmapRig(std::int16_t typeId, std::initializer_list<int> linkedInputs = {}) {
        CInstCustom* root = synth.GetRootModule();
        component = root->GetContents().AddComponent(CreateComponent(typeId, &synth, root, 0, 0));
        source = static_cast<BitmapValueSource*>(
            root->GetContents().AddComponent(std::make_unique<BitmapValueSource>(&synth, root)));
        sink = static_cast<ScriptedComponent*>(
            root->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root)));
        std::vector<int> linked(linkedInputs);
        for (std::size_t i = 0; i < component->GetInputCount(); ++i) {
            auto* input = static_cast<CConnectorIn*>(component->GetInputForLink(static_cast<std::int16_t>(i)));
            // Added even for an input that stays unlinked, so that source output i always matches
            // input i. With {0, 2} on three inputs, outputs 0, 1 and 2 exist and 1 has no link.
            source->AddOutput(input->GetType());
            // An empty list means every input, so it cannot ask for none.
            bool link = linked.empty();
            for (int l : linked) link = link || l == int(i);
            if (link) ConnectComponents(*root, source->Out(int(i)), *input);
        }
        for (std::size_t i = 0; i < component->GetOutputCount(); ++i) {
            auto* output = static_cast<CConnectorOut*>(component->GetOutputForLink(static_cast<std::int16_t>(i)));
            sink->AddInput(output->GetType());
            ConnectComponents(*root, *output, sink->In(int(i)));
        }
    }

    void Trigger(WORD input) { component->L2R_TriggerId(component->NextTriggerId(), input); }
    // Counts over the sink's whole list, so a test of one step compares the count before and after
    // it.
    int SendsOn(WORD output) const {
        int count = 0;
        for (const auto& push : sink->triggers) count += push.index == output;
        return count;
    }
    CConnectorOut& Output(int i) { return *static_cast<CConnectorOut*>(component->GetOutputForLink(std::int16_t(i))); }
    Gdiplus::Bitmap* BitmapOut(WORD output = 0) { return component->R2L_GetBitmap(component->NextTriggerId(), output); }

    // Owns the root module that holds the three components below; their pointers are valid only as
    // long as it lives.
    CSynth synth;
    CInst* component = nullptr;
    BitmapValueSource* source = nullptr;
    ScriptedComponent* sink = nullptr;
};

// A bitmap whose pixels are given row by row as straight ARGB.
inline std::unique_ptr<Gdiplus::Bitmap> PictureOf(int width, int height, const std::vector<Gdiplus::ARGB>& pixels) {
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    // Index i becomes column i % width and row i / width: at width 3, pixel 4 lands at (1, 1). The
    // vector needs at least width * height entries.
    for (int i = 0; i < width * height; ++i)
        bitmap->SetPixel(i % width, i / width, Gdiplus::Color(pixels[std::size_t(i)]));
    return bitmap;
}

inline std::unique_ptr<Gdiplus::Bitmap> FilledPicture(int width, int height, Gdiplus::ARGB colour) {
    return PictureOf(width, height, std::vector<Gdiplus::ARGB>(std::size_t(width * height), colour));
}

}  // namespace qm::test

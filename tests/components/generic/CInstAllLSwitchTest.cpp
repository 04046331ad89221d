/*
 * Exercises a switch that passes on the value of the input triggered last. A trigger copies that
 * input's value, notes the input and sends on; pulls at the output then answer from the copy, and
 * pens and fonts are built from it at the scale the caller asks for. A stored record keeps the
 * input's number but not the value, so a loaded switch has to fetch the value at its first pull.
 * Sources are therefore given their values before the trigger or first pull that should see them.
 */
#include "components/generic/CInstAllLSwitch.h"

#include <gtest/gtest.h>

#include "catalogue/ComponentCreation.h"
#include "core/CSynthRuntime.h"
#include "platform/gdiplus/Gdiplus.h"
#include "support/ArchiveBytes.h"
#include "support/GenericComponents.h"

using namespace connector_types;
using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;

namespace {

// A test may put another switch into lswitch. NextId and LinkFloats work on the one it points to
// at the call, and LinkFloats replaces the sources and the sink with new ones.
class LSwitch : public GenericComponentTest {
protected:
    TriggerId NextId() { return lswitch->NextTriggerId(); }
    void LinkFloats() {
        first = Source(*lswitch, 0, kFloat);
        second = Source(*lswitch, 1, kFloat);
        first->floatValue = 1.0f;
        second->floatValue = 2.0f;
        sink = Sink(*lswitch, 0, kFloat);
        // Whatever the linking sent is discarded, so that tests count from zero.
        sink->triggers.clear();
    }

    // Links without notifying the component, so the link itself gives it no occasion to retype or
    // to copy a value.
    ScriptedComponent* Unnotified(CInst& component, int input, ConnectorTypeId type) {
        auto* source = static_cast<ScriptedComponent*>(
            root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, root())));
        source->AddOutput(type);
        ConnectComponents(*root(), source->Out(0), InputOf(component, input));
        return source;
    }

    CInstAllLSwitch* lswitch = Make<CInstAllLSwitch>(1054);
    ScriptedComponent* first = nullptr;
    ScriptedComponent* second = nullptr;
    ScriptedComponent* sink = nullptr;
};

TEST_F(LSwitch, OneIdTwiceAtOneInputIsTakenOnceAtTheOtherInputItSwitches) {
    LinkFloats();
    // Repeats are judged by input: the second 50 at input 0 is dropped, but the same id is taken
    // at input 1, because there it changes which input was last.
    lswitch->L2R_TriggerId(50, 0);
    lswitch->L2R_TriggerId(50, 0);
    EXPECT_EQ(sink->triggers.size(), 1u);
    EXPECT_EQ(lswitch->R2L_GetFloat(NextId(), 0), 1.0f);
    // A fresh id goes on, not the one that arrived.
    EXPECT_NE(sink->triggers[0].id, 50u);
    lswitch->L2R_TriggerId(50, 1);
    EXPECT_EQ(sink->triggers.size(), 2u);
    EXPECT_EQ(lswitch->GetLastInput(), 1);
    // The held copy stays until the next trigger, whatever the input does meanwhile.
    second->floatValue = 9.0f;
    EXPECT_EQ(lswitch->R2L_GetFloat(NextId(), 0), 2.0f);
    EXPECT_EQ(lswitch->R2L_GetInt(NextId(), 0), 0) << "a getter of another type";
    EXPECT_EQ(lswitch->R2L_GetFloat(NextId(), 1), 0.0f) << "an output out of range";
}

// A trigger that comes back to the switch while it sends: dropped in the low trigger limit mode,
// processed in mode 1 (where the id also stays the one that arrived).
TEST_F(LSwitch, ReentryDuringASendIsDroppedOnlyInTheLowTriggerLimitMode) {
    struct Case {
        int mode;
        std::size_t sends;
    };
    const int savedMode = synth.GetRuntime().GetTriggerLimitMode();
    for (const Case c : {Case{0, 1}, Case{1, 2}}) {
        SCOPED_TRACE(c.mode);
        synth.GetRuntime().SetTriggerLimitMode(c.mode);
        lswitch = Make<CInstAllLSwitch>(1054);
        LinkFloats();
        int loops = 0;
        // Feeds the id just received back into input 1, once. The counter keeps the feedback from
        // running on in the mode that accepts it.
        sink->onTrigger = [&](TriggerId id, WORD) {
            if (loops++ == 0) lswitch->L2R_TriggerId(id, 1);
        };
        const TriggerId id = NextId();
        lswitch->L2R_TriggerId(id, 0);
        ASSERT_EQ(sink->triggers.size(), c.sends);
        // One send means the returning trigger was ignored entirely, so input 0 is still the last
        // one. Two sends mean it was taken and moved the switch to input 1.
        EXPECT_EQ(lswitch->GetLastInput(), c.sends == 2 ? 1 : 0);
        EXPECT_EQ(sink->triggers[0].id == id, c.mode == 1);
    }
    synth.GetRuntime().SetTriggerLimitMode(savedMode);
}

TEST_F(LSwitch, ALoadedSwitchAnswersItsFirstPullFromTheInputStoredAsTriggeredLast) {
    LinkFloats();
    lswitch->L2R_TriggerId(NextId(), 1);
    // The record holds the types and the number 1 of the last input. The loaded types are what
    // allow a Float pull further down although no link was announced.
    const auto record = StoreToBytes([&](CArchive& ar) { lswitch->SaveData(ar); });
    auto* loaded = Make<CInstAllLSwitch>(1054);
    EXPECT_EQ(LoadFromBytes(record, [&](CArchive& ar) { loaded->LoadData(ar, 160); }), 0u);
    EXPECT_EQ(loaded->GetLastInput(), 1);
    // Linked as a load links, telling nobody.
    ScriptedComponent* a = Unnotified(*loaded, 0, kFloat);
    ScriptedComponent* b = Unnotified(*loaded, 1, kFloat);
    a->floatValue = 3.0f;
    b->floatValue = 4.0f;
    EXPECT_EQ(loaded->GetStoredValue().GetKind(), StoredValueKind::None);
    // No copy exists yet, so this pull fetches 4 from input 1, the stored last input, and keeps
    // it. The 5 set afterwards would need a new trigger to be seen.
    EXPECT_EQ(loaded->R2L_GetFloat(NextId(), 0), 4.0f);
    b->floatValue = 5.0f;
    EXPECT_EQ(loaded->R2L_GetFloat(NextId(), 0), 4.0f) << "held from then on";
}

TEST_F(LSwitch, PenAnswersAreMadeAtTheScaleAndKeptWhileTheyRepeat) {
    ScriptedComponent* source = Source(*lswitch, 0, kPen);
    Sink(*lswitch, 0, kPen);
    Gdiplus::Pen pulled(Gdiplus::Color(0xFF102030), 0.5f);
    pulled.SetDashStyle(Gdiplus::DashStyleDot);
    source->penValue = &pulled;
    lswitch->L2R_TriggerId(NextId(), 0);
    EXPECT_EQ(source->lastZoom, 1.0f) << "copied at scale 1";

    // The copy holds the width without any scale, 0.5, and each answer multiplies it: 0.5 x 8 = 4
    // here and 0.5 x 16 = 8 further down. Copying at another scale than 1 would count the scale
    // twice.
    Gdiplus::Pen* pen = lswitch->R2L_GetPen(NextId(), 8.0f, 0);
    ASSERT_NE(pen, nullptr);
    EXPECT_FLOAT_EQ(pen->GetWidth(), 4.0f);
    Gdiplus::Color colour;
    ASSERT_EQ(pen->GetColor(&colour), Gdiplus::Ok);
    EXPECT_EQ(colour.GetValue(), 0xFF102030u);
    EXPECT_EQ(pen->GetDashStyle(), Gdiplus::DashStyleDot);
    // A caller that still holds the first pen finds it alive after a repeat.
    EXPECT_EQ(lswitch->R2L_GetPen(NextId(), 8.0f, 0), pen);
    EXPECT_FLOAT_EQ(pen->GetWidth(), 4.0f);
    Gdiplus::Pen* wider = lswitch->R2L_GetPen(NextId(), 16.0f, 0);
    ASSERT_NE(wider, nullptr);
    EXPECT_FLOAT_EQ(wider->GetWidth(), 8.0f);
    EXPECT_EQ(lswitch->R2L_GetFont(NextId(), 8.0f, 0), nullptr) << "the output is no Font";
}

TEST_F(LSwitch, FontAnswersFollowTheHeldDescription) {
    ScriptedComponent* source = Source(*lswitch, 0, kFont);
    Sink(*lswitch, 0, kFont);
    lswitch->L2R_TriggerId(NextId(), 0);
    // None pulled: the default description.
    Gdiplus::Font* font = lswitch->R2L_GetFont(NextId(), 10.0f, 0);
    ASSERT_NE(font, nullptr);
    EXPECT_FLOAT_EQ(font->GetSize(), 10.0f);
    // An unchanged scale and description give the same object again, not an equal new one.
    EXPECT_EQ(lswitch->R2L_GetFont(NextId(), 10.0f, 0), font);

    // The source gets a bare pointer, so this font has to stay alive while the switch may still
    // pull it.
    const std::unique_ptr<Gdiplus::Font> bold = FontDesc{"DejaVu Sans", 2.0f, 1}.CreateGdipFont(1.0f);
    source->fontValue = bold.get();
    lswitch->L2R_TriggerId(NextId(), 0);
    // The scale is 10 as before but the held description is new, so the font made earlier must not
    // be reused. Size 2 at scale 10 gives 20, and style 1 is bold in GDI+.
    Gdiplus::Font* made = lswitch->R2L_GetFont(NextId(), 10.0f, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(made->GetSize(), 20.0f);
    EXPECT_EQ(made->GetStyle(), 1);
}

TEST_F(LSwitch, RetiredFloatSwitchLoadsAs1054WithInput0FixedAndSavesAs1054) {
    // The last byte is the input triggered last. No type is stored at this version, so Float
    // follows from the retired id 97 and is applied as a lock on input 0.
    const auto old = ArchiveBytes().U16(97).U16(5).U16(6).U8(0).U8(1).Get();
    std::unique_ptr<CInst> loaded;
    EXPECT_EQ(LoadFromBytes(old, [&](CArchive& ar) { loaded = LoadComponent(ar, 127, &synth, root()); }), 0u);
    auto* retired = dynamic_cast<CInstAllLSwitch*>(loaded.get());
    ASSERT_NE(retired, nullptr);
    EXPECT_EQ(retired->GetTypeId(), 1054);
    EXPECT_EQ(Types(*retired), (std::vector<ConnectorTypeId>{kFloat, kFloat, kFloat}));
    EXPECT_EQ(retired->GetLockedInputs(), (std::vector<int>{0}));
    EXPECT_EQ(retired->GetLastInput(), 1);
    const auto saved = StoreToBytes([&](CArchive& ar) { retired->Save(ar); });
    // The values 5 and 6 after the id come back unchanged. The type record stands between that
    // head and the final last-input byte: 2 input types, 1 output type, 1 locked input (number 0)
    // and no locked outputs. Loading has to read the parts in this same order.
    EXPECT_EQ(saved, ArchiveBytes()
                         .U16(1054).U16(5).U16(6).U8(0)
                         .I32(2).I32(kFloat).I32(kFloat)
                         .I32(1).I32(kFloat)
                         .I32(1).I32(0)
                         .I32(0)
                         .U8(1)
                         .Get());
}

}  // namespace

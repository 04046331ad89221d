/*
 * Checks CInstAllEdit, a box that holds one value as text and as a string, float, int or Boolean.
 * The value can come from typed text, a push at the input, MIDI, a stored record, an undo state or
 * a drag of the handle, and the tests follow each way to the text shown and the sends that leave
 * the box. WiredComponent puts a source before the box and a recording sink after it. Trigger ids
 * matter throughout: a pull with the id of a pass already answered comes from the cache. The drag
 * tests go through DragBox, which adds a window double.
 */
#include "components/frontpanel/CInstAllEdit.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "catalogue/ComponentCreation.h"
#include "components/frontpanel/CEditBaseStateData.h"
#include "core/CStateData.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "core/PrimitiveSymbolData.h"
#include "core/ScopeGuards.h"
#include "platform/MidiMessage.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "support/ArchiveBytes.h"
#include "support/MissingTool.h"
#include "support/PropertyRig.h"
#include "support/ScopedPreference.h"
#include "support/SynthDoubles.h"
#include "support/WiredComponent.h"
#include "window/KeyState.h"

using qm::test::ArchiveBytes;
using qm::test::WiredComponent;

namespace {

using Edit = WiredComponent<CInstAllEdit>;

// Types the text as the dezip and the in-place edit do: the box reads it and sends.
void Type(CInstAllEdit& edit, const char* text) {
    edit.SetEditText(text);
    edit.ApplyText();
}

TEST(AllEdit, EachIdGivesItsValueTypeSymbolAndTexts) {
    // The ids 117, 118 and 119 are made as boxes that call themselves 88, 11 and 29, so a box made
    // from one of them reports the other id from then on.
    const struct {
        std::int16_t madeAs;
        std::int16_t storedAs;
        ConnectorTypeId valueType;
        const char* caption;
        const char* text;
    } cases[] = {
        {88, 88, 1, "String", ""},  {11, 11, 2, "Float", "0"},  {29, 29, 3, "Int", "0"}, {406, 406, 15, "Boolean", "False"},
        {117, 88, 1, "String", ""}, {118, 11, 2, "Float", "0"}, {119, 29, 3, "Int", "0"},
    };
    CSynth synth;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.madeAs);
        // Made through the catalogue and not by the constructor, because the mapping of ids is
        // part of what is checked.
        const std::unique_ptr<CInst> made = CreateComponent(c.madeAs, &synth, nullptr, 0, 0);
        auto* edit = dynamic_cast<CInstAllEdit*>(made.get());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->GetTypeId(), c.storedAs);
        EXPECT_EQ(edit->GetValueType(), c.valueType);
        EXPECT_EQ(edit->GetCaption(), c.caption);
        EXPECT_EQ(edit->GetText(), c.text);
        ASSERT_EQ(edit->GetInputCount(), 1u);
        ASSERT_EQ(edit->GetOutputCount(), 1u);
        EXPECT_EQ(edit->GetInputForLink(0)->GetType(), c.valueType);
        EXPECT_EQ(edit->GetOutputForLink(0)->GetType(), c.valueType);
        // The field is the body less 4: 10 in the number and text boxes, 6 in the Boolean one.
        EXPECT_EQ(edit->GetEditWidth(), c.valueType == 15 ? 6.0f : 10.0f);
    }
}

TEST(AllEdit, TextBecomesTheValueAndTheValueTheText) {
    // Numbers are read as expressions, and a broken one such as "2*" gives 0. An Int cuts toward
    // zero, so 7/2 = 3.5 shows 3 and -2.9 shows -2, while 1e10 lies outside its range and shows
    // the smallest int. Only "True" with a capital is true. A string keeps its spaces.
    const struct {
        std::int16_t typeId;
        const char* typed;
        const char* shown;
    } cases[] = {
        {11, "2*3+1", "7"}, {11, "2*", "0"},      {11, "0.1", "0.1"},    {29, "-2.9", "-2"},     {29, "1e10", "-2147483648"},
        {29, "7/2", "3"},   {406, "true", "False"}, {406, "True", "True"}, {88, " a, b ", " a, b "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Edit wired(c.typeId);
        Type(*wired.component, c.typed);
        EXPECT_EQ(wired.component->GetText(), c.shown);
        // One send for each entry, even where the value ends up as it began, as with "2*" or
        // "true".
        EXPECT_EQ(wired.SendsOn(0), 1);
    }
    Edit flag(406);
    Type(*flag.component, "True");
    EXPECT_TRUE(flag.component->GetBoolValue());
    // The box also answers a downstream pull with the new value, not only its own getter.
    EXPECT_TRUE(flag.component->R2L_GetBoolean(flag.component->NextTriggerId(), 0));
}

TEST(AllEdit, ChangingTheTypeRereadsTheTextWithoutSending) {
    Edit wired(11);
    CInstAllEdit& edit = *wired.component;
    Type(edit, "3.7");
    ASSERT_EQ(wired.SendsOn(0), 1);
    // Setting the output type changes the whole box: the type id, both connectors and the value,
    // which is read again from the text, so 3.7 becomes 3.
    edit.SetOutputType(0, 3);
    EXPECT_EQ(edit.GetValueType(), 3);
    EXPECT_EQ(edit.GetIntValue(), 3);
    EXPECT_EQ(edit.GetText(), "3");
    EXPECT_EQ(edit.GetTypeId(), 29);
    EXPECT_EQ(edit.GetInputForLink(0)->GetType(), 3);
    EXPECT_EQ(edit.GetOutputForLink(0)->GetType(), 3);
    // Still the one send of the typing above: a change of type does not notify downstream.
    EXPECT_EQ(wired.SendsOn(0), 1);
    // Types outside the four, and the type it has, change nothing.
    edit.SetInputType(0, 7);
    edit.SetInputType(0, 3);
    EXPECT_EQ(edit.GetValueType(), 3);
    EXPECT_EQ(edit.GetAllowedInputTypes(0), (std::vector<ConnectorTypeId>{2, 3, 1, 15}));
}

TEST(AllEdit, APushTakesTheInputShowsItAndPassesTheSameIdOn) {
    Edit wired(29);
    wired.ints[0] = 42;
    // The id is kept so that it can be compared with the one sent on, and then used for a pull.
    const TriggerId id = wired.component->NextTriggerId();
    wired.component->L2R_TriggerId(id, 0);
    EXPECT_EQ(wired.component->GetText(), "42");
    ASSERT_EQ(wired.sink->triggers.size(), 1u);
    EXPECT_EQ(wired.sink->triggers[0].id, id);
    // Downstream pulls with that id answer the value without asking the input again.
    wired.ints[0] = 5;
    // The source now holds 5. If the box asked it again, the count would rise and the answer would
    // no longer be 42.
    const int pulls = wired.source->pulls;
    EXPECT_EQ(wired.component->R2L_GetInt(id, 0), 42);
    EXPECT_EQ(wired.source->pulls, pulls);
}

TEST(AllEdit, WhileAValueFansOutElsewhereAPullShowsTheInput) {
    Edit wired(11);
    CInstAllEdit& edit = *wired.component;
    Type(edit, "1.5");
    wired.source->floatValue = 9;
    // The baseline for the whole test: only one pull may be added by the end, although the box is
    // read three times.
    const int pulls = wired.source->pulls;
    // Without a fan-out the box answers its own value.
    EXPECT_EQ(edit.R2L_GetFloat(edit.NextTriggerId(), 0), 1.5f);
    EXPECT_EQ(wired.source->pulls, pulls);
    {
        // Marks the synth as fanning out a value until the end of the block. Only then does a pull
        // go through to the input.
        FanOutScope fanOut(&wired.synth);
        // Has to be a new id, since an id already answered would come from the cache and leave the
        // input unasked.
        const TriggerId id = edit.NextTriggerId();
        EXPECT_EQ(edit.R2L_GetFloat(id, 0), 9.0f);
        EXPECT_EQ(edit.GetText(), "9");
        // The same id is answered from the cache.
        wired.source->floatValue = 4;
        EXPECT_EQ(edit.R2L_GetFloat(id, 0), 9.0f);
    }
    // One pull for the two reads in the block, and none for the read before it.
    EXPECT_EQ(wired.source->pulls, pulls + 1);
}

TEST(AllEdit, OtherKindsReadTheText) {
    Edit wired(88);
    CInstAllEdit& edit = *wired.component;
    // One text serves several kinds. As an area it is x, y, width and height, so the width is 3.
    Type(edit, "1,2,3,4");
    const Gdiplus::RectF* area = edit.R2L_GetArea(edit.NextTriggerId(), 0);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Width, 3.0f);
    std::vector<float>* floats = edit.R2L_GetFloatArray(edit.NextTriggerId(), 0);
    ASSERT_NE(floats, nullptr);
    EXPECT_EQ(*floats, (std::vector<float>{1, 2, 3, 4}));
    // The array is kept until the text changes.
    EXPECT_EQ(edit.R2L_GetFloatArray(edit.NextTriggerId(), 0), floats);
    Type(edit, "");
    // An empty text gives no array at all, not an array of length 0.
    EXPECT_EQ(edit.R2L_GetFloatArray(edit.NextTriggerId(), 0), nullptr);
    EXPECT_EQ(edit.R2L_GetStringArray(edit.NextTriggerId(), 0), nullptr);

    Type(edit, "red,2,dash");
    ASSERT_NE(edit.R2L_GetPen(edit.NextTriggerId(), 4.0f, 0), nullptr);
    // A colour is not read from this list, although the pen above takes it, and the answer is
    // opaque white.
    EXPECT_EQ(*edit.R2L_GetColor(edit.NextTriggerId(), 0), 0xffffffffu);
    Type(edit, "(255:1:2:3)");
    // The four numbers are alpha, red, green and blue: 255, 1, 2 and 3 pack to 0xff010203.
    EXPECT_EQ(*edit.R2L_GetColor(edit.NextTriggerId(), 0), 0xff010203u);
    // The text names neither a font nor a format, yet both pulls must answer with an object and
    // not null.
    EXPECT_NE(edit.R2L_GetFont(edit.NextTriggerId(), 1.0f, 0), nullptr);
    EXPECT_NE(edit.R2L_GetStringFormat(edit.NextTriggerId(), 0), nullptr);
}

TEST(AllEdit, MidiBecomesTextAndAnyMessageIsPassedOn) {
    Edit wired(88);
    CInstAllEdit& edit = *wired.component;
    Type(edit, "before");
    const std::size_t sends = wired.sink->triggers.size();
    MidiMessage aftertouch;
    // 0xA0 is polyphonic aftertouch. The box has no text for it and keeps the old one, but the
    // message still goes downstream.
    aftertouch.InitShort(0xA0, 1, 60, 100);
    edit.L2R_Midi(edit.NextTriggerId(), &aftertouch, 0);
    EXPECT_EQ(edit.GetText(), "before");
    EXPECT_EQ(wired.sink->triggers.size(), sends + 1);
    MidiMessage note;
    // A note-on for note 64 with velocity 90 on channel 2, which turns up again in the text below.
    note.InitShort(0x90, 2, 64, 90);
    edit.L2R_Midi(edit.NextTriggerId(), &note, 0);
    EXPECT_EQ(edit.GetText(), "NOTEON note=64 vel=90 ch=2");
    EXPECT_EQ(wired.sink->triggers.size(), sends + 2);
    EXPECT_TRUE(edit.WantsMidiOnGuiThread(&note, 0));
}

TEST(AllEdit, UndoSnapshotHoldsTheText) {
    Edit wired(29);
    Type(*wired.component, "12");
    // The caller owns the returned state. SetStateData gets only the raw pointer, so the state is
    // still freed here.
    std::unique_ptr<CStateData> state(wired.component->GetStateData());
    Type(*wired.component, "5");
    wired.component->SetStateData(state.get());
    EXPECT_EQ(wired.component->GetIntValue(), 12);
    // Typing 12, typing 5 and the undo send once each: restoring a state notifies downstream like
    // a typed change.
    EXPECT_EQ(wired.SendsOn(0), 3);
}

// --- Record

std::vector<std::uint8_t> Saved(CInstAllEdit& edit) {
    return qm::test::StoreToBytes([&](CArchive& ar) { edit.SaveData(ar); });
}

TEST(AllEdit, RecordRoundTripsPerType) {
    CSynth synth;
    const struct {
        std::int16_t typeId;
        const char* text;
    } cases[] = {{88, "hello"}, {11, "2.5"}, {29, "-7"}, {406, "True"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeId);
        CInstAllEdit edit(c.typeId, &synth, nullptr, 0, 0);
        Type(edit, c.text);
        // A body of 20 leaves a field of 20 - 4 = 16, a width that differs from the default of 10
        // and so shows that it was stored.
        edit.Resize(20, 4);
        const std::vector<std::uint8_t> bytes = Saved(edit);
        CInstAllEdit loaded(c.typeId, &synth, nullptr, 0, 0);
        EXPECT_EQ(qm::test::LoadFromBytes(bytes, [&](CArchive& ar) { loaded.LoadData(ar, 160); }), 0u);
        EXPECT_EQ(loaded.GetText(), c.text);
        EXPECT_EQ(loaded.GetEditWidth(), 16.0f);
        // Saving the loaded box again must give the same bytes, which also covers fields that the
        // text and the width do not show.
        EXPECT_EQ(Saved(loaded), bytes);
    }
}

TEST(AllEdit, RecordsOfOlderVersionsLeaveOutWhatTheyHadNot) {
    CSynth synth;
    // The record grew with the versions. Version 3 holds the value alone, so the width stays at
    // its default of 10. From 4 on a width comes first, and from 53 on a byte for the open panel.
    // From 54 on a second byte tells whether a link follows, and in the record of version 160 the
    // link takes two more ints before the value 77.
    const struct {
        std::int16_t version;
        ArchiveBytes bytes;
        float width;
        bool panelOpen;
        bool hasLink;
    } cases[] = {
        {3, ArchiveBytes().I32(77), 10.0f, false, false},
        {4, ArchiveBytes().F32(12).I32(77), 12.0f, false, false},
        {53, ArchiveBytes().F32(12).U8(1).I32(77), 12.0f, true, true},
        {53, ArchiveBytes().F32(12).U8(0).I32(77), 12.0f, false, false},
        {54, ArchiveBytes().F32(12).U8(0).U8(0).I32(77), 12.0f, false, false},
        // A width from a file stays at least 1.
        {160, ArchiveBytes().F32(-50).U8(0).U8(1).I32(0).I32(0).I32(77), 1.0f, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // An Int box, so the value at the end of each record is a plain int32.
        CInstAllEdit edit(29, &synth, nullptr, 0, 0);
        EXPECT_EQ(qm::test::LoadFromBytes(c.bytes.Get(), [&](CArchive& ar) { edit.LoadData(ar, c.version); }), 0u);
        EXPECT_EQ(edit.GetIntValue(), 77);
        EXPECT_EQ(edit.GetText(), "77");
        EXPECT_EQ(edit.GetEditWidth(), c.width);
        EXPECT_EQ(edit.HasPropertiesPanel(), c.panelOpen);
        EXPECT_EQ(edit.GetPropertiesLink() != nullptr, c.hasLink);
    }
}

TEST(AllEdit, TruncatedRecordRaisesTheReadError) {
    CSynth synth;
    CInstAllEdit edit(88, &synth, nullptr, 0, 0);
    // The second byte announces a link, but the data ends after its first number.
    const ArchiveBytes bytes = ArchiveBytes().F32(10).U8(0).U8(1).I32(1000);
    EXPECT_THROW(qm::test::LoadFromBytes(bytes.Get(), [&](CArchive& ar) { edit.LoadData(ar, 160); }), CArchiveException);
    // The failed load must not leave a link behind that is only partly read.
    EXPECT_EQ(edit.GetPropertiesLink(), nullptr);
}

TEST(AllEdit, HitTestAnswersTheFieldAndTheDragHandle) {
    CSynth synth;
    CInstAllEdit number(11, &synth, nullptr, 0, 0);
    // Area 1 is the field and area 0 the drag handle, which covers the last unit of a number box
    // from 10 to 11.
    ASSERT_NE(number.HitTest(2, 1), nullptr);
    EXPECT_EQ(number.HitTest(2, 1)->area, 1);
    ASSERT_NE(number.HitTest(10.5f, 1), nullptr);
    EXPECT_EQ(number.HitTest(10.5f, 1)->area, 0);
    EXPECT_EQ(number.HitTest(12, 1), nullptr);
    CInstAllEdit text(88, &synth, nullptr, 0, 0);
    // A text box has no handle, so the same point belongs to the field.
    ASSERT_NE(text.HitTest(10.5f, 1), nullptr);
    EXPECT_EQ(text.HitTest(10.5f, 1)->area, 1);
}

Gdiplus::ARGB PixelAt(Gdiplus::Bitmap& bitmap, int x, int y) {
    Gdiplus::Color colour;
    bitmap.GetPixel(x, y, &colour);
    return colour.GetValue();
}

TEST(AllEdit, DrawsTheGreenBoxTheWhiteFieldTheTextAndTheHandleOfNumbers) {
    CSynth synth;
    Gdiplus::Bitmap bitmap(160, 60, Gdiplus::PixelFormat32bppPARGB);
    for (std::int16_t typeId : {88, 11}) {
        SCOPED_TRACE(typeId);
        CInstAllEdit edit(typeId, &synth, nullptr, 0, 0);
        Type(edit, "8888");
        Gdiplus::Graphics graphics(&bitmap);
        // The blue background differs from the green, the white and the dark text looked for
        // below.
        graphics.Clear(Gdiplus::Color(0xff0000ff));
        // At (2, 2) and 8 pixels a unit: frame from (16, 12.8), field from (24, 16) to (104, 32).
        edit.Draw(&graphics, 2, 2, 8);
        EXPECT_EQ(PixelAt(bitmap, 18, 14), 0xff006000u);
        EXPECT_EQ(PixelAt(bitmap, 90, 30), 0xffffffffu);
        bool dark = false;
        // Where the strokes fall depends on the font, so one dark pixel in the left part of the
        // field is enough. The scan must start at the field's own corner, (24, 16): the green
        // frame has no blue either and would count as dark.
        for (int x = 24; x < 60; ++x)
            for (int y = 16; y < 32; ++y) dark = dark || (PixelAt(bitmap, x, y) & 0xff) < 0x40;
        EXPECT_TRUE(dark);
        // The drag handle covers the field's last unit.
        const Gdiplus::ARGB handle = PixelAt(bitmap, 101, 24);
        if (typeId == 88) {
            EXPECT_EQ(handle, 0xffffffffu);
        } else {
            // Only the difference from white matters here. The handle's exact look is checked in
            // the drag tests.
            EXPECT_NE(handle, 0xffffffffu);
        }
    }
}

// With the panel open: a typed change gives panel input 1 a fresh id, a value passing through
// its own id; the box's own id coming back from the panel is no change.
TEST(AllEdit, AnOpenPanelGetsTypedChangesWithAFreshIdAndPushedValuesWithTheSameId) {
    qm::test::PropertyRig rig;
    auto* edit = rig.Add<CInstAllEdit>(11);
    Type(*edit, "4");
    edit->TogglePanel();
    ASSERT_TRUE(edit->HasPropertiesPanel());
    // Puts a recorder on panel input 1, where the box hands its value to the panel.
    ScriptedComponent* valueIn = qm::test::PropertyRig::RecordPanelInput(*edit, 1);

    // Taken after the panel was opened, so that sends made before do not count.
    const std::size_t sendsBefore = rig.sink->triggers.size();
    Type(*edit, "5");
    ASSERT_EQ(valueIn->triggers.size(), 1u);
    const TriggerId typed = valueIn->triggers[0].id;
    // The panel takes the value without answering; the typed value goes out with an id of its own.
    ASSERT_EQ(rig.sink->triggers.size(), sendsBefore + 1);
    EXPECT_NE(rig.sink->triggers.back().id, typed);

    rig.source->floatValue = 9;
    // A pushed value keeps its id on the way into the panel, so the panel and the components
    // downstream see one pass.
    const TriggerId pushed = edit->NextTriggerId();
    edit->L2R_TriggerId(pushed, 0);
    ASSERT_EQ(valueIn->triggers.size(), 2u);
    EXPECT_EQ(valueIn->triggers[1].id, pushed);
    EXPECT_EQ(edit->GetText(), "9");

    // The box's own id coming back from the panel is no change; closed, nothing goes in.
    const std::size_t sends = rig.sink->triggers.size();
    // If the box took its own id for a change made in the panel, the value would go out a second
    // time.
    edit->OnPanelChanged(pushed);
    EXPECT_EQ(rig.sink->triggers.size(), sends);
    edit->TogglePanel();
    // The panel is closed, so its recorder must still stand at the two triggers from before.
    Type(*edit, "6");
    EXPECT_EQ(valueIn->triggers.size(), 2u);
    // Text changed without notification goes nowhere.
    edit->TogglePanel();
    // Reads the text again as an Int without notifying, as in the test of the type change.
    edit->SetType(3);
    EXPECT_EQ(valueIn->triggers.size(), 3u);  // the reopening only
}

TEST(AllEdit, TheBooleanBoxHasAPanelOfItsOwnAndTheBadgeShowsOnlyWhileOpen) {
    qm::test::PropertyRig rig;
    auto* flag = rig.Add<CInstAllEdit>(406);
    flag->TogglePanel();
    ASSERT_NE(flag->GetPropertiesLink()->GetPanel(), nullptr);
    ScriptedComponent* valueIn = qm::test::PropertyRig::RecordPanelInput(*flag, 1);
    MouseMessage down(MouseMessage::LeftDown, {3, 3}, 8);
    // A click turns the box from False to True and hands the new value to the panel once.
    flag->HandleMouse(&down);
    ASSERT_EQ(valueIn->triggers.size(), 1u);
    EXPECT_TRUE(flag->GetBoolValue());

    // The badge's box is 2.8 x 2.5 units at (frame right - 2.8, frame bottom - 1.25): its lower
    // half hangs below the green frame.
    auto* edit = rig.Add<CInstAllEdit>(88);
    Gdiplus::Bitmap bitmap(200, 80, Gdiplus::PixelFormat32bppPARGB);
    auto draw = [&] {
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xff0000ff));
        edit->Draw(&graphics, 2, 2, 8);
    };
    // The probe is worked out from the symbol's own area, so it follows the layout. With the field
    // at x = 1, drawn at 2 and 10 wide, the frame ends at (1 + 2 - 1 + 10 + 2) x 8 = 112.
    const Gdiplus::RectF* area = edit->GetSymbol()->FindArea("editArea");
    ASSERT_NE(area, nullptr);
    const float frameRight = (area->X + 2 - 1 + edit->GetEditWidth() + 2) * 8;
    const float frameBottom = (area->Y + 2 - 0.4f + area->Height + 0.8f) * 8;
    // 0.8 units left of the frame's right edge and 0.8 below its lower edge. This lies inside the
    // badge, which hangs 1.25 units below the frame, but outside everything else that is drawn.
    const int probeX = static_cast<int>(frameRight - 0.8f * 8);
    const int probeY = static_cast<int>(frameBottom + 0.8f * 8);
    draw();
    // With the panel closed the probe sees only the blue background. Opening the panel must turn
    // it green.
    EXPECT_EQ(PixelAt(bitmap, probeX, probeY), 0xff0000ffu);
    edit->TogglePanel();
    draw();
    EXPECT_EQ(PixelAt(bitmap, probeX, probeY), 0xff006000u);
}

TEST(AllEdit, FloatsShowSixDigitsOrEightWhenExactFloatsAreShown) {
    Edit wired(11);
    Type(*wired.component, "0.123456789");
    EXPECT_EQ(wired.component->GetText(), "0.123457");
    // The preference belongs to the whole program. The scope puts the old value back, so other
    // tests are not affected.
    qm::test::ScopedPreference<bool> exact(&CPreferences::m_displayExactFloats, true);
    Type(*wired.component, "0.123456789");
    EXPECT_EQ(wired.component->GetText(), "0.12345679");
}

TEST(AllEdit, PensKeepTheLastColourAndAFiniteWidth) {
    Edit wired(88);
    CInstAllEdit& edit = *wired.component;
    // Types the text, pulls a pen at scale 5 and returns its colour and width. The calls below
    // depend on their order, because a pen without a colour takes that of the pen before.
    const auto pen = [&](const char* text) {
        Type(edit, text);
        const Gdiplus::Pen* made = edit.R2L_GetPen(edit.NextTriggerId(), 5.0f, 0);
        Gdiplus::Color colour;
        made->GetColor(&colour);
        return std::make_pair(colour.GetValue(), made->GetWidth());
    };
    // With no width in the text the pen is 1 wide, and the scale is not applied to it.
    EXPECT_EQ(pen("blue"), std::make_pair(0xff0000ffu, 1.0f));
    // Without parts the colour of the last pen stays.
    EXPECT_EQ(pen(""), std::make_pair(0xff0000ffu, 1.0f));
    // 1e39 is too large for a float and NaN is no width at all, so both fall back to 1. A usable
    // width is scaled: 3 x 5 = 15 in the last line.
    EXPECT_EQ(pen("red,1e39"), std::make_pair(0xffff0000u, 1.0f));
    EXPECT_EQ(pen("red,nan"), std::make_pair(0xffff0000u, 1.0f));
    EXPECT_EQ(pen("red,3"), std::make_pair(0xffff0000u, 15.0f));
}

// Under a locale whose decimal separator is a comma, numbers read and show as in the C locale.
TEST(AllEdit, NumberTextIgnoresTheProcessLocale) {
    // Copied into a string because a later setlocale call may overwrite the text that the pointer
    // refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // The same locale goes by either spelling, depending on the system.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
        QM_SKIP_OR_FAIL_WITHOUT_TOOL("no de_DE.UTF-8 locale (scripts/setup makes it)");
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // Shows that the C library really writes a comma now. Otherwise the checks below would pass
    // without testing anything.
    EXPECT_STREQ(probe, "1,5") << "the locale is in force";

    Edit number(11);
    Type(*number.component, "0.5*3");
    EXPECT_EQ(number.component->GetFloatValue(), 1.5f);
    EXPECT_EQ(number.component->GetText(), "1.5");
    Type(*number.component, "2,5");
    // The comma is no decimal separator even under this locale, so the text is a broken expression
    // and gives 0, not 2.5.
    EXPECT_EQ(number.component->GetFloatValue(), 0.0f);
    Edit whole(29);
    Type(*whole.component, "-2.9");
    EXPECT_EQ(whole.component->GetIntValue(), -2);

    Edit text(88);
    CInstAllEdit& edit = *text.component;
    // Commas separate the parts and points mark the decimals. Reading by the locale would stop at
    // the 1 of "1.5".
    Type(edit, "1.5,2.5,3,4");
    EXPECT_EQ(edit.R2L_GetArea(edit.NextTriggerId(), 0)->X, 1.5f);
    EXPECT_EQ(*edit.R2L_GetFloatArray(edit.NextTriggerId(), 0), (std::vector<float>{1.5f, 2.5f, 3, 4}));
    Type(edit, "red,1.5");
    // The width from the text times the scale of the pull: 1.5 x 2 = 3. The font size below is
    // reckoned in the same way.
    EXPECT_EQ(edit.R2L_GetPen(edit.NextTriggerId(), 2.0f, 0)->GetWidth(), 3.0f);
    Type(edit, "Arial,1.5");
    EXPECT_EQ(edit.R2L_GetFont(edit.NextTriggerId(), 2.0f, 0)->GetSize(), 3.0f);
    // The locale applies to the whole process, so tests that run later would otherwise see the
    // comma.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(AllEdit, AMegabyteOfTextInTheBox) {
    Edit number(11);
    // More than a million open brackets. A parser that went one call deeper for each would run out
    // of stack, while here the text must simply count as broken and give 0.
    Type(*number.component, std::string(1 << 20, '(').c_str());
    EXPECT_EQ(number.component->GetFloatValue(), 0.0f);
    std::string sum = "1";
    while (sum.size() < (1u << 20)) sum += "+1";
    Type(*number.component, sum.c_str());
    // The text is one digit followed by pairs of "+1", so half its length, rounded down, plus one
    // is the number of ones. The sum stays far below 2^24, so a float holds it exactly.
    EXPECT_EQ(number.component->GetFloatValue(), float(sum.size() / 2 + 1));

    Edit text(88);
    CInstAllEdit& edit = *text.component;
    std::string parts;
    while (parts.size() < (1u << 20)) parts += "7,";
    Type(edit, parts.c_str());
    // Each "7," is one part, and the empty part after the last comma counts as one more.
    EXPECT_EQ(edit.R2L_GetIntArray(edit.NextTriggerId(), 0)->size(), parts.size() / 2 + 1);
    EXPECT_EQ(*edit.R2L_GetColor(edit.NextTriggerId(), 0), 0xffffffffu);
    EXPECT_NE(edit.R2L_GetPen(edit.NextTriggerId(), 1.0f, 0), nullptr);
    EXPECT_NE(edit.R2L_GetStringFormat(edit.NextTriggerId(), 0), nullptr);
}

}  // namespace

// --- The drag handle

// A number box at (0, 0) of a root module at 8 pixels a unit in a schematic window double; its
// drag handle is (10, 0) to (11, 2).
struct DragBox {
    // The window double is handed to the synth before a message arrives, since capture and
    // recorded actions go through it.
    explicit DragBox(std::int16_t typeId) : wired(typeId) {
        wired.synth.Window().SetSchematicWindow(&window);
        wired.synth.GetRootModule()->SetZoom(8);
    }
    // The modifier keys are shared by the whole process and must not leak into the next test. The
    // states handed to the window double belong to the receiver, so they are freed here.
    ~DragBox() {
        SetModifierKeys(false, false, false);
        for (const auto& change : window.stateChanges) delete change.before;
    }
    void Send(std::int32_t code, float x, float y) {
        MouseMessage message(code, Gdiplus::PointF(x, y), 8);
        box().HandleMouse(&message);
    }
    // The middle of the handle. Moves and releases are given relative to this point.
    void Press() { Send(MouseMessage::LeftDown, 10.5f, 1); }
    // Moves by (dx, dy) units from the press.
    void MoveBy(float dx, float dy) { Send(MouseMessage::MoveCaptured, 10.5f + dx, 1 + dy); }
    // Takes the distance from the press, not from the last move.
    void ReleaseAt(float dx, float dy) { Send(MouseMessage::LeftUpCaptured, 10.5f + dx, 1 + dy); }
    CInstAllEdit& box() { return *wired.component; }

    // Declared before the wired box so that it is destroyed after it: the synth in there still
    // points to this window.
    FakeSchematicWindow window;
    Edit wired;
};

TEST(AllEditDrag, TheStepFollowsTheWaySidewaysCtrlAndTheIntRule) {
    // The value is the distance moved up times the step, starting from 0. With Ctrl and 8 units to
    // the right the step is 10 x 10 = 100, so 3 units up give 300, and 8 to the left give 0.01 and
    // 0.03. An Int 4 units to the right has the step 10, so 2 units up give 20.
    const struct {
        std::int16_t typeId;
        bool ctrl;
        float dx, dy;
        const char* shown;
    } cases[] = {
        {11, false, 0, -3, "0"},   // straight up: step 0
        {11, true, 0, -3, "3"},    // with Ctrl: step 1
        {11, false, 0, -1, "0"},   // one unit is not far enough
        {11, true, 0, -1, "0"},
        {11, false, 2, -3, "6"},   // sideways to the right: the way is the step
        {11, true, 8, -3, "300"},  // Ctrl: ten times per four units
        {11, true, -8, -3, "0.03"},
        {11, false, -10, -3, "0.3"},
        {29, false, 0, -3, "3"},   // Int: step 1 unless to the right
        {29, false, 0, 3, "-2"},   // rounded half a step toward raising
        {29, false, 4, -2, "20"},
        {29, true, 8, -2, "200"},
        {29, true, -8, -2, "2"},
        {29, false, 0, -1, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typeId << " ctrl " << c.ctrl << " (" << c.dx << ", " << c.dy << ")");
        DragBox drag(c.typeId);
        SetModifierKeys(false, c.ctrl, false);
        drag.Press();
        drag.MoveBy(c.dx, c.dy);
        EXPECT_EQ(drag.box().GetText(), c.shown);
        // Releasing where the last move ended must not add to the value.
        drag.ReleaseAt(c.dx, c.dy);
        EXPECT_EQ(drag.box().GetText(), c.shown);
    }
}

TEST(AllEditDrag, ShiftHoldsTheStepOfTheUpdateBefore) {
    DragBox drag(11);
    SetModifierKeys(false, true, false);
    drag.Press();
    drag.MoveBy(0, -3);
    EXPECT_EQ(drag.box().GetFloatValue(), 3.0f);
    // Shift is pressed as Ctrl is let go. The step of 1 from the update before stays, so 5 units
    // up give 5 instead of 0.
    SetModifierKeys(true, false, false);
    drag.MoveBy(0, -5);
    EXPECT_EQ(drag.box().GetFloatValue(), 5.0f);
    SetModifierKeys(false, false, false);
    drag.MoveBy(0, -6);
    // Without Shift the step is worked out anew and is 0 for a way straight up. The value is
    // reckoned from the press and not added to the last one, so it falls back to 0.
    EXPECT_EQ(drag.box().GetFloatValue(), 0.0f);
}

TEST(AllEditDrag, ADragCapturesSendsEachUpdateAndRecordsOneAction) {
    DragBox drag(29);
    drag.Press();
    EXPECT_EQ(drag.window.mouseCaptures, 1);
    // A press on the handle starts a drag and must not open the text control.
    EXPECT_EQ(drag.box().GetEditControl(), nullptr);
    for (float dy : {-2.0f, -3.0f, -4.0f}) drag.MoveBy(0, dy);
    EXPECT_EQ(drag.wired.SendsOn(0), 3);
    // Moves send their values at once, but the action for undo is recorded only on release.
    EXPECT_TRUE(drag.window.stateChanges.empty());
    drag.ReleaseAt(0, -5);
    EXPECT_EQ(drag.box().GetIntValue(), 5);
    // The release is an update of its own, at 5 units up, so it makes the fourth send.
    EXPECT_EQ(drag.wired.SendsOn(0), 4);
    EXPECT_EQ(drag.window.mouseReleases, 1);
    ASSERT_EQ(drag.window.stateChanges.size(), 1u);
    EXPECT_EQ(drag.window.stateChanges[0].component, &drag.box());
    const auto* before = dynamic_cast<CEditBaseStateData*>(drag.window.stateChanges[0].before);
    ASSERT_NE(before, nullptr);
    // The state is the one from before the press, so a single undo takes back the whole drag and
    // not just its last move.
    EXPECT_EQ(before->text, "0");
    // Moves after the release drag nothing.
    drag.MoveBy(0, -9);
    EXPECT_EQ(drag.box().GetIntValue(), 5);
    // A drag that changes nothing records nothing.
    drag.Press();
    drag.ReleaseAt(0, 0);
    EXPECT_EQ(drag.window.stateChanges.size(), 1u);
}

TEST(AllEditDrag, NoDragWhileAnotherComponentHoldsTheMouseOrOffTheHandle) {
    DragBox drag(11);
    // The sink stands in for another component that has captured the mouse. The press must then
    // neither capture nor start a drag.
    drag.wired.synth.Window().SetMouseCaptureHolder(drag.wired.sink);
    drag.Press();
    drag.MoveBy(0, -3);
    EXPECT_EQ(drag.window.mouseCaptures, 0);
    EXPECT_EQ(drag.wired.SendsOn(0), 0);
    drag.wired.synth.Window().SetMouseCaptureHolder(nullptr);
    // A point in the field, left of the handle, so the move after it has nothing to drag.
    drag.Send(MouseMessage::LeftDown, 5, 1);
    drag.MoveBy(0, -3);
    EXPECT_EQ(drag.window.mouseCaptures, 0);
    EXPECT_EQ(drag.wired.SendsOn(0), 0);
}

TEST(AllEditDrag, ADragThatLosesItsWindowOrItsBoxEndsWithoutAnAction) {
    {
        DragBox drag(11);
        SetModifierKeys(false, true, false);
        drag.Press();
        drag.MoveBy(0, -3);
        // The window goes away in the middle of the drag. The move and the release after it must
        // change nothing, so the value stays at the 3 of the first move.
        drag.wired.synth.Window().SetSchematicWindow(nullptr);
        drag.MoveBy(0, -6);
        drag.ReleaseAt(0, -6);
        EXPECT_EQ(drag.box().GetFloatValue(), 3.0f);
        EXPECT_TRUE(drag.window.stateChanges.empty());
    }
    DragBox drag(11);
    // Owned by the test and not by the rig, so that it can be destroyed while its drag is still
    // running.
    auto box = std::make_unique<CInstAllEdit>(11, &drag.wired.synth, drag.wired.synth.GetRootModule(), 0, 0);
    MouseMessage press(MouseMessage::LeftDown, Gdiplus::PointF(10.5f, 1), 8);
    box->HandleMouse(&press);
    ASSERT_EQ(drag.window.mouseCaptures, 1);
    box.reset();
    // The box gives the mouse back when it is destroyed. Otherwise the capture would stay with a
    // component that no longer exists.
    EXPECT_EQ(drag.window.mouseReleases, 1);
    EXPECT_TRUE(drag.window.stateChanges.empty());
}

TEST(AllEditDrag, TheHandleShowsItsGradientArrowsAndTheDragColour) {
    DragBox drag(11);
    Gdiplus::Bitmap bitmap(120, 24, Gdiplus::PixelFormat32bppPARGB);
    const auto draw = [&] {
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xff0000ff));
        drag.box().Draw(&graphics, 0, 0, 8);
    };
    // The handle is (80, 0) to (88, 16), light at the top, dark at the bottom; its centre line
    // x = 84 ends in arrows whose heads reach two pixels to either side.
    draw();
    // Column 87 lies right of the arrow heads, which reach from 82 to 86, so only the gradient
    // shows there.
    const Gdiplus::ARGB top = PixelAt(bitmap, 87, 1), bottom = PixelAt(bitmap, 87, 14);
    EXPECT_NEAR(int(top & 0xff), 0xe7, 0x18) << std::hex << top;
    EXPECT_NEAR(int(bottom & 0xff), 0x80, 0x18) << std::hex << bottom;
    // Rows 6 and 10 at the outer edge of the heads, one above the middle and one below. Between
    // them, at row 8, the same column must show the gradient again.
    EXPECT_EQ(PixelAt(bitmap, 86, 6), 0xff404040u);
    EXPECT_EQ(PixelAt(bitmap, 86, 10), 0xff404040u);
    EXPECT_GT(PixelAt(bitmap, 86, 8) & 0xff, 0x90u) << "beside the line's middle, the gradient";
    EXPECT_EQ(PixelAt(bitmap, 84, 8), 0xff404040u);
    EXPECT_EQ(PixelAt(bitmap, 81, 6), 0xffffffffu) << "the arrow's highlight";
    drag.Press();
    draw();
    // While the drag runs the centre line changes from dark grey to the drag colour.
    EXPECT_EQ(PixelAt(bitmap, 84, 8), 0xff4080e6u);
}

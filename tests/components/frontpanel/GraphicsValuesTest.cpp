/*
 * Checks pens, fonts and string formats on two levels. The descriptions are plain values that make
 * GDI+ objects at a given scale and go to and from an archive; the components fill such a
 * description from their inputs. In the component tests a rig's source answers the input pulls and
 * its sink records the triggers sent on: a trigger updates the description and is passed on, and a
 * later pull makes the GDI+ object from it. The last pen test also covers the properties panel,
 * whose own pen is read back into the owner.
 */
#include "core/GraphicsValueDescs.h"

#include <gtest/gtest.h>

#include "components/frontpanel/CInstFont.h"
#include "components/frontpanel/CInstPen.h"
#include "components/frontpanel/CInstStringFormat.h"
#include "components/frontpanel/EditTextForms.h"
#include "core/CLink.h"
#include "modules/CInstAllOut.h"
#include "core/CStateData.h"
#include "core/TextDrawing.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/PropertyRig.h"

using qm::test::ArchiveBytes;
using qm::test::PropertyRig;

namespace {

TEST(GraphicsValueDescs, DefaultsRecordsAndMadeObjects) {
    const PenDesc pen;
    EXPECT_EQ(pen.width, 0.2f);
    EXPECT_EQ(pen.colour, 0xFF000000u);
    EXPECT_EQ(pen.dashStyle, 0);
    // The description's record is width, colour and dash style in this order, with nothing before
    // them. The component's record further down starts with two more bytes.
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { pen.Save(ar); }), ArchiveBytes().F32(0.2f).U32(0xFF000000).I32(0).Get());
    const auto made = PenDesc{0.5f, 0x80FF0000, 2}.CreateGdipPen(8);
    // The width is stored unscaled and multiplied when the pen is made: 0.5 × 8 = 4.
    EXPECT_EQ(made->GetWidth(), 4.0f);
    EXPECT_EQ(made->GetDashStyle(), Gdiplus::DashStyleDot);

    const FontDesc font;
    EXPECT_EQ(font.family, "Arial");
    EXPECT_EQ(font.size, 1.0f);
    EXPECT_EQ(font.style, 0);
    const FontDesc bold{"DejaVu Sans", 1.5f, 1};
    const auto gdip = bold.CreateGdipFont(8);
    EXPECT_EQ(gdip->GetSize(), 12.0f);
    // The same scale has to be given on the way back: 12 / 8 restores the stored size of 1.5.
    const FontDesc back = FontDescFromGdipFont(gdip.get(), 8);
    EXPECT_EQ(back.family, "DejaVu Sans");
    EXPECT_EQ(back.size, 1.5f);
    EXPECT_EQ(back.style, 1);
    // A null font is accepted and gives the default description.
    EXPECT_EQ(FontDescFromGdipFont(nullptr, 1).family, "Arial");
    FontDesc read;
    qm::test::LoadFromBytes(qm::test::StoreToBytes([&](CArchive& ar) { bold.Save(ar); }),
                            [&](CArchive& ar) { read.Load(ar); });
    EXPECT_EQ(read.family, "DejaVu Sans");
    EXPECT_EQ(read.size, 1.5f);
}

// The parsers differ in strictness. A dash style must match as a whole, so "dash dot" gives 0, and
// so does the unknown number 7. Font styles are searched for words, so "0bold" still gives 1,
// while a plain number such as 12 is taken as the bits themselves.
TEST(GraphicsValueDescs, StylesFromText) {
    const struct {
        int (*parse)(const CString&);
        const char* text;
        int expected;
    } cases[] = {
        {&ParseDashStyleText, "DASH", 1},        {&ParseDashStyleText, "dash dot", 0},  {&ParseDashStyleText, "7", 0},
        {&ParseDashStyleText, "dashdotdot", 4},  {&ParseDashStyleText, "", 0},
        {&ParseFontStyleText, "Bold ITALIC", 3}, {&ParseFontStyleText, "12", 12},       {&ParseFontStyleText, "0bold", 1},
        {&ParseFontStyleText, "strike", 8},      {&ParseStringFormatFlagsText, "nowrap vert", 4098},
        {&ParseStringFormatFlagsText, "4096", 4096}, {&ParseAlignmentText, "right", 2},  {&ParseAlignmentText, "centre", 1},
        {&ParseAlignmentText, "near", 0},        {&ParseLineAlignmentText, "bottom", 2}, {&ParseLineAlignmentText, "far", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(c.parse(c.text), c.expected) << c.text;
}

// The inputs make the pen; every pull is a new pen, and the last one is the component's.
TEST(Pen, InputsMakeThePenAndEveryPullIsANewOne) {
    PropertyRig rig;
    auto* pen = rig.Add<CInstPen>(214);
    ASSERT_EQ(pen->GetInputCount(), 3u);
    // A negative width is refused, so the trigger below updates the dash style but leaves the
    // width at 0.2.
    rig.source->floatValue = -1;
    rig.source->stringValue = "DASH";
    pen->L2R_TriggerId(pen->NextTriggerId(), 2);
    EXPECT_EQ(pen->GetPenDesc().width, 0.2f);
    EXPECT_EQ(pen->GetPenDesc().colour, 0xFF000000u);
    EXPECT_EQ(pen->GetPenDesc().dashStyle, 1);
    EXPECT_EQ(rig.SendsOn(0), 1);
    rig.source->floatValue = 0.5f;
    pen->L2R_TriggerId(pen->NextTriggerId(), 1);
    // The second argument is the scale: 0.5 × 8 gives 4 here, and the pull at scale 1 below gives
    // 0.5.
    Gdiplus::Pen* first = pen->R2L_GetPen(1, 8, 0);
    EXPECT_EQ(first->GetWidth(), 4.0f);
    Gdiplus::Pen* second = pen->R2L_GetPen(1, 1, 0);
    // Only the addresses are compared. The second pull ends the life of the first pen, so its
    // width had to be read before.
    EXPECT_NE(first, second);
    EXPECT_EQ(second->GetWidth(), 0.5f);
}

TEST(Pen, RecordFromVersion159AndOlderOnesRecomputeAfterTheLoad) {
    PropertyRig rig;
    auto* pen = rig.Add<CInstPen>(214);
    // The record for version 160: two leading bytes, then width, colour and dash style. Saving the
    // loaded pen must give back the same bytes.
    const ArchiveBytes current = ArchiveBytes().Bytes({0, 0}).F32(0.7f).U32(0x40102030).I32(3);
    EXPECT_EQ(qm::test::LoadFromBytes(current.Get(), [&](CArchive& ar) { pen->LoadData(ar, 160); }), 0u);
    EXPECT_EQ(pen->GetPenDesc().colour, 0x40102030u);
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { pen->SaveData(ar); }), current.Get());
    // This record stops after the width, so reading the colour runs past the end and the archive
    // throws.
    EXPECT_THROW(qm::test::LoadFromBytes(ArchiveBytes().Bytes({0, 0}).F32(1).Get(), [&](CArchive& ar) { pen->LoadData(ar, 160); }),
                 CArchiveException);

    auto* old = rig.Add<CInstPen>(214);
    rig.source->floatValue = 2;
    // A version 158 record holds no pen fields, so loading from an empty archive succeeds and the
    // default width stays in place.
    EXPECT_EQ(qm::test::LoadFromBytes(ArchiveBytes().Get(), [&](CArchive& ar) { old->LoadData(ar, 158); }), 0u);
    EXPECT_EQ(old->GetPenDesc().width, 0.2f);
    // The inputs are pulled only now, once loading is over, and the source's width of 2 replaces
    // the default.
    old->OnLoaded();
    EXPECT_EQ(old->GetPenDesc().width, 2.0f);
}

TEST(Font, FamiliesResolveCaseSensitivelyThenThroughTheFallbacks) {
    const std::vector<CString> installed = GetInstalledFontNames();
    // The cases below need this family on the machine, so its absence is reported here and not as
    // a wrong lookup.
    ASSERT_NE(std::find(installed.begin(), installed.end(), CString("DejaVu Sans")), installed.end());
    PropertyRig rig;
    auto* font = rig.Add<CInstFont>(215);
    ASSERT_EQ(font->GetInputCount(), 4u);
    std::map<WORD, CString> texts;
    // The source answers by input index: 0 is the family, 2 the style and 3 the fallbacks. An
    // index with no entry yields an empty string.
    rig.source->onGetString = [&](TriggerId, WORD index) { return texts[index]; };
    // One component goes through all rows, so their order matters. In the second row the
    // lower-case name matches nothing, "Nothing Such" is not installed, and the next fallback is
    // taken. The third finds none and ends at Arial. The fourth keeps that Arial, although its
    // fallback is installed, because an empty family starts no lookup.
    const struct {
        const char* family;
        const char* fallbacks;
        const char* resolved;
    } cases[] = {
        {"DejaVu Sans", "", "DejaVu Sans"},
        {"dejavu sans", "Nothing Such, DejaVu Sans", "DejaVu Sans"},
        {"dejavu sans", "nothing", "Arial"},
        {"", "DejaVu Sans", "Arial"},  // an empty family keeps the current one
    };
    for (const auto& c : cases) {
        texts[0] = c.family;
        texts[3] = c.fallbacks;
        font->L2R_TriggerId(font->NextTriggerId(), 0);
        EXPECT_EQ(font->GetFontDesc().family, c.resolved) << c.family << " / " << c.fallbacks;
    }
    texts[2] = "Bold ITALIC";
    // A size of 0 is refused and the default of 1 stays, which the pull at scale 10 turns into 10.
    rig.source->floatValue = 0;
    font->L2R_TriggerId(font->NextTriggerId(), 2);
    EXPECT_EQ(font->GetFontDesc().style, 3);
    EXPECT_EQ(font->GetFontDesc().size, 1.0f);
    Gdiplus::Font* first = font->R2L_GetFont(1, 10, 0);
    EXPECT_EQ(first->GetSize(), 10.0f);
    EXPECT_NE(font->R2L_GetFont(1, 10, 0), first);
}

TEST(StringFormat, NoneUntilMadeThenFromTheTextsAndStored) {
    PropertyRig rig;
    auto* format = rig.Add<CInstStringFormat>(216);
    // Before the first trigger there is no format to hand out, yet saving works and writes three
    // zeros after the two leading bytes.
    EXPECT_EQ(format->R2L_GetStringFormat(1, 0), nullptr);
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { format->SaveData(ar); }),
              ArchiveBytes().Bytes({0, 0}).I32(0).I32(0).I32(0).Get());
    std::map<WORD, CString> texts{{0, "nowrap vert"}, {1, "centre"}, {2, "bottom"}};
    rig.source->onGetString = [&](TriggerId, WORD index) { return texts[index]; };
    const TriggerId id = format->NextTriggerId();
    // A trigger on one input reads all three texts but is sent on once, under the id it came in
    // with.
    format->L2R_TriggerId(id, 1);
    ASSERT_EQ(rig.SendsOn(0), 1);
    EXPECT_EQ(rig.sink->triggers.back().id, id);
    Gdiplus::StringFormat* made = format->R2L_GetStringFormat(1, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetFormatFlags(), 4098);
    EXPECT_EQ(made->GetAlignment(), Gdiplus::StringAlignmentCenter);
    EXPECT_EQ(made->GetLineAlignment(), Gdiplus::StringAlignmentFar);
    const std::vector<unsigned char> stored = qm::test::StoreToBytes([&](CArchive& ar) { format->SaveData(ar); });
    EXPECT_EQ(stored, ArchiveBytes().Bytes({0, 0}).I32(4098).I32(1).I32(2).Get());
    auto* copy = rig.Add<CInstStringFormat>(216);
    qm::test::LoadFromBytes(stored, [&](CArchive& ar) { copy->LoadData(ar, 160); });
    // Loading is enough to make the format: the copy has had no trigger, and its first pull is not
    // null.
    ASSERT_NE(copy->R2L_GetStringFormat(1, 0), nullptr);
    EXPECT_EQ(copy->R2L_GetStringFormat(1, 0)->GetFormatFlags(), 4098);
}

// The panel's output 0 is taken back (read at once, since the next pull deletes it); an output
// that yields nothing changes nothing.
TEST(Pen, ThePanelsPenIsTakenBackAndAPanelWithoutOneChangesNothing) {
    PropertyRig rig;
    auto* pen = rig.Add<CInstPen>(214);
    rig.source->floatValue = 0.6f;
    pen->L2R_TriggerId(pen->NextTriggerId(), 1);
    // The panel has to be opened first, as its contents are searched below.
    pen->TogglePanel();
    // The pen the panel joins from its fields is the owner's; it changes whenever a field does.
    CInstPen* joined = nullptr;
    for (const auto& inner : pen->GetPropertiesLink()->GetPanel()->GetContents().GetComponents())
        if (auto* found = dynamic_cast<CInstPen*>(inner.get())) joined = found;
    ASSERT_NE(joined, nullptr);
    const std::size_t sends = rig.sink->triggers.size();
    // This trigger travels from the inner pen through the panel's output to the owner, which takes
    // the pen over and sends once itself.
    joined->L2R_TriggerId(joined->NextTriggerId(), 1);
    EXPECT_EQ(rig.sink->triggers.size(), sends + 1);
    EXPECT_FLOAT_EQ(pen->GetPenDesc().width, 0.6f);
    pen->OnPanelChanged(pen->NextTriggerId());
    // The owner sends again although the width is the same: a panel that yields a pen counts as a
    // change, without comparing values.
    EXPECT_EQ(rig.sink->triggers.size(), sends + 2);
    EXPECT_FLOAT_EQ(pen->GetPenDesc().width, 0.6f);

    // Without a link inside the output port the panel yields nothing.
    CInstCustom* panel = pen->GetPropertiesLink()->GetPanel();
    CConnectorIn* inside = panel->GetOutputPorts()[0]->GetPortConnector();
    // The links are copied into a vector first, so destroying one cannot disturb the list being
    // walked.
    const std::vector<CLink*> links = inside->GetLinks().ToVector();
    for (CLink* link : links) link->Destroy();
    pen->OnPanelChanged(pen->NextTriggerId());
    // With nothing to read back, the owner neither sends nor resets its pen.
    EXPECT_EQ(rig.sink->triggers.size(), sends + 2);
    EXPECT_FLOAT_EQ(pen->GetPenDesc().width, 0.6f);
}

TEST(GraphicsValueDescs, StoredPensAndStringFormatsWithUnknownModesDrawWithTheDefaults) {
    // Alignments run from 0 to 2, so 5 and -3 are both out of range and become near. The dash
    // style 77 below becomes solid in the same way, so an odd stored number still gives a usable
    // object.
    const StringFormatDesc format{0, 5, -3};
    const std::unique_ptr<Gdiplus::StringFormat> made = format.CreateGdipStringFormat();
    EXPECT_EQ(made->GetAlignment(), Gdiplus::StringAlignmentNear);
    EXPECT_EQ(made->GetLineAlignment(), Gdiplus::StringAlignmentNear);
    const PenDesc pen{1.0f, 0xFF000000, 77};
    EXPECT_EQ(pen.CreateGdipPen(1.0f)->GetDashStyle(), Gdiplus::DashStyleSolid);
}

}  // namespace

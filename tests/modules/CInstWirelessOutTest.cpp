/*
 * Exercises wireless outputs from end to end: which inputs they serve, in what order they push
 * triggers and mouse events, how their icon is coloured, and how their record is stored and read.
 * The matching tests build a small module tree, place outputs and inputs in it, and then look at
 * the two ends of a connection: the output's served list and the input's source list. Placing a
 * component connects nothing; that takes a rematch, a resolve or an update, so the order of calls
 * matters. In the record tests LoadData only takes in the stored index paths, and
 * ResolveServedPaths turns them into connections later.
 */
#include "modules/CInstWirelessOut.h"
#include "core/SynthSessionState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MouseMessage.h"
#include "core/SynthListenerRegistries.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/CapturingMessageSink.h"
#include "support/ScopedRunMode.h"
#include "support/WirelessSchematic.h"

namespace {

using qm::test::ArchiveBytes;
using qm::test::LoadFromBytes;
using qm::test::StoreToBytes;
using Served = std::vector<CInstWirelessIn*>;

// These values also go into the record as they stand: the record tests write kFloat as I32(2) and
// expect it back unchanged.
constexpr ConnectorTypeId kFloat = 2;
constexpr ConnectorTypeId kInt = 3;
constexpr ConnectorTypeId kView = 7;
constexpr ConnectorTypeId kPreset = 27;

// --- Matching and scope

TEST(WirelessMatching, TheKeyIsTheExactTypeAndTheLabelWithItsCase) {
    // The served flag is the expectation for the output labelled "Gain" alone; the unlabelled
    // output is checked once, after the loop.
    struct Case {
        ConnectorTypeId type;
        const char* label;
        bool served;
    };
    const Case cases[] = {
        {kFloat, "Gain", true}, {kFloat, "gain", false}, {kInt, "Gain", false}, {kFloat, "", false},
    };
    WirelessSchematic s;
    CInstCustom* home = s.Module(*s.root);
    CInstWirelessOut* output = s.Out(*home, kFloat, "Gain");
    CInstWirelessOut* unlabelled = s.Out(*home, kFloat);
    CInstCustom* below = s.Module(*home);
    for (const Case& c : cases) {
        // Inputs pile up in the module below from pass to pass, so each rematch also sees the
        // earlier ones. That is why the check searches for the present input instead of comparing
        // the whole list.
        CInstWirelessIn* input = s.In(*below, c.type, c.label);
        output->RematchWireless();
        unlabelled->RematchWireless();
        const Served& served = output->GetServedInputs();
        EXPECT_EQ(std::find(served.begin(), served.end(), input) != served.end(), c.served) << c.label << c.type;
    }
    // Two empty labels match.
    ASSERT_EQ(unlabelled->GetServedInputs().size(), 1u);
    // Of the four inputs only the last has type 2 and an empty label. The assertion above ends the
    // test on an empty list, so index 0 exists here.
    EXPECT_EQ(unlabelled->GetServedInputs()[0]->GetLabel(), CString(""));
}

// One input is placed in each position relative to the output: in its own module, one level below,
// two levels below, and in a module next to its home. Only the two below are served, and the
// nearer one comes first in the list.
TEST(WirelessMatching, AnOutputServesOnlyBelowItsHomeModule) {
    WirelessSchematic s;
    CInstCustom* home = s.Module(*s.root);
    CInstWirelessOut* output = s.Out(*home, kFloat, "k");
    CInstWirelessIn* beside = s.In(*home, kFloat, "k");
    CInstCustom* child = s.Module(*home);
    CInstWirelessIn* below = s.In(*child, kFloat, "k");
    CInstWirelessIn* deeper = s.In(*s.Module(*child), kFloat, "k");
    CInstWirelessIn* outside = s.In(*s.Module(*s.root), kFloat, "k");
    output->RematchWireless();
    EXPECT_EQ(output->GetServedInputs(), (Served{below, deeper}));
    EXPECT_TRUE(beside->GetSources().empty());
    EXPECT_TRUE(outside->GetSources().empty());
    EXPECT_EQ(below->GetSources(), std::vector<CInstWirelessOut*>{output});
}

TEST(WirelessMatching, AnOutwardOutputServesTheSiblingsOfItsModuleAndNothingInTheRoot) {
    WirelessSchematic s;
    CInstCustom* parent = s.Module(*s.root);
    CInstCustom* home = s.Module(*parent);
    // An outward output looks one level up: it serves what lies inside the other modules of its
    // parent. Its own module is left out, and so are inputs lying directly in the parent, which is
    // why inside and besideHome stay without a source.
    CInstWirelessOut* outward = s.Out(*home, kFloat, "k", CInstWirelessOut::kOutwardTypeId);
    CInstWirelessIn* inside = s.In(*home, kFloat, "k");
    CInstWirelessIn* besideHome = s.In(*parent, kFloat, "k");
    CInstCustom* sibling = s.Module(*parent);
    CInstWirelessIn* inSibling = s.In(*sibling, kFloat, "k");
    CInstWirelessIn* belowSibling = s.In(*s.Module(*sibling), kFloat, "k");
    outward->RematchWireless();
    EXPECT_EQ(outward->GetServedInputs(), (Served{inSibling, belowSibling}));
    EXPECT_TRUE(inside->GetSources().empty());
    EXPECT_TRUE(besideHome->GetSources().empty());
    // The outward id must survive, because it selects the scope. The ids 187 and 202 in the record
    // tests, by contrast, turn into kTypeId on loading.
    EXPECT_EQ(outward->GetTypeId(), CInstWirelessOut::kOutwardTypeId);

    // The root has no enclosing module whose other modules could be served, so the list stays
    // empty even though modules with a matching input exist further down.
    CInstWirelessOut* inRoot = s.Out(*s.root, kFloat, "k", CInstWirelessOut::kOutwardTypeId);
    inRoot->RematchWireless();
    EXPECT_TRUE(inRoot->GetServedInputs().empty());
    // With neither a synth nor a home module, a rematch has to end with an empty list instead of
    // following a null pointer.
    CInstWirelessOut loose(CInstWirelessOut::kTypeId, nullptr, nullptr, 0, 0);
    loose.RematchWireless();
    EXPECT_TRUE(loose.GetServedInputs().empty());
}

TEST(WirelessMatching, AnInnerOutputWithTheSameKeyTakesOverBelowItsModule) {
    WirelessSchematic s;
    CInstCustom* top = s.Module(*s.root);
    CInstWirelessOut* outer = s.Out(*top, kFloat, "k");
    CInstCustom* middle = s.Module(*top);
    CInstWirelessOut* inner = s.Out(*middle, kFloat, "k");
    CInstWirelessIn* inMiddle = s.In(*middle, kFloat, "k");
    CInstWirelessIn* belowMiddle = s.In(*s.Module(*middle), kFloat, "k");
    s.root->RematchAllWireless();
    // The input in the middle module sits beside the inner output, not below it, so the outer one
    // keeps it. One level further down both outputs are in scope, and the nearer one wins alone:
    // an input does not end up with two sources for the same key.
    EXPECT_EQ(inMiddle->GetSources(), std::vector<CInstWirelessOut*>{outer});
    EXPECT_EQ(belowMiddle->GetSources(), std::vector<CInstWirelessOut*>{inner});
    EXPECT_EQ(outer->GetServedInputs(), Served{inMiddle});
}

TEST(WirelessMatching, AViewOutputOrdersItsInputsBySigned16BitOrderAndRenumbers) {
    WirelessSchematic s;
    CInstCustom* home = s.Module(*s.root);
    CInstWirelessOut* view = s.Out(*home, kView);
    CInstCustom* child = s.Module(*home);
    CInstWirelessIn* a = s.In(*child, kView);
    CInstWirelessIn* b = s.In(*child, kView);
    CInstWirelessIn* c = s.In(*child, kView);
    a->SetOrder(5);
    b->SetOrder(static_cast<std::int16_t>(50000));  // wrapped: -15536
    c->SetOrder(2);
    view->RematchWireless();
    // Sorted as signed values, -15536, 2 and 5 give b, c, a. Compared as unsigned, b would count
    // as 50000 and come last.
    EXPECT_EQ(view->GetServedInputs(), (Served{b, c, a}));
    // The rematch writes the list positions back into the inputs, so the former values 2, 5 and
    // -15536 are replaced by 0, 1 and 2.
    EXPECT_EQ(b->GetOrder(), 0);
    EXPECT_EQ(c->GetOrder(), 1);
    EXPECT_EQ(a->GetOrder(), 2);
}

TEST(WirelessMatching, UpdatingAroundANewOrRelabelledComponentRematchesWhatItConcerns) {
    WirelessSchematic s;
    CInstCustom* top = s.Module(*s.root);
    CInstWirelessOut* outer = s.Out(*top, kFloat, "k");
    CInstCustom* middle = s.Module(*top);
    CInstWirelessIn* below = s.In(*s.Module(*middle), kFloat, "k");
    // The call goes to the module that holds the component and names the key whose connections may
    // have changed.
    top->UpdateWirelessAround(outer, kFloat, "k");
    EXPECT_EQ(below->GetSources(), std::vector<CInstWirelessOut*>{outer});

    // A new inner output with the key takes the levels below its module from the outer one.
    CInstWirelessOut* inner = s.Out(*middle, kFloat, "k");
    middle->UpdateWirelessAround(inner, kFloat, "k");
    EXPECT_EQ(below->GetSources(), std::vector<CInstWirelessOut*>{inner});
    EXPECT_TRUE(outer->GetServedInputs().empty());

    // Relabelled, it gives them back.
    inner->SetLabel("other");
    // The key passed is the former label "k", not the new "other". The connections made under the
    // old key are the ones that change, and this is how the outer output gets its input back.
    middle->UpdateWirelessAround(inner, kFloat, "k");
    EXPECT_EQ(below->GetSources(), std::vector<CInstWirelessOut*>{outer});
    EXPECT_TRUE(inner->GetServedInputs().empty());
}

TEST(WirelessMatching, TheEngineCountsConnectionsAndResolvesEveryOutputAfterALoad) {
    WirelessSchematic s;
    CInstCustom* home = s.Module(*s.root);
    CInstWirelessOut* output = s.Out(*home, kFloat, "k");
    CInstCustom* child = s.Module(*home);
    s.In(*child, kFloat, "k");
    s.In(*child, kFloat, "k");
    EXPECT_EQ(s.synth.CollectStatistics(false, false, false, true, false).wirelessConnections, 0);
    // Without stored paths, resolving matches by key.
    s.synth.Listeners().ResolveWirelessLinks();
    EXPECT_EQ(output->GetServedInputs().size(), 2u);
    EXPECT_EQ(s.synth.CollectStatistics(false, false, false, true, false).wirelessConnections, 2);
    // Emptying the list first means that the two connections seen after RefreshEngine can only
    // have been made by that call.
    output->DisconnectAll();
    s.synth.RefreshEngine(false, true, false);
    EXPECT_EQ(output->GetServedInputs().size(), 2u);
}

// --- Pushes

TEST(WirelessPushes, TriggersGoFirstToLastAndMouseEventsLastToFirst) {
    // The two directions differ on purpose in this check: a trigger reaches the listeners in list
    // order, whereas a mouse event starts at the end of the list and stops at the first listener
    // that handles it.
    WirelessSchematic s;
    CInstCustom* home = s.Module(*s.root);
    CInstWirelessOut* output = s.Out(*home, kView);
    ScriptedComponent* feed = s.Feed(*output, kView);
    CInstCustom* child = s.Module(*home);
    std::vector<std::string> order;
    std::vector<ScriptedComponent*> listeners;
    for (const char* name : {"first", "second"}) {
        ScriptedComponent* listener = s.Listen(*s.In(*child, kView), kView);
        // The name is captured by value because the loop variable is gone by the time the trigger
        // arrives; the order vector outlives the loop and can be captured by reference.
        listener->onTrigger = [&order, name](TriggerId, WORD) { order.push_back(std::string("trigger ") + name); };
        listener->SetLabel(name);
        listeners.push_back(listener);
    }
    output->RematchWireless();
    feed->Out(0).Send(feed->NextTriggerId());
    EXPECT_EQ(order, (std::vector<std::string>{"trigger first", "trigger second"}));

    // No listener handles this message, so it travels through the whole list and both counts
    // become 1.
    MouseMessage message(1, Gdiplus::PointF(1, 1), 0);
    output->L2R_MouseEvent(output->NextTriggerId(), &message, 0);
    ASSERT_EQ(listeners[0]->mouseEvents.size(), 1u);
    ASSERT_EQ(listeners[1]->mouseEvents.size(), 1u);
    // The last served input is asked first: once it handles the message, the first is not asked.
    listeners[1]->handlesMouse = true;
    MouseMessage handled(1, Gdiplus::PointF(1, 1), 0);
    output->L2R_MouseEvent(output->NextTriggerId(), &handled, 0);
    // The counts add up over both messages: the second listener goes from 1 to 2, and the first
    // stays at 1.
    EXPECT_EQ(listeners[1]->mouseEvents.size(), 2u);
    EXPECT_EQ(listeners[0]->mouseEvents.size(), 1u);
}

// --- Drawing

// The centre of the icon's dot at zoom 8 for a component drawn at (0, 0); the input's icon is the
// output's mirrored to the left of its body.
Gdiplus::ARGB IconDotColour(CInst& component, float dotX) {
    Gdiplus::Bitmap bitmap(80, 40);
    {
        // The inner block ends the Graphics before the pixel is read, so the drawing on the bitmap
        // is complete by then.
        Gdiplus::Graphics graphics(&bitmap);
        component.Draw(&graphics, 0, 0, 8);
    }
    Gdiplus::Color colour;
    // The cast cuts off the fraction, so 45.8 reads column 45. The row is always 8.
    bitmap.GetPixel(static_cast<int>(dotX), 8, &colour);
    return colour.GetValue();
}

TEST(WirelessDrawing, TheIconIsGreenWhileConnectedAndGreyOtherwise) {
    WirelessSchematic s;
    CInstCustom* home = s.Module(*s.root);
    CInstWirelessOut* output = s.Out(*home, kFloat, "k");
    CInstCustom* child = s.Module(*home);
    CInstWirelessIn* input = s.In(*child, kFloat, "k");
    EXPECT_EQ(IconDotColour(*output, 45.8f), 0xff8c8c8c);
    // The sum is -3.2 + 3.2 + 1.92 + 1.0 = 2.92, so column 2 is read, near the left edge of the
    // bitmap.
    EXPECT_EQ(IconDotColour(*input, -0.4f * 8 + 3.2f + 1.92f + 1.0f), 0xff8c8c8c);
    output->RematchWireless();
    EXPECT_EQ(IconDotColour(*output, 45.8f), 0xff96ff96);
}

// --- Record

TEST(WirelessOutRecord, SavesTypeFlagsAndThePathsOfItsInputsAndReadsThemBack) {
    WirelessSchematic s;
    CInstCustom* home = s.Module(*s.root);
    // The scripted components only take up index 0 in their modules. The home module then holds
    // the output at 1 and the child at 2, and the child holds the input at 1, so the two path
    // indices differ and a swapped order would show in the bytes.
    s.Scripted(*home);
    CInstWirelessOut* output = s.Out(*home, kFloat, "k");
    CInstCustom* child = s.Module(*home);
    s.Scripted(*child);
    CInstWirelessIn* input = s.In(*child, kFloat, "k");
    output->RematchWireless();
    const auto bytes = StoreToBytes([&](CArchive& ar) { output->SaveData(ar); });
    // type 2, flags 1, one path of two indices: the input's place in its module, then its module's.
    EXPECT_EQ(bytes, ArchiveBytes().I32(2).U8(1).I32(1).I32(2).I32(1).I32(2).Get());

    // A plug-in load connects the stored path without matching.
    CInstWirelessOut copy(CInstWirelessOut::kTypeId, &s.synth, home, 0, 0);
    ASSERT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { copy.LoadData(ar, 160); }), 0u);
    // The old connection is taken down at both ends, so that the copy can be the only source the
    // input has afterwards.
    input->RemoveSource(output);
    output->DisconnectAll();
    s.synth.Session().SetLoading(true);
    // The copy was never given a label while the input carries "k", so a match by key would not
    // connect them. Only the stored path can lead to this input.
    copy.ResolveServedPaths();
    s.synth.Session().SetLoading(false);
    EXPECT_EQ(copy.GetServedInputs(), Served{input});
    EXPECT_EQ(input->GetSources(), std::vector<CInstWirelessOut*>{&copy});
}

TEST(WirelessOutRecord, OlderFormsAndStoredTypes) {
    struct Case {
        int typeId;
        std::int16_t version;
        std::vector<std::uint8_t> bytes;
        ConnectorTypeId type;
        BYTE flags;
    };
    // The rows cover the conversions on loading. Ids 187 and 202 read no bytes and get their type
    // from the id alone. For 401 the stored types 26, 19 and 10 become 5, 0 and 23. Flags 7 come
    // back as 1 at version 59 but unchanged at 100. Version 101 adds the path list: its row holds
    // two paths with the lengths 0 and -3, which bring no indices and must not fail.
    const Case cases[] = {
        {187, 160, {}, kView, 0},
        {202, 160, {}, kPreset, 0},
        {401, 59, ArchiveBytes().I32(26).U8(7).Get(), 5, 1},
        {401, 100, ArchiveBytes().I32(19).U8(7).Get(), 0, 7},
        {401, 101, ArchiveBytes().I32(10).U8(0).I32(2).I32(0).I32(-3).Get(), 23, 0},
    };
    WirelessSchematic s;
    for (const Case& c : cases) {
        CInstWirelessOut output(static_cast<std::int16_t>(c.typeId), &s.synth, nullptr, 0, 0);
        EXPECT_EQ(LoadFromBytes(c.bytes, [&](CArchive& ar) { output.LoadData(ar, c.version); }), 0u) << c.typeId;
        EXPECT_EQ(output.WirelessType(), c.type) << c.typeId << " v" << c.version;
        EXPECT_EQ(output.GetTypeFlags(), c.flags) << c.typeId << " v" << c.version;
        EXPECT_EQ(output.GetTypeId(), CInstWirelessOut::kTypeId);
    }
}

TEST(WirelessOutRecord, APathCountBeyondTheDataIsRefusedBeforeAnythingIsAllocated) {
    WirelessSchematic s;
    // Only four bytes follow the count. Three paths need at least 3 x 4 = 12 bytes for their
    // lengths, so even the small count has to throw, not just the huge one.
    for (std::int32_t count : {0x7fffffff, 3}) {
        CInstWirelessOut output(CInstWirelessOut::kTypeId, &s.synth, nullptr, 0, 0);
        const auto bytes = ArchiveBytes().I32(2).U8(1).I32(count).I32(0).Get();
        EXPECT_THROW(LoadFromBytes(bytes, [&](CArchive& ar) { output.LoadData(ar, 160); }), CArchiveException);
    }
    // A negative count is no error: it is taken as no paths, and the record is read to its end.
    CInstWirelessOut negative(CInstWirelessOut::kTypeId, &s.synth, nullptr, 0, 0);
    EXPECT_EQ(LoadFromBytes(ArchiveBytes().I32(2).U8(1).I32(-1).Get(), [&](CArchive& ar) { negative.LoadData(ar, 160); }),
              0u);
    CInstWirelessOut output(CInstWirelessOut::kTypeId, &s.synth, nullptr, 0, 0);
    // The same check holds for the length of a single path: a million indices would take 4,000,000
    // bytes, and four are there.
    const auto longPath = ArchiveBytes().I32(2).U8(1).I32(1).I32(1000000).I32(0).Get();
    EXPECT_THROW(LoadFromBytes(longPath, [&](CArchive& ar) { output.LoadData(ar, 160); }), CArchiveException);
}

TEST(WirelessOutRecord, AStoredPathToAComponentThatIsNotAWirelessInputRematchesByKey) {
    for (int mode : {0, 1}) {
        // The sink and the run mode are in place before the schematic exists, and as locals they
        // are destroyed after it. A new sink in each pass keeps the box counts of the two modes
        // apart.
        CapturingMessageSink sink;
        qm::test::ScopedRunMode runMode(mode);
        WirelessSchematic s;
        CInstCustom* home = s.Module(*s.root);
        CInstCustom* child = s.Module(*home);
        s.Scripted(*child);
        CInstWirelessIn* input = s.In(*child, kFloat, "k");
        CInstWirelessOut* output = s.Out(*home, kFloat, "k");
        // Paths: the scripted component (index 0 in the child, which is index 0 in home), then nothing.
        const auto bytes = ArchiveBytes().I32(2).U8(1).I32(2).I32(2).I32(0).I32(0).I32(2).I32(1).I32(0).Get();
        // The stored paths are 0/0 and 1/0, with the place in the child first. Place 0 is the
        // scripted component, which cannot be served; place 1 is where the input was added.
        ASSERT_EQ(LoadFromBytes(bytes, [&](CArchive& ar) { output->LoadData(ar, 160); }), 0u);
        output->ResolveServedPaths();
        // Both modes must end with the input served exactly once. The mode decides only whether a
        // message box reports the bad path.
        EXPECT_EQ(output->GetServedInputs(), Served{input}) << mode;
        const auto boxes = sink.MessageBoxes();
        if (mode == 0) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(std::string(boxes[0].text.View()), "Error: loading wireless - found non wireless in (Type: 14, Path: 0/0)");
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

}  // namespace

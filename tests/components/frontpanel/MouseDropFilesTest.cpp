// Files dragged over and dropped on a panel area: the filter, the folder rule, the count limit and
// the drag-over flag through drag over, drop, leave and a rejected drag.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "components/frontpanel/CInstMouseDropFiles.h"
#include "support/MouseRig.h"
#include "support/TempFolder.h"

using qm::test::MouseRig;

namespace {

// The tests hand drag-over, drop and leave messages straight to the component and read its file
// list, its drag-over flag and the outputs it fired. Filter, folder switch and count limit come
// from fed inputs, and the area from a source on input 1. A path has to pass the filter or the
// folder rule, and the limit then cuts the list. A message that leaves nothing accepted ends a
// drag-over in progress; it counts as handled only if there was one to end.
constexpr std::int16_t kDropFiles = 662;

struct DropRig : MouseRig {
    DropRig() {
        drop = static_cast<CInstMouseDropFiles*>(Primitive(kDropFiles));
        Record(*drop);
        Source(*drop, 1)->area = Gdiplus::RectF(0, 0, 10, 10);
        filter = Feed(*drop, 2);
        folders = Feed(*drop, 3);
        maximum = Feed(*drop, 4);
        // A limit of 0 would still let one path through but cut the rest, so it is set high enough
        // to stay out of the way of tests about other rules.
        maximum->intValue = 100;
    }
    // Each call uses a new trigger id and returns the message as the component left it, with its
    // handled and stop marks.
    MouseMessage Drag(std::int32_t code, std::vector<CString> files, float x = 5, float y = 5) {
        MouseMessage message(code, Gdiplus::PointF(x, y), 8);
        message.files = std::move(files);
        drop->L2R_MouseEvent(NextId(), &message, 0);
        return message;
    }
    TriggerId NextId() { return root->NextTriggerId(); }
    // Copies the list, so what a test holds does not change with the next drag.
    std::vector<CString> Files() { return *drop->R2L_GetStringArray(1, 0); }
    bool DragOver() { return drop->R2L_GetBoolean(1, 3); }

    CInstMouseDropFiles* drop = nullptr;
    ScriptedComponent* filter = nullptr;
    ScriptedComponent* folders = nullptr;
    ScriptedComponent* maximum = nullptr;
};

// Turns the paths into standard strings, which the test library can compare and print.
std::vector<std::string> Texts(const std::vector<CString>& list) {
    std::vector<std::string> texts;
    for (const CString& s : list) texts.emplace_back(s.GetString());
    return texts;
}

TEST(MouseDropFiles, FilterPartsMatchExtensionsWhateverTheirCaseAndDecoration) {
    struct Case {
        const char* filter;
        std::vector<CString> dropped;
        std::vector<std::string> accepted;
    };
    // Spaces, "*.", angle brackets and bars around a part are dropped and case is ignored. The
    // whole extension has to match, so "wav" refuses y.wave. A dot in a folder's name makes no
    // extension, so dir.d/file has none, and an empty filter lets everything through.
    const Case cases[] = {
        {" *.WAV , mp3 ", {"a.wav", "B.MP3", "c.txt"}, {"a.wav", "B.MP3"}},
        {"<wav>|", {"x.WaV", "y.wave"}, {"x.WaV"}},
        {"wav", {"noextension", "dir.d/file"}, {}},
        {"", {"anything.txt", "more"}, {"anything.txt", "more"}},
    };
    for (const Case& c : cases) {
        DropRig rig;
        rig.filter->stringValue = c.filter;
        rig.Drag(MouseMessage::Drop, c.dropped);
        EXPECT_EQ(Texts(rig.Files()), c.accepted) << c.filter;
    }
}

TEST(MouseDropFiles, FoldersPassOnlyWhenAccepted) {
    qm::test::TempFolder temp;
    // A real folder on disk, with a path that carries no wav extension.
    const CString folder(temp.Path().c_str());
    struct Case {
        const char* filter;
        bool folders;
        bool accepted;
    };
    // The switch alone decides: a folder is refused with it off even under an empty filter, and
    // passes with it on even under "wav", which its name does not match.
    const Case cases[] = {{"", false, false}, {"", true, true}, {"wav", false, false}, {"wav", true, true}};
    for (const Case& c : cases) {
        DropRig rig;
        rig.filter->stringValue = c.filter;
        rig.folders->boolValue = c.folders;
        const MouseMessage answered = rig.Drag(MouseMessage::Drop, {folder});
        EXPECT_EQ(rig.Files().size(), c.accepted ? 1u : 0u) << c.filter << " " << c.folders;
        EXPECT_EQ(answered.handled != 0, c.accepted) << "a rejected drop is no drop target";
    }
}

TEST(MouseDropFiles, TheCountLimitKeepsTheFirstPathsAndAtLeastOne) {
    // Both 0 and -7 act as 1, so a limit too low never empties the list. With 2 the third path is
    // cut, and the order is kept.
    for (const std::int32_t maximum : {0, 1, -7, 2}) {
        DropRig rig;
        rig.maximum->intValue = maximum;
        rig.Drag(MouseMessage::Drop, {"a", "b", "c"});
        const std::vector<std::string> expected =
            maximum == 2 ? std::vector<std::string>{"a", "b"} : std::vector<std::string>{"a"};
        EXPECT_EQ(Texts(rig.Files()), expected) << maximum;
    }
}

// Output 3 fires only when the flag changes: on the first drag over, not on the second, and again
// when the drop clears it. On the drop, 4 comes before 3, so a receiver hears of the dropped files
// before the flag's change.
TEST(MouseDropFiles, DragOverIsSetOnceAndClearedByDropLeaveLeavingAndRejection) {
    DropRig rig;
    rig.filter->stringValue = "wav";
    // Accepted drag over: list, x, y and the flag.
    MouseMessage over = rig.Drag(MouseMessage::DragOver, {"a.wav"}, 2, 3);
    EXPECT_TRUE(over.handled);
    // Handled but not stopped: the mark says the files are welcome without ending the message's
    // way.
    EXPECT_FALSE(over.stop);
    EXPECT_TRUE(rig.DragOver());
    EXPECT_EQ(rig.FiredOf(rig.drop), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(rig.drop->R2L_GetFloat(1, 1), 2);
    EXPECT_FLOAT_EQ(rig.drop->R2L_GetFloat(1, 2), 3);
    const std::vector<TriggerId> ids = {rig.IdsOf(rig.drop, 0)[0], rig.IdsOf(rig.drop, 3)[0]};
    EXPECT_EQ(ids[0], ids[1]) << "one fresh id for one message";
    // Further drag overs move; the list stays.
    rig.ClearFired();
    rig.Drag(MouseMessage::DragOver, {"a.wav"}, 4, 4);
    EXPECT_EQ(rig.FiredOf(rig.drop), (std::vector<int>{1, 2}));
    // The drop: list, position, dropped, and the flag cleared.
    rig.ClearFired();
    rig.Drag(MouseMessage::Drop, {"b.wav"});
    EXPECT_EQ(rig.FiredOf(rig.drop), (std::vector<int>{0, 1, 2, 4, 3}));
    EXPECT_FALSE(rig.DragOver());
    EXPECT_EQ(Texts(rig.Files()), std::vector<std::string>{"b.wav"});

    struct Ending {
        const char* what;
        std::int32_t code;
        std::vector<CString> files;
        float x;
    };
    // The area spans 0 to 10 and its right edge is already outside, so x = 10 counts as leaving
    // although the file itself would pass.
    const Ending endings[] = {{"a leave", MouseMessage::DragLeave, {}, 5},
                              {"leaving the area", MouseMessage::DragOver, {"a.wav"}, 10},
                              {"a rejected drop", MouseMessage::Drop, {"c.txt"}, 5}};
    for (const Ending& e : endings) {
        // The rig is shared by the endings, and each one clears the flag, so it has to be raised
        // again before the next.
        rig.Drag(MouseMessage::DragOver, {"a.wav"});
        ASSERT_TRUE(rig.DragOver());
        rig.ClearFired();
        const MouseMessage answered = rig.Drag(e.code, e.files, e.x);
        EXPECT_FALSE(rig.DragOver()) << e.what;
        // None of the endings touches the list or the position; the flag's output fires alone.
        // They are still handled, unlike the rejected drag below, which finds no flag to clear.
        EXPECT_EQ(rig.FiredOf(rig.drop), (std::vector<int>{3})) << e.what;
        EXPECT_TRUE(answered.handled) << e.what;
    }
    // A fresh drag of files the filter rejects sets nothing and is not handled.
    rig.ClearFired();
    EXPECT_FALSE(rig.Drag(MouseMessage::DragOver, {"c.txt"}).handled);
    EXPECT_FALSE(rig.DragOver());
    EXPECT_TRUE(rig.Fired().empty());
    // Other codes are not its business.
    EXPECT_FALSE(rig.Drag(MouseMessage::LeftDown, {"a.wav"}).handled);
}

TEST(MouseDropFiles, WithoutAnAreaNothingIsAcceptedAndDragOverClears) {
    DropRig rig;
    rig.Drag(MouseMessage::DragOver, {"a"});
    ASSERT_TRUE(rig.DragOver());
    // The rig does not keep the area's source, so it is found again through the link on input 1.
    static_cast<qm::test::ViewValueSource*>(MouseRig::InputOf(*rig.drop, 1).GetLinks()[0]->GetSource()->GetOwner())
        ->area.reset();
    // Same file and same position as before, so only the missing area can have ended the
    // drag-over.
    rig.Drag(MouseMessage::DragOver, {"a"});
    EXPECT_FALSE(rig.DragOver());
}

}  // namespace

// A dialog's link field as a hyperlink: its colours, what a click opens, and when it counts as
// visited.
#include "editor/dialogs/CStaticLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/dialogs/FormDialog.h"
#include "support/CapturingMessageSink.h"
#include "support/StubPrograms.h"

namespace {

using namespace qm::test;

// Checks how a link object takes over a dialog field, colours it and reacts to a click. The
// fixture's dialog holds one link field and one plain text field. SubclassDlgItem has to succeed
// before a click is tried, because it ties the link to the field whose colour is read back. Stub
// programs take the place of the desktop's opener and a sink captures message boxes, so the
// outcome is read from what ran, what was shown and the visited flag.
constexpr int kLinkId = 100;
constexpr Gdiplus::ARGB kBlue = 0xFF0000FF;
constexpr Gdiplus::ARGB kPurple = 0xFF800080;

class StaticLink : public ::testing::Test {
protected:
    StaticLink() : dialog("Links", nullptr) {
        dialog.AddField(FormFieldKind::Link, kLinkId, "https://example.org/a b");
        dialog.AddField(FormFieldKind::StaticText, 101, "plain");
    }
    FormField& Field() { return *dialog.Field(kLinkId); }

    FormDialog dialog;
    CStaticLink link;
    CapturingMessageSink sink;
    StubPrograms stubs;
};

TEST_F(StaticLink, OnlyALinkFieldIsTakenOverAndItShowsTheUnvisitedColour) {
    EXPECT_FALSE(link.SubclassDlgItem(101, dialog));
    EXPECT_FALSE(link.SubclassDlgItem(999, dialog));
    EXPECT_FALSE(Field().colour.has_value());
    ASSERT_TRUE(link.SubclassDlgItem(kLinkId, dialog));
    EXPECT_EQ(Field().colour, kBlue);
    EXPECT_TRUE(link.m_style & SS_NOTIFY);
}

TEST_F(StaticLink, AStaticThatIsNoPlainTextKeepsTheDefaultLook) {
    // The link is subclassed again on each pass, so a colour set by an earlier style must also be
    // cleared. SS_RIGHT | SS_NOPREFIX is 0x82: its low byte is above SS_RIGHT (2), so it gets no
    // colour although it is right-aligned text.
    for (DWORD style : {SS_LEFT, SS_CENTER, SS_RIGHT, SS_RIGHT | SS_NOPREFIX, SS_ICON}) {
        link.m_style = style;
        ASSERT_TRUE(link.SubclassDlgItem(kLinkId, dialog));
        EXPECT_EQ(Field().colour.has_value(), (style & 0xFF) <= SS_RIGHT) << style;
    }
}

TEST_F(StaticLink, AnEmptyTargetTakesTheCaptionAndAStartedLaunchMarksItVisited) {
    stubs.Add("xdg-open");
    ASSERT_TRUE(link.SubclassDlgItem(kLinkId, dialog));
    link.OnClicked();
    EXPECT_EQ(link.m_link, "https://example.org/a b");
    EXPECT_EQ(stubs.ArgumentsOf("xdg-open"), std::vector<std::string>{"https://example.org/a b"}) << "one argument, no shell";
    EXPECT_TRUE(link.m_visited);
    EXPECT_EQ(Field().colour, kPurple);
}

TEST_F(StaticLink, ALaunchThatCannotStartLeavesItUnvisited) {
    ASSERT_TRUE(link.SubclassDlgItem(kLinkId, dialog));
    stubs.Alone();  // no opener anywhere on PATH
    link.OnClicked();
    EXPECT_FALSE(link.m_visited);
    EXPECT_EQ(Field().colour, kBlue);

    stubs.Add("xdg-open");
    link.m_link = "--help";  // the opener would read it as an option
    // The opener can be found by now, so only the target itself can stop this launch.
    link.OnClicked();
    EXPECT_FALSE(link.m_visited);
    EXPECT_FALSE(stubs.Ran("xdg-open"));
    EXPECT_TRUE(sink.MessageBoxes().empty());
}

TEST_F(StaticLink, MessageModeShowsTheTargetInABox) {
    stubs.Add("xdg-open");
    ASSERT_TRUE(link.SubclassDlgItem(kLinkId, dialog));
    link.m_messageMode = true;
    // The percent signs would come out changed if the target were used as a format string.
    link.m_link = "Install it with 100% of %s";
    link.OnClicked();
    ASSERT_EQ(sink.MessageBoxes().size(), 1u);
    EXPECT_EQ(sink.MessageBoxes()[0].text, "Install it with 100% of %s");
    // The low four bits of the type hold the button set; icon flags are left out of the
    // comparison.
    EXPECT_EQ(sink.MessageBoxes()[0].type & 0xF, UINT(MB_OK));
    EXPECT_FALSE(stubs.Ran("xdg-open"));
    EXPECT_FALSE(link.m_visited);
}

}  // namespace

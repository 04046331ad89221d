// Menus as data: the text form of menu resources, submenu access and deleting items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/CMenu.h"

namespace {

// The items as "<depth spaces><id or text>[ grey][ checked]" lines, submenus after their item.
void Describe(const CMenu& menu, int depth, std::vector<std::string>& out) {
    // The kinds are told apart in this order: separator first, then an item with a submenu, then a
    // plain command. A submenu item shows its text with a colon and no id, so a test says nothing
    // about the id such an item carries.
    for (const MenuItem& item : menu.GetItems()) {
        std::string line(std::size_t(depth), ' ');
        if (item.IsSeparator()) {
            line += "-";
        } else if (item.popup) {
            line += std::string(item.text) + ":";
        } else {
            line += std::to_string(item.id) + " " + std::string(item.text);
        }
        // Grey is written before checked whatever order the source text used, so the options
        // CHECKED then GRAYED on item 8 read back as "8 Eight grey checked".
        if (item.IsGrey()) line += " grey";
        if (item.flags & MF_CHECKED) line += " checked";
        out.push_back(line);
        // The submenu's lines follow directly after its own item, one space deeper, so the flat
        // list still shows the nesting.
        if (item.popup) Describe(*item.popup, depth + 1, out);
    }
}

std::vector<std::string> Describe(const CMenu& menu) {
    std::vector<std::string> out;
    Describe(menu, 0, out);
    return out;
}

TEST(CMenu, TheTextFormNestsByTabsAndRefusesWhatItCannotRead) {
    // One text and what reading it must give. The items list doubles as the verdict: an empty list
    // means the text is refused and the menu stays empty.
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> items;  // empty: refused
        const char* error;
    };
    const Case cases[] = {
        {"nesting and options",
         "# a comment\nPOPUP\tTop\n\tPOPUP\tInner\n\t\t7\tSeven\tGRAYED\n\n\tSEPARATOR\n\t8\tEight\tCHECKED\tGRAYED\r\n9\tNine\n",
         {"Top:", " Inner:", "  7 Seven grey", " -", " 8 Eight grey checked", "9 Nine"}, ""},
        {"UTF-8 text becomes Windows-1252", "1\tCaf\xc3\xa9\n", {"1 Caf\xe9"}, ""},
        {"deeper than its submenu", "1\tOne\n\t2\tTwo\n", {}, "line 2: deeper than the submenu above it"},
        {"not a command id", "POPUP\tA\n\tten\tTen\n", {}, "line 2: expected POPUP, SEPARATOR or a command id"},
        {"command id 0", "0\tNothing\n", {}, "line 1: expected POPUP, SEPARATOR or a command id"},
        {"unknown option", "# x\n3\tThree\tBOLD\n", {}, "line 2: unknown item option (GRAYED or CHECKED)"},
    };
    for (const Case& c : cases) {
        CMenu menu;
        CString error;
        const bool read = ParseMenuText(c.text, menu, error);
        EXPECT_EQ(read, !c.items.empty()) << c.what;
        EXPECT_EQ(Describe(menu), c.items) << c.what << ": a refused text leaves the menu empty";
        // An accepted text must leave the error empty, so this runs for both outcomes.
        EXPECT_STREQ(error, c.error) << c.what;
    }
}

TEST(CMenu, DeletingByPositionOrCommandTakesOneItemAndItsSubmenu) {
    CMenu menu;
    CString error;
    ASSERT_TRUE(ParseMenuText("POPUP\tA\n\t1\tOne\n\t2\tTwo\nPOPUP\tB\n\t3\tThree\n4\tFour\n", menu, error));
    ASSERT_NE(menu.GetSubMenu(1), nullptr);
    EXPECT_EQ(menu.GetSubMenu(2), nullptr) << "an item that opens no submenu";
    EXPECT_EQ(menu.GetSubMenu(3), nullptr) << "past the end";
    EXPECT_EQ(menu.GetSubMenu(-1), nullptr);
    // Position 0 counts within submenu A, so this removes "One" and leaves "Two".
    EXPECT_TRUE(menu.GetSubMenu(0)->DeleteMenu(0, MF_BYPOSITION));
    EXPECT_TRUE(menu.DeleteMenu(3, MF_BYCOMMAND)) << "found in a submenu";
    // The first call removed command 3, so there is nothing left to find. Submenu B stays as an
    // item although it is now empty.
    EXPECT_FALSE(menu.DeleteMenu(3, MF_BYCOMMAND));
    EXPECT_FALSE(menu.DeleteMenu(5, MF_BYPOSITION));
    EXPECT_EQ(Describe(menu), (std::vector<std::string>{"A:", " 2 Two", "B:", "4 Four"}));
    // Removing a submenu item by position takes its contents along: "Two" goes with A.
    EXPECT_TRUE(menu.DeleteMenu(0, MF_BYPOSITION));
    EXPECT_EQ(Describe(menu), (std::vector<std::string>{"B:", "4 Four"}));
}

TEST(CMenu, TheEditorsMenuResourcesLoadWithAShownSubmenu) {
    for (UINT id : {103u, 104u, 105u, 106u}) {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(id)) << id;
        ASSERT_NE(menu.GetSubMenu(0), nullptr) << id;
    }
    CMenu link;
    ASSERT_TRUE(link.LoadMenu(105));
    // CanChoose is asked of the top menu although the commands may lie deeper; a greyed command
    // would fail here as well as an absent one.
    for (UINT command = 17013; command <= 17017; ++command) EXPECT_TRUE(link.CanChoose(command)) << command;
    CMenu schematic;
    ASSERT_TRUE(schematic.LoadMenu(103));
    EXPECT_NE(schematic.GetSubMenu(0)->GetSubMenu(0), nullptr) << "the toolbox's lists go into submenus 0 and 1";
    EXPECT_NE(schematic.GetSubMenu(0)->GetSubMenu(1), nullptr);
    CMenu none;
    // An id without a resource is reported by the return value and leaves the menu without items.
    EXPECT_FALSE(none.LoadMenu(1));
    EXPECT_EQ(none.GetMenuItemCount(), 0);
}

}  // namespace

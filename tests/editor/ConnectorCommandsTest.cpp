// The connector commands and the notifications of edits that ended, as the connector editor,
// the components and the edit boxes send them: what each records, and what is refused.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "codeedit/CMultiLineStateData.h"
#include "components/frontpanel/EditEndNotification.h"
#include "core/MouseMessage.h"
#include "editor/actions/CActionChangeCode.h"
#include "codeedit/EmbeddedEditNotification.h"
#include "modules/CInstExternalDll.h"
#include "support/EditingWindowRig.h"

namespace {

using qm::test::EditableComponent;
using qm::test::EditingWindowRig;
using qm::test::RecordedAction;
using qm::test::RecordingActionFactory;

class ConnectorCommandsTest : public EditingWindowRig {
protected:
    // The newest action on the done stack, or null when nothing has been done. The stack keeps
    // ownership, so the pointer is for immediate checks only.
    const CAction* LastDone() const {
        const auto& done = window.GetRecording().GetUndoStack().GetDone();
        return done.empty() ? nullptr : done.back().get();
    }
};

TEST_F(ConnectorCommandsTest, EachCommandWordRecordsItsActionOrNothing) {
    // Three inputs (0 to 2), then one output (3).
    EditableComponent* c = Add(20, 20);
    c->userConnectors = true;
    struct Case {
        const char* command;
        int connector;
        const char* action;
        bool grouped;
        bool up;
    };
    // A trailing "$" groups the added or deleted connector with the action before it, but
    // "*MoveDn$" is refused. When both words are present only the deletion is recorded. Moves stay
    // within their own side: input 0 cannot go up, input 2 cannot go down, and output 3 cannot go
    // up among the inputs. Numbers outside 0 to 3 are refused for any command.
    const Case cases[] = {
        {"*Add", 1, "AddConnector", false, false},
        {"*Add$", 1, "AddConnector", true, false},
        {"*Delete", 3, "DeleteConnector", false, false},
        {"*Delete$", 0, "DeleteConnector", true, false},
        {"*Add*Delete", 0, "DeleteConnector", false, false},
        {"*MoveUp", 1, "MoveConnector", false, true},
        {"*MoveUp", 0, nullptr, false, false},
        {"*MoveDn", 1, "MoveConnector", false, false},
        {"*MoveDn", 2, nullptr, false, false},
        {"*MoveUp", 3, nullptr, false, false},
        {"*MoveDn$", 1, nullptr, false, false},
        {"*Rename", 1, nullptr, false, false},
        {"*Add", 4, nullptr, false, false},
        {"*Delete", -1, nullptr, false, false},
    };
    // The same component serves every row, and the table counts on three inputs and one output
    // throughout, so the recorded actions must leave the connectors as they are.
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.command << " on " << k.connector);
        recorded.clear();
        // The undo stack keeps growing from row to row while the recorded list is cleared, so the
        // stack is checked against its count before the command.
        const std::size_t before = window.GetRecording().GetUndoStack().GetDoneCount();
        window.ApplyConnectorCommand(*c, k.connector, k.command);
        if (!k.action) {
            EXPECT_TRUE(recorded.empty());
            EXPECT_EQ(window.GetRecording().GetUndoStack().GetDoneCount(), before);
            continue;
        }
        ASSERT_EQ(Names(), std::vector<std::string>{k.action});
        EXPECT_EQ(recorded[0].component, c);
        EXPECT_EQ(recorded[0].connector, k.connector);
        if (recorded[0].name == "MoveConnector") {
            EXPECT_EQ(recorded[0].newFlag, k.up);
        }
        ASSERT_EQ(window.GetRecording().GetUndoStack().GetDoneCount(), before + 1);
        EXPECT_EQ(LastDone()->IsGrouped(), k.grouped);
    }
    // No row may have opened the name box, "*Rename" included; the word that opens it is "*Name",
    // tested below.
    EXPECT_FALSE(window.GetRenaming().IsOpen());
}

TEST_F(ConnectorCommandsTest, NameStartsRenamingTheConnectorAndATypeChangeIsRecorded) {
    EditableComponent* c = Add(20, 20);
    c->userConnectors = true;
    c->In(2).SetName("Right");
    window.ApplyConnectorCommand(*c, 2, "*Name");
    ASSERT_TRUE(window.GetRenaming().IsOpen());
    EXPECT_EQ(BoxText(), CString("Right"));
    EXPECT_TRUE(window.GetModifier().IsSelected(InstHandle(c)));
    // Leaving the box with Escape gives the renaming up, so nothing is recorded and the list is
    // still empty for the type changes that follow.
    PressEscapeInBox();
    EXPECT_TRUE(recorded.empty());

    window.ChangeConnectorType(*c, 3, connector_types::kInt);
    // There is no connector 9, so this call must add nothing: the single recorded action below
    // belongs to connector 3.
    window.ChangeConnectorType(*c, 9, connector_types::kInt);
    ASSERT_EQ(Names(), std::vector<std::string>{"ChangeConnectorType"});
    EXPECT_EQ(recorded[0].connector, 3);
    EXPECT_EQ(recorded[0].type, connector_types::kInt);
}

// Connector actions that edit the component as the editor tools' actions will.
class ConnectorEdit : public CAction {
public:
    ConnectorEdit(CSchematicModifier* context, InstHandle component, int connector, bool add)
        : CAction(context), m_component(component), m_connector(connector), m_add(add) {}
    // The side is worked out when the action is applied, from the connectors as they are then.
    // Inputs are numbered before outputs, so adding or removing an input shifts every output's
    // number by one, and a caller editing both sides has to number the second edit to match.
    void Apply() override {
        const bool input = m_component.IsInputNumber(m_connector);
        if (m_add && input) m_component.InsertInputConnector(m_connector);
        else if (m_add) m_component.InsertOutputConnector(m_connector);
        else if (input) m_component.DeleteInputConnector(m_connector);
        else m_component.DeleteOutputConnector(m_connector);
    }
    // Left empty because the test that uses these actions only drags and never undoes. Undoing is
    // tested further down with the real factory.
    void Revert() override {}

private:
    InstHandle m_component;
    int m_connector;
    bool m_add;
};

// Keeps the list of recorded actions from the base class but returns actions that really change
// the connectors. The grip needs this, since how far it has been dragged is judged against a
// component that grows and shrinks.
class ConnectorEditingFactory : public RecordingActionFactory {
public:
    using RecordingActionFactory::RecordingActionFactory;
    Action AddConnector(CSchematicModifier* c, const InstHandle& component, int connector) override {
        // Called only for the entry it adds to the list; the action it returns is dropped in
        // favour of the editing one.
        RecordingActionFactory::AddConnector(c, component, connector);
        return std::make_unique<ConnectorEdit>(c, component, connector, true);
    }
    Action DeleteConnector(CSchematicModifier* c, const InstHandle& component, int connector) override {
        RecordingActionFactory::DeleteConnector(c, component, connector);
        return std::make_unique<ConnectorEdit>(c, component, connector, false);
    }
};

TEST_F(ConnectorCommandsTest, TheExternalLibrarysGripAddsAndRemovesPairsAsOneUndoStepEach) {
    // The factory is replaced before the first drag, so that every action of this test comes from
    // it. It writes to the same list that Names reads.
    window.GetRecording().SetFactory(std::make_unique<ConnectorEditingFactory>(recorded));
    constexpr float x = 10, y = 20;
    // The contents take ownership of the new component and hand back a plain pointer, which stays
    // good while the component is in there. The cast relies on the type id passed to
    // CreateComponent.
    auto* dll = static_cast<CInstExternalDll*>(
        Root().GetContents().AddComponent(CreateComponent(CInstExternalDll::kTypeId, &synth, &Root(), int(x), int(y))));
    const auto mouse = [&](std::int32_t code, float at) {
        MouseMessage message(code, Gdiplus::PointF(x, at), 8);
        dll->HandleMouse(&message);
    };
    // The grip lies below the last pair, and each pair takes 2 units of height. With the six
    // inputs it starts with, that is 20 + 12 + 2.5 = 34.5, and a drag of 2 units is worth one
    // pair.
    const float grip = y + 2.0f * float(dll->GetInputCount()) + 2.5f;
    // A pair is one undo step when its first action stands alone and its second is grouped with
    // it. The size is checked first because stepping back two places needs at least two entries.
    const auto pairDone = [&](std::size_t count) {
        const auto& done = window.GetRecording().GetUndoStack().GetDone();
        ASSERT_EQ(done.size(), count);
        EXPECT_FALSE((*std::prev(done.end(), 2))->IsGrouped());
        EXPECT_TRUE(done.back()->IsGrouped());
    };

    mouse(MouseMessage::LeftDown, grip);
    mouse(MouseMessage::MoveCaptured, grip + 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"AddConnector", "AddConnector"}));
    EXPECT_EQ(dll->GetInputCount(), 7u);
    EXPECT_EQ(dll->GetOutputCount(), 7u);
    pairDone(2);

    // The button is still held, so this is the same drag going back to where it began. The pair is
    // removed by two new actions and not by undoing the first two, which is why the stack then
    // holds four.
    mouse(MouseMessage::MoveCaptured, grip);
    EXPECT_EQ(dll->GetInputCount(), 6u);
    EXPECT_EQ(dll->GetOutputCount(), 6u);
    pairDone(4);
    mouse(MouseMessage::LeftUpCaptured, grip);
}

// The product's own actions behind the grip: each pair goes in and comes out through the record.
TEST_F(ConnectorCommandsTest, WithTheEnginesFactoryTheGripsPairsAreRealEditsThatUndo) {
    window.GetRecording().SetFactory(MakeEditActionFactory());
    constexpr float x = 10, y = 20;
    auto* dll = static_cast<CInstExternalDll*>(
        Root().GetContents().AddComponent(CreateComponent(CInstExternalDll::kTypeId, &synth, &Root(), int(x), int(y))));
    const auto mouse = [&](std::int32_t code, float at) {
        MouseMessage message(code, Gdiplus::PointF(x, at), 8);
        dll->HandleMouse(&message);
    };
    // The starting count is read from the component and not written as a number; the test needs
    // only that both sides begin equal.
    const std::size_t pins = dll->GetInputCount();
    ASSERT_EQ(dll->GetOutputCount(), pins);
    const float grip = y + 2.0f * float(pins) + 2.5f;
    mouse(MouseMessage::LeftDown, grip);
    mouse(MouseMessage::MoveCaptured, grip + 2);
    mouse(MouseMessage::LeftUpCaptured, grip + 2);
    EXPECT_EQ(dll->GetInputCount(), pins + 1);
    EXPECT_EQ(dll->GetOutputCount(), pins + 1);
    CUndoStack& stack = window.GetRecording().GetUndoStack();
    ASSERT_EQ(stack.GetDoneCount(), 2u);
    // Each call takes back one action, grouped or not, so a pair needs two calls here and two more
    // to redo it.
    ASSERT_TRUE(stack.Undo());
    ASSERT_TRUE(stack.Undo());
    EXPECT_EQ(dll->GetInputCount(), pins);
    EXPECT_EQ(dll->GetOutputCount(), pins);
    ASSERT_TRUE(stack.Redo());
    ASSERT_TRUE(stack.Redo());
    EXPECT_EQ(dll->GetInputCount(), pins + 1);
    EXPECT_EQ(dll->GetOutputCount(), pins + 1);

    // After the redo the component is one pair taller, so the grip is now found 2 units lower than
    // at the start.
    mouse(MouseMessage::LeftDown, grip + 2);
    mouse(MouseMessage::MoveCaptured, grip);
    mouse(MouseMessage::LeftUpCaptured, grip);
    EXPECT_EQ(dll->GetInputCount(), pins);
    EXPECT_EQ(dll->GetOutputCount(), pins);
}

class EditNotificationsTest : public EditingWindowRig {
protected:
    // Builds the record an edit box sends when it closes. Its code is left at the default; the
    // last test sets it to show that a record with a code is refused.
    EditEndNotification EditEnd(CInst* component, const char* before, const char* after, bool tab, bool clickedOutside) {
        EditEndNotification record;
        record.window = window.GetSafeHwnd();
        record.component = component;
        record.oldText = before;
        record.newText = after;
        record.tab = tab;
        record.clickedOutside = clickedOutside;
        return record;
    }
    // A line number of zero or more marks that line, and the default of -1 marks none, so two
    // states can differ in their marks alone.
    static std::unique_ptr<CMultiLineStateData> State(const char* text, int flaggedLine = -1) {
        auto state = std::make_unique<CMultiLineStateData>();
        state->text = text;
        if (flaggedLine >= 0) state->lineFlags[flaggedLine] = 1;
        return state;
    }
    // The id tells the window which type the untyped pointer has, so the two must match.
    // SendMessage returns only after the window has handled the record, so a record on the
    // caller's stack is good enough.
    LRESULT Notify(WPARAM id, void* record) { return window.SendMessage(WM_NOTIFY, id, LPARAM(record)); }
    const CAction* LastDone() const {
        const auto& done = window.GetRecording().GetUndoStack().GetDone();
        return done.empty() ? nullptr : done.back().get();
    }
};

TEST_F(EditNotificationsTest, AnEditBoxsEndRecordsAChangedTextAndTabMovesTheFocusEitherWay) {
    EditableComponent* a = Add(10, 10);
    EditableComponent* b = Add(30, 10);
    EditableComponent* c = Add(50, 10);
    // The three stand in a row and the box belongs to the middle one, so Tab has a neighbour to go
    // to in either direction: c forwards, a with Shift.
    for (EditableComponent* each : {a, b, c}) each->focusable = true;
    struct Case {
        const char* before;
        const char* after;
        bool shift;
        CInst* focused;
    };
    const Case cases[] = {
        {"1", "1", false, c},
        {"1", "2", false, c},
        {"1", "1", true, a},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.before << " to " << k.after << (k.shift ? " with Shift" : ""));
        recorded.clear();
        // The selection is emptied first, so whatever is selected afterwards was put there by this
        // Tab and not by the row before.
        Select({});
        // The record says only that Tab was pressed. The direction comes from the Shift key, which
        // therefore has to be held while the notification is handled, and let go afterwards so
        // that it does not reach the next row.
        Hold(VK_SHIFT, k.shift);
        EditEndNotification record = EditEnd(b, k.before, k.after, true, false);
        EXPECT_EQ(Notify(EditEndNotification::kNotifyId, &record), 1);
        Hold(VK_SHIFT, false);
        if (CString(k.before) == k.after) {
            EXPECT_TRUE(recorded.empty());
        } else {
            ASSERT_EQ(Names(), std::vector<std::string>{"ChangeEdit"});
            EXPECT_EQ(recorded[0].component, b);
            EXPECT_EQ(recorded[0].oldText, CString(k.before));
            EXPECT_EQ(recorded[0].newText, CString(k.after));
        }
        ASSERT_EQ(window.GetModifier().GetSelection().size(), 1u);
        EXPECT_EQ(window.GetModifier().GetSelection()[0].Get(), k.focused);
        // The thumbnails are refreshed for an unchanged text as well, since this check runs for
        // all three rows.
        EXPECT_EQ(window.thumbnailRefreshes.back(), false) << "all thumbnails";
    }
}

TEST_F(EditNotificationsTest, AnEditBoxClosedByAClickElsewhereLetsThatClickAct) {
    EditableComponent* box = Add(10, 10);
    EditableComponent* other = Add(30, 20);
    // The record says that the click fell outside the box but not where, so the window has to go
    // by the cursor. It is put in the middle of the other component's body, turned from client to
    // screen coordinates because SetCursorPos takes the latter.
    const Gdiplus::RectF body = InstHandle(other).GetBodyRectScaled(kZoom);
    POINT cursor{LONG(body.X + body.Width / 2), LONG(body.Y + body.Height / 2)};
    window.ClientToScreen(&cursor);
    SetCursorPos(cursor.x, cursor.y);
    EditEndNotification record = EditEnd(box, "a", "a", false, true);
    EXPECT_EQ(Notify(EditEndNotification::kNotifyId, &record), 1);
    ASSERT_EQ(window.GetModifier().GetSelection().size(), 1u);
    EXPECT_EQ(window.GetModifier().GetSelection()[0].Get(), other);
    EXPECT_FALSE(window.GetPointer().leftButtonDown);
    // The button-up is sent as a message of its own, before the redraws are counted, so that it
    // has no part in the count below.
    window.SendMessage(WM_LBUTTONUP, 0, MakePointParam(cursor.x, cursor.y));

    const int redraws = window.redraws;
    // Neither Tab nor an outside click ended this edit, and its text is unchanged, so the one
    // extra redraw comes from the closing of the box alone.
    EditEndNotification enter = EditEnd(box, "a", "a", false, false);
    EXPECT_EQ(Notify(EditEndNotification::kNotifyId, &enter), 1);
    EXPECT_EQ(window.redraws, redraws + 1) << "Enter repaints at once";
}

TEST_F(EditNotificationsTest, ACodeEditIsRecordedWithBothStatesAndAnUnchangedOneOnlyRepaints) {
    EditableComponent* code = Add(10, 10);
    struct Case {
        const char* name;
        std::unique_ptr<CMultiLineStateData> before, after;
        bool recorded;
        const char* newText;
    };
    // A change of the marked lines counts as an edit even with equal text. The first row matches
    // in both and is not recorded.
    Case cases[] = {
        {"the same text and lines", State("x", 2), State("x", 2), false, ""},
        {"another line marked", State("x", 2), State("x", 3), true, "x"},
        {"another text", State("x"), State("y"), true, "y"},
    };
    // The loop takes each row by plain reference because the states are moved out of it; a row can
    // be used only once.
    for (Case& k : cases) {
        SCOPED_TRACE(k.name);
        recorded.clear();
        const int redraws = window.redraws;
        const std::size_t refreshes = window.thumbnailRefreshes.size();
        EmbeddedEditNotification record;
        record.component = code;
        record.before = std::move(k.before);
        record.after = std::move(k.after);
        window.NotifyEmbeddedEditEnd(record);
        // The states must leave the record whether or not the edit is recorded, and the repaint
        // and the thumbnail refresh below also happen once in either case.
        EXPECT_FALSE(record.before || record.after) << "the window took both states";
        EXPECT_EQ(window.redraws, redraws + 1);
        EXPECT_EQ(window.thumbnailRefreshes.size(), refreshes + 1);
        if (!k.recorded) {
            EXPECT_TRUE(recorded.empty());
            continue;
        }
        ASSERT_EQ(Names(), std::vector<std::string>{"ChangeCode"});
        // The name in the list only shows which factory call was made. The cast shows that the
        // action that reached the undo stack has the expected type.
        EXPECT_NE(dynamic_cast<const CActionChangeCode*>(LastDone()), nullptr);
        EXPECT_EQ(code->lastCodeText, CString(k.newText)) << "the new state applied";
    }
}

TEST_F(EditNotificationsTest, InThePluginFinishedEditsAreRecordedToo) {
    // The run mode lasts as long as this object, so it covers both notifications.
    qm::test::ScopedRunMode plugin{2};
    EditableComponent* c = Add(10, 10);
    EditEndNotification box = EditEnd(c, "a", "b", false, false);
    EXPECT_EQ(Notify(EditEndNotification::kNotifyId, &box), 1);
    EmbeddedEditNotification code;
    code.component = c;
    code.before = State("x");
    code.after = State("y");
    // Here the code edit arrives as a WM_NOTIFY message with its own id, where the test before
    // called the handler directly.
    EXPECT_EQ(Notify(EmbeddedEditNotification::kNotifyId, &code), 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ChangeEdit", "ChangeCode"}));
}

TEST_F(EditNotificationsTest, RecordsOfGoneComponentsOrWithACodeAreDroppedAndOtherIdsGoOn) {
    EditableComponent* c = Add(10, 10);
    // Removing the component hands its ownership to the test, so c still points to a living
    // object. The records are refused because it is no longer among the contents, not because the
    // pointer is dead.
    std::unique_ptr<CInst> removed = Root().GetContents().RemoveComponent(c);

    EmbeddedEditNotification gone;
    gone.component = c;
    gone.before = State("x");
    gone.after = State("y");
    // A refused record returns 0, yet its two states are taken from it all the same.
    EXPECT_EQ(Notify(EmbeddedEditNotification::kNotifyId, &gone), 0);
    EXPECT_FALSE(gone.before || gone.after) << "freed with the record";
    EditEndNotification goneBox = EditEnd(c, "a", "b", true, false);
    EXPECT_EQ(Notify(EditEndNotification::kNotifyId, &goneBox), 0);

    // The component is put back first, so that only the code can be the reason for the next
    // refusal.
    Root().GetContents().AddComponent(std::move(removed));
    EditEndNotification coded = EditEnd(c, "a", "b", false, false);
    coded.code = 1;
    EXPECT_EQ(Notify(EditEndNotification::kNotifyId, &coded), 0);
    EXPECT_EQ(Notify(EditEndNotification::kNotifyId, nullptr), 0);
    EXPECT_EQ(Notify(EmbeddedEditNotification::kNotifyId, nullptr), 0);
    EXPECT_TRUE(recorded.empty());

    // Both calls pass a null record, so the different answers can come only from the id.
    EXPECT_EQ(Notify(99003, nullptr), 1) << "the tooltip's";
    EXPECT_EQ(Notify(99002, nullptr), 0) << "not the window's own";
    EXPECT_TRUE(recorded.empty());
}

}  // namespace

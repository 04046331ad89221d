// The built-in property panels as their owners use them: opened through the owner, shown in the
// enclosing module's "Properties" view, fed the owner's label and value, and acted on by a user
// on the headless screen (typing, a click, a dialog answer, a list choice), which hands the owner
// a value of its own type once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ComponentCreation.h"
#include "components/frontpanel/CColorEditStateData.h"
#include "components/frontpanel/CInstAllEdit.h"
#include "components/frontpanel/CInstBitmapFile.h"
#include "components/frontpanel/CInstButtonTrigger.h"
#include "components/frontpanel/CInstColor.h"
#include "components/frontpanel/CInstFont.h"
#include "components/frontpanel/CInstGuiEdit.h"
#include "components/frontpanel/CInstPen.h"
#include "components/frontpanel/CInstProperty.h"
#include "components/frontpanel/CInstStringFormat.h"
#include "core/CStateData.h"
#include "core/GdiplusHelpers.h"
#include "core/ProcessGlobals.h"
#include "core/ISchematicControlParent.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "modules/BuiltInModules.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "modules/CInstWirelessIn.h"
#include "modules/CSchematicControlArea.h"
#include "modules/ModuleResource.h"
#include "platform/ResourceTable.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"
#include "support/ArchiveBytes.h"
#include "support/HeadlessWindowTest.h"
#include "support/PropertyRig.h"
#include "support/SynthDoubles.h"
#include "support/SyntheticInput.h"
#include "support/TempFolder.h"
#include "support/ViewRig.h"
#include "window/HeadlessDialogService.h"

namespace {

using qm::test::PressKey;
using qm::test::PropertyRig;
using qm::test::TypeText;

// The panels, the value type of their port 1 and output port 0.
struct PanelCase {
    UINT id;
    const char* label;
    ConnectorTypeId valueType;
};
constexpr PanelCase kPanels[] = {
    {4000, "editcontrol", 1},  {4001, "colourcontrol", 13},     {4002, "pushbutton", 9},
    {4003, "checkbox", 15},    {4006, "fontcontrol", 17},       {4007, "pencontrol", 14},
    {4008, "stringformatcontrol", 18}, {4009, "bitmapcontrol", 16},
};

template <typename Component>
std::vector<Component*> FindAll(CInstCustom& module) {
    std::vector<Component*> found;
    for (const auto& inner : module.GetContents().GetComponents())
        if (auto* component = dynamic_cast<Component*>(inner.get())) found.push_back(component);
    return found;
}

class HostWindow : public ISchematicControlParent {
public:
    explicit HostWindow(CWnd& window) : m_window(window) {}
    UINT_PTR ShowContextMenu(POINT, CMenu&) override { return 0; }
    CWnd* GetWnd() override { return &m_window; }

private:
    CWnd& m_window;
};

TEST(PropertyPanelModules, EachPanelHasTheLabelValueAndOutputPortsAndAPropertiesView) {
    for (const PanelCase& c : kPanels) {
        SCOPED_TRACE(c.id);
        CSynth synth;
        CInstCustom panel(1, &synth, nullptr, 0, 0);
        panel.LoadModuleResource(c.id);
        EXPECT_EQ(panel.GetLabel(), c.label);
        ASSERT_EQ(panel.GetInputPorts().size(), 2u);
        ASSERT_EQ(panel.GetOutputPorts().size(), 1u);
        EXPECT_EQ(panel.GetInputPorts()[0]->GetPortConnector()->GetType(), 1);
        EXPECT_EQ(panel.GetInputPorts()[1]->GetPortConnector()->GetType(), c.valueType);
        EXPECT_EQ(panel.GetOutputPorts()[0]->GetPortConnector()->GetType(), c.valueType);
        const auto views = FindAll<CInstWirelessIn>(panel);
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0]->GetLabel(), "Properties");
        EXPECT_EQ(views[0]->GetOutputForLink(0)->GetType(), 7);
        EXPECT_EQ(FindAll<CInstModuleGui>(panel).size(), 1u);
    }
}

// Every cut of a panel's stored form fails as an archive error; nothing is left half-read.
TEST(PropertyPanelModules, ATruncatedPanelFailsToLoadWithAnArchiveError) {
    for (const PanelCase& c : kPanels) {
        const auto bytes = qm::resources::FindResourceData("MODULE", c.id);
        ASSERT_TRUE(bytes) << c.id;
        for (const std::size_t cut : {std::size_t(0), std::size_t(7), std::size_t(9), bytes->size / 2, bytes->size - 1}) {
            SCOPED_TRACE(testing::Message() << c.id << " cut at " << cut);
            CSynth synth;
            CInstCustom panel(1, &synth, nullptr, 0, 0);
            EXPECT_THROW(panel.LoadModuleResourceData(bytes->data, cut), CException);
        }
    }
}

// The panel's layout survives unloading and a save: the module saved with an open panel reads back
// and saves to the same bytes, and its rebuilt panel has the layout it was saved with.
TEST(PropertyPanelModules, ThePanelLayoutSurvivesReopeningAndASavedSchematic) {
    CSynth synth;
    CInstCustom* root = synth.GetRootModule();
    auto* owners = static_cast<CInstCustom*>(
        root->GetContents().AddComponent(std::make_unique<CInstCustom>(1, &synth, root, 20, 20)));
    auto* edit = static_cast<CInstAllEdit*>(owners->GetContents().AddComponent(CreateComponent(88, &synth, owners, 10, 10)));
    edit->TogglePanel();
    const Gdiplus::RectF moved(4, 3, 11, 5);
    FindAll<CInstModuleGui>(*edit->GetPropertiesLink()->GetPanel()).at(0)->SetViewRect(true, moved);
    edit->TogglePanel();
    edit->DeletePanelModule();
    ASSERT_EQ(edit->GetPropertiesLink()->GetPanel(), nullptr);
    edit->TogglePanel();
    CInstCustom* reopened = edit->GetPropertiesLink()->GetPanel();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(FindAll<CInstModuleGui>(*reopened).at(0)->GetViewRect().X, moved.X);
    EXPECT_EQ(FindAll<CInstModuleGui>(*reopened).at(0)->GetViewRect().Width, moved.Width);

    const std::vector<std::uint8_t> saved = qm::test::StoreToBytes([&](CArchive& ar) { owners->Save(ar); });
    CSynth second;
    std::unique_ptr<CInst> loaded;
    qm::test::LoadFromBytes(saved, [&](CArchive& ar) {
        loaded = LoadComponent(ar, SchematicFormatVersion(), &second, second.GetRootModule());
    });
    auto* module = dynamic_cast<CInstCustom*>(loaded.get());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { module->Save(ar); }), saved);
    module->CreatePropertyPanels();
    const auto edits = FindAll<CInstAllEdit>(*module);
    ASSERT_EQ(edits.size(), 1u);
    ASSERT_TRUE(edits[0]->HasPropertiesPanel());
    CInstCustom* rebuilt = edits[0]->GetPropertiesLink()->GetPanel();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(FindAll<CInstModuleGui>(*rebuilt).at(0)->GetViewRect().X, moved.X);
    EXPECT_EQ(FindAll<CInstModuleGui>(*rebuilt).at(0)->GetViewRect().Height, moved.Height);
    EXPECT_EQ(qm::test::StoreToBytes([&](CArchive& ar) { module->Save(ar); }), saved);
}

// Owners in a module of the rig, whose "Properties" output hangs under a View root that answers a
// window area on the headless screen, so the panels' controls open where a user would see them.
class PanelOwners : public HeadlessWindowTest {
protected:
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        GetHeadlessDialogService().Reset();
        ASSERT_TRUE(panelWindow.CreateEx(0, nullptr, "panel", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, host));
        windowArea.SetRect(Gdiplus::RectF(0, 0, 400, 300));
        windowArea.SetParent(&hostWindow);
        windowArea.SetScale(1.0f);
        root = static_cast<qm::test::ViewRoot*>(rig.module->GetContents().AddComponent(
            std::make_unique<qm::test::ViewRoot>(&rig.synth, rig.module)));
        root->wndArea = &windowArea;
        ConnectComponents(*rig.module, root->Out(0),
                          *static_cast<CConnectorIn*>(rig.properties->GetInputForLink(0)));
        rig.synth.Window().SetSchematicWindow(&window);
    }
    void TearDown() override {
        rig.synth.Window().SetSchematicWindow(nullptr);
        for (const auto& change : window.stateChanges) delete change.before;
        GetHeadlessDialogService().Reset();
        HeadlessWindowTest::TearDown();
    }

    // A left press at a point of the open panel's view, sent down the properties view.
    void Click(float x, float y) {
        MouseMessage press(MouseMessage::LeftDown, Gdiplus::PointF(kViewX + x, kViewY + y), 8);
        root->Out(0).L2R_MouseEvent(root->NextTriggerId(), &press);
        MouseMessage release(MouseMessage::LeftUp, Gdiplus::PointF(kViewX + x, kViewY + y), 8);
        root->Out(0).L2R_MouseEvent(root->NextTriggerId(), &release);
    }
    template <typename Component>
    static Component* InPanel(CInst& owner, std::size_t which = 0) {
        const auto found = FindAll<Component>(*owner.GetPropertiesLink()->GetPanel());
        return which < found.size() ? found[which] : nullptr;
    }
    // Opens the field by a click on it, types (nothing keeps the text) and ends with Enter.
    void TypeInto(CInstGuiEdit& field, float x, float y, const char* typed) {
        Click(x, y);
        ASSERT_NE(field.GetEditControl().GetSafeHwnd(), nullptr);
        if (typed) TypeText(typed);
        PressKey(VK_RETURN);
        EXPECT_EQ(field.GetEditControl().GetSafeHwnd(), nullptr);
    }

    // Where the panels place their view in the panel module, and their first row.
    static constexpr float kViewX = 1.0f;
    static constexpr float kViewY = 1.0f;
    static constexpr float kRowY = 2.5f;

    PropertyRig rig;
    FakeSchematicWindow window;
    qm::test::ViewRoot* root = nullptr;
    CWnd panelWindow;
    HostWindow hostWindow{panelWindow};
    CSchematicControlArea windowArea;
};

TEST_F(PanelOwners, TheOpenPanelShowsInThePropertiesViewWithTheOwnersLabel) {
    auto* button = rig.Add<CInstButtonTrigger>(17);
    button->SetLabel("Start");
    button->TogglePanel();
    ASSERT_TRUE(button->HasPropertiesPanel());
    EXPECT_TRUE(rig.Serves(PropertyRig::PanelViewInput(*button)));
    // The caption's text is the owner's label, pulled through panel port 0.
    std::vector<CString> texts;
    for (CInst* inner : FindAll<CInst>(*button->GetPropertiesLink()->GetPanel()))
        if (inner->GetTypeId() == 96) texts.push_back(static_cast<CConnectorIn*>(inner->GetInputForLink(3))->R2L_GetString(inner->NextTriggerId()));
    EXPECT_NE(std::find(texts.begin(), texts.end(), CString("Start")), texts.end());
    button->TogglePanel();
    EXPECT_FALSE(rig.Serves(PropertyRig::PanelViewInput(*button)));
}

// The panel field shows the box's value; Enter with nothing typed gives it back unchanged, typing
// gives the box the typed value in its own type. Each ends with one send of the box's output.
TEST_F(PanelOwners, EditBoxesTakeTheTypedTextInTheirOwnType) {
    const struct {
        std::int16_t typeId;
        const char* start;
        const char* typed;
        const char* result;
    } cases[] = {{88, "hello", "world", "world"}, {11, "2.5", "7.25", "7.25"}, {29, "7", "12", "12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeId);
        auto* edit = rig.Add<CInstAllEdit>(c.typeId);
        edit->SetEditText(c.start);
        edit->ApplyText();
        edit->TogglePanel();
        ASSERT_TRUE(edit->HasPropertiesPanel());
        auto* field = InPanel<CInstGuiEdit>(*edit);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetText(), c.start);

        rig.sink->triggers.clear();
        TypeInto(*field, 1, kRowY, nullptr);
        EXPECT_EQ(rig.SendsOn(0), 1);
        EXPECT_EQ(edit->GetText(), c.start);

        TypeInto(*field, 1, kRowY, c.typed);
        EXPECT_EQ(rig.SendsOn(0), 2);
        EXPECT_EQ(edit->GetText(), c.result);
        edit->TogglePanel();
    }
}

// The Boolean box's panel draws its mark while the box is true; each click on the box sends
// the opposite of the box's value at that moment, whether the box or its panel changed it last.
TEST_F(PanelOwners, TheCheckBoxShowsTheValueAndAClickTurnsItOver) {
    auto* flag = rig.Add<CInstAllEdit>(406);
    flag->TogglePanel();
    // The middle of the box, (1.375, 2.625) in the view, at 8 pixels per unit.
    const int markX = int((kViewX + 1.375f) * 8);
    const int markY = int((kViewY + 2.625f) * 8);
    auto markShown = [&] {
        qm::test::Canvas canvas(100, 60);
        root->Out(0).L2R_Draw(root->NextTriggerId(), &canvas.graphics, 8, 0, 0, nullptr);
        return canvas.At(markX, markY) != 0xFFFFFFFFu;
    };
    EXPECT_FALSE(markShown());
    const struct {
        const char* typed;  // the box's own change first, or none
        bool after;
    } steps[] = {{nullptr, true}, {nullptr, false}, {"True", false}, {nullptr, true}, {"False", true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << (step.typed ? step.typed : "click") << " -> " << step.after);
        rig.sink->triggers.clear();
        if (step.typed) {
            flag->SetEditText(step.typed);
            flag->ApplyText();
        }
        Click(1.0f, kRowY);
        EXPECT_EQ(rig.SendsOn(0), step.typed ? 2 : 1);
        EXPECT_EQ(flag->GetBoolValue(), step.after);
        EXPECT_EQ(markShown(), step.after);
    }
}

TEST_F(PanelOwners, TheButtonsPanelPressesTheButtonOnce) {
    auto* button = rig.Add<CInstButtonTrigger>(17);
    button->TogglePanel();
    rig.sink->triggers.clear();
    Click(2, kRowY);
    EXPECT_EQ(rig.SendsOn(0), 1);
    Click(0.1f, 0.1f);  // on the caption, not the button
    EXPECT_EQ(rig.SendsOn(0), 1);
}

// A click on the swatch opens the colour dialog at the owner's colour; the answer, with the
// owner's alpha, becomes the owner's colour as one undoable choice. A cancel changes nothing.
TEST_F(PanelOwners, TheColourSwatchAsksTheDialogAndKeepsTheAlpha) {
    auto* colour = rig.Add<CInstColor>(403);
    CColorEditStateData start(0x80102030);
    colour->SetStateData(&start);
    colour->TogglePanel();
    rig.sink->triggers.clear();

    Click(3, kRowY + 1);
    ASSERT_EQ(GetHeadlessDialogService().GetRequests().size(), 1u);
    EXPECT_EQ(GetHeadlessDialogService().GetRequests()[0].kind, DialogKind::Colour);
    EXPECT_EQ(rig.SendsOn(0), 0) << "cancelled";
    EXPECT_EQ(colour->GetColour(), 0x80102030u);

    GetHeadlessDialogService().ScriptColour(0xFFA0B0C0);
    Click(3, kRowY + 1);
    EXPECT_EQ(rig.SendsOn(0), 1);
    EXPECT_EQ(colour->GetColour(), 0x80A0B0C0u);
    EXPECT_EQ(window.stateChanges.size(), 1u);
}

// Pen, font and string format: the owner's value is split into the panel's fields; Enter in a
// field without typing gives the same value back, typing changes that one attribute.
TEST_F(PanelOwners, PenFontAndStringFormatComeBackWholeAndChangeByAttribute) {
    auto* format = rig.Add<CInstStringFormat>(216);
    rig.source->stringValue = "center";
    format->L2R_TriggerId(format->NextTriggerId(), 1);
    format->TogglePanel();
    const auto formatFields = FindAll<CInstGuiEdit>(*format->GetPropertiesLink()->GetPanel());
    ASSERT_EQ(formatFields.size(), 3u);  // flags, alignment, line alignment
    rig.sink->triggers.clear();
    TypeInto(*formatFields[0], 6, kRowY, nullptr);
    EXPECT_EQ(rig.SendsOn(0), 1);
    Gdiplus::StringFormat* value = format->R2L_GetStringFormat(format->NextTriggerId(), 0);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetAlignment(), Gdiplus::StringAlignmentCenter);
    EXPECT_EQ(value->GetLineAlignment(), Gdiplus::StringAlignmentCenter);
    EXPECT_EQ(value->GetFormatFlags(), 0);
    format->TogglePanel();

    auto* pen = rig.Add<CInstPen>(214);
    rig.source->onGetString = [](TriggerId, WORD index) { return CString(index == 1 ? "0.6" : "dash"); };
    pen->L2R_TriggerId(pen->NextTriggerId(), 2);
    const PenDesc penBefore = pen->GetPenDesc();
    ASSERT_FLOAT_EQ(penBefore.width, 0.6f);
    pen->TogglePanel();
    const auto penFields = FindAll<CInstGuiEdit>(*pen->GetPropertiesLink()->GetPanel());
    ASSERT_EQ(penFields.size(), 6u);  // alpha, red, green, blue, width, style
    rig.sink->triggers.clear();
    TypeInto(*penFields[4], 6, kRowY + 8, nullptr);
    EXPECT_EQ(rig.SendsOn(0), 1);
    EXPECT_FLOAT_EQ(pen->GetPenDesc().width, penBefore.width);
    EXPECT_EQ(pen->GetPenDesc().colour, penBefore.colour);
    EXPECT_EQ(pen->GetPenDesc().dashStyle, 1);
    TypeInto(*penFields[1], 6, kRowY + 2, "255");
    EXPECT_EQ(rig.SendsOn(0), 2);
    EXPECT_EQ(pen->GetPenDesc().colour, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(pen->GetPenDesc().width, penBefore.width);
    pen->TogglePanel();

    auto* font = rig.Add<CInstFont>(215);
    font->TogglePanel();
    const auto fontFields = FindAll<CInstGuiEdit>(*font->GetPropertiesLink()->GetPanel());
    ASSERT_EQ(fontFields.size(), 3u);  // family, size, style
    EXPECT_EQ(fontFields[0]->GetText(), "Arial");
    rig.sink->triggers.clear();
    TypeInto(*fontFields[2], 6, kRowY + 4, "bold");
    EXPECT_EQ(rig.SendsOn(0), 1);
    EXPECT_EQ(font->GetFontDesc().family, "Arial");
    EXPECT_FLOAT_EQ(font->GetFontDesc().size, 1.0f);
    EXPECT_EQ(font->GetFontDesc().style, 1);
    font->TogglePanel();

}

// "Load..." opens the file dialog with an image filter; the chosen file becomes the owner's bitmap.
TEST_F(PanelOwners, TheBitmapPanelLoadsTheChosenFile) {
    qm::test::TempFolder folder;
    const std::string path = folder.Path() + "/dot.png";
    {
        Gdiplus::Bitmap image(3, 2, Gdiplus::PixelFormat32bppARGB);
        CLSID png;
        ASSERT_TRUE(GetEncoderClsid(u"image/png", &png) >= 0);
        const std::u16string wide(path.begin(), path.end());
        ASSERT_EQ(image.Save(wide.c_str(), &png, nullptr), Gdiplus::Ok);
    }
    auto* file = rig.Add<CInstBitmapFile>(105);
    file->TogglePanel();
    rig.sink->triggers.clear();
    GetHeadlessDialogService().ScriptOpenFiles({CString(path.c_str())});
    Click(5, kRowY + 7.5f);
    ASSERT_EQ(GetHeadlessDialogService().GetRequests().size(), 1u);
    EXPECT_NE(GetHeadlessDialogService().GetRequests()[0].text.Find("*.png"), -1);
    EXPECT_EQ(rig.SendsOn(0), 1);
    EXPECT_EQ(file->R2L_GetInt(file->NextTriggerId(), 1), 3);
    EXPECT_EQ(file->R2L_GetInt(file->NextTriggerId(), 2), 2);
    EXPECT_EQ(window.stateChanges.size(), 1u) << "the dialog's choice is one undoable change";
}

// The owner's own value changes reach the open panel and nothing comes back from it: the owner's
// output fires once per change.
TEST_F(PanelOwners, AnOwnersChangeReachesThePanelWithoutComingBack) {
    const struct {
        std::function<CInst*()> make;
        WORD input;
    } owners[] = {
        {[&] { return rig.Add<CInstAllEdit>(88); }, 0},  {[&] { return rig.Add<CInstAllEdit>(11); }, 0},
        {[&] { return rig.Add<CInstAllEdit>(29); }, 0},  {[&] { return rig.Add<CInstAllEdit>(406); }, 0},
        {[&] { return rig.Add<CInstColor>(403); }, 0},   {[&] { return rig.Add<CInstPen>(214); }, 1},
        {[&] { return rig.Add<CInstFont>(215); }, 1},    {[&] { return rig.Add<CInstStringFormat>(216); }, 1},
    };
    for (const auto& c : owners) {
        CInst* owner = c.make();
        SCOPED_TRACE(owner->GetTypeId());
        owner->TogglePanel();
        ASSERT_TRUE(owner->HasPropertiesPanel());
        rig.sink->triggers.clear();
        owner->L2R_TriggerId(owner->NextTriggerId(), c.input);
        EXPECT_EQ(rig.SendsOn(0), 1);
        owner->RefreshPanel();
        EXPECT_EQ(rig.SendsOn(0), 1);
        owner->TogglePanel();
    }
    // The source's output 0 is a String one since the first box.
    auto* edit = rig.Add<CInstAllEdit>(11);
    edit->TogglePanel();
    rig.source->stringValue = "4.5";
    edit->L2R_TriggerId(edit->NextTriggerId(), 0);
    EXPECT_EQ(InPanel<CInstGuiEdit>(*edit)->GetText(), "4.5");
    edit->SetEditText("6");
    edit->ApplyText();
    EXPECT_EQ(InPanel<CInstGuiEdit>(*edit)->GetText(), "6");
}

// The open panel draws in the properties view at its place: the caption band, the swatch in the
// owner's colour, nothing outside the view.
TEST_F(PanelOwners, TheColourPanelDrawsTheOwnersColourInItsView) {
    auto* colour = rig.Add<CInstColor>(403);
    CColorEditStateData red(0xFFFF0000);
    colour->SetStateData(&red);
    colour->TogglePanel();
    qm::test::Canvas canvas(120, 80);
    root->Out(0).L2R_Draw(root->NextTriggerId(), &canvas.graphics, 8, 0, 0, nullptr);
    auto pixel = [](float x, float y) { return std::pair{int((kViewX + x) * 8), int((kViewY + y) * 8)}; };
    const auto [swatchX, swatchY] = pixel(3, kRowY + 1);
    EXPECT_EQ(canvas.At(swatchX, swatchY), 0xFFFF0000u);
    const auto [edgeX, edgeY] = pixel(7.9f, 4.9f);
    EXPECT_EQ(canvas.At(edgeX, edgeY), 0xFFD4D4D4u);
    EXPECT_EQ(canvas.AlphaAt(2, 2), 0);
    EXPECT_EQ(canvas.AlphaAt(int((kViewX + 8.5f) * 8), swatchY), 0);
}

// A panel without an output port hands its owner nothing: the owner keeps its value.
TEST_F(PanelOwners, APanelWithoutAnOutputPortGivesTheOwnerNoValue) {
    // The bitmap file sends its (empty) bitmap whatever its panel gave.
    const struct {
        std::function<CInst*()> make;
        int sends;
    } owners[] = {
        {[&] { return rig.Add<CInstAllEdit>(88); }, 0}, {[&] { return rig.Add<CInstAllEdit>(406); }, 0},
        {[&] { return rig.Add<CInstColor>(403); }, 0},  {[&] { return rig.Add<CInstPen>(214); }, 0},
        {[&] { return rig.Add<CInstFont>(215); }, 0},   {[&] { return rig.Add<CInstStringFormat>(216); }, 0},
        {[&] { return rig.Add<CInstBitmapFile>(105); }, 1},
    };
    for (const auto& c : owners) {
        CInst* owner = c.make();
        SCOPED_TRACE(owner->GetTypeId());
        auto* property = dynamic_cast<CInstProperty*>(owner);
        ASSERT_NE(property, nullptr);
        property->CreatePropertyLink();
        auto panel = std::make_unique<CInstCustom>(1, &rig.synth, nullptr, 0, 0);
        for (const std::int16_t y : {2, 6})
            panel->GetContents().AddComponent(CreateModuleInputPort(138, &rig.synth, panel.get(), 2, y));
        panel->ArrangeConnectors();
        owner->GetPropertiesLink()->SetModule(std::move(panel));
        owner->TogglePanel();
        ASSERT_TRUE(owner->HasPropertiesPanel());
        std::vector<unsigned char> before;
        {
            CMemFile file;
            CArchive ar(&file, CArchive::store);
            owner->SaveData(ar);
            ar.Close();
            before.assign(file.GetData(), file.GetData() + file.GetLength());
        }
        rig.sink->triggers.clear();
        owner->OnPanelChanged(owner->NextTriggerId());
        EXPECT_EQ(rig.SendsOn(0), c.sends);
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        owner->SaveData(ar);
        ar.Close();
        EXPECT_EQ(std::vector<unsigned char>(file.GetData(), file.GetData() + file.GetLength()), before);
    }
}

}  // namespace

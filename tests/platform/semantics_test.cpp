// What an assistive tool reads of each kind of node, and its actions run the
// way a finger would.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/focus.h"
#include "platform/metrics.h"
#include "platform/semantics.h"
#include "platform/widgets/activity_indicator.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/image_button.h"
#include "platform/widgets/table_view.h"
#include "sim/sim_fixture.h"

namespace {

using platform::Action;
using platform::Font;
using platform::Role;
using platform::SemanticsNode;

// Tests put nodes on the screen layer and read them back through sim.semantics() for the whole
// tree or sim.accessible(name) for one node. Actions go through sim.act, which finds the node by
// name, or through platform::perform, which takes its id and so also works for a node that can no
// longer be found by name. Widget callbacks append to events, which shows what really ran and in
// which order.
class SemanticsTest : public sim::SimFixture {
protected:
    platform::Group& layer() { return sim.stage().screenLayer(); }
    // The layer owns the new node, and the returned reference is valid until the node is removed.
    platform::Text& text(std::string t, double x, double y) {
        auto& n = layer().add(std::make_unique<platform::Text>(std::move(t), Font{}, platform::metrics::kBlack));
        n.setPosition(x, y);
        return n;
    }
    // The roles and names under the window, in reading order.
    std::vector<std::string> read() {
        // Lists only the window's direct children, each as role and name, such as "button Volver".
        // What lies inside a list or another container is not shown.
        std::vector<std::string> out;
        for (const auto& c : sim.semantics().children) out.push_back(std::string(platform::roleName(c.role)) + " " + c.name);
        return out;
    }
    std::vector<std::string> events;
};

TEST_F(SemanticsTest, EachKindHasItsRoleAndItsDefaultName) {
    // The spaces at both ends are not part of the name, which is read as "Periodo 2024-1".
    text("  Periodo 2024-1 ", 20, 200);
    text("   ", 20, 260);  // nothing to read
    // No label is set, so the name "Notas" comes from the caption known for this artwork file.
    layer().add(std::make_unique<platform::Image>("images/titulo_notas.png")).setPosition(20, 300);
    layer().add(std::make_unique<platform::Image>("images/backnotas.jpg")).setPosition(20, 400);  // a picture with no caption
    auto& enter = layer().add(std::make_unique<platform::ImageButton>("images/buttonE.png", "images/buttonE2.png", 400, 88));
    enter.setPosition(20, 500);
    enter.onTap = [] {};
    auto& back = layer().add(std::make_unique<platform::ImageButton>("images/volver.png", "images/volver2.png", 96, 96));
    back.setPosition(20, 600);
    back.setLabel("Volver");
    auto& user = layer().add(std::make_unique<platform::TextField>(400, 60));
    user.setPlaceholder("Usuario");
    user.setText("lmartinez");
    user.setPosition(20, 720);
    auto& password = layer().add(std::make_unique<platform::TextField>(400, 60));
    password.setPlaceholder("Contraseña");
    // Masking changes the role to password text and keeps the value empty, although the field does
    // hold a text.
    password.setMasked(true);
    password.setText("secreto");
    password.setPosition(20, 800);
    auto& named = layer().add(std::make_unique<platform::TextField>(400, 60));
    named.setPlaceholder("escriba aquí");
    // A label wins over the placeholder, so this field is read as "Correo" and not as "escriba
    // aquí".
    named.setLabel("Correo");
    named.setPosition(20, 880);

    // Nine nodes give seven entries: the blank text and the picture without a caption are left
    // out.
    EXPECT_EQ(read(), (std::vector<std::string>{"text Periodo 2024-1", "image Notas", "button Ingresar", "button Volver",
                                                "editable text Usuario", "password text Contraseña",
                                                "editable text Correo"}));
    EXPECT_EQ(sim.accessible("Usuario")->value, "lmartinez");
    EXPECT_EQ(sim.accessible("Contraseña")->value, "") << "a masked field never tells its text";
    EXPECT_TRUE(sim.accessible("Ingresar")->has(Action::Press));
    EXPECT_TRUE(sim.accessible("Usuario")->has(Action::SetText));
    EXPECT_EQ(sim.semantics().role, Role::Window);
    EXPECT_EQ(sim.semantics().name, "TELVA");
}

// A form that shows no placeholder puts a caption over each field: that is
// what the field is called, as a label element would name it on a page.
TEST_F(SemanticsTest, AFieldWithoutPlaceholderIsNamedByTheCaptionOverIt) {
    const auto field = [&](double x, double y, std::string placeholder = {}) -> platform::TextField& {
        auto& f = layer().add(std::make_unique<platform::TextField>(300, 60));
        f.setPosition(x, y);
        f.setPlaceholder(std::move(placeholder));
        return f;
    };
    text("Nota", 40, 100);  // 30 units high: ends 20 over the field
    // The caption ends at 130 and the field starts at 150, a gap of 20 against a field height of
    // 60, so it counts as the caption. It also lies in this field's column, as "Fallas" does in
    // the next one.
    const auto& grade = field(20, 150);
    text("Fallas", 420, 100);
    text("  ", 420, 140);  // a blank error line between caption and field
    const auto& absences = field(400, 150);
    text("Observación", 40, 300);
    const auto& remark = field(20, 480);  // the caption is 150 units up: a field's height or more away
    // At 20 units over its field this caption is close enough to name it, which shows that the
    // placeholder takes precedence.
    text("Correo", 420, 300);
    const auto& mail = field(400, 350, "escriba su correo");

    // Looks a node up by id, because one of the fields is expected to have an empty name and could
    // not be found by it.
    const auto nameOf = [&](const platform::Node& n) { return sim.semantics().find(n.id())->name; };
    EXPECT_EQ(nameOf(grade), "Nota");
    EXPECT_EQ(nameOf(absences), "Fallas");
    EXPECT_EQ(nameOf(remark), "") << "too far under its would-be caption";
    EXPECT_EQ(nameOf(mail), "escriba su correo") << "a placeholder names its field";
}

TEST_F(SemanticsTest, StatesFollowTheWidgets) {
    auto& button = layer().add(std::make_unique<platform::ImageButton>("images/buttonE.png", "images/buttonE2.png", 400, 88));
    button.setPosition(20, 100);
    auto& label = text("Asistió?: ", 20, 300);
    (void)label;
    auto& box = layer().add(std::make_unique<platform::Checkbox>("images/checkbox-custom.png", true, 40, 40));
    box.setPosition(600, 295);
    auto& field = layer().add(std::make_unique<platform::TextField>(400, 60));
    field.setPlaceholder("Usuario");
    field.setPosition(20, 500);
    auto& spinner = layer().add(std::make_unique<platform::ActivityIndicator>(sim.clock));
    spinner.setPosition(384, 683);

    // A copy of what was read at this moment. It does not follow the widget, so later checks ask
    // sim.accessible again.
    auto box0 = *sim.accessible("Asistió?");
    EXPECT_EQ(box0.role, Role::CheckBox) << "named by the label beside it, without its colon";
    EXPECT_TRUE(box0.states.checked);
    EXPECT_TRUE(box0.has(Action::Toggle));
    EXPECT_FALSE(sim.semantics().findByName("Cargando")) << "an idle spinner is not there";

    // The button covers 20 to 420 across and 100 to 188 down, so this point is inside it. The
    // state is read while the finger is still down and again after the release.
    sim.press({100, 140});
    EXPECT_TRUE(sim.accessible("Ingresar")->states.pressed);
    sim.release({100, 140});
    EXPECT_FALSE(sim.accessible("Ingresar")->states.pressed);
    // Disabling takes the Press action away but leaves the button in the tree, so a reader can
    // still find it and learn that it is disabled.
    button.setEnabled(false);
    EXPECT_TRUE(sim.accessible("Ingresar")->states.disabled);
    EXPECT_FALSE(sim.accessible("Ingresar")->has(Action::Press));

    box.setOn(false);
    EXPECT_FALSE(sim.accessible("Asistió?")->states.checked);
    box.semantics().greyed = true;  // drawn greyed, still springs back when touched
    EXPECT_TRUE(sim.accessible("Asistió?")->states.disabled);
    // Cleared first, so that the disabled state checked next can only come from setEnabled.
    box.semantics().greyed = false;
    box.setEnabled(false);
    EXPECT_TRUE(sim.accessible("Asistió?")->states.disabled);
    EXPECT_FALSE(sim.accessible("Asistió?")->has(Action::Toggle));

    EXPECT_FALSE(sim.accessible("Usuario")->states.focused);
    sim.field("Usuario").focus();
    EXPECT_TRUE(sim.accessible("Usuario")->states.focused);

    // The spinner was in the view tree all along, but it is reported only once it runs.
    spinner.start();
    EXPECT_EQ(sim.accessible("Cargando")->role, Role::BusyIndicator);
}

TEST_F(SemanticsTest, ReadingOrderIsByLinesThenLeftToRight) {
    // Added in another order than they are read: the list, the menu button,
    // the title, then the back button, all but the list on the header line.
    auto& menu = layer().add(std::make_unique<platform::ImageButton>("images/botonMenuControl.png", "", 96, 96));
    menu.setPosition(660, 12);
    menu.setLabel("Menú");
    layer().add(std::make_unique<platform::Image>("images/titulo_notas.png", 480, 72)).setPosition(144, 24);
    auto& back = layer().add(std::make_unique<platform::ImageButton>("images/volver.png", "", 96, 96));
    back.setPosition(12, 12);
    back.setLabel("Volver");
    text("Pie", 20, 1300);
    text("Encabezado", 20, 130);
    // The title starts at 24 and the two buttons at 12, yet the three count as one line and are
    // read by their left edges: 12, 144, 660. Sorting by the top edge alone would put the title
    // after the menu button.
    EXPECT_EQ(read(), (std::vector<std::string>{"button Volver", "image Notas", "button Menú", "text Encabezado", "text Pie"}));
}

TEST_F(SemanticsTest, HiddenAndUnreachableNodesAreLeftOutAndScrolledOnesMarkedOffscreen) {
    text("Oculto", 20, 100).setVisible(false);
    text("Adorno", 20, 200).semantics().hidden = true;
    text("Transparente", 20, 250).setAlpha(0);
    text("Fuera", 20, 1500);  // below the content area, where nothing scrolls it in
    auto& drawer = layer().add(std::make_unique<platform::Group>());  // a closed drawer beside the screen
    drawer.setSize(512, 1366);
    // With a width of 512 the drawer spans -512 to 0, so it ends exactly at the left edge of the
    // screen. It clips its content like the group below, but its own box is out of view, so its
    // text is left out and not marked offscreen.
    drawer.setPosition(-512, 0);
    drawer.setClip(true);
    drawer.add(std::make_unique<platform::Text>("Cajón", Font{}, platform::metrics::kBlack)).setPosition(20, 20);
    auto& clipped = layer().add(std::make_unique<platform::Group>());
    clipped.setSize(300, 100);
    clipped.setPosition(0, 300);
    clipped.setClip(true);
    // The group shows 300 to 400 and this text lies at 300 + 150 = 450, outside the clip but
    // inside the screen. Such a node stays in the tree with the offscreen state, while "Dentro" at
    // 310 is in view.
    clipped.add(std::make_unique<platform::Text>("Recortado", Font{}, platform::metrics::kBlack)).setPosition(0, 150);
    clipped.add(std::make_unique<platform::Text>("Dentro", Font{}, platform::metrics::kBlack)).setPosition(0, 10);
    EXPECT_FALSE(sim.semantics().findByName("Oculto"));
    EXPECT_FALSE(sim.semantics().findByName("Adorno"));
    EXPECT_FALSE(sim.semantics().findByName("Transparente"));
    EXPECT_FALSE(sim.semantics().findByName("Fuera"));
    EXPECT_FALSE(sim.semantics().findByName("Cajón"));
    EXPECT_TRUE(sim.accessible("Recortado")->states.offscreen);
    EXPECT_FALSE(sim.accessible("Dentro")->states.offscreen);
}

class ListSemanticsTest : public SemanticsTest {
protected:
    // Builds one section header followed by the given number of rows. The header takes index 0, so
    // "Curso 38" is row 39 of the table.
    platform::TableView& table(int rows) {
        auto& t = layer().add(std::make_unique<platform::TableView>(sim.clock, 768, 500));
        t.setPosition(0, 200);
        t.addRow({.section = true, .build = [](platform::Group& c, double) {
                      c.add(std::make_unique<platform::Text>("Lunes", Font{}, platform::metrics::kBlack)).setPosition(20, 10);
                  }});
        for (int i = 0; i < rows; ++i) {
            // The builder can run long after this loop, when scrolling realises the row, so i is
            // captured by value.
            t.addRow({.build = [i](platform::Group& c, double w) {
                          // The right-hand figure is added first: names follow the lines, not the tree.
                          c.add(std::make_unique<platform::Text>("Nota " + std::to_string(i), Font{}, platform::metrics::kBlack))
                              .setPosition(w - 200, 20);
                          c.add(std::make_unique<platform::Text>("Curso " + std::to_string(i), Font{}, platform::metrics::kBlack))
                              .setPosition(20, 20);
                          c.add(std::make_unique<platform::Text>("Grupo 0" + std::to_string(i), Font{}, platform::metrics::kBlack))
                              .setPosition(20, 60);
                          c.add(std::make_unique<platform::Image>("images/rowArrow.png")).setPosition(w - 40, 40);
                          // A note is read at the end of the row's name, and only this row has
                          // one.
                          if (i == 1) c.semantics().note = "registro cerrado";
                      },
                      .onTap = [this, i] { events.push_back("tap " + std::to_string(i)); }});
        }
        return t;
    }
};

TEST_F(ListSemanticsTest, AListCountsEveryRowAndShowsTheRealisedOnesAsItems) {
    auto& t = table(40);
    const auto first = sim.semantics().children.at(0);
    EXPECT_EQ(first.role, Role::List);
    // The 40 rows and the section header together.
    EXPECT_EQ(first.rowCount, 41);
    ASSERT_GE(first.children.size(), 3u);
    EXPECT_LT(first.children.size(), 41u) << "rows not realised are not there";
    EXPECT_EQ(first.children[0].role, Role::SectionHeader);
    EXPECT_EQ(first.children[0].name, "Lunes");
    EXPECT_EQ(first.children[1].role, Role::ListItem);
    // "Curso 0" and "Nota 0" share the line at 20 and are read left to right, then comes "Grupo
    // 00" at 60. The arrow picture adds nothing to the name.
    EXPECT_EQ(first.children[1].name, "Curso 0, Nota 0, Grupo 00");
    EXPECT_EQ(first.children[2].name, "Curso 1, Nota 1, Grupo 01, registro cerrado");
    EXPECT_EQ(first.children[1].rowIndex, 1);
    EXPECT_TRUE(first.children[1].has(Action::Press));
    EXPECT_FALSE(first.children[0].has(Action::Press));
    EXPECT_TRUE(first.children[1].children.empty()) << "its texts are read as its name";

    // Content height less the visible height is the offset at which the last row sits at the
    // bottom edge.
    t.scrollTo(t.contentHeight() - t.height());
    sim.settle();
    // The tree is read again because first is a copy from before the scroll. The last name ends in
    // "Grupo 039" since the builder puts a fixed "0" before the number 39.
    const auto scrolled = sim.semantics().children.at(0);
    EXPECT_EQ(scrolled.children.back().name, "Curso 39, Nota 39, Grupo 039") << "rows appear as they are realised";
    EXPECT_TRUE(sim.accessible("Lunes")) << "the section stays pinned";
}

TEST_F(ListSemanticsTest, PressOnARowIsATouchOnItAndBringsItIntoViewFirst) {
    auto& t = table(40);
    t.scrollTo(t.contentHeight() - t.height());
    sim.settle();
    // Only the id of this copy is used later. It must still mean the same row after the list has
    // been scrolled once more.
    const auto row = *sim.accessible("Curso 38, Nota 38, Grupo 038");
    t.scrollTo(t.contentHeight() - t.height() - 60);  // now partly under the pinned header's edge
    sim.settle();
    ASSERT_TRUE(platform::perform(sim.stage(), sim.clock, row.id, Action::Press));
    EXPECT_EQ(t.highlightedRow(), 39) << "pressed look while held";
    EXPECT_TRUE(events.empty());
    // perform only starts the touch. The release, and the tap with it, comes when the hold time
    // has passed, so without this step events would stay empty.
    sim.advance(long(platform::kAccessiblePressHold.count()));
    EXPECT_EQ(events, (std::vector<std::string>{"tap 38"}));
    // No row is highlighted any more once the touch has ended.
    EXPECT_EQ(t.highlightedRow(), -1);
    EXPECT_FALSE(platform::perform(sim.stage(), sim.clock, sim.accessible("Lunes")->id, Action::Press))
        << "a row that does nothing answers no press";
}

TEST_F(SemanticsTest, PressShowsThePressedImageThenTaps) {
    auto& b = layer().add(std::make_unique<platform::ImageButton>("images/buttonE.png", "images/buttonE2.png", 400, 88));
    b.setPosition(20, 500);
    b.onTap = [&] { events.push_back("tap"); };
    // The call returns while the button is still held, so the pressed image can be checked before
    // the tap has run. The name stays "Ingresar" meanwhile, because both images have the same
    // caption.
    ASSERT_TRUE(sim.act("Ingresar", Action::Press));
    EXPECT_EQ(b.image().file(), "images/buttonE2.png");
    EXPECT_TRUE(sim.accessible("Ingresar")->states.focused) << "the one focus moved there";
    EXPECT_FALSE(sim.stage().focus().ringShown()) << "a tool shows its own mark";
    EXPECT_TRUE(events.empty());
    sim.advance(long(platform::kAccessiblePressHold.count()));
    EXPECT_EQ(b.image().file(), "images/buttonE.png");
    EXPECT_EQ(events, (std::vector<std::string>{"tap"}));
    EXPECT_FALSE(sim.act("Ingresar", Action::Toggle)) << "a button does not toggle";

    // Covered by something that takes touches (an open drawer): no finger
    // reaches it, so no press either.
    auto& cover = layer().add(std::make_unique<platform::Rect>(768, 1366, platform::Color::rgb(0, 0, 0, 0)));
    cover.onTouch = [&](const platform::Touch&) { events.push_back("cover"); return true; };
    EXPECT_FALSE(sim.act("Ingresar", Action::Press));
    sim.advance(200);
    // The cover recorded nothing either, so the press was refused before any touch was sent.
    EXPECT_EQ(events, (std::vector<std::string>{"tap"}));
}

// A tool moving its own focus (a screen reader's cursor landing on a node)
// takes the one focus along, so Enter then taps what the tool is on.
TEST_F(SemanticsTest, FocusPutsTheOneFocusOnThePlaceAndEnterTapsIt) {
    auto& enter = layer().add(std::make_unique<platform::ImageButton>("images/buttonE.png", "images/buttonE2.png", 400, 88));
    enter.setPosition(20, 500);
    enter.onTap = [&] { events.push_back("Ingresar"); };
    // No label is set here. The name "Olvidé mi clave", used below, comes from the artwork.
    auto& forgot = layer().add(std::make_unique<platform::ImageButton>("images/buttonOC.png", "images/buttonOC2.png", 300, 80));
    forgot.setPosition(20, 700);
    forgot.onTap = [&] { events.push_back("Olvidé"); };
    // Starts from keyboard focus with its ring showing, so the checks below can prove that the
    // tool's action both moves the focus and hides the ring.
    ASSERT_TRUE(sim.key(platform::InputKey::Tab));
    ASSERT_TRUE(sim.stage().focus().ringShown()) << "the keyboard's focus on the first button";

    ASSERT_TRUE(sim.act("Olvidé mi clave", Action::Focus));
    EXPECT_TRUE(sim.accessible("Olvidé mi clave")->states.focused);
    EXPECT_FALSE(sim.accessible("Ingresar")->states.focused);
    EXPECT_FALSE(sim.stage().focus().ringShown()) << "a tool shows its own mark";
    EXPECT_TRUE(events.empty()) << "focusing taps nothing";
    ASSERT_TRUE(sim.key(platform::InputKey::Enter));
    sim.settle();
    EXPECT_EQ(events, (std::vector<std::string>{"Olvidé"}));

    forgot.setVisible(false);
    // Uses the id because a hidden node is not in the tree and could not be found by its name.
    EXPECT_FALSE(platform::perform(sim.stage(), sim.clock, forgot.id(), Action::Focus)) << "not shown";
    auto& cover = layer().add(std::make_unique<platform::Rect>(768, 1366, platform::Color::rgb(0, 0, 0, 0)));
    cover.onTouch = [](const platform::Touch&) { return true; };
    EXPECT_FALSE(sim.act("Ingresar", Action::Focus)) << "covered: no finger reaches it";
    // The refusal must come before the focus is moved, not after.
    EXPECT_FALSE(sim.accessible("Ingresar")->states.focused);
}

TEST_F(SemanticsTest, ToggleIsATapOnTheCheckbox) {
    auto& box = layer().add(std::make_unique<platform::Checkbox>("images/checkbox-custom.png", false, 40, 40));
    box.setLabel("Inscribir?");
    box.setPosition(300, 300);
    box.onChange = [&](bool on) { events.push_back(on ? "on" : "off"); };
    // The test lets no time pass between the two calls, so a toggle is complete when act returns,
    // unlike a press, which is held for a while.
    ASSERT_TRUE(sim.act("Inscribir?", Action::Toggle));
    ASSERT_TRUE(sim.act("Inscribir?", Action::Toggle));
    EXPECT_EQ(events, (std::vector<std::string>{"on", "off"}));
    box.setEnabled(false);
    EXPECT_FALSE(sim.act("Inscribir?", Action::Toggle));
    // The refused toggle must not reach onChange, so the count stays at two.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(SemanticsTest, SetTextFocusesTheFieldThenEditsItAsTyping) {
    auto& f = layer().add(std::make_unique<platform::TextField>(400, 60));
    f.setPlaceholder("Usuario");
    f.setPosition(20, 300);
    std::vector<std::string> seen;
    // Records the phase number and the text of each event, so "0:viejo" is the Began event with
    // the old text still in place.
    f.onEvent = [&](const platform::FieldEvent& e) {
        seen.push_back(std::to_string(int(e.phase)) + ":" + e.text);
        // Clearing here shows why the order matters: a text set before the field got the focus
        // would be wiped by this handler. Focusing first lets the clearing happen, and then
        // "lmartinez" goes in.
        if (e.phase == platform::FieldPhase::Began) f.setText("");  // a screen that clears on focus
    };
    f.setText("viejo");
    ASSERT_TRUE(sim.act("Usuario", Action::SetText, "lmartinez"));
    EXPECT_EQ(f.text(), "lmartinez");
    // One event for the focus and one for the whole new text, not one for each letter. The setText
    // calls made by the program itself report nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"0:viejo", "1:lmartinez"}));
    EXPECT_TRUE(sim.accessible("Usuario")->states.focused);
}

TEST_F(SemanticsTest, ActionsOnNodesThatAreGoneOrWhileInputIsBlockedDoNothing) {
    auto& b = layer().add(std::make_unique<platform::ImageButton>("images/buttonE.png", "images/buttonE2.png", 400, 88));
    b.onTap = [&] { events.push_back("tap"); };
    // Taken while the button is visible, because it is needed later when the button is hidden or
    // removed and has no entry in the tree.
    const auto id = sim.accessible("Ingresar")->id;
    sim.stage().setInputBlocked(true);
    EXPECT_FALSE(platform::perform(sim.stage(), sim.clock, id, Action::Press));
    sim.stage().setInputBlocked(false);
    b.setVisible(false);
    EXPECT_FALSE(platform::perform(sim.stage(), sim.clock, id, Action::Press));
    b.setVisible(true);
    // The same id is accepted again once the button is shown and input is open, so the refusals
    // above came from those two conditions and not from a bad id.
    ASSERT_TRUE(platform::perform(sim.stage(), sim.clock, id, Action::Press));
    layer().remove(b);  // dies while held: the release finds nothing to tap
    sim.advance(200);
    // The id now belongs to no node, and perform must answer false for it.
    EXPECT_FALSE(platform::perform(sim.stage(), sim.clock, id, Action::Press));
    EXPECT_TRUE(events.empty());
}

// Looks captions up by file path alone, so it needs no simulation. The pressed image has the same
// caption as the normal one, so a button keeps its name while it is held.
TEST(ArtworkCaption, ButtonsAndTheirPressedTwinsReadTheirCaption) {
    EXPECT_EQ(platform::artworkCaption("images/buttonE.png"), "Ingresar");
    EXPECT_EQ(platform::artworkCaption("images/buttonE2.png"), "Ingresar");
    EXPECT_EQ(platform::artworkCaption("images/horario.png"), "Horario de clases") << "the line break reads as a space";
    EXPECT_EQ(platform::artworkCaption("images/out.png"), "Cerrar sesión");
    // A missing caption is an empty string, which is why this picture is left out when the screen
    // is read.
    EXPECT_EQ(platform::artworkCaption("images/backnotas.jpg"), "");
    EXPECT_EQ(platform::artworkCaption("images/nada.png"), "");
}

}  // namespace

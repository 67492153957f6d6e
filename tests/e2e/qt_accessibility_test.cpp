// The view tree through Qt's accessibility, as the desktop bridge reads it:
// the window's children, their roles, names and states, the actions, and the
// native editors named and typed into as their fields.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>

#include "platform/node.h"
#include "platform/qt/content_window.h"
#include "platform/runtime.h"
#include "platform/services.h"
#include "platform/stage.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/image_button.h"
#include "platform/widgets/table_view.h"
#include "qt_e2e.h"

namespace {

// The tests put nodes into the stage's screen layer and read them back through the window's
// QAccessible interface. Accessibility is switched on before a test adds its nodes and off again
// afterwards, because it is a setting of the whole process. Interfaces are looked up afresh
// through child() after a change, which also lets pending work finish first.
class AccessibilityTest : public ::testing::Test, public e2e::BackendFixture {
protected:
    AccessibilityTest() {
        QAccessible::setActive(true);  // as when a screen reader listens
        layer().setSize(platform::kContentWidth, platform::kContentHeight);
    }
    ~AccessibilityTest() override { QAccessible::setActive(false); }

    platform::Group& layer() { return services().stage.screenLayer(); }
    QAccessibleInterface* window() { return QAccessible::queryAccessibleInterface(&backend().window()); }
    // The window's child named `name`, after the frame that shows it.
    QAccessibleInterface* child(const QString& name) {
        e2e::settle();
        QAccessibleInterface* w = window();
        // A missing window interface ends the loop at once, so the caller gets null just as for an
        // unknown name.
        for (int i = 0; w && i < w->childCount(); ++i) {
            if (QAccessibleInterface* c = w->child(i); c && c->text(QAccessible::Name) == name) return c;
        }
        return nullptr;
    }
    std::vector<std::string> events;
};

// One node of each of three kinds is added, then looked up by the name a screen reader would
// speak. The button gets no label here, yet it has to be found as "Ingresar"; the text is named by
// its content and the checkbox by its label.
TEST_F(AccessibilityTest, TheWindowListsTheShownNodesWithRolesNamesAndStates) {
    auto& title = layer().add(std::make_unique<platform::Text>("Periodo", platform::Font{}, platform::Color{}));
    title.setPosition(20, 200);
    auto& button = layer().add(std::make_unique<platform::ImageButton>("images/buttonE.png", "images/buttonE2.png", 400, 88));
    button.setPosition(20, 400);
    auto& box = layer().add(std::make_unique<platform::Checkbox>("images/checkbox-custom.png", true, 40, 40));
    box.setLabel("Asistió?");
    box.setPosition(20, 600);

    QAccessibleInterface* text = child("Periodo");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->role(), QAccessible::StaticText);
    EXPECT_EQ(text->parent(), window());
    QAccessibleInterface* enter = child("Ingresar");
    ASSERT_TRUE(enter);
    EXPECT_EQ(enter->role(), QAccessible::Button);
    // Comparing the whole list also proves that the button offers no action besides press.
    EXPECT_EQ(enter->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    EXPECT_TRUE(window()->rect().contains(enter->rect())) << "on screen inside the window";
    QAccessibleInterface* check = child("Asistió?");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->role(), QAccessible::CheckBox);
    EXPECT_TRUE(check->state().checked);
    EXPECT_TRUE(check->state().checkable);
    // Children follow the order in which the nodes were added: text 0, button 1, checkbox 2.
    EXPECT_EQ(window()->indexOfChild(check), 2);

    // The state is read from a new lookup, so the change has been processed before the check.
    box.setEnabled(false);
    EXPECT_TRUE(child("Asistió?")->state().disabled);
    layer().remove(box);
    EXPECT_FALSE(child("Asistió?")) << "gone with its node";
}

// The two actions differ in timing. Pressing the button shows its pressed image first and reports
// the tap later, so the test has to wait for it; toggling the checkbox has called onChange by the
// time doAction() returns.
TEST_F(AccessibilityTest, PressAndToggleRunTheTapPath) {
    auto& button = layer().add(std::make_unique<platform::ImageButton>("images/buttonE.png", "images/buttonE2.png", 400, 88));
    button.setPosition(20, 400);
    button.onTap = [this] { events.push_back("tap"); };
    auto& box = layer().add(std::make_unique<platform::Checkbox>("images/checkbox-custom.png", false, 40, 40));
    box.setLabel("Asistió?");
    box.setPosition(20, 600);
    box.onChange = [this](bool on) { events.push_back(on ? "on" : "off"); };

    ASSERT_TRUE(child("Ingresar"));
    child("Ingresar")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Checked before anything runs the event loop: a settle() or another child() call here could
    // let the tap finish and put the normal image back.
    EXPECT_EQ(button.image().file(), "images/buttonE2.png") << "the pressed image shows first";
    ASSERT_TRUE(e2e::waitUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<std::string>{"tap"});
    // By the time the tap has been reported, the button must be back to its normal image.
    EXPECT_EQ(button.image().file(), "images/buttonE.png");

    child("Asistió?")->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(events.back(), "on");
    EXPECT_TRUE(child("Asistió?")->state().checked);
}

// A field is exposed through its native QLineEdit and not through a second interface of its own.
// The test checks both directions: text entered through accessibility reaches the field as an
// edit, and text set by the app reaches the editor without one.
TEST_F(AccessibilityTest, FieldsAreTheirEditorsNamedAndTypedIntoAsByTheUser) {
    auto& field = layer().add(std::make_unique<platform::TextField>(400, 60));
    field.setPlaceholder("Usuario");
    field.setPosition(100, 300);
    std::vector<platform::FieldEvent> seen;
    field.onEvent = [&](const platform::FieldEvent& e) { seen.push_back(e); };
    QAccessibleInterface* named = child("Usuario");
    ASSERT_TRUE(named);
    auto* editor = backend().window().fields().editorFor(field);
    // Comparing interface pointers works because Qt caches one interface per object, so equal
    // pointers mean the same editor.
    EXPECT_EQ(named, QAccessible::queryAccessibleInterface(editor));
    EXPECT_EQ(named->role(), QAccessible::EditableText);
    EXPECT_EQ(named->parent(), window());

    ASSERT_TRUE(named->editableTextInterface());
    // Replacing from 0 to the character count swaps the entire content, whatever its length, as a
    // screen reader or input tool would do it.
    named->editableTextInterface()->replaceText(0, named->textInterface()->characterCount(), "lmartinez");
    e2e::settle();
    EXPECT_EQ(field.text(), "lmartinez");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().phase, platform::FieldPhase::Editing);

    field.setText("otro");  // the app's own change is no edit
    // The count is taken ahead of settle(), which gives the new text time to reach the editor. An
    // unchanged count afterwards shows that this transfer was not reported back as typing.
    const auto before = seen.size();
    e2e::settle();
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor)->text(), "otro");
    EXPECT_EQ(seen.size(), before);

    auto& password = layer().add(std::make_unique<platform::TextField>(400, 60));
    password.setPlaceholder("Contraseña");
    password.setMasked(true);
    password.setPosition(100, 400);
    ASSERT_TRUE(child("Contraseña"));
    // The masked state has to be exposed too, so that assistive software knows not to read the
    // characters aloud.
    EXPECT_TRUE(child("Contraseña")->state().passwordEdit);
}

// A table builds rows for the visible part alone, so the child count and the true row count
// differ. The description carries the total of 30, while the children are the rows that exist at
// the moment.
TEST_F(AccessibilityTest, AListTellsItsRowCountAndItsRealisedRows) {
    auto& table = layer().add(std::make_unique<platform::TableView>(services().runtime, 768, 400));
    table.setPosition(0, 200);
    for (int i = 0; i < 30; ++i) {
        // Both callbacks take i by value: a row far down can be built, and a row tapped, long
        // after the loop has ended.
        table.addRow({.build = [i](platform::Group& c, double) {
                          c.add(std::make_unique<platform::Text>("Fila " + std::to_string(i), platform::Font{},
                                                                 platform::Color{}));
                      },
                      .onTap = [this, i] { events.push_back("row " + std::to_string(i)); }});
    }
    e2e::settle();
    QAccessibleInterface* list = window()->child(0);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Description), "30 filas");
    // At least three children are needed for child(2) below, and fewer than 30 prove that rows out
    // of view were not built. At the top of the list, child 2 is the row "Fila 2".
    ASSERT_GE(list->childCount(), 3);
    EXPECT_LT(list->childCount(), 30);
    QAccessibleInterface* row = list->child(2);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->text(QAccessible::Name), "Fila 2");
    EXPECT_EQ(row->parent(), list);
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(e2e::waitUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<std::string>{"row 2"});

    // Scrolling by the full content height brings the end into view. The child count is read again
    // because the set of built rows has changed; its last one must now be row 29.
    table.scrollTo(table.contentHeight());
    e2e::settle();
    QAccessibleInterface* last = list->child(list->childCount() - 1);
    EXPECT_EQ(last->text(QAccessible::Name), "Fila 29") << "rows appear as they are realised";
}

}  // namespace

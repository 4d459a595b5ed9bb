// @brief The input prompt over the main window, on whichever backend it is built with: the keys
// of its dialog, what it shows, the cut of a long text and its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "formfixture.h"
#include "ui/inputquery.h"
#include "ui/inputquerydialog.h"

namespace cdist::ui {
namespace {

using driver::Key;

// One thing the user does at the prompt: types a text, or presses a key.
struct Input {
  Key key;
  unsigned modifiers = driver::NoModifier;
  const char* typed = nullptr;
};
Input Typed(const char* text) { return {Key::Space, driver::NoModifier, text}; }

struct Shown {
  bool open = false;
  std::string title, prompt, field;
  platform::Rect frame;
};

class InputQueryTest : public WindowTest {
 protected:
  // Runs InputQuery while the inputs go to its dialog. A dialog the inputs left open is then
  // cancelled with Escape, so a broken case fails instead of hanging.
  bool Query(std::string& text, const std::vector<Input>& inputs, Shown& shown,
             const std::string& caption = "XOR Operation..",
             const std::string& prompt = "Enter number (1-255):") {
    driver::Post([&] {
      shown = {driver::WaitForDialog(), driver::DialogTitle(),
               driver::DialogItemText(QueryPromptItem), driver::DialogItemText(QueryEditItem),
               driver::DialogFrame()};
      if (!shown.open) return;
      for (const Input& input : inputs) {
        if (input.typed) {
          driver::Type(input.typed);
        } else {
          driver::PressKey(input.key, input.modifiers);
        }
      }
      if (driver::DialogOpen()) {
        ADD_FAILURE() << "the inputs left the dialog open";
        driver::PressKey(Key::Escape);
      }
    });
    return InputQuery(caption, prompt, text);
  }
};

struct KeysCase {
  const char* name;
  const char* initial;
  std::vector<Input> inputs;
  bool result;
  const char* text;
};

class PromptKeys : public InputQueryTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(PromptKeys, EndTheDialogWithTheTextOrWithout) {
  const KeysCase& c = GetParam();
  std::string text = c.initial;
  Shown shown;
  EXPECT_EQ(Query(text, c.inputs, shown), c.result);
  EXPECT_TRUE(shown.open);
  EXPECT_EQ(text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Prompt, PromptKeys,
    ::testing::Values(
        KeysCase{"EnterKeepsTheProposedText", "$1", {{Key::Return}}, true, "$1"},
        KeysCase{"TypingReplacesTheSelectedText", "$1", {Typed("$FF"), {Key::Return}}, true,
                 "$FF"},
        KeysCase{"EmptiedField", "100", {{Key::Backspace}, {Key::Return}}, true, ""},
        KeysCase{"EscapeAfterEditing", "100", {Typed("5"), {Key::Escape}}, false, "100"},
        KeysCase{"TabToCancelThenEnter", "0", {Typed("7"), {Key::Tab}, {Key::Return}}, false,
                 "0"},
        KeysCase{"TabToCancelThenSpace", "0", {Typed("7"), {Key::Tab}, {Key::Space}}, false,
                 "0"},
        KeysCase{"TabTwiceToOkThenEnter",
                 "0",
                 {Typed("7"), {Key::Tab}, {Key::Tab}, {Key::Return}},
                 true,
                 "7"},
        KeysCase{"TabThreeTimesBackInTheField",
                 "0",
                 {Typed("7"), {Key::Tab}, {Key::Tab}, {Key::Tab}, {Key::Return}},
                 true,
                 "7"},
        KeysCase{"ShiftTabFromTheFieldToOk",
                 "0",
                 {Typed("6"), {Key::Tab, driver::Shift}, {Key::Return}},
                 true,
                 "6"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputQueryTest, ShowsTheCallersTitlePromptAndTextCentredOverTheMainWindow) {
  std::string text = "0";
  Shown shown;
  EXPECT_FALSE(Query(text, {{Key::Escape}}, shown, "Swap two bits..",
                     "Enter 1st bit number (0-7):"));
  ASSERT_TRUE(shown.open);
  EXPECT_EQ(shown.title, "Swap two bits..");
  EXPECT_EQ(shown.prompt, "Enter 1st bit number (0-7):");
  EXPECT_EQ(shown.field, "0");
  // Halves truncated toward zero, by the outer sizes of both.
  const platform::Rect over = form->MainWindow->OuterRect();
  EXPECT_EQ(shown.frame.left, over.left + (over.width - shown.frame.width) / 2);
  EXPECT_EQ(shown.frame.top, over.top + (over.height - shown.frame.height) / 2);
}

TEST_F(InputQueryTest, OkTakesTheFirst255CharactersOfALongText) {
  std::string text(300, 'x');
  Shown shown;
  EXPECT_TRUE(Query(text, {{Key::Return}}, shown));
  EXPECT_EQ(shown.field, std::string(300, 'x'));  // the program's own text is taken whole
  EXPECT_EQ(text, std::string(255, 'x'));
}

}  // namespace
}  // namespace cdist::ui

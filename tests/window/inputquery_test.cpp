// @brief The input prompt over the main window, on whichever backend it is built with: the keys
// and the close box of its dialog, what it shows, the cut of a long text, its place, and the
// dialog units it is laid out in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "formfixture.h"
#include "platform/dialogbox.h"
#include "ui/inputquery.h"
#include "ui/inputquerydialog.h"

namespace cdist::ui {
namespace {

using driver::Key;

// One thing the user does at the prompt: types a text, presses a key, or the close box.
struct Input {
  Key key;
  unsigned modifiers = driver::NoModifier;
  const char* typed = nullptr;
  bool closeBox = false;
};
Input Typed(const char* text) { return {Key::Space, driver::NoModifier, text}; }
const Input CloseBox{Key::Space, driver::NoModifier, nullptr, true};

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
        } else if (input.closeBox) {
          driver::CloseDialog();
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
        KeysCase{"CloseBoxAfterEditing", "100", {Typed("42"), CloseBox}, false, "100"},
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
  EXPECT_EQ(QueryCaption, "Swap two bits..");  // the texts the dialog's procedure reads
  EXPECT_EQ(QueryPrompt, "Enter 1st bit number (0-7):");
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

struct UnitsCase {
  const char* name;
  platform::DialogBaseUnits base;
  platform::Rect units;
  platform::Rect pixels;
};

class DialogUnits : public ::testing::TestWithParam<UnitsCase> {};

// A quarter of the average character width across, an eighth of the height down.
TEST_P(DialogUnits, ScaleEachValueOnItsOwnAndRoundHalvesAway) {
  const UnitsCase& c = GetParam();
  EXPECT_EQ(platform::DialogUnitsToPixels(c.units, c.base), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Prompt, DialogUnits,
    ::testing::Values(
        UnitsCase{"WholeUnits", {8, 16}, {4, 8, 200, 50}, {8, 16, 400, 100}},
        UnitsCase{"QuartersAndEighthsRound", {6, 13}, {7, 15, 185, 14}, {11, 24, 278, 23}},
        UnitsCase{"HalvesRoundUp", {5, 12}, {2, 1, 2, 3}, {3, 2, 3, 5}},
        UnitsCase{"EachValueOnItsOwn", {6, 13}, {1, 1, 1, 1}, {2, 2, 2, 2}},
        UnitsCase{"NegativeHalvesRoundAwayFromZero", {6, 12}, {-1, -1, 4, 8}, {-2, -2, 6, 12}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cdist::ui

// @brief The transform and save commands.
#include "ui/commands.h"

#include "codeops/codefile.h"
#include "codeops/numbers.h"
#include "codeops/transforms.h"
#include "platform/savedialog.h"
#include "search/exception.h"

namespace cdist::ui {

namespace {

constexpr std::uint32_t MaxRandomSwaps = 10000;

[[noreturn]] void IllegalNumber() {
  throw Exception("Illegal number");
}

// The prompts print the maximum with %d, so N - 1 shows as -1 before the first search.
std::string SignedText(std::uint32_t value) {
  return std::to_string(static_cast<std::int32_t>(value));
}

// Asks for one bit position; false when cancelled.
bool QueryBitNumber(const CodeTable& table, const QueryFunction& query, const char* ordinal,
                    std::uint32_t& bit) {
  const std::uint32_t highest = table.width - 1u;  // wraps to 4294967295 when N is 0
  std::string text = "0";
  if (!query(
          "Swap two bits..",
          std::string("Enter ") + ordinal + " bit number (0-" + SignedText(highest) + "):", text))
    return false;
  bit = TextToNumber(text);
  if (bit > highest) IllegalNumber();
  return true;
}

}  // namespace

bool XorCommand(CodeTable& table, const QueryFunction& query) {
  const std::uint32_t maximum = table.width >= 32 ? 0xFFFFFFFFu : (1u << table.width) - 1u;
  std::string text = "$1";
  if (!query("XOR Operation..", "Enter number (1-" + std::to_string(maximum) + "):", text))
    return false;
  const std::uint32_t value = !text.empty() && text[0] == '$'
                                  ? HexTextToNumber(std::string_view(text).substr(1))
                                  : TextToNumber(text);
  if (value == 0 || value > maximum) IllegalNumber();
  XorAll(table, value);
  return true;
}

bool RandomSwapCommand(CodeTable& table, const QueryFunction& query) {
  std::string text = "100";
  if (!query("Random bit swapping..", "Enter number of interations (1-10000)", text)) return false;
  const std::uint32_t iterations = TextToNumber(text);
  if (iterations == 0 || iterations > MaxRandomSwaps) IllegalNumber();
  RandomSwaps(table, iterations);
  return true;
}

bool SwapCommand(CodeTable& table, const QueryFunction& query) {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  if (!QueryBitNumber(table, query, "1st", first)) return false;
  if (!QueryBitNumber(table, query, "2nd", second)) return false;
  SwapBits(table, first, second);
  return true;
}

bool SortCommand(CodeTable& table) {
  if (table.count >= 2) SortWords(table);
  return true;
}

void SaveCommand(platform::SaveDialog& dialog, const std::vector<std::string>& listingLines,
                 const CodeTable& table) {
  if (!dialog.Execute()) return;
  std::string bytes;  // any other type: an empty file
  if (dialog.FilterIndex() == platform::SaveDialog::TextType) {
    bytes = TextListingBytes(listingLines);
  } else if (dialog.FilterIndex() == platform::SaveDialog::BinaryType) {
    bytes = BinaryCodeBytes(table);
  }
  // Unlike a plain create-and-write, a failure reaches the error box and the old file survives.
  SaveFileSafely(dialog.FileName(), bytes);
}

}  // namespace cdist::ui

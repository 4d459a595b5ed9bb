// @brief The save command when the system's file-size limit stops the writing: the failure names
// the file, and the old file is as it was.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <csignal>

#include "codeops/listing.h"
#include "platform/savedialog.h"
#include "search/codetable.h"
#include "search/exception.h"
#include "temporaryfolder.h"
#include "ui/commands.h"

namespace cdist::ui {
namespace {

TEST(CommandsPosix, SaveStoppedByTheFileSizeLimitKeepsTheOldFile) {
  test::TemporaryFolder dir;
  const std::string path = (dir.path / "old.txt").string();
  const std::string old(1000, 'o');
  test::WriteAll(path, old);
  const std::set<std::string> before = test::Entries(dir.path);

  auto table = std::make_unique<CodeTable>();
  table->width = 8;
  for (std::uint32_t word : {0u, 15u, 51u}) AppendCodeWord(*table, word);
  platform::SetSaveDialogHook([&](std::string& name, int& type) {
    name = path;
    type = platform::SaveDialog::TextType;
    return true;
  });
  platform::SaveDialog dialog;
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string refusal;
  try {
    SaveCommand(dialog, ListingLines(*table), *table);
  } catch (const Exception& e) {
    refusal = e.what();
  }
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  platform::SetSaveDialogHook(nullptr);

  EXPECT_NE(refusal.find(path), std::string::npos) << refusal;
  EXPECT_EQ(test::ReadAll(path), old);
  EXPECT_EQ(test::Entries(dir.path), before);  // nothing left behind
}

}  // namespace
}  // namespace cdist::ui

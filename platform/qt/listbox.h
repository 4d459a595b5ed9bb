// @brief The view behind a ListBox: one model reset per refill, lines never selected, scroll keys.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QListView>

namespace cdist::platform::qt {

class ListBoxModel;

class ListView : public QListView {
 public:
  explicit ListView(QWidget* parent);
  ~ListView() override;

  void Clear();
  void Add(const std::string& line);
  int Count() const;
  const std::string& Item(int index) const;
  const std::vector<std::string>& Items() const;

  // Redraw is suspended while the count is above zero; changes made meanwhile reach the view as
  // one reset, and the list repaints once when the count drops back to zero.
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return updateCount_ > 0; }

 protected:
  // Up, Down, Page Up, Page Down, Home and End scroll the lines; there is no current line to move.
  void keyPressEvent(QKeyEvent* event) override;
  // The focus rectangle around the top line shows where the keyboard is.
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  std::unique_ptr<ListBoxModel> model_;
  int updateCount_ = 0;
};

}  // namespace cdist::platform::qt

// @brief A list of text lines that only displays.
#include "platform/qt/listbox.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "platform/listbox.h"
#include "platform/qt/controls.h"
#include "platform/qt/native.h"

namespace cdist::platform {
namespace qt {

// Shows lines of text that can be scrolled but not selected. ListBox forwards to ListView, which
// keeps its lines in this model and lets Qt draw them. Outside an update a change is announced to
// the view at once. Between BeginUpdate and EndUpdate the first change opens a model reset,
// further ones just alter the vector, and the last EndUpdate closes the reset. The keyboard moves
// the scroll bar directly, and the focus is shown by a rectangle at the top of the list.
class ListBoxModel : public QAbstractListModel {
 public:
  int rowCount(const QModelIndex& parent) const override {
    // The list is flat: a valid parent is a line, and lines have no children.
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // Other roles get an empty value, which leaves font, colours and alignment to the view's
    // defaults.
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return QString::fromStdString(lines_[static_cast<std::size_t>(index.row())]);
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    // Leaving out ItemIsSelectable keeps the lines unselectable at the model's level too.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
  }

  // While batching, the view has been told that a reset is under way and asks nothing.
  void BeginBatch() { batching_ = true; }
  void EndBatch() {
    batching_ = false;
    // A batch without changes opened no reset, so the view keeps its scroll position.
    if (resetting_) {
      resetting_ = false;
      endResetModel();
    }
  }

  void Clear() {
    if (Resetting()) {
      lines_.clear();
    } else if (!lines_.empty()) {
      beginResetModel();
      lines_.clear();
      endResetModel();
    }
  }
  void Add(const std::string& line) {
    if (Resetting()) {
      lines_.push_back(line);
      return;
    }
    const int row = static_cast<int>(lines_.size());
    // Qt requires the new row to be announced before the data changes. With 3 lines present, the
    // added one is row 3, first and last alike.
    beginInsertRows({}, row, row);
    lines_.push_back(line);
    endInsertRows();
  }

  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  // Opens the reset at the first change of a batch and answers true until EndBatch. Outside a
  // batch it answers false, and the caller must announce its own change.
  bool Resetting() {
    if (batching_ && !resetting_) {
      beginResetModel();
      resetting_ = true;
    }
    return resetting_;
  }

  std::vector<std::string> lines_;
  bool batching_ = false;
  bool resetting_ = false;
};

namespace {
// The lines are never selected, so no line shows a focus frame or a hover highlight either.
class PlainLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    // The base call fills in the state, so the flags can be cleared only after it.
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Selected);
  }
};
}  // namespace

ListView::ListView(QWidget* parent) : QListView(parent), model_(std::make_unique<ListBoxModel>()) {
  // The view does not take ownership of its model; model_ does, hence the order in the destructor.
  setModel(model_.get());
  setItemDelegate(new PlainLineDelegate(this));
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Lets the view measure one line and use that size for the rest, which holds while all lines
  // share one font and height.
  setUniformItemSizes(true);
  setMovement(QListView::Static);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);  // lines wider than the list are cut at its edge
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
}

ListView::~ListView() {
  // The view must let go of the model before the model goes.
  setModel(nullptr);
}

void ListView::Clear() { model_->Clear(); }
void ListView::Add(const std::string& line) { model_->Add(line); }
int ListView::Count() const { return static_cast<int>(model_->Lines().size()); }
const std::string& ListView::Item(int index) const {
  // at() throws std::out_of_range for a bad index; a negative one turns into a huge number and
  // throws too. The reference lasts until the lines next change.
  return model_->Lines().at(static_cast<std::size_t>(index));
}
const std::vector<std::string>& ListView::Items() const { return model_->Lines(); }

void ListView::BeginUpdate() {
  // Calls may nest: the count going from 0 to 1 starts the batch, and from 1 to 2 changes nothing
  // more.
  if (updateCount_++ == 0) {
    setUpdatesEnabled(false);
    model_->BeginBatch();
  }
}

void ListView::EndUpdate() {
  // A call without a matching BeginUpdate is ignored. With two open, the first call takes the
  // count to 1 and returns; the second reaches 0 and goes on.
  if (updateCount_ == 0 || --updateCount_ > 0) return;
  // The reset ends while painting is still off, so the view takes in the new lines before it
  // redraws.
  model_->EndBatch();
  setUpdatesEnabled(true);  // invalidates the whole list: one repaint
}

void ListView::paintEvent(QPaintEvent* event) {
  QListView::paintEvent(event);
  if (!hasFocus()) return;
  const QModelIndex top = indexAt(QPoint(0, 0));
  // An empty list has no top line to measure, so the font's height stands in and the focus still
  // shows.
  const int height = top.isValid() ? visualRect(top).height() : fontMetrics().height();
  // A scroll area's contents are painted on its viewport, so the painter must open there and not
  // on the view itself.
  QPainter painter(viewport());
  DrawFocusRect(painter, this, QRect(0, 0, viewport()->width(), height),
                palette().color(QPalette::Base));
}

void ListView::focusInEvent(QFocusEvent* event) {
  QListView::focusInEvent(event);
  // Repaints the viewport so that the focus rectangle appears, and in focusOutEvent so that it
  // goes.
  viewport()->update();
}

void ListView::focusOutEvent(QFocusEvent* event) {
  QListView::focusOutEvent(event);
  viewport()->update();
}

void ListView::keyPressEvent(QKeyEvent* event) {
  QScrollBar* bar = verticalScrollBar();
  switch (event->key()) {
    case Qt::Key_Up:
      bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
      break;
    case Qt::Key_Down:
      bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      break;
    case Qt::Key_PageUp:
      bar->triggerAction(QAbstractSlider::SliderPageStepSub);
      break;
    case Qt::Key_PageDown:
      bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
      break;
    case Qt::Key_Home:
      bar->triggerAction(QAbstractSlider::SliderToMinimum);
      break;
    case Qt::Key_End:
      bar->triggerAction(QAbstractSlider::SliderToMaximum);
      break;
    default:
      // Keys not handled here keep Qt's own treatment, including whether they pass on to the
      // parent.
      QListView::keyPressEvent(event);
      return;
  }
  // Accepted even when the bar is already at its end, so a scroll key does not travel on to the
  // parent widget.
  event->accept();
}

}  // namespace qt

namespace {
// Gives a changeable view even for a const ListBox, so the reading and the altering methods below
// can share it.
qt::ListView& L(const ListBox& list) { return *qt::WidgetAs<qt::ListView>(list); }
}  // namespace

ListBox& ListBox::Create(Control& parent, const std::string& name) {
  return qt::Make<ListBox>(&parent, new qt::ListView(qt::Widget(parent)), name);
}

void ListBox::Clear() { L(*this).Clear(); }
void ListBox::Add(const std::string& line) { L(*this).Add(line); }
int ListBox::Count() const { return L(*this).Count(); }
const std::string& ListBox::Item(int index) const { return L(*this).Item(index); }
const std::vector<std::string>& ListBox::Items() const { return L(*this).Items(); }
void ListBox::BeginUpdate() { L(*this).BeginUpdate(); }
void ListBox::EndUpdate() { L(*this).EndUpdate(); }
bool ListBox::Updating() const { return L(*this).Updating(); }

}  // namespace cdist::platform

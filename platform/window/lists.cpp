// List box and string grid over Qt's item widgets.
#include "platform/window/lists.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QColor>
#include <QFileDialog>
#include <QHeaderView>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>
#include <map>
#include <utility>

namespace wnd {

namespace {

// Backs a list box and a string grid with Qt item widgets and adds a chooser for several files.
// The list box keeps its lines and selection in the widget, while the grid keeps texts, hints and
// looks in its own vectors and copies them to the table. User input arrives through small widget
// subclasses and signal connections, and the calls that act as the user reach the same owner
// events. Changes by the program stay quiet: the list box blocks the widget's signals, and the
// grid raises a syncing flag that its signal handlers test. Grid rows count the heading row but
// table rows do not, so cell code adds or subtracts d->fixed between the two.
QString Qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string Ss(const QString& s) {
  QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// Hands the grid's key presses to its owner before the table sees them.
class KeyTable : public QTableWidget {
 public:
  std::function<bool(char&)> key;  // false: consumed
 protected:
  // The owner gets the character by reference and may zero it. Keys without a one-character ASCII
  // text, such as the arrows, leave c at 0 and go straight to the table. A character changed to
  // another value does not alter what the table handles, since the table gets the original event.
  void keyPressEvent(QKeyEvent* e) override {
    char c = 0;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) c = '\r';
    else if (e->key() == Qt::Key_Space) c = ' ';
    else if (e->text().size() == 1 && e->text()[0].unicode() < 128) c = static_cast<char>(e->text()[0].unicode());
    if (c != 0 && key && !key(c)) return;
    QTableWidget::keyPressEvent(e);
  }
  // The column titles are drawn in their own font, not the table's: they
  // follow the table's font when it changes.
  void changeEvent(QEvent* e) override {
    QTableWidget::changeEvent(e);
    if (e->type() != QEvent::FontChange) return;
    for (int c = 0; c < columnCount(); ++c)
      if (QTableWidgetItem* it = horizontalHeaderItem(c)) {
        QFont f = font();
        // Bold belongs to the cell's look, so it is carried over from the title's old font while
        // family and size come from the table.
        f.setBold(it->font().bold());
        it->setFont(f);
      }
  }
};

// Hands the list's keys and released mouse buttons to its owner.
class KeyList : public QListWidget {
 public:
  std::function<bool(char&)> key;     // false: consumed
  std::function<bool(int&)> keyDown;  // false: consumed
  std::function<void(int, int, int)> mouseUp;

 protected:
  // Offers a key twice, first as a number and then as a character, and passes it to Qt if neither
  // handler consumed it. Typing a gives 65 to keyDown, because Qt numbers letter keys by their
  // capitals, and then 'a' to key.
  void keyPressEvent(QKeyEvent* e) override {
    int vk = e->key() == Qt::Key_Menu ? 93 : e->key() == Qt::Key_Space ? 32 : 0;
    if (vk == 0 && e->key() >= Qt::Key_0 && e->key() <= Qt::Key_Z) vk = e->key();
    // A consumed number ends the key here: neither the character handler nor Qt sees it.
    if (vk != 0 && keyDown && !keyDown(vk)) return;
    char c = 0;
    if (e->key() == Qt::Key_Space) c = ' ';
    else if (e->text().size() == 1 && e->text()[0].unicode() >= 32 && e->text()[0].unicode() < 127)
      c = static_cast<char>(e->text()[0].unicode());
    if (c != 0 && key && !key(c)) return;
    QListWidget::keyPressEvent(e);
    // A list reached by Tab marks its first line without choosing it, and a
    // key that does not move the mark (Home there, Up at the top) chose
    // nothing: the line the keys mark is the line chosen.
    static const int moves[] = {Qt::Key_Home, Qt::Key_End, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
    const bool moved = std::find(std::begin(moves), std::end(moves), e->key()) != std::end(moves);
    // This runs after Qt's own handling, so currentItem() is already the line the key moved to.
    // With several lines selectable, mark and selection are separate things and the mark must not
    // select.
    if (moved && selectionMode() == QAbstractItemView::SingleSelection)
      if (QListWidgetItem* cur = currentItem(); cur && !cur->isSelected()) cur->setSelected(true);
  }
  // Qt handles the release first, so itemClicked, and with it OnClick, comes before the owner
  // hears of the button. Buttons other than left and right give 0 and are not reported.
  void mouseReleaseEvent(QMouseEvent* e) override {
    QListWidget::mouseReleaseEvent(e);
    const int b = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 0;
    if (b != 0 && mouseUp) mouseUp(b, e->position().toPoint().x(), e->position().toPoint().y());
  }
  // The context menu is the owner's affair (its right button, its key).
  void contextMenuEvent(QContextMenuEvent* e) override { e->accept(); }
};

// A title's look starts from the table's font (Title), a cell's from its own.
void ApplyLook(QTableWidgetItem* it, const TStringGrid::TCellLook& look, const QFont* Title = nullptr) {
  // Zero stands for the table's own colour and becomes an empty brush. Opaque black is 0xff000000,
  // so it stays distinct from unset.
  it->setBackground(look.Background ? QBrush(QColor::fromRgba(look.Background)) : QBrush());
  it->setForeground(look.Foreground ? QBrush(QColor::fromRgba(look.Foreground)) : QBrush());
  // A cell's existing font is the base here, so changing its look alters the bold flag and nothing
  // else in the font.
  QFont f = Title ? *Title : it->font();
  f.setBold(look.Bold);
  it->setFont(f);
}

}  // namespace

// ---- TListBox -----------------------------------------------------------------------

struct TListBox::Impl {
  bool multi = false;
};

// The KeyList handed to the base class is the widget behind w_, which is what makes the static
// casts of w_ in the methods below valid.
TListBox::TListBox(TControl* parent) : TControl(parent, new KeyList), d(std::make_unique<Impl>()) {
  auto* kl = static_cast<KeyList*>(w_);
  kl->key = [this](char& c) {
    if (OnKeyPress) OnKeyPress(*this, c);
    // An owner that sets the character to 0 makes this return false, which KeyList takes as
    // consumed.
    return c != 0;
  };
  kl->keyDown = [this](int& k) {
    if (OnKeyDown) OnKeyDown(*this, k);
    return k != 0;
  };
  // The viewport's coordinates are the lines'; the list's own are the
  // frame's: the owner is told the list's.
  kl->mouseUp = [this, kl](int b, int x, int y) {
    // With a frame one pixel wide, viewport point (0, 0) becomes list point (1, 1).
    const QPoint p = kl->viewport()->mapTo(kl, QPoint(x, y));
    MouseUpAt(b, p.x(), p.y(), false);
  };
  auto* lw = static_cast<QListWidget*>(w_);
  lw->setSelectionMode(QAbstractItemView::SingleSelection);
  // Qt emits itemClicked for the left button; a right button reaches OnClick through MouseUpAt
  // instead.
  QObject::connect(lw, &QListWidget::itemClicked, [this](QListWidgetItem*) {
    if (OnClick) OnClick(*this);
  });
  QObject::connect(lw, &QListWidget::itemDoubleClicked, [this](QListWidgetItem*) {
    if (OnDblClick) OnDblClick(*this);
  });
}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
TListBox::~TListBox() = default;

std::vector<std::string> TListBox::Items() const {
  auto* lw = static_cast<QListWidget*>(w_);
  std::vector<std::string> r;
  for (int i = 0; i < lw->count(); ++i) r.push_back(Ss(lw->item(i)->text()));
  return r;
}
// The old selection goes with the old lines, and no event tells the owner.
void TListBox::SetItems(const std::vector<std::string>& items) {
  Clear();
  for (const std::string& s : items) Add(s);
}
int TListBox::Count() const { return static_cast<QListWidget*>(w_)->count(); }
std::string TListBox::Item(int i) const {
  auto* lw = static_cast<QListWidget*>(w_);
  return i >= 0 && i < lw->count() ? Ss(lw->item(i)->text()) : std::string();
}
void TListBox::Add(const std::string& item) {
  QSignalBlocker quiet(w_);
  static_cast<QListWidget*>(w_)->addItem(Qs(item));
}
void TListBox::Delete(int i) {
  auto* lw = static_cast<QListWidget*>(w_);
  if (i < 0 || i >= lw->count()) return;
  // Taking out the current line makes Qt move the mark, which would emit signals. The blocker
  // silences the list widget alone; its model is a separate object, so the view still updates.
  QSignalBlocker quiet(lw);
  // takeItem gives ownership of the item to the caller, so it has to be deleted here.
  delete lw->takeItem(i);
}
void TListBox::Clear() {
  QSignalBlocker quiet(w_);
  static_cast<QListWidget*>(w_)->clear();
}
bool TListBox::MultiSelect() const { return d->multi; }
void TListBox::SetMultiSelect(bool on) {
  // The flag must change before ItemIndex() is called below, since it decides whether that returns
  // the first selected line or the marked one.
  d->multi = on;
  auto* lw = static_cast<QListWidget*>(w_);
  QSignalBlocker quiet(lw);
  lw->setSelectionMode(on ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
  if (!on) {
    int cur = ItemIndex();
    lw->clearSelection();
    if (cur >= 0) lw->item(cur)->setSelected(true);
  }
}
// In single mode this looks for the selected line and not Qt's current row, because the mark can
// rest on a line nobody has chosen. In multiple mode it returns the marked line, whether selected
// or not.
int TListBox::ItemIndex() const {
  auto* lw = static_cast<QListWidget*>(w_);
  if (!d->multi) {
    for (int i = 0; i < lw->count(); ++i)
      if (lw->item(i)->isSelected()) return i;
    return -1;
  }
  return lw->currentRow();
}
void TListBox::SetItemIndex(int i) {
  auto* lw = static_cast<QListWidget*>(w_);
  QSignalBlocker quiet(lw);
  // An index outside the list means no line. In multiple mode that removes the mark but leaves the
  // selected lines alone.
  if (i < 0 || i >= lw->count()) {
    if (!d->multi) lw->clearSelection();
    lw->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    return;
  }
  if (!d->multi) {
    lw->clearSelection();
    lw->item(i)->setSelected(true);
  }
  // NoUpdate moves the mark without touching the selection; in multiple mode the default would
  // change which lines are selected.
  lw->setCurrentRow(i, QItemSelectionModel::NoUpdate);
}
bool TListBox::Selected(int i) const {
  auto* lw = static_cast<QListWidget*>(w_);
  return i >= 0 && i < lw->count() && lw->item(i)->isSelected();
}
void TListBox::SetSelected(int i, bool on) {
  auto* lw = static_cast<QListWidget*>(w_);
  if (i < 0 || i >= lw->count()) return;
  QSignalBlocker quiet(lw);
  // Selecting an item from code adds it to the selection even in single mode, so the previous line
  // has to be cleared first.
  if (!d->multi && on) lw->clearSelection();
  lw->item(i)->setSelected(on);
}
int TListBox::SelCount() const {
  auto* lw = static_cast<QListWidget*>(w_);
  int n = 0;
  for (int i = 0; i < lw->count(); ++i) n += lw->item(i)->isSelected() ? 1 : 0;
  return n;
}
// Mimics a left click: with several lines selectable it toggles the line and moves the mark,
// otherwise it selects that line alone. Widget signals are blocked meanwhile, so OnClick fires
// once, from the last line, even if the line was already selected.
void TListBox::ClickItem(int i) {
  auto* lw = static_cast<QListWidget*>(w_);
  if (!lw->isEnabled() || i < 0 || i >= lw->count()) return;
  if (d->multi) {
    SetSelected(i, !Selected(i));
    QSignalBlocker quiet(lw);
    lw->setCurrentRow(i, QItemSelectionModel::NoUpdate);
  } else {
    SetItemIndex(i);
  }
  if (OnClick) OnClick(*this);
}
void TListBox::DblClickItem(int i) {
  auto* lw = static_cast<QListWidget*>(w_);
  if (!lw->isEnabled() || i < 0 || i >= lw->count()) return;
  if (!d->multi) {
    SetItemIndex(i);
  } else {
    // A double click opens the line without toggling it, so here just the mark moves.
    QSignalBlocker quiet(lw);
    lw->setCurrentRow(i, QItemSelectionModel::NoUpdate);
  }
  if (OnDblClick) OnDblClick(*this);
}

// Measures the first line and takes its height for all of them. An empty list has no line to
// measure, so the font's height stands in.
int TListBox::ItemHeight() const {
  auto* lw = static_cast<QListWidget*>(w_);
  if (lw->count() > 0) {
    const int h = lw->sizeHintForRow(0);
    if (h > 0) return h;
  }
  return QFontMetrics(lw->font()).height();
}
int TListBox::ItemAtPos(int x, int y) const {
  auto* lw = static_cast<QListWidget*>(w_);
  // The reverse of the mapping in the constructor's mouseUp handler: itemAt expects viewport
  // coordinates, while callers give the list's own.
  const QPoint p = lw->viewport()->mapFrom(lw, QPoint(x, y));
  QListWidgetItem* it = lw->itemAt(p);
  return it ? lw->row(it) : -1;
}
void TListBox::PressKey(char key) {
  if (!w_->isEnabled()) return;
  // Letters are turned into their capital's number: 'a' is 97, less 32 gives 65. The cast to
  // unsigned char keeps characters above 127 from becoming negative numbers.
  int vk = key == ' ' ? 32 : (key >= 'a' && key <= 'z') ? key - 32 : static_cast<unsigned char>(key);
  if (OnKeyDown) OnKeyDown(*this, vk);
  // As with a real key, a consumed number suppresses the character event. The widget gets no key
  // event from this method, so mark and selection stay where they are unless a handler moves them.
  if (vk == 0) return;
  if (OnKeyPress) OnKeyPress(*this, key);
}
// Raises the number event alone; no character follows, and a handler's change to the number is
// dropped.
void TListBox::KeyDown(int key) {
  if (!w_->isEnabled()) return;
  if (OnKeyDown) OnKeyDown(*this, key);
}
void TListBox::MouseUp(int button, int x, int y) { MouseUpAt(button, x, y, true); }
// Shared by real releases, with select false, and by MouseUp, with select true. OnClick comes
// before OnMouseUp, so a handler of the latter already sees the line under the pointer as
// ItemIndex(). A point with no line under it still raises OnMouseUp.
void TListBox::MouseUpAt(int button, int x, int y, bool select) {
  if (!w_->isEnabled()) return;
  // A right button selects the line under it first, as a left click there
  // does (Qt has already done it for a real left click).
  if (button == 2 || (button == 1 && select)) {
    const int i = ItemAtPos(x, y);
    if (i >= 0 && (button == 2 || select)) {
      // With MultiSelect on, this moves the mark and leaves the selected lines as they are, so a
      // right click does not undo a selection.
      SetItemIndex(i);
      if (OnClick) OnClick(*this);
    }
  }
  if (OnMouseUp) OnMouseUp(*this, button, x, y);
}

// ---- TStringGrid --------------------------------------------------------------------

struct TStringGrid::Impl {
  // cells, hints and looks share one shape, RowCount by cols, with the heading row included.
  // SetColCount and SetRowCount resize them together, and the bounds checks elsewhere rely on
  // that.
  std::vector<std::vector<std::string>> cells;  // [row][col]
  std::vector<std::vector<std::string>> hints;
  std::vector<std::vector<TStringGrid::TCellLook>> looks;
  int cols = 0;
  int fixed = 0;
  bool editing = false;
  // Grid coordinates, heading row counted; -1 stands for none.
  int cur_col = -1, cur_row = -1;
  // Up while code changes the table, so that the cellChanged and currentCellChanged handlers do
  // not take the change for the user's.
  bool syncing = false;
  bool blocks = false;  // blocks of cells are selected instead of rows
  TPoint right_click;   // where the last right click was
};

namespace {
KeyTable* TableOf(QWidget* w) { return static_cast<KeyTable*>(w); }
}  // namespace

TStringGrid::TStringGrid(TControl* parent) : TControl(parent, new KeyTable), d(std::make_unique<Impl>()) {
  KeyTable* t = TableOf(w_);
  t->verticalHeader()->hide();
  t->horizontalHeader()->hide();
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::ExtendedSelection);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the grid for the next control, as in every other control
  // (moving from cell to cell, it never reached the dialog's buttons).
  t->setTabKeyNavigation(false);
  t->key = [this](char& c) {
    if (OnKeyPress) OnKeyPress(*this, c);
    return c != 0;
  };
  // Table row 0 is grid row 1 when there is a heading, hence the added d->fixed.
  QObject::connect(t, &QTableWidget::cellClicked, [this](int r, int c) { ClickCell(c, r + d->fixed); });
  QObject::connect(t, &QTableWidget::cellDoubleClicked, [this](int r, int c) { DblClickCell(c, r + d->fixed); });
  QObject::connect(t->horizontalHeader(), &QHeaderView::sectionClicked, [this](int c) { ClickTitle(c); });
  // This policy makes Qt emit customContextMenuRequested instead of sending a context menu event
  // to the table.
  t->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(t, &QWidget::customContextMenuRequested, [this, t](const QPoint& p) {
    QModelIndex i = t->indexAt(p);
    // A right click below the last row or beyond the last column hits no cell and raises nothing.
    if (!i.isValid()) return;
    const QPoint g = t->viewport()->mapTo(t, p);
    RightClickCellAt(i.column(), i.row() + d->fixed, g.x(), g.y());
  });
  // Qt emits this for changes by code as well as by the user. What gets past the flag goes to
  // EditCell, which stores the text and tells the owner.
  QObject::connect(t, &QTableWidget::cellChanged, [this, t](int r, int c) {
    if (d->syncing) return;
    QTableWidgetItem* it = t->item(r, c);
    EditCell(c, r + d->fixed, it ? Ss(it->text()) : std::string());
  });
  QObject::connect(t, &QTableWidget::currentCellChanged, [this](int r, int c, int, int) {
    if (d->syncing) return;
    d->cur_row = r < 0 ? -1 : r + d->fixed;
    d->cur_col = c;
  });
}
TStringGrid::~TStringGrid() = default;

int TStringGrid::ColCount() const { return d->cols; }
int TStringGrid::RowCount() const { return static_cast<int>(d->cells.size()); }
// Existing rows are padded with empty cells or cut. The closing call to SetRowCount, with the row
// count unchanged, then fills the table's new columns: three rows going from two to four columns
// end with twelve cells written.
void TStringGrid::SetColCount(int n) {
  n = std::max(0, n);
  d->cols = n;
  for (auto& r : d->cells) r.resize(static_cast<std::size_t>(n));
  for (auto& r : d->hints) r.resize(static_cast<std::size_t>(n));
  for (auto& r : d->looks) r.resize(static_cast<std::size_t>(n));
  d->syncing = true;
  TableOf(w_)->setColumnCount(n);
  d->syncing = false;
  SetRowCount(RowCount());
}
void TStringGrid::SetRowCount(int n) {
  n = std::max(0, n);
  // Rows already there keep their contents; just the added ones are built from the empty row given
  // here.
  d->cells.resize(static_cast<std::size_t>(n), std::vector<std::string>(static_cast<std::size_t>(d->cols)));
  d->hints.resize(static_cast<std::size_t>(n), std::vector<std::string>(static_cast<std::size_t>(d->cols)));
  d->looks.resize(static_cast<std::size_t>(n), std::vector<TCellLook>(static_cast<std::size_t>(d->cols)));
  KeyTable* t = TableOf(w_);
  d->syncing = true;
  // The heading row is not a table row: five grid rows with one heading make four table rows.
  t->setRowCount(std::max(0, n - d->fixed));
  // Every cell is written again, not just new ones, because a change in heading rows shifts which
  // table row a grid row belongs to. The text passed is the stored string itself, and assigning it
  // to itself changes nothing.
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < d->cols; ++c) SetCell(c, r, d->cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
  if (d->cur_row >= n) d->cur_row = -1;
  d->syncing = false;
}
int TStringGrid::FixedRows() const { return d->fixed; }
void TStringGrid::SetFixedRows(int n) {
  // One heading row at most: it is drawn as the column titles.
  d->fixed = std::clamp(n, 0, 1);
  KeyTable* t = TableOf(w_);
  if (d->fixed) t->horizontalHeader()->show();
  else t->horizontalHeader()->hide();
  // Row 0 moves between the column titles and the table body, so everything is laid out again.
  // Turning the heading on makes grid row 1 the table's first row.
  SetRowCount(RowCount());
}
std::string TStringGrid::Cell(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= d->cols) return {};
  return d->cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}
// Updates the stored text first and then the widget, putting back the stored look, and for body
// cells the hint, so a freshly made item comes out complete.
void TStringGrid::SetCell(int col, int row, const std::string& text) {
  if (row < 0 || row >= RowCount() || col < 0 || col >= d->cols) return;
  d->cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
  KeyTable* t = TableOf(w_);
  // The old value is restored at the end instead of false, because SetRowCount calls this in a
  // loop with the flag already up and needs it to stay up.
  bool was = d->syncing;
  d->syncing = true;
  QTableWidgetItem* it = nullptr;
  if (row < d->fixed) {
    it = new QTableWidgetItem(Qs(text));
    const QFont title = t->font();
    ApplyLook(it, d->looks[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)], &title);
    // The table takes ownership of the new title item and deletes the one it replaces.
    t->setHorizontalHeaderItem(col, it);
  } else {
    it = t->item(row - d->fixed, col);
    if (!it) {
      it = new QTableWidgetItem;
      t->setItem(row - d->fixed, col, it);
    }
    it->setText(Qs(text));
    it->setToolTip(Qs(d->hints[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]));
    ApplyLook(it, d->looks[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]);
  }
  d->syncing = was;
}
TStringGrid::TCellLook TStringGrid::CellLook(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= d->cols) return {};
  return d->looks[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}
void TStringGrid::SetCellLook(int col, int row, const TCellLook& look) {
  if (row < 0 || row >= RowCount() || col < 0 || col >= d->cols) return;
  // The look is stored even if the table has no item there yet; SetCell applies it when it makes
  // one.
  d->looks[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = look;
  bool was = d->syncing;
  d->syncing = true;
  KeyTable* t = TableOf(w_);
  const QFont title = t->font();
  if (row < d->fixed) {
    if (QTableWidgetItem* it = t->horizontalHeaderItem(col)) ApplyLook(it, look, &title);
  } else if (QTableWidgetItem* it = t->item(row - d->fixed, col)) {
    ApplyLook(it, look);
  }
  d->syncing = was;
}
void TStringGrid::SetCellLook(int col, int row, std::uint32_t rgb, bool bold) {
  // The alpha byte is forced to opaque: 0xff0000 is stored as 0xffff0000, and black as 0xff000000
  // instead of the 0 that means unset. The background goes back to the table's own.
  SetCellLook(col, row, TCellLook{0, 0xff000000u | (rgb & 0xffffffu), bold});
}
// Drops the alpha byte again, so a cell without a colour reads as 0, the same as black.
std::uint32_t TStringGrid::CellColour(int col, int row) const { return CellLook(col, row).Foreground & 0xffffffu; }
bool TStringGrid::CellBold(int col, int row) const { return CellLook(col, row).Bold; }
std::vector<std::string> TStringGrid::RowCells(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  return d->cells[static_cast<std::size_t>(row)];
}
int TStringGrid::ColWidth(int col) const { return TableOf(w_)->columnWidth(col); }
void TStringGrid::SetColWidth(int col, int width) { TableOf(w_)->setColumnWidth(col, width); }
int TStringGrid::RowHeight(int row) const { return TableOf(w_)->rowHeight(row); }
void TStringGrid::SetDefaultRowHeight(int height) {
  QHeaderView* h = TableOf(w_)->verticalHeader();
  // The style's least row height would keep rows of a small font too high.
  h->setMinimumSectionSize(std::min(h->minimumSectionSize(), std::max(1, height)));
  // The default size serves rows added later, and the loop below sets those already present.
  // Heights under 1 count as 1.
  h->setDefaultSectionSize(std::max(1, height));
  for (int r = 0; r < TableOf(w_)->rowCount(); ++r) TableOf(w_)->setRowHeight(r, std::max(1, height));
}
bool TStringGrid::ColVisible(int col) const { return !TableOf(w_)->isColumnHidden(col); }
void TStringGrid::SetColVisible(int col, bool on) { TableOf(w_)->setColumnHidden(col, !on); }
std::string TStringGrid::CellHint(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= d->cols) return {};
  return d->hints[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}
void TStringGrid::SetCellHint(int col, int row, const std::string& hint) {
  if (row < 0 || row >= RowCount() || col < 0 || col >= d->cols) return;
  d->hints[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = hint;
  if (row >= d->fixed)
    if (QTableWidgetItem* it = TableOf(w_)->item(row - d->fixed, col)) it->setToolTip(Qs(hint));
}
bool TStringGrid::Editing() const { return d->editing; }
void TStringGrid::SetEditing(bool on) {
  // EditCell tests this flag too, so typed text is refused while editing is off, whichever way it
  // arrives.
  d->editing = on;
  TableOf(w_)->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::AnyKeyPressed
                                  : QAbstractItemView::NoEditTriggers);
}
int TStringGrid::Row() const { return d->cur_row; }
int TStringGrid::Col() const { return d->cur_col; }
// A heading row or a cell outside the grid clears the current cell. The flag silences
// currentCellChanged, so the position is recorded here by hand. It is lowered outright at the end,
// so call this with the flag down.
void TStringGrid::SetCurrent(int col, int row) {
  KeyTable* t = TableOf(w_);
  d->syncing = true;
  if (row < d->fixed || row >= RowCount() || col < 0 || col >= d->cols) {
    d->cur_row = d->cur_col = -1;
    t->setCurrentCell(-1, -1);
  } else {
    d->cur_row = row;
    d->cur_col = col;
    t->setCurrentCell(row - d->fixed, col);
  }
  d->syncing = false;
}
bool TStringGrid::RowSelected(int row) const {
  if (row < d->fixed || row >= RowCount()) return false;
  auto* sm = TableOf(w_)->selectionModel();
  // Qt reports a row as selected when all its cells are, so a block narrower than the grid does
  // not count.
  return sm && sm->isRowSelected(row - d->fixed, QModelIndex());
}
void TStringGrid::SetCellBlocks(bool on) {
  d->blocks = on;
  KeyTable* t = TableOf(w_);
  t->setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
  // Contiguous selection holds the user to one rectangle, the shape SelectedBlock looks for.
  t->setSelectionMode(on ? QAbstractItemView::ContiguousSelection : QAbstractItemView::ExtendedSelection);
}
// Returns false and leaves the outputs alone unless the selection is a single rectangle of two or
// more cells. With one heading row, table rows 1 to 2 come back as top 2 and bottom 3.
bool TStringGrid::SelectedBlock(int& left, int& top, int& right, int& bottom) const {
  const QList<QTableWidgetSelectionRange> ranges = TableOf(w_)->selectedRanges();
  if (ranges.size() != 1) return false;
  const QTableWidgetSelectionRange& r = ranges.front();
  if (r.rowCount() * r.columnCount() < 2) return false;
  left = r.leftColumn();
  right = r.rightColumn();
  top = r.topRow() + d->fixed;
  bottom = r.bottomRow() + d->fixed;
  return true;
}
void TStringGrid::SelectBlock(int left, int top, int right, int bottom) {
  if (!w_->isEnabled()) return;
  left = std::clamp(left, 0, d->cols - 1);
  right = std::clamp(right, 0, d->cols - 1);
  top = std::clamp(top, d->fixed, RowCount() - 1);
  // A corner beyond the grid is pulled to its edge: in a grid of five rows, a bottom of 9 becomes
  // 4.
  bottom = std::clamp(bottom, d->fixed, RowCount() - 1);
  // Reversed corners are not swapped; the call then does nothing.
  if (left > right || top > bottom || d->cols == 0) return;
  // SetCurrent lowers the syncing flag on its way out, so the flag is raised after it. It also
  // selects its own cell or row, which has to be cleared before the block is set.
  SetCurrent(left, top);
  KeyTable* t = TableOf(w_);
  d->syncing = true;
  t->clearSelection();
  t->setRangeSelected(QTableWidgetSelectionRange(top - d->fixed, left, bottom - d->fixed, right), true);
  d->syncing = false;
}
// Both Qt's cellClicked and callers acting as the user end up here. The current cell is set before
// the event fires, so a handler can read Row() and Col(). Heading rows are ignored.
void TStringGrid::ClickCell(int col, int row) {
  if (!w_->isEnabled() || row < d->fixed || row >= RowCount() || col < 0 || col >= d->cols) return;
  SetCurrent(col, row);
  if (OnClickCell) OnClickCell(*this, col, row);
}
void TStringGrid::DblClickCell(int col, int row) {
  if (!w_->isEnabled() || row < d->fixed || row >= RowCount() || col < 0 || col >= d->cols) return;
  SetCurrent(col, row);
  if (OnDblClickCell) OnDblClickCell(*this, col, row);
}
TPoint TStringGrid::RightClickPoint() const { return d->right_click; }
TRect TStringGrid::CellRect(int col, int row) const {
  KeyTable* t = TableOf(w_);
  if (row < d->fixed || row >= RowCount() || col < 0 || col >= d->cols) return {};
  // Qt gives no valid rectangle for a cell in a hidden column, and the result is then empty.
  const QRect r = t->visualRect(t->model()->index(row - d->fixed, col));
  if (!r.isValid()) return {};
  const QPoint p = t->viewport()->mapTo(t, r.topLeft());
  return Bounds(p.x(), p.y(), r.width(), r.height());
}
void TStringGrid::RightClickCell(int col, int row) {
  const TRect r = CellRect(col, row);
  // Aims at the middle of the cell: edges at 10 and 50 give 30.
  RightClickCellAt(col, row, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}
void TStringGrid::RightClickCellAt(int col, int row, int x, int y) {
  if (!w_->isEnabled() || row < d->fixed || row >= RowCount() || col < 0 || col >= d->cols) return;
  // Stored before the event fires, so the handler can read RightClickPoint(), for instance to
  // place a menu.
  d->right_click = TPoint{x, y};
  // A right click inside a selected block keeps the block.
  int l = 0, t = 0, r = 0, b = 0;
  // The blocks flag is tested first because SelectedBlock also succeeds for an ordinary selected
  // row of several columns. With columns 1 to 3 and rows 2 to 4 selected, a right click at column
  // 2, row 3 keeps the block, and one at column 4 moves the current cell there.
  const bool inBlock = d->blocks && SelectedBlock(l, t, r, b) && col >= l && col <= r && row >= t && row <= b;
  if (!inBlock) SetCurrent(col, row);
  if (OnRightClickCell) OnRightClickCell(*this, col, row);
}
void TStringGrid::ClickTitle(int col) {
  if (!w_->isEnabled() || col < 0 || col >= d->cols) return;
  if (OnTitleClick) OnTitleClick(*this, col);
}
void TStringGrid::PressKey(char key) {
  if (!w_->isEnabled()) return;
  if (OnKeyPress) OnKeyPress(*this, key);
}
// SetCell writes the text back to the table under the syncing flag, so this does not call itself
// again through cellChanged. OnEdited comes last, when Cell() already returns the new text.
void TStringGrid::EditCell(int col, int row, const std::string& text) {
  if (!d->editing || row < d->fixed || row >= RowCount() || col < 0 || col >= d->cols) return;
  SetCell(col, row, text);
  if (OnEdited) OnEdited(*this, col, row, text);
}

// ---- the multi-file chooser ---------------------------------------------------------

bool OpenFilesDialog(const std::string& title, const std::string& initial_dir, const std::string& filter,
                     std::vector<std::string>& files) {
  if (DialogSeam* seam = DialogSeam::Active()) {
    seam->Record(DialogRecord{"open", "", title, initial_dir, {"Open", "Cancel"}, "Cancel", ""});
    DialogAnswer a = seam->Next();
    // A refused dialog leaves the caller's list untouched, as cancelling does in the other
    // branches.
    if (!a.Accept) return false;
    files.clear();
    std::string line;
    // The added line break closes the last name, so "a", a break and "b" yield two files. Blank
    // lines are skipped.
    for (char c : a.Text + "\n") {
      if (c == '\n') {
        if (!line.empty()) files.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    return true;
  }
  if (BatchMode()) {
    // The single chooser logs the dialog and takes its default (Cancel).
    std::string one;
    // The comma expression replaces the list just when the single chooser accepted, and yields
    // true.
    return OpenFileDialog(title, initial_dir, filter, one) && (files = {one}, true);
  }
  // The filter goes to Qt unchanged, so it has to be in Qt's own filter syntax.
  QStringList chosen = QFileDialog::getOpenFileNames(nullptr, Qs(title), Qs(initial_dir), Qs(filter), nullptr,
                                                     QFileDialog::DontUseNativeDialog);
  if (chosen.isEmpty()) return false;
  files.clear();
  for (const QString& f : chosen) files.push_back(Ss(f));
  return true;
}

}  // namespace wnd

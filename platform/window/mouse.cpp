// Mouse presses on pictures, the context-menu key of grids, drawn drop-down
// lists and the program's icon, over Qt's events.
#include "platform/window/mouse.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QPixmap>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTableWidget>

#include <algorithm>
#include <utility>

#include "platform/window/qtstring.h"

namespace wnd {

namespace mousedetail {

// Copies pixel by pixel, as QImage's 32-bit value 0xAARRGGBB. A bitmap with no width or no height
// gives a null QImage, and nothing is copied.
QImage ToImage(const TBitmap& b) {
  QImage img(b.Width(), b.Height(), QImage::Format_ARGB32);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) img.setPixel(x, y, b.Pixel(x, y));
  return img;
}

TBitmap FromImage(const QImage& source) {
  const QImage img = source.convertToFormat(QImage::Format_ARGB32);
  TBitmap b(img.width(), img.height());
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) b.SetPixel(x, y, img.pixel(x, y));
  return b;
}

// A value that is neither the right nor the middle button counts as the left one; OurButton falls
// back the same way, so a back or forward button is told as a left press.
Qt::MouseButton QtButton(int button) {
  return button == kRightButton ? Qt::RightButton : button == kMiddleButton ? Qt::MiddleButton : Qt::LeftButton;
}

int OurButton(Qt::MouseButton b) {
  return b == Qt::RightButton ? kRightButton : b == Qt::MiddleButton ? kMiddleButton : kLeftButton;
}

void SendMouseEvent(QWidget* w, QEvent::Type type, int button, int x, int y) {
  const QPointF p(x, y);
  const Qt::MouseButton b = QtButton(button);
  // Qt's set of held buttons leaves out the one just released, so it is empty for a release and
  // holds the button for a press. The event is sent, not posted: its handlers have run when this
  // returns.
  QMouseEvent e(type, p, w->mapToGlobal(p), b, type == QEvent::MouseButtonRelease ? Qt::NoButton : b,
                Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace mousedetail

// ---- TClickImage --------------------------------------------------------------------

// Turns the picture's mouse events into its events. Presses of a double
// click count as presses, as the user pressed twice.
class ClickImageFilter : public QObject {
 public:
  ClickImageFilter(TClickImage* image, QObject* parent) : QObject(parent), image_(image) {}
  // Returning true ends the event here, so the widget's own mouse handling does not see it; other
  // event types pass through.
  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick && t != QEvent::MouseButtonRelease)
      return false;
    auto* w = static_cast<QWidget*>(o);
    // Event filters run before a widget's own check for being disabled, so without this test a
    // disabled picture would still run its handlers, also for MouseDown and MouseUp.
    if (!w->isEnabled()) return true;
    auto* m = static_cast<QMouseEvent*>(e);
    const int button = mousedetail::OurButton(m->button());
    const QPoint p = m->position().toPoint();
    TClickImage& img = *image_;
    if (t == QEvent::MouseButtonRelease) {
      // Only the last button pressed is held. With left down, right down, left up, right up, the
      // left release is dropped and the right one is told.
      if (img.held_ != button) return true;  // a release without its press
      img.held_ = -1;
      if (img.OnMouseUp) img.OnMouseUp(img, button, p.x(), p.y());
      // A click follows OnMouseUp, and only for a left release inside the picture: in one 100
      // pixels wide, a release at x = 100 is outside and only ends the press.
      if (button == kLeftButton && w->rect().contains(p) && img.OnClick) img.OnClick(img);
      return true;
    }
    img.held_ = button;
    if (img.OnMouseDown) img.OnMouseDown(img, button, p.x(), p.y());
    return true;
  }

 private:
  TClickImage* image_;
};

TClickImage::TClickImage(TControl* parent) : TImage(parent) {
  // The widget owns the filter, which goes when the widget does.
  w_->installEventFilter(new ClickImageFilter(this, w_));
}
void TClickImage::MouseDown(int button, int x, int y) {
  mousedetail::SendMouseEvent(w_, QEvent::MouseButtonPress, button, x, y);
}
void TClickImage::MouseUp(int button, int x, int y) {
  mousedetail::SendMouseEvent(w_, QEvent::MouseButtonRelease, button, x, y);
}
// Goes through the same filter as real presses, so OnMouseDown, OnMouseUp and OnClick run in that
// order. The point (1, 1) must lie inside, so a picture less than 2 pixels wide or high gets no
// OnClick.
void TClickImage::Click() {
  MouseDown(kLeftButton, 1, 1);
  MouseUp(kLeftButton, 1, 1);
}

// ---- the context-menu key of grids --------------------------------------------------

namespace {

class ContextKeyFilter : public QObject {
 public:
  explicit ContextKeyFilter(QObject* parent) : QObject(parent) { setObjectName("kxContextMenuKey"); }
  std::function<void()> handler;
  // One press of the key is told once: the window system may send a
  // context-menu event of its own beside the key press, before it (X does
  // for the menu key) or after it; the key's release ends the press.
  bool eventFilter(QObject*, QEvent* e) override {
    if (!handler) return false;
    switch (e->type()) {
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool shiftF10 = k->key() == Qt::Key_F10 && (k->modifiers() & Qt::ShiftModifier);
        if (k->key() != Qt::Key_Menu && !shiftF10) return false;
        Tell(byKey);
        return true;
      }
      case QEvent::ContextMenu:
        // A context menu asked for with the mouse is left to the grid.
        if (static_cast<QContextMenuEvent*>(e)->reason() != QContextMenuEvent::Keyboard) return false;
        Tell(byEvent);
        return true;
      case QEvent::KeyRelease:
        told_ = none;
        return false;
      default:
        return false;
    }
  }

 private:
  enum Way { none, byKey, byEvent };
  // Runs the handler for the first half of a press and swallows the half that comes the other way.
  // Key, then event: the key sets byKey and runs the handler, the event differs and only resets to
  // none. The same way twice, as when a held key repeats, runs the handler each time.
  void Tell(Way way) {
    if (told_ != none && told_ != way) {
      told_ = none;  // the other half of a press already told
      return;
    }
    // Set before the handler runs: a handler that waits in an open menu lets further events in,
    // and the other half must find the press already told.
    told_ = way;
    handler();
  }
  Way told_ = none;
};

}  // namespace

// A grid has at most one filter, found again by its object name, so a second call replaces the
// handler and does not add to it. An empty Handler leaves the filter in place but lets the key
// through to the grid.
void SetContextMenuKeyHandler(TStringGrid& Grid, std::function<void(TStringGrid&)> Handler) {
  QWidget* w = Grid.Native();
  auto* f = w->findChild<ContextKeyFilter*>("kxContextMenuKey", Qt::FindDirectChildrenOnly);
  if (!f) {
    f = new ContextKeyFilter(w);
    w->installEventFilter(f);
  }
  TStringGrid* g = &Grid;
  f->handler = Handler ? std::function<void()>([g, Handler] { Handler(*g); }) : std::function<void()>();
}

void PressContextMenuKey(TStringGrid& Grid) {
  QWidget* w = Grid.Native();
  if (!w->isEnabled()) return;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  // The release sets the filter back to none. Without it, a later context-menu event from the
  // keyboard would pass for the other half of this press and be swallowed.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Menu, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

TRect CellScreenRect(const TStringGrid& Grid, int Col, int Row) {
  auto* t = static_cast<QTableWidget*>(Grid.Native());
  // The table widget's rows start after the fixed ones: with one fixed row, Row 3 is table row 2,
  // and Row 0 gives -1 and so an empty rectangle. Columns are not shifted. A cell scrolled out of
  // view still gets its rectangle, outside the visible part.
  const int r = Row - Grid.FixedRows();
  if (r < 0 || r >= t->rowCount() || Col < 0 || Col >= t->columnCount() || t->isColumnHidden(Col)) return {};
  // The cell's whole slot, its grid line included, as the grid's own
  // columns and rows measure it.
  const QPoint g = t->viewport()->mapToGlobal(QPoint(t->columnViewportPosition(Col), t->rowViewportPosition(r)));
  return Bounds(g.x(), g.y(), t->columnWidth(Col), t->rowHeight(r));
}

// ---- TDrawnComboBox -----------------------------------------------------------------

namespace {

class DrawnCombo : public QComboBox {
 public:
  std::vector<TDrawnComboBox::TItem> items;
  int itemHeight = 22;
  std::vector<QImage> pictures;  // the items' pictures, in part order

  // The one drawing routine for the closed field, the open list and DrawnItem. An index outside
  // the items, such as -1 for no choice, paints the background alone.
  void PaintItem(QPainter& p, const QRect& r, int i, bool selected) const {
    p.save();
    p.setClipRect(r);
    p.fillRect(r, palette().brush(selected ? QPalette::Highlight : QPalette::Base));
    p.setFont(font());
    p.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    if (i >= 0 && i < static_cast<int>(items.size())) {
      std::size_t k = first_[static_cast<std::size_t>(i)];
      for (const TDrawnComboBox::TPart& part : items[static_cast<std::size_t>(i)]) {
        // k moves on for text parts too, as SetItems stores a null image for each of them; that
        // keeps pictures and parts in step.
        const QImage& pic = pictures[k++];
        if (!pic.isNull())
          p.drawImage(r.left() + part.X, r.top() + part.Y, pic);
        else
          p.drawText(QRect(r.left() + part.X, r.top() + part.Y, r.width(), r.height()), Qt::AlignLeft | Qt::AlignTop,
                     Q(part.Text));
      }
    }
    p.restore();
  }

  // The pictures are converted once here, so painting need not do it each time.
  void SetItems(const std::vector<TDrawnComboBox::TItem>& all) {
    items = all;
    pictures.clear();
    first_.clear();
    for (const auto& item : items) {
      first_.push_back(pictures.size());
      for (const auto& part : item)
        pictures.push_back(part.Picture.Empty() ? QImage() : mousedetail::ToImage(part.Picture));
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The style gets no text or icon, as the item's parts are painted into the edit field
    // afterwards, in the unselected colours even while the list is open.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    PaintItem(p, field, currentIndex(), false);
  }

 private:
  // For each item, where its pictures start in the flat list: items of 2, 0 and 3 parts give 0, 2,
  // 2.
  std::vector<std::size_t> first_;
};

class DrawnDelegate : public QAbstractItemDelegate {
 public:
  explicit DrawnDelegate(DrawnCombo* combo) : QAbstractItemDelegate(combo), combo_(combo) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    combo_->PaintItem(*p, option.rect, index.row(), (option.state & QStyle::State_Selected) != 0);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return QSize(option.rect.width(), combo_->itemHeight);
  }

 private:
  DrawnCombo* combo_;
};

// The cast is unchecked; it holds because TDrawnComboBox's constructor makes its widget a
// DrawnCombo.
DrawnCombo* ComboOf(QWidget* w) { return static_cast<DrawnCombo*>(w); }

}  // namespace

TDrawnComboBox::TDrawnComboBox(TControl* parent) : TControl(parent, new DrawnCombo) {
  DrawnCombo* cb = ComboOf(w_);
  cb->setItemDelegate(new DrawnDelegate(cb));
  // Qt emits activated for a user's choice and not for setCurrentIndex, so setting the index from
  // code does not run OnChange.
  QObject::connect(cb, &QComboBox::activated, [this](int) {
    if (OnChange) OnChange(*this);
  });
}
TDrawnComboBox::~TDrawnComboBox() = default;

void TDrawnComboBox::SetItems(const std::vector<TItem>& items) {
  DrawnCombo* cb = ComboOf(w_);
  // Clearing and refilling move the current index, and these changes are kept from listeners. Qt
  // makes the first row added to an empty combo current, so a non-empty list ends with item 0
  // chosen.
  const QSignalBlocker quiet(cb);
  cb->clear();
  cb->SetItems(items);
  // The rows are blank and serve only for count and choice; what is seen comes from the items,
  // which must therefore match them in number and order.
  for (std::size_t i = 0; i < items.size(); ++i) cb->addItem(QString());
  cb->update();
}
int TDrawnComboBox::Count() const { return static_cast<int>(ComboOf(w_)->items.size()); }
TDrawnComboBox::TItem TDrawnComboBox::Item(int i) const {
  const auto& items = ComboOf(w_)->items;
  return i >= 0 && i < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(i)] : TItem{};
}
int TDrawnComboBox::ItemHeight() const { return ComboOf(w_)->itemHeight; }
void TDrawnComboBox::SetItemHeight(int h) { ComboOf(w_)->itemHeight = h; }
int TDrawnComboBox::ItemIndex() const { return ComboOf(w_)->currentIndex(); }
void TDrawnComboBox::SetItemIndex(int i) {
  DrawnCombo* cb = ComboOf(w_);
  const QSignalBlocker quiet(cb);
  // An index out of range clears the choice.
  cb->setCurrentIndex(i >= 0 && i < cb->count() ? i : -1);
}
// Acts as the user's choice: the index is set first, so OnChange already reads the new one. It
// runs even when the item was the current one.
void TDrawnComboBox::Select(int item) {
  DrawnCombo* cb = ComboOf(w_);
  if (!cb->isEnabled() || item < 0 || item >= cb->count()) return;
  SetItemIndex(item);
  emit cb->activated(item);
}
TBitmap TDrawnComboBox::DrawnItem(int i) const {
  DrawnCombo* cb = ComboOf(w_);
  QImage img(std::max(1, cb->width()), std::max(1, cb->itemHeight), QImage::Format_ARGB32);
  img.fill(0xFFFFFFFF);
  {
    // The painter must end before the image is read, hence the inner block.
    QPainter p(&img);
    cb->PaintItem(p, img.rect(), i, false);
  }
  return mousedetail::FromImage(img);
}

// ---- centred labels -----------------------------------------------------------------

void SetTextCentred(TLabel& Label) {
  static_cast<QLabel*>(Label.Native())->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}
// Looks at the horizontal part alone, so a label centred by other means counts too.
bool TextCentred(const TLabel& Label) {
  return (static_cast<QLabel*>(Label.Native())->alignment() & Qt::AlignHCenter) != 0;
}

// ---- the program's icon -------------------------------------------------------------

namespace {
// Keeps the bitmap as it was given, so ApplicationIcon need not read it back from Qt's icon.
TBitmap& KeptIcon() {
  static TBitmap icon;
  return icon;
}
}  // namespace

void SetApplicationIcon(const TBitmap& Icon) {
  KeptIcon() = Icon;
  QApplication::setWindowIcon(Icon.Empty() ? QIcon() : QIcon(QPixmap::fromImage(mousedetail::ToImage(Icon))));
}

TBitmap ApplicationIcon() { return KeptIcon(); }

TBitmap WindowIcon(const TForm& Form, int Size) {
  // Qt gives the application's icon for a window that has none of its own. The picture may be
  // smaller than Size, as QIcon does not enlarge pixmaps.
  const QIcon icon = Form.Native()->windowIcon();
  if (icon.isNull()) return TBitmap();
  return mousedetail::FromImage(icon.pixmap(Size, Size).toImage());
}

}  // namespace wnd

// The window layer over Qt Widgets. Qt is reached only from this file.
#include "platform/window/window.h"
#include "platform/window/chooserhelp.h"

#include <clocale>

#include <QApplication>
#include <QPalette>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QMargins>
#include <QMoveEvent>
#include <QShowEvent>
#include <QFocusEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QTabBar>
#include <QThread>
#include <QTabWidget>
#include <QToolButton>
#include <QLineEdit>
#include <QValidator>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QVBoxLayout>
#include <QWindow>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QUrl>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "platform/window/lists.h"
#include "platform/window/qtstring.h"
#include "platform/window/xselection.h"
#include "runtime/file_make.h"

namespace wnd {

namespace {

struct LayerState {
  bool started = false;
  bool batch = false;
  int beeps = 0;
  int clipboard_busy = 0;
  std::string title = "Dravolin";
  std::function<void(const std::string&)> batch_log;
  std::vector<std::string> batch_answered;
  TForm* main_form = nullptr;
  std::set<const TForm*> forms;
  std::map<const QWidget*, TForm*> by_widget;
  std::vector<TForm*> modal_stack;
  DialogSeam* seam = nullptr;
  int screen_cursor = 0;
  std::string clipboard_fallback;
  // An exception a timer's handler threw, kept until the event handling
  // that ran it has returned to the program: it cannot unwind through the
  // toolkit. `pumping` counts the ProcessMessages calls under way.
  std::exception_ptr pending;
  int pumping = 0;
  // The frame the window system last drew around a form, taken for a form
  // not shown yet (their frames are alike).
  QMargins frame;
};
LayerState& st() {
  static LayerState s;
  return s;
}

std::string StripAmp(const std::string& c) {
  std::string r;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i] == '&' && i + 1 < c.size()) {
      ++i;
    }
    r += c[i];
  }
  return r;
}

// A line of what a batch run answered or showed: into the program's log
// when it keeps one, else on the error stream.
void BatchLine(const std::string& line) {
  if (st().batch_log) {
    st().batch_log(line);
  } else {
    std::cerr << line << std::endl;
  }
}

// A batch run prints the text of each message it answers, as the person or
// script that started it reads it; the log keeps the dialog's kind, its
// buttons and the answer.
void BatchAnswer(const DialogRecord& r, const std::string& answer) {
  st().batch_answered.push_back(r.Text);
  BatchLine(DescribeDialog(r) + " -> " + answer);
  if (st().batch_log && !r.Text.empty()) std::cerr << r.Text << std::endl;
}

// Without a screen (a batch run, the tests) the toolkit's own remarks
// ("XDG_RUNTIME_DIR not set", "This plugin does not support raise()")
// concern nobody: they are dropped. On a screen they go where the toolkit
// sends them.
QtMessageHandler toolkit_handler = nullptr;
xcb_connection_t* XConnection();
void (*window_system_gone)() = nullptr;
// Once, whichever way the windows went: the program cannot go on without
// them, and the toolkit would end it with no word to the programs it
// started (its connection broken) or run on with no window (its window
// destroyed).
void WindowSystemGone() {
  static bool once = false;
  if (once) return;
  once = true;
  if (window_system_gone) window_system_gone();
  std::exit(1);
}
bool NoScreen() {
  if (st().started) return st().batch;
  const char* plat = std::getenv("QT_QPA_PLATFORM");
  const std::string p = plat ? plat : "";
  return p == "offscreen" || p == "minimal";
}
void ToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  // The toolkit says its connection broke just before it exits, on the
  // main thread (a remark of another thread meanwhile is passed on: the
  // stop of the program's parts is the main thread's).
  if (st().started && !st().batch && QThread::currentThread() == QCoreApplication::instance()->thread())
    if (xcb_connection_t* c = XConnection(); c && xcb_connection_has_error(c)) WindowSystemGone();
  if (type != QtFatalMsg && NoScreen()) return;
  if (toolkit_handler) {
    toolkit_handler(type, context, text);
  } else {
    std::cerr << text.toStdString() << std::endl;
  }
}

int ScreenPpi() {
  if (!st().started) return 96;
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? static_cast<int>(std::lround(s->logicalDotsPerInch())) : 96;
}

QFont ToQFont(const TFont& f) {
  QFont q(Q(f.Name));
  q.setPixelSize(std::max(1, std::abs(f.Height)));
  q.setBold(f.Bold);
  q.setUnderline(f.Underline);
  return q;
}
TFont FromQFont(const QFont& q) {
  TFont f;
  f.Name = S(q.family());
  int px = q.pixelSize();
  if (px <= 0) px = static_cast<int>(std::lround(q.pointSizeF() * ScreenPpi() / 72.0));
  f.Height = -px;
  f.Bold = q.bold();
  f.Underline = q.underline();
  return f;
}

}  // namespace

// ---- Vocabulary -----------------------------------------------------------------------

int ModalResultOf(TMsgDlgBtn b) {
  static const int r[kMsgDlgBtnCount] = {mrYes, mrNo,       mrOk,       mrCancel, mrAbort, mrRetry,
                                         mrIgnore, mrAll, mrNoToAll, mrYesToAll, 0,       mrClose};
  return r[b];
}
std::string StandardCaption(TMsgDlgBtn b) {
  static const char* c[kMsgDlgBtnCount] = {"&Yes",   "&No",      "OK",          "Cancel", "&Abort", "&Retry",
                                           "&Ignore", "&All",    "N&o to All", "Yes to &All", "&Help", "&Close"};
  return c[b];
}
std::string StandardDlgCaption(TMsgDlgType t) {
  static const char* c[] = {"Warning", "Error", "Information", "Confirm", ""};
  return c[t];
}

// ---- Application ----------------------------------------------------------------------

namespace {
void InstallWheelRules();
void InstallKeysAfterClose();
void InstallPasteRules();
}

namespace {
void InstallFrameWatch();
}
void Start() {
  if (st().started) return;
  if (!QApplication::instance()) {
    const char* plat = std::getenv("QT_QPA_PLATFORM");
    const char* disp = std::getenv("DISPLAY");
    const char* way = std::getenv("WAYLAND_DISPLAY");
    if ((!plat || !*plat) && (!disp || !*disp) && (!way || !*way)) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The forms are laid out in screen pixels from their font heights,
    // which follow the screen's resolution already: the toolkit's own
    // scaling is off. With it, a fractional factor (1.34 on some screens)
    // made the window system's window larger than the drawn forms, and
    // mouse clicks landed on the wrong controls.
    // One setting sizes the window on a dense screen, the X resource
    // Xft.dpi that desktops set: the toolkit's own variables for its
    // resolution (a font resolution, the screen's physical one) would size
    // the window apart from the other programs of the desktop.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    unsetenv("QT_SCALE_FACTOR");
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    unsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    unsetenv("QT_FONT_DPI");
    unsetenv("QT_USE_PHYSICAL_DPI");
    toolkit_handler = qInstallMessageHandler(ToolkitMessage);
    static int argc = 1;
    static char name[] = "dravolin";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  // The toolkit's application object takes the C library's locale from the
  // environment, decimal comma and all; the program reads and writes its
  // numbers with the C library (the sim details' reals, the Command files'
  // lines) on files the model and other programs read, where a decimal
  // point is always ".". Text and messages keep the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  st().started = true;
  InstallWheelRules();
  InstallPasteRules();
  InstallFrameWatch();
  QString plat = QGuiApplication::platformName();
  if (plat == "offscreen" || plat == "minimal") st().batch = true;
}
bool Started() { return st().started; }
bool BatchMode() { return st().batch; }
void SetBatchMode(bool on) { st().batch = on; }
const std::vector<std::string>& BatchAnsweredTexts() { return st().batch_answered; }
void SetBatchLog(std::function<void(const std::string&)> log) { st().batch_log = std::move(log); }
void ProcessMessages() {
  if (!st().started) return;
  ++st().pumping;
  QApplication::processEvents();
  --st().pumping;
  // Only the outermost call, outside every modal loop, is back in the
  // program's own code; nested calls run inside the toolkit's handling.
  if (st().pending && st().pumping == 0 && QThread::currentThread()->loopLevel() == 0) {
    std::exception_ptr e = st().pending;
    st().pending = nullptr;
    std::rethrow_exception(e);
  }
}
void Beep() {
  ++st().beeps;
  if (st().started && !st().batch) QApplication::beep();
}
int BeepCount() { return st().beeps; }
void MinimizeApplication() {
  for (const TForm* f : st().forms)
    if (f->Native()->isVisible()) f->Native()->showMinimized();
}
std::string ApplicationTitle() { return st().title; }
void SetApplicationTitle(const std::string& title) { st().title = title; }

// ---- Fonts ----------------------------------------------------------------------------

int TFont::Size() const { return static_cast<int>(std::lround(std::abs(Height) * 72.0 / ScreenPpi())); }
void TFont::SetSize(int points) { Height = -static_cast<int>(std::lround(points * ScreenPpi() / 72.0)); }

std::vector<std::string> InstalledFonts() {
  std::vector<std::string> r;
  for (const QString& f : QFontDatabase::families()) r.push_back(S(f));
  return r;
}
TFont MenuFont() { return FromQFont(QApplication::font("QMenu")); }
TFont MessageFont() { return FromQFont(QApplication::font("QMessageBox")); }
TFont DefaultFont() { return FromQFont(QApplication::font()); }
void SetDefaultFont(const TFont& f) { QApplication::setFont(ToQFont(f)); }
int TextWidth(const TFont& f, const std::string& text) { return QFontMetrics(ToQFont(f)).horizontalAdvance(Q(text)); }
int TextHeight(const TFont& f) { return QFontMetrics(ToQFont(f)).height(); }
int ScrollBarExtent() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
int MenuItemHeight(const TFont& f) {
  QMenu m;
  m.setFont(ToQFont(f));
  QAction* a = m.addAction("Wg");
  m.ensurePolished();
  return m.actionGeometry(a).height();
}

// ---- Screens --------------------------------------------------------------------------

std::vector<TMonitor> Monitors() {
  std::vector<TMonitor> r;
  QScreen* prim = QGuiApplication::primaryScreen();
  for (QScreen* s : QGuiApplication::screens()) {
    TMonitor m;
    QRect g = s->geometry(), a = s->availableGeometry();
    m.Bounds = Bounds(g.x(), g.y(), g.width(), g.height());
    m.WorkArea = Bounds(a.x(), a.y(), a.width(), a.height());
    m.Primary = s == prim;
    m.PixelsPerInch = static_cast<int>(std::lround(s->logicalDotsPerInch()));
    r.push_back(m);
  }
  return r;
}
int ScreenWidth() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 0;
}
int ScreenHeight() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}

// ---- Bitmaps --------------------------------------------------------------------------

struct TBitmap::Impl {
  QImage img;
};
TBitmap::TBitmap() : d(std::make_unique<Impl>()) {}
TBitmap::TBitmap(int width, int height) : d(std::make_unique<Impl>()) {
  d->img = QImage(width, height, QImage::Format_ARGB32);
  d->img.fill(0xFFFFFFFF);
}
TBitmap::~TBitmap() = default;
TBitmap::TBitmap(const TBitmap& o) : d(std::make_unique<Impl>(*o.d)) {}
TBitmap& TBitmap::operator=(const TBitmap& o) {
  *d = *o.d;
  return *this;
}
int TBitmap::Width() const { return d->img.width(); }
int TBitmap::Height() const { return d->img.height(); }
bool TBitmap::Empty() const { return d->img.isNull(); }
std::uint32_t TBitmap::Pixel(int x, int y) const { return d->img.pixel(x, y); }
void TBitmap::SetPixel(int x, int y, std::uint32_t argb) { d->img.setPixel(x, y, argb); }
TBitmap TBitmap::Stretched(int width, int height) const {
  TBitmap r;
  r.d->img = d->img.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return r;
}
bool TBitmap::SaveToFile(const std::string& file) const {
  const bool png = Q(file).endsWith(".png", Qt::CaseInsensitive);
  return !d->img.isNull() && d->img.save(Q(file), png ? "PNG" : "BMP");
}

// ---- Controls -------------------------------------------------------------------------

TControl::TControl(TControl* parent, QWidget* w) : w_(w), parent_(parent) {
  if (parent) {
    w_->setParent(parent->w_);
    parent->children_.push_back(this);
    w_->show();
  }
}
TControl::~TControl() {
  while (!children_.empty()) delete children_.back();
  if (parent_) {
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
  delete w_;
}
int TControl::Left() const { return w_->x(); }
int TControl::Top() const { return w_->y(); }
int TControl::Width() const { return w_->width(); }
int TControl::Height() const { return w_->height(); }
int TControl::NeededWidth() const { return w_->sizeHint().width(); }
int TControl::NeededHeight() const { return w_->sizeHint().height(); }
void TControl::SetBounds(int left, int top, int width, int height) {
  w_->setGeometry(left, top, std::max(0, width), std::max(0, height));
}
void TControl::SetLeft(int v) { w_->move(v, w_->y()); }
void TControl::SetTop(int v) { w_->move(w_->x(), v); }
void TControl::SetWidth(int v) { w_->resize(std::max(0, v), w_->height()); }
void TControl::SetHeight(int v) { w_->resize(w_->width(), std::max(0, v)); }
TRect TControl::BoundsRect() const { return Bounds(Left(), Top(), Width(), Height()); }
int TControl::ClientWidth() const { return w_->width(); }
int TControl::ClientHeight() const { return w_->height(); }
bool TControl::Visible() const { return parent_ ? !w_->isHidden() : w_->isVisible(); }
void TControl::SetVisible(bool v) { w_->setVisible(v); }
bool TControl::Enabled() const { return w_->isEnabled(); }
void TControl::SetEnabled(bool v) { w_->setEnabled(v); }
void TControl::SetFocus() { w_->setFocus(); }
void TControl::SetHint(const std::string& h) { w_->setToolTip(Q(h)); }
TFont TControl::Font() const { return FromQFont(w_->font()); }
void TControl::SetFont(const TFont& f) { w_->setFont(ToQFont(f)); }
namespace {
// Colours as the layer's callers give them: RGB with red in the high byte.
std::uint32_t RgbOf(const QColor& c) {
  return (static_cast<std::uint32_t>(c.red()) << 16) | (static_cast<std::uint32_t>(c.green()) << 8) |
         static_cast<std::uint32_t>(c.blue());
}
QColor ColourOf(std::uint32_t rgb) {
  return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>(rgb & 0xFF));
}
}  // namespace

std::uint32_t TControl::Colour() const {
  return RgbOf(w_->palette().color(QPalette::Base));
}
void TControl::SetColour(std::uint32_t rgb) {
  const QColor c = ColourOf(rgb);
  QPalette p = w_->palette();
  p.setColor(QPalette::Base, c);
  p.setColor(QPalette::Window, c);
  w_->setPalette(p);
  w_->setAutoFillBackground(true);
}
std::uint32_t TControl::TextColour() const {
  return RgbOf(w_->palette().color(QPalette::WindowText));
}
void TControl::SetTextColour(std::uint32_t rgb) {
  const QColor c = ColourOf(rgb);
  QPalette p = w_->palette();
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::Text, c);
  p.setColor(QPalette::ButtonText, c);
  w_->setPalette(p);
}
std::string TControl::Caption() const { return S(w_->windowTitle()); }
void TControl::SetCaption(const std::string& c) { w_->setWindowTitle(Q(c)); }
TForm* TControl::OwnerForm() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  auto* f = dynamic_cast<const TForm*>(c);
  return f ? FormOf(f->Handle()) : nullptr;
}
void TControl::BringToFront() { w_->raise(); }
int TControl::ZOrder() const {
  if (!w_->parentWidget()) return 0;
  return static_cast<int>(w_->parentWidget()->children().indexOf(w_));
}
void TControl::SetCursor(int c) {
  cursor_ = c;
  w_->setCursor(c == -11 ? Qt::WaitCursor : c == -21 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

namespace {
// A label that tells its owner of a left click, and that may draw a long
// text shortened in its middle.
class ClickLabel : public QLabel {
 public:
  std::function<void()> clicked, doubleClicked;
  bool elide = false;

  QString Shown() const {
    if (!elide) return text();
    const QFontMetrics fm = fontMetrics();
    const int room = contentsRect().width();
    if (!wordWrap()) return Fitted(fm, text(), room);
    // Word wrap breaks the lines where the text may break (after a space,
    // a slash, a hyphen): a piece between two such places wider than a
    // line is shortened to one; the spaces after it stay.
    const QString whole = text();
    QString shown;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, whole);
    for (qsizetype at = 0, next; at < whole.size(); at = next) {
      next = lines.toNextBoundary();
      if (next < 0) next = whole.size();
      qsizetype end = next;
      while (end > at && whole[end - 1].isSpace()) --end;
      shown += Fitted(fm, whole.mid(at, end - at), room) + whole.mid(end, next - end);
    }
    return shown;
  }
  // A text as it fits a width: whole, or its middle left out.
  static QString Fitted(const QFontMetrics& fm, const QString& text, int room) {
    if (fm.horizontalAdvance(text) <= room) return text;
    // The toolkit measures the two ends apart: joined they may come out a
    // few pixels wider than asked, so ask again for that much less.
    for (int w = room; w > 0;) {
      const QString t = fm.elidedText(text, Qt::ElideMiddle, w);
      const int over = fm.horizontalAdvance(t) - room;
      if (over <= 0) return t;
      w -= over;
    }
    return QString();
  }
  // The hint: the label's own, or while its text is cut the whole text.
  QString Hint() const {
    if (!toolTip().isEmpty() || !elide) return toolTip();
    return Shown() != text() ? text() : QString();
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    const QString shown = Shown();
    if (shown == text()) {
      QLabel::paintEvent(e);
      return;
    }
    QPainter p(this);
    const int flags = static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())) |
                      (wordWrap() ? Qt::TextWordWrap : 0);
    style()->drawItemText(&p, contentsRect(), flags, palette(), isEnabled(), shown, foregroundRole());
  }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
      const QString hint = Hint();
      if (hint.isEmpty()) return QLabel::event(e);
      if (const auto* h = dynamic_cast<const QHelpEvent*>(e)) QToolTip::showText(h->globalPos(), hint, this);
      return true;
    }
    return QLabel::event(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && clicked) clicked();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    QLabel::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton && doubleClicked) doubleClicked();
  }
};
}  // namespace

std::string TControl::Hint() const {
  if (const auto* l = dynamic_cast<const ClickLabel*>(w_)) return S(l->Hint());
  return S(w_->toolTip());
}

TLabel::TLabel(TControl* parent) : TControl(parent, new ClickLabel) {
  static_cast<ClickLabel*>(w_)->clicked = [this] { Click(); };
  static_cast<ClickLabel*>(w_)->doubleClicked = [this] { DblClick(); };
  auto* l = static_cast<QLabel*>(w_);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->setMargin(0);
  l->setIndent(0);
  l->setTextFormat(Qt::PlainText);
}
void TLabel::Click() {
  if (w_->isEnabled() && OnClick) OnClick(*this);
}
void TLabel::DblClick() {
  if (w_->isEnabled() && OnDblClick) OnDblClick(*this);
}
std::string TLabel::Caption() const { return S(static_cast<QLabel*>(w_)->text()); }
std::string TLabel::ShownCaption() const { return S(static_cast<ClickLabel*>(w_)->Shown()); }
void TLabel::SetCaption(const std::string& c) {
  static_cast<QLabel*>(w_)->setText(Q(c));
  AdjustSize();
}
void TLabel::SetFont(const TFont& f) {
  TControl::SetFont(f);
  AdjustSize();
}
void TLabel::AdjustSize() {
  auto* l = static_cast<ClickLabel*>(w_);
  l->setWordWrap(WordWrap);
  l->elide = ElideMiddle;
  if (!AutoSize) return;
  QFontMetrics fm(l->font());
  if (ElideMiddle && !WordWrap) {
    // The width stays the one given: the text is shortened to it.
    l->resize(l->width(), std::max(l->height(), fm.height()));
  } else if (WordWrap) {
    QRect r = fm.boundingRect(QRect(0, 0, std::max(1, l->width()), 1 << 20), Qt::TextWordWrap, l->Shown());
    l->resize(l->width(), std::max(fm.height(), r.height()));
  } else {
    QRect r = fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, l->text());
    l->resize(r.width(), std::max(fm.height(), r.height()));
  }
}

TButton::TButton(TControl* parent) : TControl(parent, new QPushButton) {
  QObject::connect(static_cast<QPushButton*>(w_), &QPushButton::clicked, [this] { Click(); });
}
void TButton::Click() {
  if (OnClick) OnClick(*this);
  if (ModalResult != 0) {
    if (TForm* f = OwnerForm()) {
      f->ModalResult = ModalResult;
      if (auto* d = qobject_cast<QDialog*>(f->Native()); d && d->isVisible()) d->done(ModalResult);
    }
  }
}

TGlyphButton::TGlyphButton(TControl* parent, TGlyphButtonKind kind) : TButton(parent), Kind(kind) {}
void TGlyphButton::GlyphChanged() {
  auto* b = static_cast<QPushButton*>(w_);
  if (Glyph.Empty()) {
    b->setIcon(QIcon());
    return;
  }
  b->setIcon(QIcon(QPixmap::fromImage(Glyph.d->img)));
  b->setIconSize(QSize(Glyph.Width(), Glyph.Height()));
}

std::string TButton::AcceleratorKey() const {
  return S(static_cast<QPushButton*>(w_)->shortcut().toString(QKeySequence::PortableText));
}
void TButton::SetCaption(const std::string& c) {
  auto* b = static_cast<QPushButton*>(w_);
  b->setText(Q(c));
  if (!showAccelerator_) b->setShortcut(QKeySequence());
}

namespace {
// The application's style, less the accelerator underlines: a button given
// it draws its caption without them and keeps its shortcut.
class NoUnderlineStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_UnderlineShortcut) return 0;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};
}  // namespace

void TButton::SetShowAccelerator(bool show) {
  if (show == showAccelerator_) return;
  showAccelerator_ = show;
  auto* b = static_cast<QPushButton*>(w_);
  auto* own = dynamic_cast<NoUnderlineStyle*>(b->style());
  // A letter not shown is not a key either: it is free for the controls
  // that show it.
  b->setShortcut(show ? QKeySequence::mnemonic(b->text()) : QKeySequence());
  if (show) {
    b->setStyle(nullptr);
    if (own) own->deleteLater();
  } else {
    auto* s = new NoUnderlineStyle;
    s->setParent(b);
    b->setStyle(s);
  }
  b->update();
}
std::string TButton::Caption() const { return S(static_cast<QPushButton*>(w_)->text()); }

TCheckBox::TCheckBox(TControl* parent) : TControl(parent, new QCheckBox) {
  QObject::connect(static_cast<QCheckBox*>(w_), &QCheckBox::clicked, [this] {
    if (OnClick) OnClick(*this);
  });
}
void TCheckBox::SetCaption(const std::string& c) { static_cast<QCheckBox*>(w_)->setText(Q(c)); }
std::string TCheckBox::Caption() const { return S(static_cast<QCheckBox*>(w_)->text()); }
bool TCheckBox::Checked() const { return static_cast<QCheckBox*>(w_)->isChecked(); }
void TCheckBox::SetChecked(bool c) {
  QSignalBlocker quiet(w_);
  static_cast<QCheckBox*>(w_)->setChecked(c);
}
void TCheckBox::Click() { static_cast<QCheckBox*>(w_)->click(); }

// ---- Group boxes, radio groups, spin edits, drop-down lists ---------------------------

TGroupBox::TGroupBox(TControl* parent) : TControl(parent, new QGroupBox) {}
void TGroupBox::SetCaption(const std::string& c) { static_cast<QGroupBox*>(w_)->setTitle(Q(c)); }
std::string TGroupBox::Caption() const { return S(static_cast<QGroupBox*>(w_)->title()); }

namespace {
// The frame of a radio group: lays its buttons out again whenever it is
// resized, so the items always share the group's inside evenly.
class RadioFrame : public QGroupBox {
 public:
  std::function<void()> relayout;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QGroupBox::resizeEvent(e);
    if (relayout) relayout();
  }
};
}  // namespace

struct TRadioGroup::Impl {
  QButtonGroup group;
  std::vector<QRadioButton*> buttons;
  std::vector<std::string> items;
  int columns = 1;
};

TRadioGroup::TRadioGroup(TControl* parent) : TControl(parent, new RadioFrame), d(std::make_unique<Impl>()) {
  d->group.setExclusive(true);
  static_cast<RadioFrame*>(w_)->relayout = [this] {
    for (std::size_t i = 0; i < d->buttons.size(); ++i) {
      TRect r = ItemBounds(static_cast<int>(i));
      d->buttons[i]->setGeometry(r.Left, r.Top, r.Width(), r.Height());
    }
  };
  QObject::connect(&d->group, &QButtonGroup::idClicked, [this](int) {
    if (OnClick) OnClick(*this);
  });
}
TRadioGroup::~TRadioGroup() { static_cast<RadioFrame*>(w_)->relayout = nullptr; }
void TRadioGroup::SetCaption(const std::string& c) {
  static_cast<QGroupBox*>(w_)->setTitle(Q(c));
  static_cast<RadioFrame*>(w_)->relayout();
}
std::string TRadioGroup::Caption() const { return S(static_cast<QGroupBox*>(w_)->title()); }
std::vector<std::string> TRadioGroup::Items() const { return d->items; }
void TRadioGroup::SetItems(const std::vector<std::string>& items) {
  // The buttons that stay take their new captions, so that the item with
  // the keys keeps them (a page that writes its items again on every
  // choice left the keys nowhere); all come back enabled and unchosen.
  SetItemIndex(-1);
  while (d->buttons.size() > items.size()) {
    QRadioButton* b = d->buttons.back();
    d->group.removeButton(b);
    delete b;
    d->buttons.pop_back();
  }
  d->items = items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i < d->buttons.size()) {
      d->buttons[i]->setText(Q(items[i]));
      d->buttons[i]->setEnabled(true);
      continue;
    }
    auto* b = new QRadioButton(Q(items[i]), w_);
    d->group.addButton(b, static_cast<int>(i));
    d->buttons.push_back(b);
    b->show();
  }
  static_cast<RadioFrame*>(w_)->relayout();
}
void TRadioGroup::SetFocus() {
  QRadioButton* to = nullptr;
  for (QRadioButton* b : d->buttons)
    if (b->isEnabled() && (!to || b->isChecked())) to = b;
  if (to) to->setFocus(Qt::OtherFocusReason);
}
int TRadioGroup::FocusedItem() const {
  const QWidget* f = w_->window()->focusWidget();
  for (std::size_t i = 0; i < d->buttons.size(); ++i)
    if (d->buttons[i] == f) return static_cast<int>(i);
  return -1;
}
int TRadioGroup::Columns() const { return d->columns; }
void TRadioGroup::SetColumns(int columns) {
  d->columns = std::max(1, columns);
  static_cast<RadioFrame*>(w_)->relayout();
}
int TRadioGroup::ItemIndex() const { return d->group.checkedId(); }
void TRadioGroup::SetItemIndex(int i) {
  if (i >= 0 && i < static_cast<int>(d->buttons.size())) {
    d->buttons[static_cast<std::size_t>(i)]->setChecked(true);
  } else if (QAbstractButton* b = d->group.checkedButton()) {
    // An exclusive group keeps one button checked; lift that rule to clear it.
    d->group.setExclusive(false);
    b->setChecked(false);
    d->group.setExclusive(true);
  }
}
void TRadioGroup::Click(int item) {
  if (item >= 0 && item < static_cast<int>(d->buttons.size())) d->buttons[static_cast<std::size_t>(item)]->click();
}
void TRadioGroup::SetItemEnabled(int item, bool enabled) {
  if (item >= 0 && item < static_cast<int>(d->buttons.size()))
    d->buttons[static_cast<std::size_t>(item)]->setEnabled(enabled);
}
bool TRadioGroup::ItemEnabled(int item) const {
  return item >= 0 && item < static_cast<int>(d->buttons.size()) &&
         d->buttons[static_cast<std::size_t>(item)]->isEnabled();
}
int TRadioGroup::CaptionRoom() const {
  // At least down to the inside of the frame as the style draws it: with a
  // small font the frame's top line lies below the caption's line.
  const int caption = static_cast<QGroupBox*>(w_)->title().isEmpty() ? 4 : QFontMetrics(w_->font()).height() + 2;
  return std::max(caption, w_->contentsRect().top());
}
int TRadioGroup::NeededHeight() const {
  const int n = std::max(1, static_cast<int>(d->items.size()));
  const int cols = std::min(d->columns, n), rows = (n + cols - 1) / cols;
  return CaptionRoom() + rows * (QFontMetrics(w_->font()).height() + 6) + 4;
}
int TRadioGroup::NeededWidth() const {
  const int n = std::max(1, static_cast<int>(d->items.size()));
  const int cols = std::min(d->columns, n), side = 8;
  const QFontMetrics fm(w_->font());
  const QStyle* style = w_->style();
  const int indicator = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w_) +
                        style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w_);
  int item = 0;
  for (const std::string& i : d->items) {
    QString t = Q(i);
    t.remove(QRegularExpression("&(?!&)"));
    item = std::max(item, fm.horizontalAdvance(t) + indicator + 2);
  }
  const int caption = fm.horizontalAdvance(static_cast<QGroupBox*>(w_)->title()) + 2 * fm.averageCharWidth();
  return std::max(2 * side + cols * item, caption);
}
TRect TRadioGroup::ItemBounds(int item) const {
  const int n = static_cast<int>(d->items.size());
  if (item < 0 || item >= n) return {};
  // Inside the frame: below the caption (when there is one), a small margin
  // on each side.
  QFontMetrics fm(w_->font());
  const int top = CaptionRoom(), side = 8, bottom = 4;
  const int cols = std::min(d->columns, std::max(1, n));
  const int rows = (n + cols - 1) / cols;
  const int col_w = std::max(1, (w_->width() - 2 * side) / cols);
  const int row_h = std::max(1, (w_->height() - top - bottom) / std::max(1, rows));
  const int col = item / rows, row = item % rows;
  const int h = std::min(row_h, fm.height() + 6);
  return Bounds(side + col * col_w, top + row * row_h + (row_h - h) / 2, col_w, h);
}

namespace {
// A spin box whose text field may be made read-only while its arrows still work.
class SpinWidget : public QSpinBox {
 public:
  void SetTextReadOnly(bool on) { lineEdit()->setReadOnly(on); }
  bool TextReadOnly() const { return lineEdit()->isReadOnly(); }
};
}  // namespace

TSpinEdit::TSpinEdit(TControl* parent) : TControl(parent, new SpinWidget) {
  auto* sp = static_cast<QSpinBox*>(w_);
  sp->setRange(0, 100);
  QObject::connect(sp, &QSpinBox::valueChanged, [this](int) {
    if (OnChange) OnChange(*this);
  });
}
int TSpinEdit::Value() const { return static_cast<QSpinBox*>(w_)->value(); }
void TSpinEdit::SetValue(int v) {
  QSignalBlocker quiet(w_);
  static_cast<QSpinBox*>(w_)->setValue(v);
}
int TSpinEdit::MinValue() const { return static_cast<QSpinBox*>(w_)->minimum(); }
int TSpinEdit::MaxValue() const { return static_cast<QSpinBox*>(w_)->maximum(); }
void TSpinEdit::SetLimits(int min_value, int max_value) {
  QSignalBlocker quiet(w_);
  static_cast<QSpinBox*>(w_)->setRange(min_value, std::max(min_value, max_value));
}
int TSpinEdit::Increment() const { return static_cast<QSpinBox*>(w_)->singleStep(); }
void TSpinEdit::SetIncrement(int step) { static_cast<QSpinBox*>(w_)->setSingleStep(std::max(1, step)); }
bool TSpinEdit::ArrowsOnly() const { return static_cast<SpinWidget*>(w_)->TextReadOnly(); }
void TSpinEdit::SetArrowsOnly(bool on) { static_cast<SpinWidget*>(w_)->SetTextReadOnly(on); }
void TSpinEdit::StepBy(int steps) {
  if (w_->isEnabled()) static_cast<QSpinBox*>(w_)->stepBy(steps);
}

TComboBox::TComboBox(TControl* parent) : TControl(parent, new QComboBox) {
  auto* cb = static_cast<QComboBox*>(w_);
  cb->setEditable(false);
  QObject::connect(cb, &QComboBox::activated, [this](int) {
    if (OnChange) OnChange(*this);
  });
}
std::vector<std::string> TComboBox::Items() const {
  auto* cb = static_cast<QComboBox*>(w_);
  std::vector<std::string> r;
  for (int i = 0; i < cb->count(); ++i) r.push_back(S(cb->itemText(i)));
  return r;
}
void TComboBox::SetItems(const std::vector<std::string>& items) {
  auto* cb = static_cast<QComboBox*>(w_);
  QSignalBlocker quiet(cb);
  cb->clear();
  for (const std::string& i : items) cb->addItem(Q(i));
  cb->setCurrentIndex(-1);
}
int TComboBox::ItemIndex() const { return static_cast<QComboBox*>(w_)->currentIndex(); }
void TComboBox::SetItemIndex(int i) {
  auto* cb = static_cast<QComboBox*>(w_);
  QSignalBlocker quiet(cb);
  cb->setCurrentIndex(i >= 0 && i < cb->count() ? i : -1);
}
std::string TComboBox::Text() const { return S(static_cast<QComboBox*>(w_)->currentText()); }
void TComboBox::Select(int item) {
  auto* cb = static_cast<QComboBox*>(w_);
  if (!cb->isEnabled() || item < 0 || item >= cb->count()) return;
  SetItemIndex(item);
  if (OnChange) OnChange(*this);
}

TImage::TImage(TControl* parent) : TControl(parent, new QLabel) {}
void TImage::SetPicture(const TBitmap& b) {
  picture_ = b;
  static_cast<QLabel*>(w_)->setPixmap(QPixmap::fromImage(b.d->img));
  if (AutoSize) w_->resize(b.Width(), b.Height());
}

TPageControl::TPageControl(TControl* parent) : TControl(parent, new QTabWidget) {
  // A click on a tab asks OnChanging first; a refused change puts the
  // previous page back without telling anyone.
  auto* tabs = static_cast<QTabWidget*>(w_);
  tabs->setProperty("kxPrev", -1);
  QObject::connect(tabs, &QTabWidget::currentChanged, [this, tabs](int i) {
    if (i < 0) return;  // pages going away
    const int prev = tabs->property("kxPrev").toInt();
    bool allowed = true;
    if (prev >= 0 && i != prev && OnChanging) {
      // The check may itself ask for another page (ShowPageUnchecked):
      // that page is shown once the check is over.
      tabs->setProperty("kxRedirect", -1);
      tabs->setProperty("kxInChanging", true);
      allowed = OnChanging(*this, i);
      tabs->setProperty("kxInChanging", false);
      const int redirect = tabs->property("kxRedirect").toInt();
      if (redirect >= 0) {
        {
          QSignalBlocker quiet(tabs);
          tabs->setCurrentIndex(redirect);
        }
        tabs->setProperty("kxPrev", redirect);
        if (redirect != prev && OnChange) OnChange(*this);
        return;
      }
    }
    if (!allowed) {
      QSignalBlocker quiet(tabs);
      tabs->setCurrentIndex(prev);
      return;
    }
    tabs->setProperty("kxPrev", i);
    if (prev >= 0 && OnChange) OnChange(*this);
  });
}
TPanel* TPageControl::AddPage(const std::string& caption) {
  auto* tabs = static_cast<QTabWidget*>(w_);
  auto* page = new TPanel(this);
  // The page fills the room the tabs leave it; contents larger than that
  // (SetPageExtent) scroll, without a frame of their own.
  auto* room = new QScrollArea;
  room->setFrameShape(QFrame::NoFrame);
  room->setWidgetResizable(true);
  room->viewport()->setAutoFillBackground(false);
  room->setWidget(page->Native());
  room->setProperty("kxPageRoom", true);
  tabs->addTab(room, Q(caption));
  tabs->setProperty("kxPrev", tabs->currentIndex());
  return page;
}
void TPageControl::ShowPageUnchecked(int i) {
  auto* tabs = static_cast<QTabWidget*>(w_);
  if (i < 0 || i >= tabs->count()) return;
  if (tabs->property("kxInChanging").toBool()) {
    tabs->setProperty("kxRedirect", i);
    return;
  }
  if (i == tabs->currentIndex()) return;
  {
    QSignalBlocker quiet(tabs);
    tabs->setCurrentIndex(i);
  }
  tabs->setProperty("kxPrev", i);
  if (OnChange) OnChange(*this);
}
TRect TPageControl::TabRect(int i) const {
  auto* tabs = static_cast<QTabWidget*>(w_);
  QTabBar* bar = tabs->tabBar();
  if (i < 0 || i >= bar->count()) return {};
  const QRect r = bar->tabRect(i);
  const QPoint p = bar->mapTo(tabs, r.topLeft());
  return Bounds(p.x(), p.y(), r.width(), r.height());
}
void TPageControl::ClickTab(int i) {
  auto* tabs = static_cast<QTabWidget*>(w_);
  if (!tabs->isEnabled() || i < 0 || i >= tabs->count()) return;
  tabs->setCurrentIndex(i);
}
void TPageControl::SetPageExtent(int width, int height) {
  for (TControl* page : children_) {
    QWidget* w = page->Native();
    w->setMinimumSize(std::max(0, width), std::max(0, height));
    // The area takes a page's new least size at once, smaller or larger.
    auto* area = qobject_cast<QScrollArea*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
    if (!area) continue;
    w->resize(area->maximumViewportSize().expandedTo(w->minimumSize()));
    QEvent relayout(QEvent::LayoutRequest);
    QApplication::sendEvent(area, &relayout);
  }
}
int TPageControl::PageCount() const { return static_cast<QTabWidget*>(w_)->count(); }
int TPageControl::ActivePageIndex() const { return static_cast<QTabWidget*>(w_)->currentIndex(); }
void TPageControl::SetActivePageIndex(int i) { static_cast<QTabWidget*>(w_)->setCurrentIndex(i); }

TUpDown::TUpDown(TControl* parent) : TControl(parent, new QWidget) {
  // Two arrow buttons, the upper one above the lower, sharing the height.
  auto* box = new QVBoxLayout(w_);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  for (TUDBtnType t : {btNext, btPrev}) {
    auto* b = new QToolButton(w_);
    b->setArrowType(t == btNext ? Qt::UpArrow : Qt::DownArrow);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    b->setAutoRepeat(true);
    box->addWidget(b);
    QObject::connect(b, &QToolButton::clicked, [this, t] {
      if (OnClick) OnClick(*this, t);
    });
  }
}

namespace {
// Tells an edit that it took or lost the focus.
class FocusWatcher : public QObject {
 public:
  FocusWatcher(QObject* parent, std::function<void(bool in)> changed) : QObject(parent), changed_(std::move(changed)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) changed_(true);
    if (e->type() == QEvent::FocusOut) changed_(false);
    return false;
  }

 private:
  std::function<void(bool)> changed_;
};
// Takes a text only when every character is one of a set (ASCII); keeps the
// last text it refused, so that the edit can tell what the user tried.
class CharsValidator : public QValidator {
 public:
  CharsValidator(QObject* parent, std::string allowed) : QValidator(parent), allowed_(std::move(allowed)) {}
  State validate(QString& input, int&) const override {
    for (const QChar c : input)
      if (c.unicode() >= 128 || allowed_.find(static_cast<char>(c.unicode())) == std::string::npos) {
        refused_ = input;
        return Invalid;
      }
    refused_.clear();
    return Acceptable;
  }
  const std::string& Allowed() const { return allowed_; }
  // The refused text, once (empty when the last text was taken).
  QString TakeRefused() const { return std::exchange(refused_, QString()); }

 private:
  std::string allowed_;
  mutable QString refused_;
};
const char* const kDigits = "0123456789";

// A line edit that tells a click once it has placed its caret, so that the
// handler's own selection stays.
class EditWidget : public QLineEdit {
 public:
  std::function<void()> clicked;
  // What a paste or a drop brings goes here (the field's own handler).
  std::function<void(const std::string& text)> take;
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLineEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && clicked) clicked();
  }
};

// A paste or a drop put into a field: the program's own through its
// handler, a toolkit dialog's (a chooser's name) at the cursor under the
// field's own limits.
void TakeText(QLineEdit* edit, const std::string& text) {
  if (text.empty() || edit->isReadOnly() || !edit->isEnabled()) return;
  if (auto* own = dynamic_cast<EditWidget*>(edit); own && own->take) {
    own->take(text);
    return;
  }
  edit->insert(Q(text));
}

// As long as a paste or a drop waits for the program that holds the text:
// desktop toolkits wait about as long before they give up.
constexpr std::chrono::milliseconds kPasteWait{1000};

// The paths of files of this machine (one, or several each in double
// quotes, as a chooser's name field lists them); empty unless every one
// is a file here.
QString LocalPaths(const QList<QUrl>& urls) {
  QStringList paths;
  for (const QUrl& u : urls)
    if (u.isLocalFile()) paths << u.toLocalFile();
  if (paths.isEmpty() || paths.size() != urls.size()) return {};
  return paths.size() == 1 ? paths.front() : '"' + paths.join("\" \"") + '"';
}

// What a drop brings as text: the paths of its files, else its text.
// Another program's data under X is read as a paste reads it, on a
// connection of its own within one wait of kPasteWait: the toolkit's own
// read of a drop waits for a program that does not answer for about five
// seconds, with the window frozen. Empty when the wait ran out.
std::string DropText(const QDropEvent* d) {
  const QMimeData* m = d->mimeData();
  if (!m) return {};
  if (QGuiApplication::platformName() != "xcb" || d->source()) {
    if (m->hasUrls())
      if (const QString p = LocalPaths(m->urls()); !p.isEmpty()) return S(p);
    return m->hasText() ? S(m->text()) : std::string();
  }
  const auto until = std::chrono::steady_clock::now() + kPasteWait;
  auto left = [&] {
    return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      until - std::chrono::steady_clock::now()));
  };
  std::string t, got;
  if (m->hasUrls()) {
    if (xsel::ReadSelectionAs("XdndSelection", {"text/uri-list"}, left(), t, got) == xsel::TRead::TimedOut) return {};
    QList<QUrl> urls;
    for (const QString& line : QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())).split('\n')) {
      const QString u = line.trimmed();
      if (!u.isEmpty() && !u.startsWith('#')) urls << QUrl(u);
    }
    if (const QString p = LocalPaths(urls); !p.isEmpty()) return S(p);
  }
  if (!m->hasText() || left().count() == 0) return {};
  (void)xsel::ReadSelectionAs("XdndSelection", {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING"},
                              left(), t, got);
  return t;
}

// Every paste into a line edit and every drop onto one, the program's own
// fields and those of the toolkit's dialogs (the choosers' names, the input
// query) alike:
//   - a paste (Ctrl+V, Shift+Insert, the middle button with the caret
//     where it went down, the field's menu) reads the text with a bounded
//     wait (ClipboardText), never the toolkit's own wait for an owner that
//     does not answer, which froze the window for many seconds;
//   - the field's menu is this one: the toolkit's asks the clipboard, with
//     its wait, whether to offer Paste;
//   - a drop is a paste of what it brings, taken as a copy: it is never
//     answered as a move (the program keeps only a text, and a program
//     that dragged a file and honours a move deletes the file), and a drag
//     that offers no copy is refused. The drop is answered before its text
//     is taken, so a box that refuses the text comes once the other
//     program has its answer.
class PasteRules : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* edit = qobject_cast<QLineEdit*>(o);
    if (!edit) return false;
    switch (e->type()) {
      case QEvent::KeyPress:
        if (!static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste)) return false;
        Paste(edit, false);
        e->accept();
        return true;
      case QEvent::MouseButtonRelease:
        // The press has put the caret where the middle button went down.
        if (static_cast<QMouseEvent*>(e)->button() != Qt::MiddleButton ||
            !QGuiApplication::clipboard()->supportsSelection())
          return false;
        if (!edit->isReadOnly()) edit->deselect();
        Paste(edit, true);
        e->accept();
        return true;
      case QEvent::ContextMenu:
        // (A field whose owner has a menu of its own, a spin box's, keeps
        // that one.)
        if (edit->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
        Menu(edit, static_cast<QContextMenuEvent*>(e)->globalPos());
        return true;
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* d = static_cast<QDragMoveEvent*>(e);
        if (Takes(edit, d)) {
          d->setDropAction(Qt::CopyAction);
          d->accept();
        } else {
          d->ignore();
        }
        return true;
      }
      case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        const std::string text = Takes(edit, d) ? DropText(d) : std::string();
        if (text.empty()) {
          d->ignore();
          return true;
        }
        d->setDropAction(Qt::CopyAction);
        d->accept();
        const int at = edit->cursorPositionAt(d->position().toPoint());
        QPointer<QLineEdit> field(edit);
        QTimer::singleShot(0, edit, [field, at, text] {
          if (!field) return;
          field->setFocus(Qt::OtherFocusReason);
          field->deselect();
          field->setCursorPosition(at);
          TakeText(field, text);
        });
        return true;
      }
      default:
        return false;
    }
  }

 private:
  static void Paste(QLineEdit* edit, bool selection) {
    if (edit->isReadOnly() || !edit->isEnabled()) return;
    TakeText(edit, ClipboardText(selection));
  }
  // (By the kinds of data the drag offers: the data itself is read from
  // the other program once, at the drop.)
  static bool Takes(const QLineEdit* edit, const QDropEvent* d) {
    const QMimeData* m = d->mimeData();
    return !edit->isReadOnly() && edit->isEnabled() && (d->possibleActions() & Qt::CopyAction) && m &&
           (m->hasText() || m->hasUrls());
  }
  static void Menu(QLineEdit* edit, const QPoint& at) {
    QMenu menu(edit);
    const bool editable = !edit->isReadOnly();
    const bool marked = edit->hasSelectedText() && edit->echoMode() == QLineEdit::Normal;
    auto add = [&](const char* caption, QKeySequence::StandardKey key, bool on, auto&& run) {
      QAction* a = menu.addAction(QLineEdit::tr(caption));
      a->setShortcut(QKeySequence(key));
      a->setEnabled(on);
      QObject::connect(a, &QAction::triggered, edit, run);
    };
    add("&Undo", QKeySequence::Undo, editable && edit->isUndoAvailable(), [edit] { edit->undo(); });
    add("&Redo", QKeySequence::Redo, editable && edit->isRedoAvailable(), [edit] { edit->redo(); });
    menu.addSeparator();
    add("Cu&t", QKeySequence::Cut, editable && marked, [edit] { edit->cut(); });
    add("&Copy", QKeySequence::Copy, marked, [edit] { edit->copy(); });
    add("&Paste", QKeySequence::Paste, editable, [edit] { Paste(edit, false); });
    add("Delete", QKeySequence::Delete, editable && edit->hasSelectedText(), [edit] { edit->del(); });
    menu.addSeparator();
    add("Select All", QKeySequence::SelectAll, !edit->text().isEmpty(), [edit] { edit->selectAll(); });
    menu.exec(at);
  }
};
void InstallPasteRules() {
  static PasteRules* rules = nullptr;
  if (rules) return;
  rules = new PasteRules;
  rules->setParent(QApplication::instance());
  QApplication::instance()->installEventFilter(rules);
}
}  // namespace

TEdit::TEdit(TControl* parent) : TControl(parent, new EditWidget) {
  QObject::connect(static_cast<QLineEdit*>(w_), &QLineEdit::textChanged, [this] {
    if (OnChange) OnChange(*this);
  });
  w_->installEventFilter(new FocusWatcher(w_, [this](bool in) {
    if (in && OnEnter) OnEnter(*this);
    if (!in && OnExit) OnExit(*this);
  }));
  static_cast<EditWidget*>(w_)->clicked = [this] {
    if (OnClick) OnClick(*this);
  };
  static_cast<EditWidget*>(w_)->take = [this](const std::string& text) { TakePasted(text); };
  // (Also told for a key into a full field: then no character was refused.)
  QObject::connect(static_cast<QLineEdit*>(w_), &QLineEdit::inputRejected, [this] {
    const auto* v = dynamic_cast<const CharsValidator*>(static_cast<QLineEdit*>(w_)->validator());
    const QString refused = v ? v->TakeRefused() : QString();
    if (!refused.isEmpty() && OnRefused) OnRefused(*this, S(refused));
  });
}
void TEdit::Enter() {
  if (w_->isEnabled() && OnEnter) OnEnter(*this);
}
void TEdit::Exit() {
  if (w_->isEnabled() && OnExit) OnExit(*this);
}
void TEdit::Click() {
  if (!w_->isEnabled()) return;
  const QPointF p(w_->width() / 2.0, w_->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, p, w_->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w_, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, p, w_->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w_, &release);
}
void TEdit::TakePasted(const std::string& text) {
  if (!w_->isEnabled()) return;
  // A paste that brings nothing changes nothing (the toolkit's took the
  // selected text away).
  if (text.empty()) return;
  if (OnPaste) {
    OnPaste(*this, text);
    return;
  }
  static_cast<QLineEdit*>(w_)->insert(Q(text));
}
void TEdit::Paste() { TakePasted(ClipboardText(false)); }
void TEdit::Select(int Start, int Length) { static_cast<QLineEdit*>(w_)->setSelection(Start, Length); }
int TEdit::SelStart() const {
  const auto* e = static_cast<QLineEdit*>(w_);
  return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}
int TEdit::SelLength() const { return static_cast<int>(static_cast<QLineEdit*>(w_)->selectedText().size()); }
void TEdit::SelectAll() { static_cast<QLineEdit*>(w_)->selectAll(); }
std::string TEdit::SelectedText() const { return S(static_cast<QLineEdit*>(w_)->selectedText()); }
std::string TEdit::Text() const { return S(static_cast<QLineEdit*>(w_)->text()); }
void TEdit::SetText(const std::string& t) {
  QSignalBlocker quiet(w_);
  static_cast<QLineEdit*>(w_)->setText(Q(t));
}
void TEdit::SetFocus() { w_->setFocus(); }
int TEdit::MaxLength() const {
  int n = static_cast<QLineEdit*>(w_)->maxLength();
  return n >= 32767 ? 0 : n;
}
void TEdit::SetMaxLength(int n) { static_cast<QLineEdit*>(w_)->setMaxLength(n > 0 ? n : 32767); }
bool TEdit::NumbersOnly() const {
  const auto* v = dynamic_cast<const CharsValidator*>(static_cast<QLineEdit*>(w_)->validator());
  return v && v->Allowed() == kDigits;
}
void TEdit::SetNumbersOnly(bool on) { SetAllowedCharacters(on ? kDigits : ""); }
void TEdit::SetAllowedCharacters(const std::string& chars) {
  auto* e = static_cast<QLineEdit*>(w_);
  const QValidator* old = e->validator();
  e->setValidator(chars.empty() ? nullptr : new CharsValidator(e, chars));
  delete old;
}
void TEdit::TypeText(const std::string& t) {
  if (w_->isEnabled()) static_cast<QLineEdit*>(w_)->insert(Q(t));
}
int TEdit::CursorPos() const { return static_cast<QLineEdit*>(w_)->cursorPosition(); }
void TEdit::SetCursorPos(int pos) { static_cast<QLineEdit*>(w_)->setCursorPosition(pos); }
bool TEdit::Focused() const { return w_->hasFocus() || w_->window()->focusWidget() == w_; }

TMemo::TMemo(TControl* parent) : TControl(parent, new QPlainTextEdit) {}
std::vector<std::string> TMemo::Lines() const {
  std::vector<std::string> r;
  QString t = static_cast<QPlainTextEdit*>(w_)->toPlainText();
  if (t.isEmpty()) return r;
  for (const QString& l : t.split('\n')) r.push_back(S(l));
  return r;
}
void TMemo::SetLines(const std::vector<std::string>& lines) {
  std::string t;
  for (std::size_t i = 0; i < lines.size(); ++i) t += (i ? "\n" : "") + lines[i];
  SetText(t);
}
std::string TMemo::Text() const { return S(static_cast<QPlainTextEdit*>(w_)->toPlainText()); }
void TMemo::SetText(const std::string& t) { static_cast<QPlainTextEdit*>(w_)->setPlainText(Q(t)); }
void TMemo::Clear() { static_cast<QPlainTextEdit*>(w_)->clear(); }
void TMemo::Add(const std::string& line) { static_cast<QPlainTextEdit*>(w_)->appendPlainText(Q(line)); }
bool TMemo::Modified() const { return static_cast<QPlainTextEdit*>(w_)->document()->isModified(); }
void TMemo::SetModified(bool m) { static_cast<QPlainTextEdit*>(w_)->document()->setModified(m); }
TPanel::TPanel(TControl* parent) : TControl(parent, new QWidget) {}

// ---- Forms ----------------------------------------------------------------------------

namespace {
// The window that had the keys before a dialog has them again once it
// closes (the main window when none had): a dialog without a parent left
// them nowhere, and without a window manager no key reached the program
// until a click.
class KeepActiveWindow {
 public:
  KeepActiveWindow() : before_(QApplication::activeWindow()) {
    if (!before_ && MainForm()) before_ = MainForm()->Native();
  }
  ~KeepActiveWindow() {
    if (before_ && before_->isVisible() && !QApplication::activeModalWidget()) before_->activateWindow();
  }
  KeepActiveWindow(const KeepActiveWindow&) = delete;
  KeepActiveWindow& operator=(const KeepActiveWindow&) = delete;

 private:
  QPointer<QWidget> before_;
};

// ---- Frames under X ------------------------------------------------------------------
//
// The toolkit takes a window's frame from the window manager's
// _NET_FRAME_EXTENTS, which some managers get wrong (0, 0, 24, 0 for a
// frame with 5-px borders and a 29-px title): the frame put the window's
// edges off the screen. The X tree says where the frame is: the window's
// ancestor just below the root, into which the manager reparented it.

xcb_connection_t* XConnection() {
  if (!QGuiApplication::instance() || QGuiApplication::platformName() != "xcb") return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}
template <class T>
using XReply = std::unique_ptr<T, decltype(&std::free)>;
template <class T>
XReply<T> Reply(T* r) {
  return XReply<T>(r, &std::free);
}
xcb_atom_t XAtom(xcb_connection_t* c, const char* name) {
  auto r = Reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                       nullptr));
  return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}
struct XAtoms {
  xcb_atom_t extents, net_state, max_vert, max_horz, fullscreen, hidden;
};
const XAtoms* Atoms(xcb_connection_t* c) {
  static XAtoms a{};
  static bool made = false;
  if (!made && c) {
    a = {XAtom(c, "_NET_FRAME_EXTENTS"),           XAtom(c, "_NET_WM_STATE"),
         XAtom(c, "_NET_WM_STATE_MAXIMIZED_VERT"), XAtom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"),
         XAtom(c, "_NET_WM_STATE_FULLSCREEN"),     XAtom(c, "_NET_WM_STATE_HIDDEN")};
    made = true;
  }
  return made ? &a : nullptr;
}
xcb_window_t XWindowOf(const QWidget* w) {
  return w->isWindow() && w->testAttribute(Qt::WA_WState_Created) ? static_cast<xcb_window_t>(w->internalWinId())
                                                                  : XCB_NONE;
}

// The frame's share on each side as the X server has it; false where the
// window is not framed (no window manager, or one that does not reparent).
bool TreeFrame(const QWidget* w, QMargins& m) {
  xcb_connection_t* c = XConnection();
  const xcb_window_t win = c ? XWindowOf(w) : XCB_NONE;
  if (!win) return false;
  xcb_window_t top = win, root = XCB_NONE;
  for (int depth = 0; depth < 32; ++depth) {
    auto t = Reply(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr));
    if (!t) return false;
    root = t->root;
    if (t->parent == XCB_NONE || t->parent == t->root) break;
    top = t->parent;
  }
  if (top == win) return false;
  auto fg = Reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr));
  auto wg = Reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr));
  auto at = Reply(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, win, root, 0, 0), nullptr));
  if (!fg || !wg || !at) return false;
  const int fb = fg->border_width;
  const QRect frame(fg->x, fg->y, fg->width + 2 * fb, fg->height + 2 * fb);
  const QRect client(at->dst_x, at->dst_y, wg->width, wg->height);
  if (!frame.contains(client)) return false;
  m = QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
               frame.bottom() - client.bottom());
  return true;
}

// Whether the window manager holds the window maximised, full screen or
// hidden, as its own state says at once (the toolkit learns it from an
// event that may come after the new size).
bool ManagerZooms(const QWidget* w) {
  xcb_connection_t* c = XConnection();
  const xcb_window_t win = c ? XWindowOf(w) : XCB_NONE;
  const XAtoms* a = Atoms(c);
  if (!win || !a) return false;
  auto r = Reply(xcb_get_property_reply(c, xcb_get_property(c, 0, win, a->net_state, XCB_ATOM_ATOM, 0, 32), nullptr));
  if (!r || r->format != 32) return false;
  const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
  const int n = xcb_get_property_value_length(r.get()) / 4;
  for (int i = 0; i < n; ++i)
    if (v[i] == a->max_vert || v[i] == a->max_horz || v[i] == a->fullscreen || v[i] == a->hidden) return true;
  return false;
}

// The frame the window system draws around a top-level window, as it last
// told it (none offscreen, none before the window is framed); under X as
// the X tree has it.
QMargins FrameOf(const QWidget* w) {
  QMargins tree;
  if (TreeFrame(w, tree)) return tree;
  const QRect f = w->frameGeometry(), g = w->geometry();
  return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}
QRect FrameRectOf(const QWidget* w) {
  return w->isVisible() ? w->geometry().marginsAdded(FrameOf(w)) : w->frameGeometry();
}

bool Zoomed(const QWidget* w) {
  return (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) || ManagerZooms(w);
}

// A top-level window's frame onto the work area of the screen it is on
// (the one that holds the frame's middle, or `on`): moved there, and made
// smaller where the frame is larger than the work area and the window lays
// itself out again (`shrink`: the main window, the toolkit's dialogs; a
// form laid out once keeps its size and shows its top-left corner). A
// window placed off every screen on purpose stays where it is.
bool HeldByManager(const QWidget* w);
void FitFrameOnWorkArea(QWidget* w, bool shrink, const QScreen* on = nullptr) {
  // (A window the manager holds in its tile is where the manager put it.)
  if (!w->isVisible() || !w->isWindow() || Zoomed(w) || HeldByManager(w)) return;
  const QMargins m = FrameOf(w);
  const QRect g = w->geometry(), f = g.marginsAdded(m);
  const QScreen* s = on ? on : QGuiApplication::screenAt(f.center());
  if (!s) return;
  const QRect a = s->availableGeometry();
  if (a.contains(f)) return;
  const int mw = m.left() + m.right(), mh = m.top() + m.bottom();
  const QSize size(shrink && f.width() > a.width() ? std::max(w->minimumWidth(), a.width() - mw) : g.width(),
                   shrink && f.height() > a.height() ? std::max(w->minimumHeight(), a.height() - mh) : g.height());
  const int left = std::max(a.left(), std::min(f.left(), a.left() + a.width() - size.width() - mw));
  const int top = std::max(a.top(), std::min(f.top(), a.top() + a.height() - size.height() - mh));
  const QRect want(QPoint(left + m.left(), top + m.top()), size);
  if (want != g) w->setGeometry(want);
}

// The least client size a form's limits allow (its largest size, with the
// frame, may cut it).
QSize LeastClientSize(const TForm& f) {
  const int maxW = f.MaxWidth > 0 ? std::max(1, f.MaxWidth - f.FrameWidth()) : QWIDGETSIZE_MAX;
  const int maxH = f.MaxHeight > 0 ? std::max(1, f.MaxHeight - f.FrameHeight()) : QWIDGETSIZE_MAX;
  return QSize(std::min(f.MinWidth, maxW), std::min(f.MinHeight, maxH));
}

class FormWidget : public QDialog {
 public:
  explicit FormWidget(TForm* owner) : owner_(owner) {}
  void reject() override {
    // Escape never closes the program's main window.
    if (!owner_->Modal() && MainForm() == owner_) return;
    if (!owner_->Modal() && owner_->OnCloseQuery && !owner_->OnCloseQuery(*owner_)) return;
    if (owner_->CloseOnlyByButton && owner_->ModalResult == 0) return;
    if (owner_->ModalResult == 0)
      owner_->ModalResult = owner_->EscapeResult    ? owner_->EscapeResult
                            : owner_->DefaultResult ? owner_->DefaultResult
                                                    : mrCancel;
    QDialog::done(owner_->ModalResult);
  }
  void resizeEvent(QResizeEvent* e) override {
    // The window system's word on the size (the manager's, not the
    // program's own resize): below the least size, the manager does not
    // honour it, and the form keeps to the room it was given.
    if (e->spontaneous() && !Zoomed(this)) {
      const QSize least = LeastClientSize(*owner_);
      given_ = e->size();
      held_ = given_.width() < least.width() || given_.height() < least.height();
    }
    QDialog::resizeEvent(e);
    Settling(e->spontaneous());
    KeepNormal();
    if (owner_->OnResize) owner_->OnResize(*owner_);
    CheckFrame();
  }
  void moveEvent(QMoveEvent* e) override {
    QDialog::moveEvent(e);
    Settling(e->spontaneous());
    KeepNormal();
    CheckFrame();
  }
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    zoomed_ = Zoomed(this);
    CheckFrame();
    // A window manager tells the frame's size once it has framed the
    // window, which may come after every event of the showing.
    for (int ms : {100, 400, 1200}) QTimer::singleShot(ms, this, [this] { CheckFrame(true); });
  }
  void changeEvent(QEvent* e) override {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) StateChanged();
  }
  // The toolkit's state or the manager's own (its _NET_WM_STATE) changed.
  // Out of the maximised state, the window goes back to its normal
  // rectangle where the manager did not bring it back itself (or brought it
  // back to its corner, or to another size). The manager's word may come in
  // steps: fluxbox lifts the two maximised states one at a time, the
  // toolkit tells only the first and the other may come much later on a
  // loaded machine, so the toolkit's state alone is not the end of it. The
  // sizes the manager gives while the window settles are not its normal
  // rectangle: they are put right until the manager's state has held for a
  // while.
  void StateChanged() {
    const bool now = Zoomed(this);
    const bool was = std::exchange(zoomed_, now);
    if (!was || now || !isVisible()) return;
    restoring_ = true;
    const int round = ++restore_round_;
    for (int ms : {50, 300}) QTimer::singleShot(ms, this, [this] { BackToNormal(); });
    QTimer::singleShot(kSettle, this, [this, round] {
      if (round != restore_round_) return;
      BackToNormal();
      restoring_ = false;
    });
  }
  // Once the frame is known (or changes) the size limits hold for the
  // window with its frame, and the frame is brought onto the work area:
  // sized to the screen without it, the frame put the window's bottom
  // edge off the screen. `always` fits it whether the frame changed or not
  // (after the showing, and when the manager says its frame changed).
  void CheckFrame(bool always = false) {
    if (!isVisible() || !isWindow()) return;
    const QMargins m = FrameOf(this);
    if (m == applied_ && !always) return;
    if (m != applied_) {
      applied_ = m;
      if (!m.isNull()) st().frame = m;
      owner_->ApplyConstraints();
    }
    FitFrameOnWorkArea(this, MainForm() == owner_);
  }
  // The rectangle the window has when neither maximised nor minimised.
  QRect Normal() const { return Zoomed(this) && normal_.isValid() && !normal_.isEmpty() ? normal_ : geometry(); }
  void SetNormal(const QRect& r) { normal_ = r; }
  // The manager holds the window below its least size: a tiling manager
  // gives a tile the size it chooses and refuses every other.
  // (Told by a size the manager gave below the least size of the moment:
  // a larger least size since is no word of the manager's.)
  bool Held() const { return held_ && isVisible() && !Zoomed(this); }
  QSize Given() const { return given_; }
  void closeEvent(QCloseEvent* e) override {
    if (owner_->CloseOnlyByButton && owner_->ModalResult == 0) {
      e->ignore();
      return;
    }
    // The frame's close button and the window manager's close key: a form
    // that answers them itself closes only as its answer says, and the main
    // window, which Escape may not close, closes as `Close` closes it.
    // A request while the answer is still being given (a second click
    // while the question is open) is not asked again.
    if (!owner_->Modal() && (owner_->OnCloseRequest || MainForm() == owner_)) {
      e->ignore();
      if (answering_) return;
      answering_ = true;
      QPointer<QDialog> alive(this);
      if (owner_->OnCloseRequest)
        owner_->OnCloseRequest(*owner_);
      else
        owner_->Close();
      if (alive) answering_ = false;
      return;
    }
    // A dialog closed by its frame gives its answer for that, which for a
    // question is not the default's: closing "Do you really want to ...?"
    // is no Yes.
    if (owner_->Modal() && owner_->ModalResult == 0 && owner_->CloseBoxResult != 0)
      owner_->ModalResult = owner_->CloseBoxResult;
    if (!owner_->Modal() && owner_->OnCloseQuery && !owner_->OnCloseQuery(*owner_)) {
      e->ignore();
      return;
    }
    QDialog::closeEvent(e);
  }

 private:
  // A new place or size while the window is normal is its normal
  // rectangle; the manager's maximised or minimised one is not.
  void KeepNormal() {
    if (isVisible() && !restoring_ && !Zoomed(this)) normal_ = geometry();
  }
  void BackToNormal() {
    if (!isVisible() || Zoomed(this) || Held() || !normal_.isValid() || normal_.isEmpty() || geometry() == normal_)
      return;
    setGeometry(normal_);
  }
  // A size or place the manager gave while the window settles out of the
  // maximised state is put right (once the events of the moment are in).
  void Settling(bool from_manager) {
    if (!restoring_ || !from_manager || Zoomed(this) || geometry() == normal_) return;
    QTimer::singleShot(0, this, [this] { BackToNormal(); });
  }
  // How long after it left the maximised state the window is held to its
  // normal rectangle.
  static constexpr int kSettle = 1500;

  TForm* owner_;
  bool answering_ = false;
  QMargins applied_;
  QRect normal_;
  QSize given_;
  bool held_ = false;
  bool restoring_ = false;
  bool zoomed_ = false;
  int restore_round_ = 0;
};
bool HeldByManager(const QWidget* w) {
  const auto* f = dynamic_cast<const FormWidget*>(w);
  return f && f->Held();
}
}  // namespace

namespace {
// A manager's frame changed (fluxbox adds a resize handle once the window
// may be resized): the window is fitted onto the work area again.
void Refit(xcb_window_t win) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || XWindowOf(w) != win) continue;
    if (auto* f = dynamic_cast<FormWidget*>(w))
      f->CheckFrame(true);
    else
      FitFrameOnWorkArea(w, true);
  }
}

// The monitor that shows a frame: the one with the largest share of it,
// else the nearest (a monitor taken away from under it), as the program
// places its window at its start.
const QScreen* ScreenShowing(const QRect& frame) {
  const QScreen* best = nullptr;
  long long most = 0, nearest = std::numeric_limits<long long>::max();
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect g = s->geometry(), both = g.intersected(frame);
    const long long share = both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
    const long long dx = std::max({0, g.left() - frame.right(), frame.left() - g.right()});
    const long long dy = std::max({0, g.top() - frame.bottom(), frame.top() - g.bottom()});
    if (share > most) {
      most = share;
      best = s;
    } else if (most == 0 && dx * dx + dy * dy < nearest) {
      nearest = dx * dx + dy * dy;
      best = s;
    }
  }
  return best;
}

// The monitors or their work areas changed under the program (a screen
// made smaller, a monitor taken away): each of its windows follows onto the
// work area of the monitor that shows it, as at the program's next start.
// The main window and the toolkit's dialogs are made smaller to it, below
// the least size that the old screen allowed (the main window then lays
// itself out for the new one, whose work area its limits come from); a
// maximised window is the manager's.
void FollowScreens() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || !qobject_cast<QDialog*>(w) || Zoomed(w) || HeldByManager(w)) continue;
    const QScreen* s = ScreenShowing(FrameRectOf(w));
    if (!s) continue;
    const bool shrink = !dynamic_cast<FormWidget*>(w) || (MainForm() && MainForm()->Native() == w);
    if (shrink) {
      const QMargins m = FrameOf(w);
      const QSize room = s->availableGeometry().size().shrunkBy(m);
      if (room.isValid()) w->setMinimumSize(w->minimumSize().boundedTo(room));
    }
    FitFrameOnWorkArea(w, shrink, s);
  }
}

void ManagerStateChanged(xcb_window_t win) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<FormWidget*>(w); f && f->isVisible() && XWindowOf(w) == win) f->StateChanged();
}

// Watches the window manager's word on frames, and fits the toolkit's own
// dialogs (the file and folder choosers) onto the work area with their
// frames as they show, as the program's forms are.
class FrameWatch : public QObject, public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    if ((e->response_type & 0x7f) == XCB_DESTROY_NOTIFY) {
      // The toolkit destroys a window of its own only once it has let the
      // widget's go (a form freed, a window made anew): a main form that
      // still holds this window lost it to another program.
      const auto* d = reinterpret_cast<const xcb_destroy_notify_event_t*>(e);
      if (const TForm* m = MainForm(); m && m->Native() && XWindowOf(m->Native()) == d->window) WindowSystemGone();
      return false;
    }
    if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
    const XAtoms* a = Atoms(XConnection());
    if (!a) return false;
    const xcb_window_t win = p->window;
    // Once the toolkit has read the new extents too.
    if (p->atom == a->extents) QTimer::singleShot(0, this, [win] { Refit(win); });
    // The manager's own state, which the toolkit tells only in part.
    if (p->atom == a->net_state) QTimer::singleShot(0, this, [win] { ManagerStateChanged(win); });
    return false;
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (!w->isWindow() || !qobject_cast<QDialog*>(w) || dynamic_cast<FormWidget*>(w)) return false;
    QPointer<QWidget> p(w);
    for (int ms : {100, 400, 1200})
      QTimer::singleShot(ms, this, [p] {
        if (p) FitFrameOnWorkArea(p, true);
      });
    return false;
  }
};

void InstallFrameWatch() {
  xcb_connection_t* c = XConnection();
  if (!c) return;
  Atoms(c);
  static FrameWatch* watch = nullptr;
  if (watch) return;
  watch = new FrameWatch;
  watch->setParent(QApplication::instance());
  QApplication::instance()->installNativeEventFilter(watch);
  QApplication::instance()->installEventFilter(watch);
  // A change of the screens comes in several words (the monitors, then
  // the manager's work area): the windows follow once they have come, and
  // again a moment later for a manager that is slow to tell its work area.
  auto* follow = new QTimer(watch);
  follow->setSingleShot(true);
  follow->setInterval(250);
  QObject::connect(follow, &QTimer::timeout, watch, [follow] {
    FollowScreens();
    QTimer::singleShot(1000, follow, [] { FollowScreens(); });
  });
  auto watch_screen = [follow](QScreen* s) {
    QObject::connect(s, &QScreen::geometryChanged, follow, qOverload<>(&QTimer::start));
    QObject::connect(s, &QScreen::availableGeometryChanged, follow, qOverload<>(&QTimer::start));
  };
  for (QScreen* s : QGuiApplication::screens()) watch_screen(s);
  QObject::connect(qGuiApp, &QGuiApplication::screenAdded, follow, [follow, watch_screen](QScreen* s) {
    watch_screen(s);
    follow->start();
  });
  QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, follow, qOverload<>(&QTimer::start));
  QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, follow, qOverload<>(&QTimer::start));
}
}  // namespace

struct TForm::Impl {};

TForm::TForm() : TControl(nullptr, nullptr), f_(std::make_unique<Impl>()) {
  Start();
  w_ = new FormWidget(this);
  w_->setWindowTitle(Q(ApplicationTitle()));
  st().forms.insert(this);
  st().by_widget[w_] = this;
}
TForm::~TForm() {
  st().forms.erase(this);
  st().by_widget.erase(w_);
  if (st().main_form == this) st().main_form = nullptr;
  auto& m = st().modal_stack;
  m.erase(std::remove(m.begin(), m.end(), this), m.end());
}
HWND TForm::Handle() const { return reinterpret_cast<HWND>(this); }
void TForm::SetCaption(const std::string& c) { w_->setWindowTitle(Q(c)); }
std::string TForm::Caption() const { return S(w_->windowTitle()); }
void TForm::SetClientSize(int width, int height) {
  // The main window holds its largest size itself, as the window system
  // holds that of the other forms.
  if (MainForm() == this && MaxWidth > 0) width = std::min(width, std::max(1, MaxWidth - FrameWidth()));
  if (MainForm() == this && MaxHeight > 0) height = std::min(height, std::max(1, MaxHeight - FrameHeight()));
  // Held below its least size, the window keeps to the manager's room: a
  // larger size would be refused, and laid out it would cut the window off.
  // (Nor is the window resized to its own size then: the toolkit would
  // make that its least size.)
  if (const auto* held = static_cast<const FormWidget*>(w_); held->Held()) {
    width = std::min(width, held->Given().width());
    height = std::min(height, held->Given().height());
    if (QSize(width, height) == w_->size()) return;
  }
  width = std::max(0, width);
  height = std::max(0, height);
  // Maximised, the new size is the normal rectangle's, for the restore: a
  // resize would take the window out of the manager's maximised state.
  if (auto* fw = static_cast<FormWidget*>(w_); Zoomed(fw)) {
    QRect n = fw->Normal();
    n.setSize(QSize(width, height).expandedTo(fw->minimumSize()));
    fw->SetNormal(n);
    return;
  }
  w_->resize(width, height);
}
void TForm::SetClientWidth(int w) { SetClientSize(w, ClientHeight()); }
void TForm::SetClientHeight(int h) { SetClientSize(ClientWidth(), h); }
void TForm::SetFont(const TFont& f) { w_->setFont(ToQFont(f)); }
TRect TForm::ManagerRoom() const {
  const auto* fw = static_cast<const FormWidget*>(w_);
  return fw->Held() ? Bounds(0, 0, fw->Given().width(), fw->Given().height()) : TRect{};
}
void TForm::ApplyConstraints() {
  // The limits are the whole window's, its frame included; the frame's part
  // is taken off the room left to the form itself.
  const int maxW = MaxWidth > 0 ? std::max(1, MaxWidth - FrameWidth()) : QWIDGETSIZE_MAX;
  const int maxH = MaxHeight > 0 ? std::max(1, MaxHeight - FrameHeight()) : QWIDGETSIZE_MAX;
  w_->setMinimumSize(LeastClientSize(*this));
  if (MainForm() != this) {
    w_->setMaximumSize(maxW, maxH);
    return;
  }
  // The main window tells the window system no largest size, which kept
  // managers from maximising it (and, equal to its least size, from
  // resizing it); the program holds its limits itself.
  w_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  if (!Zoomed(w_) && (w_->width() > maxW || w_->height() > maxH))
    w_->resize(std::min(w_->width(), maxW), std::min(w_->height(), maxH));
}
int TForm::FrameWidth() const {
  const QMargins m = w_->isVisible() ? FrameOf(w_) : st().frame;
  return m.left() + m.right();
}
int TForm::FrameHeight() const {
  const QMargins m = w_->isVisible() ? FrameOf(w_) : st().frame;
  return m.top() + m.bottom();
}
std::vector<TControl*> TForm::AllControls() const {
  std::vector<TControl*> r;
  std::function<void(const TControl*)> walk = [&](const TControl* c) {
    for (TControl* k : c->Controls()) {
      r.push_back(k);
      walk(k);
    }
  };
  walk(this);
  return r;
}
TControl* TForm::FindControl(const std::string& name) const {
  for (TControl* c : AllControls())
    if (c->Name == name) return c;
  return nullptr;
}
void TForm::SetPosition(int left, int top) {
  // The frame's corner goes there. The window is placed by its own
  // rectangle (the toolkit's frame is the manager's word, not always the
  // frame drawn); before the showing with the frame drawn last.
  auto* fw = static_cast<FormWidget*>(w_);
  // A window the manager holds in its tile stays where the manager put it.
  if (fw->Held()) return;
  if (!fw->isVisible() && !Zoomed(fw)) {
    // Not shown yet: the manager puts the frame's corner there itself.
    fw->move(left, top);
    return;
  }
  const QMargins m = fw->isVisible() ? FrameOf(fw) : st().frame;
  const QRect r(QPoint(left + m.left(), top + m.top()), fw->size());
  if (Zoomed(fw)) {
    fw->SetNormal(QRect(r.topLeft(), fw->Normal().size()));
    return;
  }
  fw->setGeometry(r);
}
TRect TForm::NormalBounds() const {
  const QRect g = static_cast<const FormWidget*>(w_)->Normal();
  return Bounds(g.x(), g.y(), g.width(), g.height());
}
void TForm::SetNormalBounds(const TRect& r) {
  auto* fw = static_cast<FormWidget*>(w_);
  const QRect g(r.Left, r.Top, r.Width(), r.Height());
  fw->SetNormal(g);
  if (!Zoomed(fw)) fw->setGeometry(g);
}
void TForm::Show() { w_->show(); }
void TForm::Hide() { w_->hide(); }
bool TForm::Close() {
  if (CloseOnlyByButton && ModalResult == 0) return false;
  if (!modal_ && OnCloseQuery && !OnCloseQuery(*this)) return false;
  if (modal_ && ModalResult == 0) ModalResult = DefaultResult ? DefaultResult : mrCancel;
  if (!modal_) w_->hide();
  return true;
}

void TForm::EndModal(int result) {
  ModalResult = result;
  if (auto* d = qobject_cast<QDialog*>(w_); d && d->isVisible() && result != 0) d->done(result);
}
void TForm::CentreOn(HWND owner) {
  TRect area = owner && owner != kDesktopWnd && FormOf(owner) ? WindowRect(owner)
                                                               : Bounds(0, 0, ScreenWidth(), ScreenHeight());
  // The frame centred (the position is its corner).
  SetPosition(area.Left + (area.Width() - Width() - FrameWidth()) / 2,
              area.Top + (area.Height() - Height() - FrameHeight()) / 2);
}

int TForm::ShowModal() {
  ModalResult = 0;
  modal_ = true;
  st().modal_stack.push_back(this);
  struct Pop {
    TForm* f;
    ~Pop() {
      auto& m = st().modal_stack;
      m.erase(std::remove(m.begin(), m.end(), f), m.end());
      f->modal_ = false;
    }
  } pop{this};
  DialogRecord rec = RecordOf(*this);
  if (DialogSeam* seam = DialogSeam::Active()) {
    seam->Record(rec);
    while (ModalResult == 0) {
      DialogAnswer a = seam->Next();
      if (a.Inspect) a.Inspect(*this);
      if (!a.Click.empty()) {
        TButton* hit = nullptr;
        for (TControl* c : AllControls())
          if (auto* b = dynamic_cast<TButton*>(c); b && b->Visible() && StripAmp(b->Caption()) == a.Click)
            hit = b;
        if (!hit) throw UnansweredDialog("dialog has no button \"" + a.Click + "\": " + DescribeDialog(rec));
        hit->Click();
      } else if (a.ModalResult != 0) {
        ModalResult = a.ModalResult;
      } else if (!Close()) {
        continue;
      }
    }
    return ModalResult;
  }
  if (BatchMode()) {
    ModalResult = DefaultResult ? DefaultResult : mrCancel;
    BatchAnswer(rec, std::to_string(ModalResult));
    return ModalResult;
  }
  static_cast<QDialog*>(w_)->setModal(true);
  {
    KeepActiveWindow back;
    static_cast<QDialog*>(w_)->exec();
  }
  if (ModalResult == 0) ModalResult = mrCancel;
  return ModalResult;
}

TForm* MainForm() { return st().main_form; }
void SetWindowSystemGone(void (*Handler)()) { window_system_gone = Handler; }
void SetMainForm(TForm* f) {
  st().main_form = f;
  if (!f) return;
  // A main window of the desktop: a normal window (not a dialog) that the
  // manager may maximise and minimise.
  QWidget* w = f->Native();
  const Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
  if (w->windowFlags() != flags) {
    const bool shown = w->isVisible();
    w->setWindowFlags(flags);
    if (shown) w->show();
  }
  f->ApplyConstraints();
}
TForm* FormOf(HWND h) {
  auto* f = reinterpret_cast<TForm*>(h);
  return st().forms.count(f) ? f : nullptr;
}
TForm* ActiveModalForm() { return st().modal_stack.empty() ? nullptr : st().modal_stack.back(); }
TForm* ActiveForm() {
  if (TForm* m = ActiveModalForm()) return m;
  if (!st().started) return nullptr;
  auto it = st().by_widget.find(QApplication::activeWindow());
  return it == st().by_widget.end() ? nullptr : it->second;
}
HWND ActiveWindow() {
  TForm* f = ActiveForm();
  return f ? f->Handle() : 0;
}
bool IsWindow(HWND h) { return h == kDesktopWnd || FormOf(h) != nullptr; }
bool IsWindowVisible(HWND h) {
  TForm* f = FormOf(h);
  return h == kDesktopWnd || (f && f->Native()->isVisible());
}
bool IsWindowMapped(HWND h) {
  if (h == kDesktopWnd) return true;
  TForm* f = FormOf(h);
  if (!f || !f->Native()->isVisible()) return false;
  const QWindow* w = f->Native()->windowHandle();
  return w && w->isExposed();
}
std::string WindowSystemName() { return st().started ? S(QGuiApplication::platformName()) : std::string(); }
bool IsWindowEnabled(HWND h) {
  TForm* f = FormOf(h);
  return h == kDesktopWnd || (f && f->Native()->isEnabled());
}
TRect WindowRect(HWND h) {
  if (h == kDesktopWnd) return Bounds(0, 0, ScreenWidth(), ScreenHeight());
  TForm* f = FormOf(h);
  if (!f) return {};
  const QRect g = FrameRectOf(f->Native());
  return Bounds(g.x(), g.y(), g.width(), g.height());
}
TRect ScreenRect(const TControl* c) {
  if (!c || !c->Native()) return {};
  const QWidget* w = c->Native();
  const QPoint p = w->mapToGlobal(QPoint(0, 0));
  return Bounds(p.x(), p.y(), w->width(), w->height());
}
void MoveWindow(HWND h, int left, int top) {
  if (TForm* f = FormOf(h)) f->SetPosition(left, top);
}
TBitmap GrabWindow(HWND h) {
  TBitmap b;
  if (h == kDesktopWnd) {
    if (QScreen* s = QGuiApplication::primaryScreen()) b.d->img = s->grabWindow(0).toImage();
  } else if (TForm* f = FormOf(h)) {
    b.d->img = f->Native()->grab().toImage();
  }
  return b;
}
void BlockedClick(HWND) { Beep(); }

namespace {
// Whether the modal dialog blocks a window: not its own, nor one opened
// above it (a folder chooser or help page opened from the dialog is modal
// in its turn and takes the input), nor a popup of either (a menu, a list of
// completions).
bool BlockedBy(const QWidget* window, const QWidget* modal) {
  const QWidget* above = QApplication::activeModalWidget();
  const QWidget* popup = QApplication::activePopupWidget();
  for (const QWidget* w = window; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
    if (w == modal || w == above || w == popup) return false;
  return true;
}

// Filters events to windows that a modal dialog blocks.
class ModalRules : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    TForm* modal = ActiveModalForm();
    auto* w = qobject_cast<QWidget*>(o);
    if (!modal || !w || !BlockedBy(w->window(), modal->Native())) return false;
    switch (e->type()) {
      case QEvent::ToolTip:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
        ++dropped;
        return true;
      case QEvent::MouseButtonPress: {
        auto it = st().by_widget.find(w->window());
        BlockedClick(it == st().by_widget.end() ? 0 : it->second->Handle());
        ++dropped;
        return true;
      }
      default:
        return false;
    }
  }
  int dropped = 0;
};
ModalRules* modal_rules = nullptr;

// Events the filter sees that carry no data of their own.
class PlainEvent : public QEvent {
 public:
  explicit PlainEvent(Type t) : QEvent(t) {}
};
}  // namespace

void InstallModalRules() {
  if (modal_rules || !st().started) return;
  modal_rules = new ModalRules;
  QApplication::instance()->installEventFilter(modal_rules);
}

void RemoveModalRules() {
  if (!modal_rules) return;
  QApplication::instance()->removeEventFilter(modal_rules);
  delete modal_rules;
  modal_rules = nullptr;
}

int ModalRulesDropped() { return modal_rules ? modal_rules->dropped : 0; }

void SendTestEvent(TControl* c, TestEvent e) {
  if (!c) return;
  QWidget* w = c->Native();
  if (e == TestEvent::MousePress) {
    QPointF p(1, 1);
    QMouseEvent m(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &m);
    return;
  }
  PlainEvent ev(e == TestEvent::Hint ? QEvent::ToolTip : QEvent::ShortcutOverride);
  QApplication::sendEvent(w, &ev);
}

bool CloseBox(HWND h) {
  TForm* f = FormOf(h);
  if (!f || !f->Native()->windowHandle()) return false;
  // The window system's own close request, as a window manager sends it
  // when its frame's close button is clicked.
  f->Native()->windowHandle()->close();
  return true;
}
bool SendKey(HWND h, int virtual_key, bool release) {
  TForm* f = FormOf(h);
  if (!f) return false;
  QKeyEvent e(release ? QEvent::KeyRelease : QEvent::KeyPress, virtual_key, Qt::NoModifier);
  QApplication::sendEvent(f->Native(), &e);
  return true;
}
void TypeKey(TForm& f, int key, char ch, bool ctrl) {
  QWidget* target = f.Native()->focusWidget();
  if (!target) target = f.Native();
  const int qt_key = key == 27 ? Qt::Key_Escape : key == 13 ? Qt::Key_Return : key;
  const Qt::KeyboardModifiers m = ctrl ? Qt::ControlModifier : Qt::NoModifier;
  const QString text = ch ? QString(QChar(ch)) : QString();
  QKeyEvent press(QEvent::KeyPress, qt_key, m, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, qt_key, m, text);
  QApplication::sendEvent(target, &release);
}
namespace {
std::function<void(int)>& help_key_handler() {
  static std::function<void(int)> h;
  return h;
}
}  // namespace
void SetHelpKeyHandler(std::function<void(int)> handler) { help_key_handler() = std::move(handler); }
void AskHelp(int help_context) {
  if (help_context > 0 && help_key_handler()) help_key_handler()(help_context);
}
void PressHelpKey(TForm& f) {
  QWidget* target = f.Native()->focusWidget();
  if (!target) target = f.Native();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}
bool SendMouse(HWND h, int button, bool release) {
  TForm* f = FormOf(h);
  if (!f) return false;
  Qt::MouseButton b = button == 1 ? Qt::RightButton : button == 2 ? Qt::MiddleButton : Qt::LeftButton;
  QPointF p(1, 1);
  QMouseEvent e(release ? QEvent::MouseButtonRelease : QEvent::MouseButtonPress, p, f->Native()->mapToGlobal(p), b,
                release ? Qt::NoButton : b, Qt::NoModifier);
  QApplication::sendEvent(f->Native(), &e);
  return true;
}
namespace {
// Hands wheel events to the form of the widget under the pointer first.
class WheelRules : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::NativeGesture) return Zoom(o, static_cast<QNativeGestureEvent*>(e));
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) return Key(o, static_cast<QKeyEvent*>(e));
    if (e->type() != QEvent::Wheel) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    auto it = st().by_widget.find(w->window());
    if (it == st().by_widget.end() || !it->second->OnMouseWheel) return false;
    // Once per turn: the filter sees the event again as it travels up to
    // the parents of a control that ignored it.
    if (e == last_ && last_w_ && w != last_w_ && w->isAncestorOf(last_w_)) return false;
    last_ = e;
    last_w_ = w;
    auto* we = static_cast<QWheelEvent*>(e);
    TForm::TWheel t;
    t.Delta = we->angleDelta().y();
    const Qt::KeyboardModifiers m = we->modifiers();
    t.Ctrl = m.testFlag(Qt::ControlModifier);
    t.Shift = m.testFlag(Qt::ShiftModifier);
    t.Alt = m.testFlag(Qt::AltModifier);
    if (it->second->OnMouseWheel(*it->second, t)) {
      e->accept();
      return true;
    }
    return false;
  }

  // Keys go to the form before its controls, once per event (the event
  // travels up to the parents of a control that ignored it).
  bool Key(QObject* o, QKeyEvent* k) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    auto it = st().by_widget.find(w->window());
    if (it == st().by_widget.end()) return false;
    TForm* f = it->second;
    if (k == last_key_ && last_key_w_ && w != last_key_w_ && w->isAncestorOf(last_key_w_)) return false;
    last_key_ = k;
    last_key_w_ = w;
    const bool ctrl = k->modifiers().testFlag(Qt::ControlModifier);
    // Ctrl+Tab and Ctrl+Shift+Tab: the next and the previous page of the
    // form's pages, wherever the focus is, wrapping around.
    if (f->CtrlTabPages && ctrl && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)) {
      if (k->type() == QEvent::KeyPress && f->CtrlTabPages->Enabled()) {
        const int n = f->CtrlTabPages->PageCount();
        const bool back = k->key() == Qt::Key_Backtab || k->modifiers().testFlag(Qt::ShiftModifier);
        if (n > 0) f->CtrlTabPages->ClickTab((f->CtrlTabPages->ActivePageIndex() + (back ? n - 1 : 1)) % n);
      }
      k->accept();
      return true;
    }
    // F1: the form's help, when it has a context of its own.
    if (k->key() == Qt::Key_F1 && k->modifiers() == Qt::NoModifier && f->HelpContext > 0) {
      if (k->type() == QEvent::KeyPress && !k->isAutoRepeat()) AskHelp(f->HelpContext);
      k->accept();
      return true;
    }
    if (k->type() == QEvent::KeyRelease) {
      if (f->OnKeyUp && !k->isAutoRepeat()) f->OnKeyUp(*f, KeyCode(k->key()), ctrl);
      return false;
    }
    if (!f->OnKeyPress) return false;
    char ch = k->key() == Qt::Key_Escape ? '\x1b' : k->text().size() == 1 && k->text()[0].unicode() < 128
                                                          ? static_cast<char>(k->text()[0].unicode())
                                                          : 0;
    if (ch == 0) return false;
    f->OnKeyPress(*f, ch);
    if (ch != 0) return false;
    k->accept();
    return true;
  }
  static int KeyCode(int qt_key) {
    switch (qt_key) {
      case Qt::Key_Escape: return 27;
      case Qt::Key_Return:
      case Qt::Key_Enter: return 13;
      case Qt::Key_Tab: return 9;
      case Qt::Key_Backspace: return 8;
      default: return qt_key < 0x100 ? qt_key : 0;
    }
  }

  // A zoom gesture goes to the form once, as the distance of the fingers:
  // 1000 at its start, scaled by each step's change.
  bool Zoom(QObject* o, QNativeGestureEvent* g) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    auto it = st().by_widget.find(w->window());
    if (it == st().by_widget.end() || !it->second->OnZoomGesture) return false;
    // Once per event, as it travels up to the parents of a control.
    if (g == last_zoom_ && last_zoom_w_ && w != last_zoom_w_ && w->isAncestorOf(last_zoom_w_)) return true;
    last_zoom_ = g;
    last_zoom_w_ = w;
    TForm::TZoom z;
    switch (g->gestureType()) {
      case Qt::BeginNativeGesture:
        scale_ = 1.0;
        z.Begin = true;
        break;
      case Qt::EndNativeGesture:
        z.End = true;
        break;
      case Qt::ZoomNativeGesture:
        scale_ *= 1.0 + g->value();
        break;
      default:
        return false;
    }
    z.Distance = static_cast<int>(std::lround(1000.0 * scale_));
    it->second->OnZoomGesture(*it->second, z);
    g->accept();
    return true;
  }

 private:
  const QEvent* last_ = nullptr;
  QPointer<QWidget> last_w_;
  const QEvent* last_key_ = nullptr;
  QPointer<QWidget> last_key_w_;
  const QEvent* last_zoom_ = nullptr;
  QPointer<QWidget> last_zoom_w_;
  double scale_ = 1.0;
};
WheelRules* wheel_rules = nullptr;

// When a window closes and no window has the keys, the dialog still open
// (or else the main window) gets them: a toolkit dialog's own box (a
// chooser's "File not found") left them nowhere, and without a window
// manager no key reached the program until a click.
class KeysAfterClose : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Hide) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !w->isWindow() || qobject_cast<QMenu*>(w) || (w->windowFlags() & Qt::ToolTip) == Qt::ToolTip)
      return false;
    QTimer::singleShot(0, this, [] {
      if (QApplication::activeWindow() || QApplication::activePopupWidget()) return;
      QWidget* to = QApplication::activeModalWidget();
      if (!to && MainForm()) to = MainForm()->Native();
      if (to && to->isVisible()) to->activateWindow();
    });
    return false;
  }
};
void InstallKeysAfterClose() { QApplication::instance()->installEventFilter(new KeysAfterClose); }

// A control that takes the keys other than by the mouse (Tab, an Alt
// letter, the program) inside a page that scrolls is scrolled whole into
// view where it fits, else to its top-left corner. The toolkit's own rule
// showed only an edit's caret or a list's current line, so a control could
// take the keys half out of sight. A click leaves the page where it is: it
// lands on what is under the pointer.
class FocusIntoView : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::FocusIn) return false;
    switch (static_cast<QFocusEvent*>(e)->reason()) {
      case Qt::MouseFocusReason:
      case Qt::ActiveWindowFocusReason:
      case Qt::PopupFocusReason:
      case Qt::MenuBarFocusReason:
        return false;
      default:
        break;
    }
    if (auto* w = qobject_cast<QWidget*>(o)) ShowWhole(w);
    return false;
  }
  static void ShowWhole(QWidget* w) {
    // The parts of a spin edit or a combo box show with their control.
    if (QWidget* p = w->parentWidget(); p && (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p))) w = p;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
      auto* area = qobject_cast<QScrollArea*>(p);
      if (!area || !area->property("kxPageRoom").toBool() || !area->widget() || !area->widget()->isAncestorOf(w))
        continue;
      const QRect r(w->mapTo(area->widget(), QPoint(0, 0)), w->size());
      const QSize view = area->viewport()->size();
      auto scroll = [](QScrollBar* bar, int from, int length, int room) {
        const int at = bar->value();
        if (length > room || from < at)
          bar->setValue(from);
        else if (from + length > at + room)
          bar->setValue(from + length - room);
      };
      scroll(area->horizontalScrollBar(), r.left(), r.width(), view.width());
      scroll(area->verticalScrollBar(), r.top(), r.height(), view.height());
      return;
    }
  }
};
void InstallWheelRules() {
  if (wheel_rules) return;
  wheel_rules = new WheelRules;
  QApplication::instance()->installEventFilter(wheel_rules);
  QApplication::instance()->installEventFilter(new FocusIntoView);
  InstallKeysAfterClose();
}
}  // namespace

bool SendWheel(TControl* c, int delta, bool ctrl, bool shift, bool alt) {
  if (!c || !c->Native()) return false;
  Qt::KeyboardModifiers m;
  if (ctrl) m |= Qt::ControlModifier;
  if (shift) m |= Qt::ShiftModifier;
  if (alt) m |= Qt::AltModifier;
  QWidget* w = c->Native();
  const QPointF p(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent e(p, w->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, m, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
  return e.isAccepted();
}

bool SendZoom(TControl* c, const std::vector<double>& steps) {
  if (!c || !c->Native()) return false;
  QWidget* w = c->Native()->window();
  const QPointF p(w->width() / 2.0, w->height() / 2.0);
  auto send = [&](Qt::NativeGestureType type, double value) {
    QNativeGestureEvent e(type, QPointingDevice::primaryPointingDevice(), 2, p, p, w->mapToGlobal(p), value,
                          QPointF());
    e.setAccepted(false);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
  };
  bool taken = send(Qt::BeginNativeGesture, 0);
  for (double v : steps) taken = send(Qt::ZoomNativeGesture, v) && taken;
  return send(Qt::EndNativeGesture, 0) && taken;
}

bool RaiseWindow(HWND h) {
  TForm* f = FormOf(h);
  if (!f) return false;
  f->Native()->raise();
  f->Native()->activateWindow();
  return true;
}

// ---- Menus and timers -----------------------------------------------------------------

TMenuItem::~TMenuItem() {
  while (!items_.empty()) delete items_.back();
  if (parent_) parent_->Remove(this);
}
void TMenuItem::Click() {
  if (OnClick) OnClick(*this);
}
int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}
void TMenuItem::Insert(int index, TMenuItem* item) {
  if (item->parent_) item->parent_->Remove(item);
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
}
void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }
void TMenuItem::Remove(TMenuItem* item) {
  items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
  item->parent_ = nullptr;
}

struct TTimer::Impl {
  QTimer t;
  // A tick brought forward by a watched descriptor: a zero-time single shot,
  // so that the handler never runs inside a notifier's own signal (the
  // handler may end the watches, and with them that notifier).
  QTimer soon;
  // Each watch owns a duplicate of the descriptor it was given, so that it
  // stays valid whatever the giver does with the original.
  struct watch {
    QSocketNotifier* notifier;
    int fd;
  };
  std::vector<watch> watches;
  void end_watches() {
    for (const watch& w : watches) {
      delete w.notifier;
      ::close(w.fd);
    }
    watches.clear();
  }
};
TTimer::TTimer() : d(std::make_unique<Impl>()) {
  const auto tick = [this] {
    // Once a handler has thrown, the program is on its way out: no timer
    // runs again before ProcessMessages hands the exception back.
    if (!OnTimer || st().pending) return;
    try {
      OnTimer();
    } catch (...) {
      st().pending = std::current_exception();
    }
  };
  QObject::connect(&d->t, &QTimer::timeout, tick);
  d->soon.setSingleShot(true);
  QObject::connect(&d->soon, &QTimer::timeout, [this, tick] {
    if (!d->t.isActive()) return;
    d->t.start(Interval);  // the next tick a whole interval after this one
    tick();
  });
}
TTimer::~TTimer() { d->end_watches(); }
bool TTimer::Enabled() const { return d->t.isActive(); }
void TTimer::SetEnabled(bool on) {
  if (on) {
    d->t.start(Interval);
  } else {
    d->t.stop();
    d->soon.stop();
    d->end_watches();
  }
}
void TTimer::SetWakeDescriptors(const std::vector<int>& fds) {
  d->end_watches();
  if (!st().started || !d->t.isActive()) return;
  for (int fd : fds) {
    if (fd < 0) continue;
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) continue;  // no watch: the ticks still come
    auto* n = new QSocketNotifier(own, QSocketNotifier::Read);
    // A descriptor stays readable once it is: each watch wakes the timer once.
    QObject::connect(n, &QSocketNotifier::activated, [this, n] {
      n->setEnabled(false);
      d->soon.start(0);
    });
    d->watches.push_back({n, own});
  }
}

// ---- Clipboard and cursor -------------------------------------------------------------

bool ClipboardSetText(const std::string& text) {
  if (st().clipboard_busy > 0) {
    --st().clipboard_busy;
    return false;
  }
  if (!st().started) return false;
  QClipboard* c = QGuiApplication::clipboard();
  if (!c) return false;
  c->setText(Q(text));
  st().clipboard_fallback = text;
  return true;
}
std::string ClipboardText(bool Selection) {
  if (!st().started) return {};
  QClipboard* c = QGuiApplication::clipboard();
  if (Selection && !c->supportsSelection()) return {};
  // Under X the text of another program is asked for on a connection of its
  // own, waiting a second at most; the program's own text the toolkit has.
  if (QGuiApplication::platformName() == "xcb" && !(Selection ? c->ownsSelection() : c->ownsClipboard())) {
    std::string t;
    (void)xsel::ReadSelection(Selection ? "PRIMARY" : "CLIPBOARD", kPasteWait, t);
    return t;
  }
  QString t = c->text(Selection ? QClipboard::Selection : QClipboard::Clipboard);
  // The offscreen platform keeps no clipboard of its own; the last text set
  // by this program stands in for it there.
  return t.isEmpty() && !Selection ? st().clipboard_fallback : S(t);
}
bool ClipboardHasText() { return !ClipboardText().empty(); }
void SetClipboardBusyTries(int tries) { st().clipboard_busy = tries; }

int ScreenCursor() { return st().screen_cursor; }
void SetScreenCursor(int c) {
  if (st().started) {
    if (st().screen_cursor != 0) QApplication::restoreOverrideCursor();
    if (c != 0) QApplication::setOverrideCursor(c == -11 ? Qt::WaitCursor : Qt::ArrowCursor);
  }
  st().screen_cursor = c;
}

// ---- Standard dialogs -----------------------------------------------------------------

std::unique_ptr<TForm> CreateMessageDialog(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons,
                                           TMsgDlgBtn default_button) {
  auto f = std::make_unique<TForm>();
  f->SetCaption(StandardDlgCaption(type).empty() ? ApplicationTitle() : StandardDlgCaption(type));
  f->DialogKind = "message";
  static const char* types[] = {"warning", "error", "information", "confirmation", "custom"};
  f->DialogType = types[type];
  f->DialogText = msg;
  f->SetFont(MessageFont());
  const int margin = 8, icon = 32, bh = 25, gap = 6;
  int text_left = margin;
  if (type != mtCustom) {
    auto* img = new TImage(f.get());
    img->Name = "Image";
    img->SetBounds(margin, margin, icon, icon);
    QStyle::StandardPixmap sp = type == mtWarning       ? QStyle::SP_MessageBoxWarning
                                : type == mtError       ? QStyle::SP_MessageBoxCritical
                                : type == mtInformation ? QStyle::SP_MessageBoxInformation
                                                        : QStyle::SP_MessageBoxQuestion;
    static_cast<QLabel*>(img->Native())->setPixmap(QApplication::style()->standardIcon(sp).pixmap(icon, icon));
    text_left = margin + icon + margin;
  }
  TFont font = f->Font();
  auto* lbl = new TLabel(f.get());
  lbl->Name = "Message";
  lbl->SetFont(font);
  int max_text = std::max(200, ScreenWidth() * 2 / 3);
  int text_w = 0;
  std::size_t start = 0;
  while (start <= msg.size()) {
    std::size_t e = msg.find('\n', start);
    std::string line = msg.substr(start, e == std::string::npos ? std::string::npos : e - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text_w = std::max(text_w, TextWidth(font, line));
    if (e == std::string::npos) break;
    start = e + 1;
  }
  text_w = std::min(text_w + 2, max_text);
  lbl->WordWrap = true;
  lbl->SetBounds(text_left, margin, text_w, TextHeight(font));
  lbl->SetCaption(msg);
  std::vector<TButton*> btns;
  int row_w = 0;
  for (int b = 0; b < kMsgDlgBtnCount; ++b) {
    if (!HasBtn(buttons, b)) continue;
    auto* btn = new TButton(f.get());
    btn->Name = "Button" + std::to_string(b);
    btn->ModalResult = ModalResultOf(static_cast<TMsgDlgBtn>(b));
    btn->SetCaption(StandardCaption(static_cast<TMsgDlgBtn>(b)));
    int w = std::max(75, TextWidth(font, StripAmp(StandardCaption(static_cast<TMsgDlgBtn>(b)))) + 16);
    btn->SetWidth(w);
    btn->SetHeight(bh);
    if (b == default_button) {
      btn->Default = true;
      static_cast<QPushButton*>(btn->Native())->setDefault(true);
      f->DefaultResult = btn->ModalResult;
    }
    if (b == mbCancel) f->EscapeResult = btn->ModalResult;
    if (b == mbCancel || (b == mbNo && !HasBtn(buttons, mbCancel))) f->CloseBoxResult = btn->ModalResult;
    row_w += w + (btns.empty() ? 0 : gap);
    btns.push_back(btn);
  }
  int text_bottom = std::max(lbl->Top() + lbl->Height(), type != mtCustom ? margin + icon : 0);
  int client_w = std::max(text_left + lbl->Width() + margin, row_w + 2 * margin);
  int x = (client_w - row_w) / 2, y = text_bottom + 2 * margin;
  for (TButton* b : btns) {
    b->SetLeft(x);
    b->SetTop(y);
    x += b->Width() + gap;
  }
  f->SetClientSize(client_w, y + bh + margin);
  return f;
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  DialogRecord r{"input", "", caption, prompt, {"OK", "Cancel"}, value};
  if (DialogSeam* seam = DialogSeam::Active()) {
    seam->Record(r);
    DialogAnswer a = seam->Next();
    if (a.Accept) value = a.Text;
    return a.Accept;
  }
  if (BatchMode()) {
    BatchAnswer(r, value);
    return true;
  }
  bool ok = false;
  QString t = QInputDialog::getText(nullptr, Q(caption), Q(prompt), QLineEdit::Normal, Q(value), &ok);
  if (ok) value = S(t);
  return ok;
}

ChooserHelp::ChooserHelp(QDialog& chooser, int help_context) : chooser_(chooser), context_(help_context) {
  if (context_ <= 0) return;
  if (auto* box = chooser_.findChild<QDialogButtonBox*>()) {
    QPushButton* help = box->addButton(QDialogButtonBox::Help);
    help->setAutoDefault(false);
    QObject::connect(box, &QDialogButtonBox::helpRequested, [this] { AskHelp(context_); });
  }
  // F1 wherever the focus is in the chooser: its controls see the key first.
  QApplication::instance()->installEventFilter(this);
}
ChooserHelp::~ChooserHelp() {
  if (context_ > 0) QApplication::instance()->removeEventFilter(this);
}
bool ChooserHelp::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  auto* w = qobject_cast<QWidget*>(o);
  auto* k = static_cast<QKeyEvent*>(e);
  if (!w || w->window() != &chooser_ || k->key() != Qt::Key_F1 || k->modifiers() != Qt::NoModifier) return false;
  if (!k->isAutoRepeat()) AskHelp(context_);
  return true;
}

bool SelectFolder(const std::string& title, const std::string& initial, std::string& folder, int help_context,
                  const std::function<bool(const std::string&)>& validate, const std::string& instructions) {
  std::vector<std::string> buttons{"OK", "Cancel"};
  if (help_context != 0) buttons.push_back("Help");
  DialogRecord r{"folder", "", title, initial, buttons, "Cancel", instructions, help_context > 0 ? help_context : 0};
  if (DialogSeam* seam = DialogSeam::Active()) seam->Record(r);
  for (;;) {
    std::string chosen;
    bool ok = false;
    if (DialogSeam* seam = DialogSeam::Active()) {
      DialogAnswer a = seam->Next();
      ok = a.Accept;
      chosen = a.Text;
    } else if (BatchMode()) {
      BatchAnswer(r, "Cancel");
      return false;
    } else {
      QFileDialog dlg(nullptr, Q(title), Q(initial));
      dlg.setFileMode(QFileDialog::Directory);
      dlg.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
      if (!instructions.empty()) {
        // The chooser's own grid takes the instructions as a last, full-width row.
        if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout())) {
          auto* text = new QLabel(Q(instructions), &dlg);
          text->setWordWrap(true);
          grid->addWidget(text, grid->rowCount(), 0, 1, grid->columnCount());
        }
      }
      ChooserHelp help(dlg, help_context);
      KeepActiveWindow back;
      ok = dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty();
      if (ok) chosen = S(dlg.selectedFiles().front());
    }
    if (!ok) return false;
    if (!validate || validate(chosen)) {
      folder = chosen;
      return true;
    }
  }
}

namespace {
bool FileDialog(const char* kind, const std::string& title, const std::string& dir, const std::string& filter,
                std::string& file, bool save) {
  DialogRecord r{kind, "", title, dir, {save ? "Save" : "Open", "Cancel"}, "Cancel"};
  if (DialogSeam* seam = DialogSeam::Active()) {
    seam->Record(r);
    DialogAnswer a = seam->Next();
    if (a.Accept) file = a.Text;
    return a.Accept;
  }
  if (BatchMode()) {
    BatchAnswer(r, "Cancel");
    return false;
  }
  QString f = save ? QFileDialog::getSaveFileName(nullptr, Q(title), Q(dir), Q(filter), nullptr,
                                                  QFileDialog::DontUseNativeDialog)
                   : QFileDialog::getOpenFileName(nullptr, Q(title), Q(dir), Q(filter), nullptr,
                                                  QFileDialog::DontUseNativeDialog);
  if (f.isEmpty()) return false;
  file = S(f);
  return true;
}
}  // namespace
bool OpenFileDialog(const std::string& title, const std::string& initial_dir, const std::string& filter,
                    std::string& file) {
  return FileDialog("open", title, initial_dir, filter, file, false);
}
bool SaveFileDialog(const std::string& title, const std::string& initial_dir, const std::string& filter,
                    std::string& file) {
  return FileDialog("save", title, initial_dir, filter, file, true);
}

// ---- Test seam ------------------------------------------------------------------------

DialogSeam::DialogSeam() {
  if (st().seam) throw std::logic_error("only one dialog seam at a time");
  st().seam = this;
}
DialogSeam::~DialogSeam() { st().seam = nullptr; }
namespace {
struct HelpWindow {
  std::unique_ptr<TForm> form;
  QTextBrowser* browser = nullptr;
  std::string file;
  std::string title;
  std::string section;
  std::function<std::string(const std::string&)> title_of;
};
// Scrolls the help window to the page's heading of that text; false when
// the page has none.
bool ScrollToHeading(QTextBrowser* b, const QString& heading) {
  QTextDocument* doc = b->document();
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    if (block.blockFormat().headingLevel() == 0 || block.text().trimmed() != heading) continue;
    b->setTextCursor(QTextCursor(block));
    const int top = static_cast<int>(doc->documentLayout()->blockBoundingRect(block).top());
    b->verticalScrollBar()->setValue(top);
    return true;
  }
  return false;
}
HelpWindow& help_window() {
  static HelpWindow h;
  return h;
}
// The title of a page reached by a link: the caller's, else the page's
// first heading, else its file name.
std::string LinkedPageTitle(const std::string& file) {
  HelpWindow& h = help_window();
  const std::string name = S(QFileInfo(Q(file)).fileName());
  std::string t = h.title_of ? h.title_of(name) : "";
  if (!t.empty()) return t;
  QFile f(Q(file));
  if (f.open(QIODevice::ReadOnly))
    while (!f.atEnd()) {
      const QString line = QString::fromUtf8(f.readLine()).trimmed();
      if (line.startsWith("# ")) return S(line.mid(2).trimmed());
    }
  return name;
}
}  // namespace

bool ShowHelpPage(const std::string& file, const std::string& title,
                  std::function<std::string(const std::string&)> title_of, const std::string& section) {
  const QFileInfo info(Q(file));
  if (!info.isFile() || !info.isReadable()) return false;
  HelpWindow& h = help_window();
  h.file = file;
  h.title_of = std::move(title_of);
  const std::string caption = ApplicationTitle() + " Help: " + title;
  h.title = caption;
  if (DialogSeam* seam = st().seam) {
    DialogRecord r;
    r.Kind = "help";
    r.Caption = caption;
    r.Text = file;
    seam->Record(r);
    return true;
  }
  if (!h.form) {
    h.form = std::make_unique<TForm>();
    h.form->DialogKind = "help";
    h.browser = new QTextBrowser(h.form->Native());
    h.browser->setObjectName("HelpText");
    // Pages link to each other by relative names; web addresses go to the
    // desktop's browser.
    h.browser->setOpenLinks(true);
    h.browser->setOpenExternalLinks(true);
    // A page reached by a link names itself in the title.
    QObject::connect(h.browser, &QTextBrowser::sourceChanged, [](const QUrl& u) {
      HelpWindow& w = help_window();
      if (!u.isLocalFile() || S(u.toLocalFile()) == w.file) return;
      w.file = S(u.toLocalFile());
      w.section.clear();
      w.title = ApplicationTitle() + " Help: " + LinkedPageTitle(w.file);
      w.form->SetCaption(w.title);
    });
    h.form->OnResize = [](TForm& f) {
      if (QTextBrowser* b = help_window().browser) b->setGeometry(0, 0, f.ClientWidth(), f.ClientHeight());
    };
    const int fh = std::max(12, QFontMetrics(h.form->Native()->font()).height());
    h.form->SetClientSize(std::min(ScreenWidth() * 3 / 4, 52 * fh), std::min(ScreenHeight() * 3 / 4, 40 * fh));
    h.browser->setGeometry(0, 0, h.form->ClientWidth(), h.form->ClientHeight());
  }
  h.form->SetCaption(caption);
  h.browser->setSearchPaths({info.absolutePath()});
  h.browser->setSource(QUrl::fromLocalFile(info.absoluteFilePath()), QTextDocument::MarkdownResource);
  // The page is set again even when shown already, so it starts at its top
  // or at the section asked for.
  h.browser->verticalScrollBar()->setValue(0);
  h.section = !section.empty() && ScrollToHeading(h.browser, Q(section)) ? section : "";
  if (!h.section.empty()) {
    // Laid out again once shown at its size: the heading to the top then.
    QPointer<QTextBrowser> b = h.browser;
    const QString heading = Q(section);
    QTimer::singleShot(0, h.browser, [b, heading] {
      if (b) ScrollToHeading(b, heading);
    });
  }
  if (BatchMode()) {
    BatchLine("[help] " + caption + ": " + file);
    return true;
  }
  // Asked from inside a modal dialog (a form of ours, or the toolkit's own
  // chooser) it is modal too: shown beside it, the dialog would keep the
  // keys and the mouse from it.
  QWidget* modal_widget = QApplication::activeModalWidget();
  if (modal_widget && modal_widget != h.form->Native()) {
    TForm* modal = ActiveModalForm();
    h.form->CentreOn(modal && modal != h.form.get() ? modal->Handle() : kDesktopWnd);
    static_cast<QDialog*>(h.form->Native())->exec();
    return true;
  }
  h.form->Show();
  h.form->Native()->raise();
  h.form->Native()->activateWindow();
  return true;
}
std::string HelpPageShown() { return help_window().file; }
std::string HelpSectionShown() { return help_window().section; }
std::string HelpWindowTitle() { return help_window().title; }
bool FollowHelpLink(const std::string& href) {
  HelpWindow& h = help_window();
  if (!h.browser || h.file.empty()) return false;
  h.browser->setSource(h.browser->source().resolved(QUrl(Q(href))), QTextDocument::MarkdownResource);
  return true;
}

DialogSeam* DialogSeam::Active() { return st().seam; }
void DialogSeam::Answer(int modal_result) {
  DialogAnswer a;
  a.ModalResult = modal_result;
  answers_.push_back(std::move(a));
}
void DialogSeam::Answer(DialogAnswer a) { answers_.push_back(std::move(a)); }
void DialogSeam::Click(const std::string& caption) {
  DialogAnswer a;
  a.Click = caption;
  answers_.push_back(std::move(a));
}
void DialogSeam::AnswerText(const std::string& text, bool accept) {
  DialogAnswer a;
  a.Text = text;
  a.Accept = accept;
  answers_.push_back(std::move(a));
}
DialogAnswer DialogSeam::Next() {
  if (answers_.empty())
    throw UnansweredDialog("unexpected dialog: " + (shown_.empty() ? std::string() : DescribeDialog(shown_.back())));
  DialogAnswer a = std::move(answers_.front());
  answers_.pop_front();
  return a;
}

DialogRecord RecordOf(const TForm& f) {
  DialogRecord r;
  r.Kind = f.DialogKind;
  r.Type = f.DialogType;
  r.Caption = f.Caption();
  r.Text = f.DialogText;
  for (TControl* c : f.AllControls()) {
    auto* b = dynamic_cast<TButton*>(c);
    if (!b || !b->Visible()) continue;
    std::string cap = StripAmp(b->Caption());
    r.Buttons.push_back(cap);
    if (b->Default) r.Default = cap;
  }
  return r;
}

std::string DescribeDialog(const DialogRecord& r) {
  std::string s = "[" + r.Kind + (r.Type.empty() ? "" : " " + r.Type) + "] " + r.Caption + ": " + r.Text + " [";
  for (std::size_t i = 0; i < r.Buttons.size(); ++i) s += (i ? "|" : "") + r.Buttons[i];
  s += "] default " + r.Default;
  return s;
}

// ---- Control map ----------------------------------------------------------------------

namespace {

std::string OneLine(std::string t) {
  for (char& c : t)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return t;
}

std::string MapLine(const std::string& kind, const std::string& name, const QRect& r, const std::string& text) {
  return kind + "\t" + OneLine(name) + "\t" + std::to_string(r.x()) + "\t" + std::to_string(r.y()) + "\t" +
         std::to_string(r.width()) + "\t" + std::to_string(r.height()) + "\t" + OneLine(text);
}

QRect Global(const QWidget* w, const QRect& local) { return QRect(w->mapToGlobal(local.topLeft()), local.size()); }

bool ShownOnScreen(const QWidget* w) { return w->isVisible() && w->window()->isVisible(); }

}  // namespace

std::vector<std::string> ControlMapLines() {
  std::vector<std::string> lines;
  std::set<const QWidget*> kit;
  for (const TForm* f : st().forms) {
    kit.insert(f->Native());
    for (TControl* c : f->AllControls()) {
      kit.insert(c->Native());
      if (!ShownOnScreen(c->Native())) continue;
      const auto* edit = dynamic_cast<TEdit*>(c);
      std::string line =
          MapLine("control", c->Name, Global(c->Native(), c->Native()->rect()), edit ? edit->Text() : c->Caption());
      // A label's text as drawn (a long path shortened to its label): the
      // room it needs in its font, to tell whether it is drawn whole.
      if (auto* l = dynamic_cast<TLabel*>(c))
        line += "\t" + std::to_string(TextWidth(c->Font(), l->ShownCaption())) + "\t" + std::to_string(TextHeight(c->Font()));
      lines.push_back(line);
      if (auto* lw = qobject_cast<QListWidget*>(c->Native())) {
        for (int i = 0; i < lw->count(); ++i) {
          const QRect r = lw->visualItemRect(lw->item(i));
          if (r.isValid() && lw->viewport()->rect().intersects(r))
            lines.push_back(MapLine("control", c->Name + ":" + std::to_string(i), Global(lw->viewport(), r),
                                    S(lw->item(i)->text())));
        }
      }
      // A grid's cells shown, by column and row ("Name:col:row"), so that a
      // script can click one; the heading rows have no place of their own.
      if (auto* g = dynamic_cast<TStringGrid*>(c)) {
        const QRect shown = c->Native()->rect();
        for (int row = g->FixedRows(); row < g->RowCount(); ++row)
          for (int col = 0; col < g->ColCount(); ++col) {
            const TRect b = g->CellRect(col, row);
            const QRect r(b.Left, b.Top, b.Width(), b.Height());
            if (r.isEmpty() || !shown.intersects(r)) continue;
            lines.push_back(MapLine("control", c->Name + ":" + std::to_string(col) + ":" + std::to_string(row),
                                    Global(c->Native(), r), g->Cell(col, row)));
          }
      }
      if (auto* rg = dynamic_cast<TRadioGroup*>(c)) {
        const std::vector<std::string> items = rg->Items();
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
          const TRect b = rg->ItemBounds(i);
          lines.push_back(MapLine("control", c->Name + ":" + std::to_string(i),
                                  Global(c->Native(), QRect(b.Left, b.Top, b.Width(), b.Height())), items[i]));
        }
      }
      if (auto* pc = dynamic_cast<TPageControl*>(c)) {
        QTabBar* bar = static_cast<QTabWidget*>(pc->Native())->tabBar();
        kit.insert(bar);
        for (int i = 0; i < bar->count(); ++i)
          lines.push_back(MapLine("tab", c->Name + ":" + std::to_string(i), Global(bar, bar->tabRect(i)),
                                  S(bar->tabText(i))) +
                          (i == bar->currentIndex() ? "\t*" : ""));
        // The part of the page shown (less than the page where it scrolls).
        if (auto* room = qobject_cast<QScrollArea*>(static_cast<QTabWidget*>(pc->Native())->currentWidget()))
          lines.push_back(MapLine("pagearea", c->Name, Global(room->viewport(), room->viewport()->rect()), ""));
      }
    }
  }
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    if (auto* menu = qobject_cast<QMenu*>(top)) {
      for (QAction* a : menu->actions())
        if (a->isVisible() && !a->isSeparator())
          lines.push_back(MapLine("menuitem", S(a->text()).c_str(), Global(menu, menu->actionGeometry(a)), ""));
      continue;
    }
    lines.push_back(MapLine("window", std::to_string(static_cast<unsigned long long>(top->winId())),
                            FrameRectOf(top), S(top->windowTitle())));
    for (QMenuBar* bar : top->findChildren<QMenuBar*>())
      if (bar->isVisible())
        for (QAction* a : bar->actions())
          if (a->isVisible()) lines.push_back(MapLine("menu", S(a->text()), Global(bar, bar->actionGeometry(a)), ""));
    for (QWidget* w : top->findChildren<QWidget*>()) {
      if (kit.count(w) || !w->isVisible()) continue;
      std::string text;
      if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = S(b->text());
      else if (auto* e = qobject_cast<QLineEdit*>(w))
        text = S(e->text());
      else if (!qobject_cast<QAbstractItemView*>(w))
        continue;
      lines.push_back(MapLine("widget", w->metaObject()->className(), Global(w, w->rect()), text));
    }
  }
  // Where the keys go: the control holding the focus (by name), or the
  // toolkit's widget inside a dialog of its own, so that a keyboard walk
  // can tell a key that reached the wrong edit.
  if (QWidget* fw = QApplication::focusWidget()) {
    std::string name;
    const TControl* best = nullptr;
    for (const TForm* f : st().forms)
      for (TControl* c : f->AllControls())
        if (c->Native() == fw || c->Native()->isAncestorOf(fw))
          if (!best || best->Native()->isAncestorOf(c->Native())) best = c;
    name = best ? best->Name : fw->metaObject()->className();
    std::string text;
    if (auto* b = qobject_cast<QAbstractButton*>(fw))
      text = S(b->text());
    else if (auto* e = qobject_cast<QLineEdit*>(fw))
      text = S(e->text());
    lines.push_back(MapLine("focus", name, Global(fw, fw->rect()), text));
  }
  return lines;
}

void PutLastInTabOrder(TControl& c) {
  QWidget* const moving = c.Native();
  QWidget* const top = moving->window();
  // Only what Tab stops at is moved, in its present order, after the last
  // such control of the rest of the window.
  std::vector<QWidget*> rest, moved;
  for (QWidget* w = top->nextInFocusChain(); w && w != top; w = w->nextInFocusChain())
    if (w->focusPolicy() & Qt::TabFocus) (moving->isAncestorOf(w) ? moved : rest).push_back(w);
  QWidget* prev = rest.empty() ? nullptr : rest.back();
  for (QWidget* w : moved) {
    if (prev) QWidget::setTabOrder(prev, w);
    prev = w;
  }
}

void StartControlMap(const std::string& file) {
  if (file.empty()) return;
  auto write = [file] {
    std::string text;
    for (const std::string& l : ControlMapLines()) text += l + "\n";
    const std::string tmp = file + ".new";
    const int fd = rt::make_file(tmp, O_WRONLY, 0600);
    if (fd < 0) return;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (::close(fd) == 0 && ok) std::rename(tmp.c_str(), file.c_str());
  };
  write();
  auto* t = new QTimer(QApplication::instance());
  t->setInterval(200);
  QObject::connect(t, &QTimer::timeout, write);
  t->start();
}

}  // namespace wnd

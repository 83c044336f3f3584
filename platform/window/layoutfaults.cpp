// What a person would find cut or covered in a form (window.h,
// `LayoutFaults`), measured on the drawn widgets in their own fonts.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QAbstractScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <map>
#include <sstream>

#include "platform/window/lists.h"
#include "platform/window/qtstring.h"
#include "platform/window/window.h"

namespace wnd {

namespace {

std::string Where(const QRect& r) {
  std::ostringstream o;
  o << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
  return o.str();
}

// A caption as drawn: the accelerator's "&" is not shown ("&&" shows one).
QString Drawn(const QString& caption) {
  QString t;
  for (int i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    t += caption[i];
  }
  return t;
}

// The room a text needs on one line per line of it.
QSize TextRoom(const QFontMetrics& fm, const QString& text) {
  int w = 0;
  const QStringList lines = text.split('\n');
  for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
  return {w, static_cast<int>(lines.size()) * fm.height()};
}

// The room a check box's or radio button's indicator and its gap take.
int IndicatorRoom(const QWidget* w, bool radio) {
  const QStyle* s = w->style();
  return radio ? s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                     s->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w)
               : s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                     s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
}

// The fault of a control's text that does not fit its rectangle, or "".
std::string TextFault(const TControl* c, const QWidget* w) {
  const QFontMetrics fm(w->font());
  const QRect r = w->rect();
  QSize need;
  QString text;
  if (const auto* l = qobject_cast<const QLabel*>(w)) {
    // A label that shortens a long text is measured as drawn.
    const auto* tl = dynamic_cast<const TLabel*>(c);
    text = tl ? Q(tl->ShownCaption()) : l->text();
    if (text.isEmpty() || l->textFormat() == Qt::RichText) return "";
    if (l->wordWrap()) {
      // A piece the lines cannot break in (a long path) is as wide as it is.
      const QRect b = fm.boundingRect(QRect(0, 0, std::max(1, r.width()), 100000), Qt::TextWordWrap, text);
      need = {b.width(), b.height()};
    } else {
      need = TextRoom(fm, text);
    }
  } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
    text = Drawn(b->text());
    if (text.isEmpty()) return "";
    need = TextRoom(fm, text);
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
      need.rwidth() += IndicatorRoom(w, qobject_cast<const QRadioButton*>(w) != nullptr);
    } else {
      // A push button's frame and the margin inside it, and its glyph.
      need += QSize(6, 2);
      if (!b->icon().isNull()) need.rwidth() += b->iconSize().width() + 4;
    }
  } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
    text = Drawn(g->title());
    if (text.isEmpty()) return "";
    need = {fm.horizontalAdvance(text) + 2 * fm.averageCharWidth(), fm.height()};
  } else if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
             qobject_cast<const QAbstractSpinBox*>(w)) {
    // A field shows one whole line of its font.
    if (r.height() < fm.height()) return std::string(c->ClassName()) + " " + c->Name + ": a line of its font is " +
                                         std::to_string(fm.height()) + " high, the field " +
                                         std::to_string(r.height());
    return "";
  } else if (const auto* lw = qobject_cast<const QListWidget*>(w)) {
    // A list of several lines shows two of them at least.
    const int frame = 2 * lw->frameWidth();
    if (lw->count() > 1 && r.height() - frame < 2 * fm.height())
      return std::string(c->ClassName()) + " " + c->Name + ": " + std::to_string(lw->count()) +
             " lines in a list that shows less than two (" + std::to_string(r.height()) + " high, lines " +
             std::to_string(fm.height()) + ")";
    return "";
  } else {
    return "";
  }
  if (need.width() <= r.width() && need.height() <= r.height()) return "";
  return std::string(c->ClassName()) + " " + c->Name + " \"" + S(text) + "\": needs " + std::to_string(need.width()) +
         "x" + std::to_string(need.height()) + ", has " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// The items of a radio group, each in its place.
void RadioItemFaults(const TRadioGroup* g, std::vector<std::string>& out) {
  const QWidget* w = g->Native();
  const QFontMetrics fm(w->font());
  const std::vector<std::string> items = g->Items();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const TRect b = g->ItemBounds(i);
    const QSize need = TextRoom(fm, Drawn(Q(items[i]))) + QSize(IndicatorRoom(w, true), 0);
    if (need.width() > b.Width() || need.height() > b.Height())
      out.push_back("TRadioGroup " + g->Name + ":" + std::to_string(i) + " \"" + items[i] + "\": needs " +
                    std::to_string(need.width()) + "x" + std::to_string(need.height()) + ", has " +
                    std::to_string(b.Width()) + "x" + std::to_string(b.Height()));
    if (b.Right > w->width() || b.Bottom > w->height() || b.Left < 0 || b.Top < 0)
      out.push_back("TRadioGroup " + g->Name + ":" + std::to_string(i) + " lies outside its group " +
                    Where(w->rect()));
    // Below the frame's top line and the caption, as the style draws them.
    else if (b.Top < w->contentsRect().top())
      out.push_back("TRadioGroup " + g->Name + ":" + std::to_string(i) + " at " + std::to_string(b.Top) +
                    " crosses its group's frame, whose inside starts at " + std::to_string(w->contentsRect().top()));
  }
}

// What of a control covers its parent: a label its drawn text (by its
// alignment), a page control its tabs when its page is empty, any other
// control its rectangle.
QRect Covered(const TControl* c) {
  const QWidget* w = c->Native();
  const QRect g = w->geometry();
  if (const auto* l = qobject_cast<const QLabel*>(w)) {
    const auto* tl = dynamic_cast<const TLabel*>(c);
    const QString drawn = tl ? Q(tl->ShownCaption()) : l->text();
    if (drawn.isEmpty()) return {};
    const QFontMetrics fm(l->font());
    const int flags = static_cast<int>(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect text = fm.boundingRect(QRect(0, 0, g.width(), g.height()), flags, drawn);
    return text.intersected(QRect(0, 0, g.width(), g.height())).translated(g.topLeft());
  }
  if (const auto* pc = dynamic_cast<const TPageControl*>(c)) {
    const int i = pc->ActivePageIndex();
    const auto& pages = pc->Controls();
    const bool empty = i < 0 || i >= static_cast<int>(pages.size()) || pages[static_cast<std::size_t>(i)]->Controls().empty();
    if (empty) {
      QRect tabs;
      for (int k = 0; k < pc->PageCount(); ++k) {
        const TRect t = pc->TabRect(k);
        tabs |= QRect(t.Left, t.Top, t.Width(), t.Height());
      }
      return tabs.translated(g.topLeft());
    }
  }
  return g;
}

}  // namespace

std::vector<std::string> LayoutFaults(const TForm& f) {
  std::vector<std::string> out;
  const QWidget* form = f.Native();
  auto shown = [form](const QWidget* w) { return w == form || w->isVisibleTo(form); };
  // The visible controls by the widget they lie in.
  std::map<const QWidget*, std::vector<const TControl*>> inParent;
  for (const TControl* c : f.AllControls()) {
    const QWidget* w = c->Native();
    if (!shown(w) || w->width() <= 0 || w->height() <= 0) continue;
    if (std::string t = TextFault(c, w); !t.empty()) out.push_back(t);
    if (const auto* g = dynamic_cast<const TRadioGroup*>(c)) RadioItemFaults(g, out);
    // A grid's rows hold a line of its font, descenders and all.
    if (const auto* g = dynamic_cast<const TStringGrid*>(c)) {
      const int line = QFontMetrics(w->font()).height();
      for (int r = 0; r < g->RowCount(); ++r)
        if (g->RowHeight(r) > 0 && g->RowHeight(r) < line + 1) {  // 0: a row hidden
          out.push_back("TStringGrid " + g->Name + ": row " + std::to_string(r) + " is " +
                        std::to_string(g->RowHeight(r)) + " high, a line of its font " + std::to_string(line));
          break;
        }
    }
    const QWidget* p = w->parentWidget();
    // The pages of a page control are placed by it, and scroll where they
    // are larger than the room it gives them.
    if (!p || qobject_cast<const QStackedWidget*>(p) || qobject_cast<const QAbstractScrollArea*>(p->parentWidget()))
      continue;
    inParent[p].push_back(c);
    // A form's control wholly below or beside its client area is not drawn
    // until the form grows to show it (a legend shown while a button is
    // held); one cut by the edge is.
    if (p == form && !p->rect().intersects(w->geometry())) continue;
    if (!p->rect().contains(w->geometry()))
      out.push_back(std::string(c->ClassName()) + " " + c->Name + " " + Where(w->geometry()) +
                    " lies outside its parent " + (c->Parent() ? c->Parent()->Name : std::string()) + " " +
                    Where(p->rect()));
  }
  for (const auto& [p, cs] : inParent)
    for (std::size_t i = 0; i < cs.size(); ++i)
      for (std::size_t k = i + 1; k < cs.size(); ++k) {
        const QRect a = Covered(cs[i]), b = Covered(cs[k]);
        if (a.intersects(b))
          out.push_back(std::string(cs[i]->ClassName()) + " " + cs[i]->Name + " " + Where(a) + " and " +
                        cs[k]->ClassName() + " " + cs[k]->Name + " " + Where(b) + " overlap");
      }
  return out;
}

}  // namespace wnd

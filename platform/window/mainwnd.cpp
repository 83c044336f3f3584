// The menu bar, placement and file chooser of main windows, over Qt Widgets.
#include "platform/window/mainwnd.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QDir>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "platform/window/chooserhelp.h"
#include "platform/window/qtstring.h"

namespace wnd {

namespace {

// Compares the parsed key sequences, not the text, so "ctrl+s" and "Ctrl+S" are the same. An empty
// first shortcut matches nothing, so items without a shortcut can't be hit by an empty request.
bool SameShortCut(const std::string& a, const std::string& b) {
  return !a.empty() && QKeySequence(Q(a), QKeySequence::PortableText) == QKeySequence(Q(b), QKeySequence::PortableText);
}

// Keeps the bar as wide as its form.
class BarSizer : public QObject {
 public:
  BarSizer(QWidget* form, QMenuBar* bar) : QObject(form), form_(form), bar_(bar) {}
  // Only watches: false lets the form handle its own resize or show as usual after the bar is
  // fitted.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == form_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) Fit();
    return false;
  }
  void Fit() { bar_->setGeometry(0, 0, form_->width(), bar_->sizeHint().height()); }

 private:
  QWidget* form_;
  QMenuBar* bar_;
};

// F1 in an open menu.
class MenuHelpKey : public QObject {
 public:
  explicit MenuHelpKey(std::function<void(QMenu*)> help) : help_(std::move(help)) {}
  // Qt offers a key first as ShortcutOverride and, once that is accepted, delivers it as a
  // KeyPress. Both are accepted here but help runs on the KeyPress alone, so one press asks once.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    auto* menu = qobject_cast<QMenu*>(o);
    if (!menu || k->key() != Qt::Key_F1 || k->modifiers() != Qt::NoModifier) return false;
    // The menu takes the key before any shortcut of the window (the Help
    // menu's F1) does.
    e->accept();
    if (e->type() == QEvent::KeyPress) help_(menu);
    return true;
  }

 private:
  std::function<void(QMenu*)> help_;
};

// An Alt key that a title of the bar and a button (or check box, radio
// item) of the same window both take belongs to the button: it presses it
// at once, where the toolkit took the clash as ambiguous and only moved the
// keys from one to the other, press after press. The title stays reachable
// by Alt alone, then its letter.
class ControlLetterFirst : public QObject {
 public:
  ControlLetterFirst(QWidget* form, QMenuBar* bar) : QObject(bar), form_(form), bar_(bar) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(o);
    // The filter sits on the application, so it sees the events of other windows too. It stands
    // aside for those, for the bar itself (Alt alone, then the letter) and while a popup is open,
    // where letters belong to the menu.
    if (!w || w->window() != form_ || qobject_cast<QMenuBar*>(w) || QApplication::activePopupWidget()) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->modifiers() != Qt::AltModifier || k->isAutoRepeat()) return false;
    QAbstractButton* b = Taker(QKeySequence(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(k->key()))));
    if (!b) return false;
    // Taken before the shortcuts are looked at: the key comes as a press.
    e->accept();
    if (e->type() == QEvent::KeyPress) {
      b->setFocus(Qt::ShortcutFocusReason);
      b->animateClick();
    }
    return true;
  }

 private:
  // Returns a button only on a real clash: a visible, enabled title and exactly one visible,
  // enabled button share the key. With a title "&File" and a button "&Find", Alt+F gives the
  // button; without that title it gives null and Qt treats the key as usual.
  QAbstractButton* Taker(const QKeySequence& key) const {
    bool title = false;
    for (QAction* a : bar_->actions())
      if (a->isVisible() && a->isEnabled() && QKeySequence::mnemonic(a->text()) == key) title = true;
    if (!title) return nullptr;
    QAbstractButton* found = nullptr;
    for (QAbstractButton* b : form_->findChildren<QAbstractButton*>()) {
      if (!b->isVisible() || !b->isEnabled() || b->shortcut() != key) continue;
      // Two controls of one letter are the window's own clash: left as it is.
      if (found) return nullptr;
      found = b;
    }
    return found;
  }
  QWidget* form_;
  QMenuBar* bar_;
};

}  // namespace

// Ties the TMenuItem tree to the Qt widgets drawn from it. The items are the source; the menus and
// actions are thrown away and made again at each opening, so the maps must change together with
// them.
struct TMainMenu::Impl {
  TMainMenu* owner = nullptr;
  TForm* form = nullptr;
  QMenuBar* bar = nullptr;
  BarSizer* sizer = nullptr;
  std::map<const TMenuItem*, QMenu*> menus;
  // What was last drawn for each item, not its present fields. Shown and Choose read this, so a
  // change to an item counts there once its menu is drawn again.
  std::map<const TMenuItem*, TShownItem> shown;
  // Holds just the plain entries drawn by Populate; separators, submenus and the titles of the bar
  // are not in it.
  std::map<const QAction*, TMenuItem*> entries;
  MenuHelpKey* helpKey = nullptr;

  // The help of an open menu (see the header): its entry under the pointer,
  // or the menu itself, up to the first with a context.
  void Help(TMenuItem* menu, TMenuItem* entry) {
    // Climbs from the entry through its parents until a context is not 0, stopping before the
    // root. With 0 on the entry, 0 on its menu and 120 on the menu above, help opens at 120; if
    // none has one, 0 is passed on. Open menus are hidden before help is asked for.
    int context = 0;
    for (TMenuItem* i = entry ? entry : menu; i && i != &owner->Items && context == 0; i = i->Parent())
      context = i->HelpContext;
    for (auto& [item, m] : menus)
      if (m->isVisible()) m->hide();
    AskHelp(context);
  }
  void HelpIn(QMenu* menu) {
    TMenuItem* item = nullptr;
    for (auto& [i, m] : menus)
      if (m == menu) item = const_cast<TMenuItem*>(i);
    if (!item || !InTree(item)) return;
    // With nothing highlighted, or a separator or submenu, the lookup finds no entry and the help
    // is that of the menu itself.
    auto e = entries.find(menu->activeAction());
    Help(item, e == entries.end() || !InTree(e->second) ? nullptr : e->second);
  }
  QMenu* Watch(QMenu* m) {
    m->installEventFilter(helpKey);
    return m;
  }

  // Follows the parents up to the root. The root itself counts as in the tree, so callers that
  // must not act on it test for it separately; null gives false.
  bool InTree(const TMenuItem* item) const {
    for (const TMenuItem* p = item; p; p = p->Parent())
      if (p == &owner->Items) return true;
    return false;
  }

  void Run(TMenuItem* item) {
    // An entry drawn before its item went away is never run.
    if (InTree(item)) item->Click();
  }

  void Opening(QMenu* menu, TMenuItem* item) {
    if (!InTree(item)) return;
    // The item's OnClick runs before the drawing, so a handler can add, grey or check entries and
    // have that show in this same opening. Populate first would show the state of the time before.
    if (item->OnClick) item->OnClick(*item);
    Populate(menu, item);
  }

  void Forget(QMenu* menu) {
    for (auto it = menus.begin(); it != menus.end();) it = it->second == menu ? menus.erase(it) : std::next(it);
  }

  void Populate(QMenu* menu, TMenuItem* item) {
    // The records go before clear(), which deletes the actions the menu owns and would leave their
    // addresses behind as keys.
    for (QAction* a : menu->actions()) entries.erase(a);
    menu->clear();
    // Submenus are child widgets that clear() leaves alone. Deletion is deferred to the event
    // loop, while setParent(nullptr) detaches them at once, so the next search for children
    // doesn't find them again.
    for (QMenu* sub : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
      Forget(sub);
      sub->deleteLater();
      sub->setParent(nullptr);
    }
    // Groups are children of the menu, not actions, so clear() keeps them too; without this they
    // would pile up with every opening.
    for (QActionGroup* g : menu->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly)) delete g;
    std::map<int, QActionGroup*> groups;
    for (int i = 0; i < item->Count(); ++i) {
      TMenuItem* c = item->Item(i);
      QAction* a = nullptr;
      if (c->Caption == "-") {
        a = menu->addSeparator();
      } else if (c->Count() > 0) {
        auto* sub = Watch(new QMenu(Q(c->Caption), menu));
        // Registered before the submenu is filled, and filled at once rather than on first
        // showing, so that shortcuts deeper in the tree exist in Qt before any menu has been
        // opened.
        menus[c] = sub;
        QObject::connect(sub, &QMenu::aboutToShow, [this, sub, c] { Opening(sub, c); });
        Populate(sub, c);
        a = menu->addMenu(sub);
      } else {
        a = menu->addAction(Q(c->Caption));
        entries[a] = c;
        QObject::connect(a, &QAction::triggered, [this, c] { Run(c); });
        if (!c->ShortCut.empty()) a->setShortcut(QKeySequence(Q(c->ShortCut), QKeySequence::PortableText));
      }
      a->setVisible(c->Visible);
      a->setEnabled(c->Enabled);
      a->setCheckable(c->Checked || c->RadioItem);
      a->setChecked(c->Checked);
      if (c->RadioItem) {
        // Radio items are grouped by GroupIndex within this menu. The policy None stops Qt from
        // clearing the others when one is triggered: the marks follow each item's Checked, which
        // the program sets.
        QActionGroup*& g = groups[c->GroupIndex];
        if (!g) {
          g = new QActionGroup(menu);
          g->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
        }
        g->addAction(a);
      }
      if (!c->Hint.empty()) a->setStatusTip(Q(c->Hint));
      shown[c] = TShownItem{c->Caption == "-" ? std::string() : c->Caption, c->Visible, c->Enabled, c->Checked};
    }
  }

  // The items from the top-level menu down to the item, root excluded.
  std::vector<TMenuItem*> Path(TMenuItem* item) const {
    // Inserting at the front turns the climb from child to parent into top-down order: for an
    // entry "a" in Recent in File the result is File, Recent, a. The root or null gives an empty
    // path.
    std::vector<TMenuItem*> p;
    for (TMenuItem* i = item; i && i != &owner->Items; i = i->Parent()) p.insert(p.begin(), i);
    return p;
  }
};

TMainMenu::TMainMenu(TForm* form) : d(std::make_unique<Impl>()) {
  d->owner = this;
  d->form = form;
  d->bar = new QMenuBar(form->Native());
  // Keeps the bar inside the form even where the desktop has a global menu bar; BarSizer and
  // Height() count on it taking room there.
  d->bar->setNativeMenuBar(false);
  d->sizer = new BarSizer(form->Native(), d->bar);
  d->helpKey = new MenuHelpKey([impl = d.get()](QMenu* m) { impl->HelpIn(m); });
  d->helpKey->setParent(d->bar);
  // Owned by the bar, so it goes away with it; Qt drops a destroyed object from the application's
  // filters by itself.
  QApplication::instance()->installEventFilter(new ControlLetterFirst(form->Native(), d->bar));
  form->Native()->installEventFilter(d->sizer);
  // The form may already have its size, in which case no resize event comes to place the bar.
  d->sizer->Fit();
  d->bar->show();
}

TMainMenu::~TMainMenu() {
  // The form may already have destroyed its children (the bar among them).
  if (d->form && FormOf(d->form->Handle())) {
    d->form->Native()->removeEventFilter(d->sizer);
    delete d->sizer;
    delete d->bar;
  }
}

void TMainMenu::Rebuild() {
  // Deferred deletion lets this be called from a handler that one of these menus is still running.
  // The maps are emptied before anything is drawn anew, as their keys and values point at what
  // goes away.
  for (QMenu* m : d->bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
    m->deleteLater();
    m->setParent(nullptr);
  }
  d->menus.clear();
  d->shown.clear();
  d->entries.clear();
  d->bar->clear();
  for (int i = 0; i < Items.Count(); ++i) {
    TMenuItem* top = Items.Item(i);
    QAction* a = nullptr;
    if (top->Count() > 0) {
      auto* m = d->Watch(new QMenu(Q(top->Caption), d->bar));
      d->menus[top] = m;
      QObject::connect(m, &QMenu::aboutToShow, [this, m, top] { d->Opening(m, top); });
      d->Populate(m, top);
      a = d->bar->addMenu(m);
    } else {
      // A title without children is a command of its own: clicking it runs the item instead of
      // opening a menu.
      a = d->bar->addAction(Q(top->Caption));
      QObject::connect(a, &QAction::triggered, [this, top] { d->Run(top); });
    }
    a->setVisible(top->Visible);
    a->setEnabled(top->Enabled);
    d->shown[top] = TShownItem{top->Caption, top->Visible, top->Enabled, top->Checked};
  }
  d->sizer->Fit();
}

int TMainMenu::Height() const { return d->bar->sizeHint().height(); }

// Returns false and leaves the output as it was for an item that has not been drawn.
bool TMainMenu::Shown(const TMenuItem* item, TShownItem& shown) const {
  auto it = d->shown.find(item);
  if (it == d->shown.end()) return false;
  shown = it->second;
  return true;
}

void TMainMenu::Open(TMenuItem* item) {
  // The order matters: opening a menu redraws its submenus and registers them, so the next step of
  // the path has to be looked up after the one before it has opened. The walk ends at an entry
  // that has no menu. Nothing appears on screen.
  for (TMenuItem* i : d->Path(item)) {
    auto m = d->menus.find(i);
    if (m == d->menus.end()) return;
    d->Opening(m->second, i);
  }
}

void TMainMenu::Popup(TMenuItem* top) {
  auto m = d->menus.find(top);
  if (m == d->menus.end()) return;
  QMenu* menu = m->second;
  // The menu runs its opening rules itself as it shows.
  const QRect r = d->bar->actionGeometry(menu->menuAction());
  menu->popup(d->bar->mapToGlobal(r.bottomLeft()));
}

void TMainMenu::ClosePopup() {
  for (auto& [item, menu] : d->menus)
    if (menu->isVisible()) menu->hide();
}

bool TMainMenu::Choose(TMenuItem* item) {
  if (!d->InTree(item) || item == &Items) return false;
  const std::vector<TMenuItem*> path = d->Path(item);
  // Opens the menus above the item but not the item itself, as a user would on the way to it. For
  // File, Recent, a it opens File, then Recent, and then tests a, whose state the opening handlers
  // may just have changed. A hidden or disabled menu on the way ends it with false.
  for (std::size_t k = 0; k + 1 < path.size(); ++k) {
    TShownItem s;
    if (!Shown(path[k], s) || !s.Visible || !s.Enabled) return false;
    auto m = d->menus.find(path[k]);
    if (m == d->menus.end()) return false;
    d->Opening(m->second, path[k]);
  }
  TShownItem s;
  if (!Shown(item, s) || !s.Visible || !s.Enabled || item->Caption == "-") return false;
  d->Run(item);
  return true;
}

bool TMainMenu::PressHelpKeyIn(TMenuItem* menu, TMenuItem* highlighted) {
  if (!d->InTree(menu) || menu == &Items || menu->Count() == 0) return false;
  // Unlike in Choose, the last item of the path is opened too, since the key is pressed inside
  // that menu.
  for (TMenuItem* i : d->Path(menu)) {
    TShownItem s;
    if (!Shown(i, s) || !s.Visible || !s.Enabled) return false;
    auto m = d->menus.find(i);
    if (m == d->menus.end()) return false;
    d->Opening(m->second, i);
  }
  // The key goes to the menu as the window system hands it over.
  QMenu* open = d->menus[menu];
  // Stays null when the highlighted item is null or not drawn as a plain entry; the help is then
  // that of the menu.
  QAction* active = nullptr;
  for (auto& [a, item] : d->entries)
    if (item == highlighted) active = const_cast<QAction*>(a);
  open->setActiveAction(active);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(open, &press);
  return true;
}

bool TMainMenu::PressShortCut(const std::string& shortcut) {
  // Searches depth first, so of two entries with the same shortcut the earlier one in the tree
  // wins. A std::function is used because the lambda calls itself.
  std::function<TMenuItem*(TMenuItem*)> find = [&](TMenuItem* i) -> TMenuItem* {
    for (int k = 0; k < i->Count(); ++k) {
      TMenuItem* c = i->Item(k);
      if (c->Count() == 0 && SameShortCut(c->ShortCut, shortcut)) return c;
      if (TMenuItem* r = find(c)) return r;
    }
    return nullptr;
  };
  TMenuItem* hit = find(&Items);
  if (!hit) return false;
  // Tests the items' present fields, not the drawn ones, because a shortcut opens no menu and runs
  // no opening handlers. A hidden or disabled menu above the entry blocks it as well.
  for (TMenuItem* i : d->Path(hit))
    if (!i->Visible || !i->Enabled) return false;
  d->Run(hit);
  return true;
}

// ---- Placement ----------------------------------------------------------------------

bool FormMaximized(const TForm& form) { return form.Native()->windowState().testFlag(Qt::WindowMaximized); }

TRect FormNormalBounds(const TForm& form) { return form.NormalBounds(); }

void SetFormNormalBounds(TForm& form, const TRect& bounds, int show_cmd) {
  QWidget* w = form.Native();
  // Back to the normal state first, so that the bounds are set on a normal window; maximizing
  // comes last and leaves them as the place to restore to. Empty bounds keep the present ones.
  w->setWindowState(w->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
  if (bounds.Width() > 0 && bounds.Height() > 0) form.SetNormalBounds(bounds);
  if (show_cmd == 3) w->setWindowState(w->windowState() | Qt::WindowMaximized);
}

// ---- The full file chooser ---------------------------------------------------------------

namespace {

// "Text files|*.txt;*.nro|All files|*.*" as the chooser's name filters.
QStringList NameFilters(const std::string& filter) {
  QStringList parts = Q(filter).split('|');
  QStringList r;
  // Takes label and masks in pairs, so a last label without masks is dropped. The example above
  // gives "Text files (*.txt *.nro)" and "All files (*)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList masks = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (QString& m : masks) {
      m = m.trimmed();
      // As a wildcard "*.*" demands a dot, which would hide files without an extension.
      if (m == "*.*") m = "*";
    }
    r << parts[i] + " (" + masks.join(' ') + ")";
  }
  return r;
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

std::string WithDefaultExt(std::string name, const std::string& ext) {
  if (ext.empty()) return name;
  const std::filesystem::path p(name);
  // "plan" with "txt" or ".txt" becomes "plan.txt", while "plan.old" stays. Only the last part of
  // the path counts, so the dot in "/a.b/plan" does not pass for an extension.
  if (!p.filename().has_extension()) name += (ext.front() == '.' ? "" : ".") + ext;
  return name;
}

// A name typed with a double quote in it is one name, as one chosen from
// the list is: the toolkit reads quotes in the name field as a list of
// names ("a" "b"), so such a name greyed the Open button and Enter did
// nothing (and a Save took the part between the quotes). A list still
// begins with a quote.
bool OneNameWithQuote(const QString& text) {
  // True for 5" pipe.txt, false for "a" "b", which begins with a quote and stays a list for the
  // toolkit.
  const QString t = text.trimmed();
  return t.contains('"') && !t.startsWith('"');
}

class Chooser : public QFileDialog {
 public:
  Chooser(QWidget* parent, const QString& title, const QString& dir) : QFileDialog(parent, title, dir) {
    // The name field and the button box looked up below exist only in Qt's own dialog, not in the
    // desktop's.
    setOption(QFileDialog::DontUseNativeDialog, true);
  }
  // Once the options are set: the name field's own rules are watched.
  void WatchNameField() {
    field_ = findChild<QLineEdit*>("fileNameEdit");
    if (!field_) return;
    // After the toolkit's own handlers of the change, which grey the button.
    connect(field_, &QLineEdit::textChanged, this, [this] { QTimer::singleShot(0, this, [this] { Button(); }); });
    field_->installEventFilter(this);
  }
  // The name typed whole, when it was one with a quote; else none (the
  // toolkit's selection holds the names).
  const QString& Typed() const { return typed_; }

  void accept() override {
    // The same dialog is run again after a refused name, so a name from the round before must not
    // outlive it.
    typed_.clear();
    if (!field_ || !OneNameWithQuote(field_->text())) {
      QFileDialog::accept();
      return;
    }
    const QString name = field_->text();
    // A relative name is taken from the folder now on view; an absolute one stays as typed.
    const QString path = QDir(directory()).absoluteFilePath(name);
    const QFileInfo info(path);
    if (info.isDir()) {
      setDirectory(path);
      field_->clear();
      return;
    }
    if ((fileMode() == ExistingFile || fileMode() == ExistingFiles) && !info.exists()) {
      QMessageBox::warning(this, windowTitle(),
                           name + "\nFile not found.\nPlease verify the correct file name was given.");
      return;
    }
    typed_ = path;
    // Goes past QFileDialog::accept, which would read the quotes as a list again. The result is
    // then in Typed(), not in selectedFiles().
    QDialog::accept();
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // Enter takes such a name even where the toolkit greyed the button again.
    if (o == field_ && e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && OneNameWithQuote(field_->text())) {
        accept();
        // The key is used up here, so it does not also reach the default button.
        return true;
      }
    }
    return QFileDialog::eventFilter(o, e);
  }

 private:
  void Button() {
    if (!field_ || !OneNameWithQuote(field_->text())) return;
    auto* box = findChild<QDialogButtonBox*>("buttonBox");
    if (!box) return;
    QPushButton* b = box->button(acceptMode() == AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
    if (b) b->setEnabled(true);
  }
  QLineEdit* field_ = nullptr;
  QString typed_;
};

}  // namespace

// Three ways lead to an answer: the seam's prepared ones, a refusal in batch mode, or the real
// dialog. The first and last put their names through the same acceptable(), and files is written
// only on success, so a cancel leaves the caller's list as it was.
bool RunFileChooser(const TFileChooserOptions& o, std::vector<std::string>& files) {
  const char* kind = o.Save ? "save" : "open";
  std::vector<std::string> buttons{o.Save ? "Save" : "Open", "Cancel"};
  if (o.HelpContext > 0) buttons.push_back("Help");
  DialogRecord r{kind, "", o.Title, o.InitialDir, buttons, o.FileName, "", o.HelpContext > 0 ? o.HelpContext : 0};
  auto acceptable = [&](std::vector<std::string>& names) {
    for (std::string& n : names) {
      // Names are completed in place before any test, so the questions below concern the final
      // file: saving "plan" with folder "/a" and extension "txt" asks about "/a/plan.txt". The
      // caller's CanClose comes last and can still refuse.
      if (!n.empty() && n.front() != '/' && !o.InitialDir.empty()) n = o.InitialDir + "/" + n;
      if (o.Save) n = WithDefaultExt(n, o.DefaultExt);
    }
    // With an error code the file tests report failure as false instead of throwing.
    std::error_code ec;
    if (names.empty()) return false;
    if (!o.Save && o.FileMustExist)
      for (const std::string& n : names)
        if (!std::filesystem::is_regular_file(n, ec)) return false;
    if (o.Save && o.OverwritePrompt && std::filesystem::exists(names.front(), ec)) {
      auto q = CreateMessageDialog(names.front() + " already exists.\nDo you want to replace it?", mtConfirmation,
                                   Btns(mbYes, mbNo), mbNo);
      q->SetCaption(o.Title);
      if (q->ShowModal() != mrYes) return false;
    }
    return !o.CanClose || o.CanClose(names);
  };
  if (DialogSeam* seam = DialogSeam::Active()) {
    seam->Record(r);
    for (;;) {
      // A refused answer takes the next one, as the real dialog would open again; only an answer
      // without Accept ends the loop in false.
      DialogAnswer a = seam->Next();
      if (!a.Accept) return false;
      std::vector<std::string> names;
      for (const QString& l : Q(a.Text).split('\n', Qt::SkipEmptyParts)) names.push_back(S(l));
      if (!o.MultiSelect && names.size() > 1) names.resize(1);
      if (acceptable(names)) {
        files = names;
        return true;
      }
    }
  }
  if (BatchMode()) {
    // Nobody is there to answer, so the dialog is described on the error stream and counts as
    // cancelled.
    const std::string line = DescribeDialog(r) + " -> Cancel";
    std::cerr << line << std::endl;
    return false;
  }
  TForm* parent = ActiveForm() ? ActiveForm() : MainForm();
  Chooser dlg(parent ? parent->Native() : nullptr, Q(o.Title), Q(o.InitialDir));
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);  // asked below, as under the seam
  dlg.setAcceptMode(o.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(o.Save            ? QFileDialog::AnyFile
                  : o.MultiSelect   ? QFileDialog::ExistingFiles
                  : o.FileMustExist ? QFileDialog::ExistingFile
                                    : QFileDialog::AnyFile);
  QStringList filters = NameFilters(o.Filter);
  // A mask given as the file name, such as "*.mdf", is a filter and not a file: it goes first in
  // the list, which makes it the one in force, and is not selected as a name below.
  if (HasWildcard(o.FileName)) filters.prepend(Q(o.FileName) + " (" + Q(o.FileName) + ")");
  if (!filters.isEmpty()) dlg.setNameFilters(filters);
  // Masks match ignoring case, as the files' makers name them either way
  // ("*.mdf" lists "BASE.MDF").
  dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive);
  if (!o.FileName.empty() && !HasWildcard(o.FileName)) dlg.selectFile(Q(o.FileName));
  if (!o.DefaultExt.empty())
    dlg.setDefaultSuffix(Q(o.DefaultExt.front() == '.' ? o.DefaultExt.substr(1) : o.DefaultExt));
  ChooserHelp help(dlg, o.HelpContext);
  dlg.WatchNameField();
  // On the work area with its frame, however large its font.
  if (const QScreen* s = parent ? parent->Native()->screen() : QGuiApplication::primaryScreen()) {
    const int fw = parent ? parent->FrameWidth() : 0, fh = parent ? parent->FrameHeight() : 0;
    // The available area must hold the frame too, while resize() sets the size without it. With
    // 1024 x 768 available and a frame of 8 x 30, the room is 1016 x 738, and a hint of 1100 x 600
    // becomes 1016 x 600.
    const QSize room = s->availableGeometry().size() - QSize(fw, fh);
    const QSize hint = dlg.sizeHint();
    if (room.isValid() && (hint.width() > room.width() || hint.height() > room.height()))
      dlg.resize(hint.boundedTo(room));
  }
  for (;;) {
    if (dlg.exec() != QDialog::Accepted) return false;
    std::vector<std::string> names;
    if (!dlg.Typed().isEmpty()) names.push_back(S(dlg.Typed()));
    else
      for (const QString& f : dlg.selectedFiles()) names.push_back(S(f));
    if (acceptable(names)) {
      files = names;
      return true;
    }
  }
}

namespace {

std::string WithoutAmp(const std::string& c) {
  std::string s;
  for (std::size_t i = 0; i < c.size(); ++i) {
    // Drops the mark and keeps the character after it: "&Help" gives "Help" and "A&&B" gives
    // "A&B". A single & at the very end stays.
    if (c[i] == '&' && i + 1 < c.size()) ++i;
    s += c[i];
  }
  return s;
}

}  // namespace

TMenuItem* TPopupMenu::HelpEntry() {
  for (int i = 0; i < Items.Count(); ++i) {
    TMenuItem* c = Items.Item(i);
    // rfind from position 0 is a test for a prefix, so "&Help on this list" counts as well. The
    // first fitting entry wins.
    if (c->Visible && c->Enabled && WithoutAmp(c->Caption).rfind("Help", 0) == 0) return c;
  }
  return nullptr;
}

bool TPopupMenu::Popup(TControl* Over, int X, int Y) {
  // Runs before the items are read, so the handler can still fill or grey them for this showing.
  if (OnPopup) OnPopup(*this);
  if (DialogSeam* seam = DialogSeam::Active()) {
    DialogRecord r;
    r.Kind = "popup";
    r.Text = std::to_string(X) + "," + std::to_string(Y);
    for (int i = 0; i < Items.Count(); ++i) {
      const TMenuItem* c = Items.Item(i);
      if (!c->Visible || c->Caption == "-") continue;
      const std::string cap = WithoutAmp(c->Caption);
      // Disabled entries are recorded in brackets, as "[Paste]", and can't be chosen by the answer
      // below.
      r.Buttons.push_back(c->Enabled ? cap : "[" + cap + "]");
    }
    seam->Record(r);
    const DialogAnswer a = seam->Next();
    for (int i = 0; i < Items.Count(); ++i) {
      TMenuItem* c = Items.Item(i);
      if (c->Visible && c->Enabled && c->Caption != "-" && !a.Click.empty() && WithoutAmp(c->Caption) == a.Click) {
        c->Click();
        return true;
      }
    }
    return false;
  }
  if (BatchMode()) return false;
  QMenu menu;
  std::map<QAction*, TMenuItem*> entries;
  for (int i = 0; i < Items.Count(); ++i) {
    TMenuItem* c = Items.Item(i);
    if (c->Caption == "-") {
      menu.addSeparator()->setVisible(c->Visible);
      continue;
    }
    QAction* a = menu.addAction(Q(c->Caption));
    a->setVisible(c->Visible);
    a->setEnabled(c->Enabled);
    a->setCheckable(c->Checked);
    a->setChecked(c->Checked);
    entries[a] = c;
  }
  // F1 on the open popup does what its Help entry does.
  TMenuItem* help = HelpEntry();
  bool helpAsked = false;
  // F1 only sets a flag and closes the menu; the entry runs after exec() has returned, so its
  // handler does not work inside the open menu's event loop. Without a Help entry the key is
  // swallowed and the menu stays open.
  MenuHelpKey helpKey([&](QMenu* m) {
    helpAsked = help != nullptr;
    if (helpAsked) m->close();
  });
  menu.installEventFilter(&helpKey);
  QWidget* w = Over ? Over->Native() : nullptr;
  // X and Y count from the control's corner, or from the screen's when there is no control.
  const QPoint at = w ? w->mapToGlobal(QPoint(X, Y)) : QPoint(X, Y);
  QAction* chosen = menu.exec(at);
  menu.removeEventFilter(&helpKey);
  if (helpAsked) {
    help->Click();
    return true;
  }
  // A menu closed without a choice returns null, which has no record, so the answer is false.
  auto it = entries.find(chosen);
  if (it == entries.end()) return false;
  it->second->Click();
  return true;
}

}  // namespace wnd

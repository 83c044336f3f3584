// The Help of the toolkit's own choosers (files, folders), for the window
// layer's sources: a Help button in the chooser's row of buttons and F1
// anywhere in it, both asking for the help context, while the chooser is
// open. Nothing when the context is 0 or less.
#pragma once

#include <QObject>

class QDialog;
class QEvent;

namespace wnd {

class ChooserHelp : public QObject {
 public:
  ChooserHelp(QDialog& chooser, int help_context);
  ~ChooserHelp() override;
  ChooserHelp(const ChooserHelp&) = delete;
  ChooserHelp& operator=(const ChooserHelp&) = delete;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QDialog& chooser_;
  int context_;
};

}  // namespace wnd

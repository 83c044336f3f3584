// The about box: the program's name, version and build, the installed
// product's release and edition (from the translator's report), and the
// Diagnostics button.
#pragma once

#include <functional>
#include <string>

#include "platform/window/mouse.h"
#include "platform/window/window.h"

namespace qmabout {

inline constexpr const char* kDevelopersPage = "https://kestran.example/developers";
inline constexpr const char* kAuthorsPage = "https://kestran.example/authors";

class TqmAboutBox : public wnd::TForm {
 public:
  TqmAboutBox();
  bool kxstylex = false;
  float locversion = 0;
  std::string locAppName, locTempDir, locKeepDir, locIniName;
  wnd::TPanel* Panel1;
  wnd::TButton* OKButton;
  // The program's icon (the application's); a click runs IconClick, or,
  // without one, ProgramIconClick.
  wnd::TClickImage* ProgramIcon;
  wnd::TLabel *ProductName, *Copyright, *Label2, *Label3, *Label1;
  wnd::TButton* HelpBtn;
  wnd::TPanel* Panel2;
  wnd::TLabel* Label4;
  wnd::TButton* DiagBtn;
  wnd::TPanel* Panel3;
  wnd::TLabel* Label5;
  std::function<void()> IconClick;
  void DiagBtnMouseUp(bool right_button);
  void FormKeyPress(char key);
  void FormKeyUp(char key, bool ctrl);
  void Label1Click();
  void Label2Click();
  // The icon shakes: 30 times two pixels left and back.
  void ProgramIconClick();
  std::string GetDialogAsString() const;
  // Places the lines as the font draws them, every line whole: the labels
  // as high as their text, the panels around them, the buttons below.
  void LayOutLines();
};

std::string getKXdetails();
// The box shows the application's icon (wnd::ApplicationIcon).
void SHowQMAboutBox(float Version, const std::string& AppName, const std::string& TempDir, const std::string& KeepDir,
                    const std::string& IniName, std::function<void()> IconClick, int HelpContext, bool KxStyle);

}  // namespace qmabout

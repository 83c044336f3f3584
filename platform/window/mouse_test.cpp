#include "platform/window/mouse.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <string>
#include <vector>

namespace {

class MouseEvents : public ::testing::Test {
 protected:
  void SetUp() override { wnd::Start(); }
};

wnd::TBitmap Plain(int w, int h, std::uint32_t argb) {
  wnd::TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, argb);
  return b;
}

// A grid of three columns of these widths and four rows, the first the
// heading, filling its 400 by 300 form.
wnd::TStringGrid* Grid(wnd::TForm& f, const std::vector<int>& widths) {
  f.SetClientSize(400, 300);
  auto* g = new wnd::TStringGrid(&f);
  g->SetBounds(0, 0, 400, 300);
  g->SetColCount(static_cast<int>(widths.size()));
  g->SetRowCount(4);
  g->SetFixedRows(1);
  for (std::size_t c = 0; c < widths.size(); ++c) g->SetColWidth(static_cast<int>(c), widths[c]);
  return g;
}

TEST_F(MouseEvents, PictureTellsPressReleaseAndClick) {
  wnd::TForm f;
  auto* img = new wnd::TClickImage(&f);
  img->SetBounds(10, 10, 16, 20);
  std::vector<std::string> seen;
  img->OnMouseDown = [&](wnd::TClickImage& i, int b, int x, int y) {
    seen.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y) +
                   (i.ButtonHeld() ? " held" : ""));
  };
  img->OnMouseUp = [&](wnd::TClickImage& i, int b, int, int) {
    seen.push_back("up " + std::to_string(b) + (i.ButtonHeld() ? " held" : ""));
  };
  img->OnClick = [&](wnd::TClickImage&) { seen.push_back("click"); };

  img->MouseDown(wnd::kLeftButton, 3, 4);
  EXPECT_TRUE(img->ButtonHeld());
  img->MouseUp(wnd::kLeftButton, 3, 4);
  EXPECT_FALSE(img->ButtonHeld());
  EXPECT_EQ(seen, (std::vector<std::string>{"down 0 3,4 held", "up 0", "click"}));

  // Let go outside the picture, or with the right button: no click.
  seen.clear();
  img->MouseDown(wnd::kLeftButton, 3, 4);
  img->MouseUp(wnd::kLeftButton, 40, 4);
  img->MouseDown(wnd::kRightButton, 3, 4);
  img->MouseUp(wnd::kRightButton, 3, 4);
  EXPECT_EQ(seen, (std::vector<std::string>{"down 0 3,4 held", "up 0", "down 1 3,4 held", "up 1"}));

  // A disabled picture takes no notice.
  seen.clear();
  img->SetEnabled(false);
  img->Click();
  EXPECT_TRUE(seen.empty());
}

TEST_F(MouseEvents, ContextMenuKeyInAGridTellsItsHandlerNotTheRightClick) {
  wnd::TForm f;
  wnd::TStringGrid* g = Grid(f, {90, 90, 90});
  g->SetCurrent(2, 3);
  int rightClicks = 0;
  std::vector<std::string> keys;
  g->OnRightClickCell = [&](wnd::TStringGrid&, int, int) { ++rightClicks; };
  wnd::PressContextMenuKey(*g);  // no handler yet: nothing
  EXPECT_TRUE(keys.empty());
  wnd::SetContextMenuKeyHandler(*g, [&](wnd::TStringGrid& grid) {
    keys.push_back(std::to_string(grid.Col()) + "," + std::to_string(grid.Row()));
  });
  wnd::PressContextMenuKey(*g);
  EXPECT_EQ(keys, std::vector<std::string>{"2,3"});
  EXPECT_EQ(rightClicks, 0);
  // A second handler replaces the first; an empty one gives the key back.
  int second = 0;
  wnd::SetContextMenuKeyHandler(*g, [&](wnd::TStringGrid&) { ++second; });
  wnd::PressContextMenuKey(*g);
  wnd::SetContextMenuKeyHandler(*g, nullptr);
  wnd::PressContextMenuKey(*g);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(keys.size(), 1u);
}

// The window system may send its own context-menu event with the key
// press (before it, on X): one press of the key is told once; a mouse's
// context-menu event is not the key's.
TEST_F(MouseEvents, ContextMenuKeyIsToldOncePerPress) {
  wnd::TForm f;
  wnd::TStringGrid* g = Grid(f, {90, 90, 90});
  int told = 0;
  wnd::SetContextMenuKeyHandler(*g, [&](wnd::TStringGrid&) { ++told; });
  QWidget* w = g->Native();
  auto menuEvent = [&](QContextMenuEvent::Reason why) {
    QContextMenuEvent e(why, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &e);
  };
  auto key = [&](QEvent::Type t, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent e(t, k, m);
    QApplication::sendEvent(w, &e);
  };
  menuEvent(QContextMenuEvent::Keyboard);  // as X sends it: event, press, release
  key(QEvent::KeyPress, Qt::Key_Menu);
  key(QEvent::KeyRelease, Qt::Key_Menu);
  EXPECT_EQ(told, 1);
  key(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);  // press, event, release
  menuEvent(QContextMenuEvent::Keyboard);
  key(QEvent::KeyRelease, Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_EQ(told, 2);
  key(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);  // the key alone
  key(QEvent::KeyRelease, Qt::Key_F10, Qt::ShiftModifier);
  menuEvent(QContextMenuEvent::Keyboard);  // the event alone
  EXPECT_EQ(told, 4);
  menuEvent(QContextMenuEvent::Mouse);
  key(QEvent::KeyPress, Qt::Key_A);
  EXPECT_EQ(told, 4);
}

TEST_F(MouseEvents, CellScreenRectFollowsColumnsAndRows) {
  wnd::TForm f;
  wnd::TStringGrid* g = Grid(f, {50, 120, 70});
  f.Show();
  wnd::ProcessMessages();
  const wnd::TRect a = wnd::CellScreenRect(*g, 0, 1), b = wnd::CellScreenRect(*g, 1, 1), c = wnd::CellScreenRect(*g, 1, 2);
  EXPECT_EQ(a.Width(), 50);
  EXPECT_EQ(b.Width(), 120);
  EXPECT_EQ(b.Left, a.Right);
  EXPECT_EQ(c.Left, b.Left);
  EXPECT_EQ(c.Top, b.Bottom);
  EXPECT_GT(b.Height(), 0);
  // The heading row, a hidden column and cells outside have no place.
  EXPECT_EQ(wnd::CellScreenRect(*g, 1, 0), wnd::TRect{});
  g->SetColVisible(2, false);
  EXPECT_EQ(wnd::CellScreenRect(*g, 2, 1), wnd::TRect{});
  EXPECT_EQ(wnd::CellScreenRect(*g, 1, 4), wnd::TRect{});
  f.Hide();
}

TEST_F(MouseEvents, DrawnListDrawsItsPartsAndTellsTheUsersChoice) {
  wnd::TForm f;
  auto* cb = new wnd::TDrawnComboBox(&f);
  cb->SetBounds(0, 0, 200, 24);
  cb->SetItemHeight(22);
  const std::uint32_t red = 0xFFFF0000u;
  cb->SetItems({{{10, 2, Plain(4, 4, red), ""}, {30, 3, {}, "first"}}, {{0, 0, {}, "second"}}});
  EXPECT_EQ(cb->Count(), 2);
  EXPECT_EQ(cb->Item(0)[1].Text, "first");
  EXPECT_TRUE(cb->Item(5).empty());
  const wnd::TBitmap item = cb->DrawnItem(0);
  EXPECT_EQ(item.Width(), 200);
  EXPECT_EQ(item.Height(), 22);
  EXPECT_EQ(item.Pixel(11, 3), red);
  EXPECT_NE(item.Pixel(15, 3), red);
  // Some ink where the text stands, none far right of it.
  bool ink = false;
  for (int y = 3; y < 20; ++y)
    for (int x = 30; x < 60; ++x) ink = ink || item.Pixel(x, y) != item.Pixel(190, 20);
  EXPECT_TRUE(ink);

  int changes = 0;
  cb->OnChange = [&](wnd::TDrawnComboBox& c) { changes += 10 + c.ItemIndex(); };
  cb->SetItemIndex(0);  // the program's choice: no event
  EXPECT_EQ(changes, 0);
  cb->Select(1);
  EXPECT_EQ(changes, 11);
  EXPECT_EQ(cb->ItemIndex(), 1);
  cb->Select(7);
  EXPECT_EQ(changes, 11);
}

TEST_F(MouseEvents, CentredLabelKeepsItsWidth) {
  wnd::TForm f;
  auto* l = new wnd::TLabel(&f);
  l->AutoSize = false;
  l->SetBounds(0, 0, 80, 20);
  EXPECT_FALSE(wnd::TextCentred(*l));
  wnd::SetTextCentred(*l);
  l->SetCaption("7");
  EXPECT_TRUE(wnd::TextCentred(*l));
  EXPECT_EQ(l->Width(), 80);
}

TEST_F(MouseEvents, ApplicationIconIsEveryWindowsIcon) {
  const std::uint32_t blue = 0xFF0000FFu;
  wnd::SetApplicationIcon(Plain(32, 32, blue));
  EXPECT_EQ(wnd::ApplicationIcon().Pixel(5, 5), blue);
  wnd::TForm f;
  const wnd::TBitmap shown = wnd::WindowIcon(f, 32);
  ASSERT_FALSE(shown.Empty());
  EXPECT_EQ(shown.Pixel(16, 16), blue);
  wnd::SetApplicationIcon(wnd::TBitmap());
  EXPECT_TRUE(wnd::WindowIcon(f, 32).Empty());
}

}  // namespace

namespace {

// A label tells its double click (left button only) apart from its click.
TEST(LabelEvents, DoubleClickIsTold) {
  wnd::Start();
  wnd::TForm f;
  auto* l = new wnd::TLabel(&f);
  l->SetCaption("Dravolin");
  int clicks = 0, doubles = 0;
  l->OnClick = [&](wnd::TLabel&) { ++clicks; };
  l->OnDblClick = [&](wnd::TLabel&) { ++doubles; };
  auto send = [&](QEvent::Type t, Qt::MouseButton b) {
    QMouseEvent e(t, QPointF(2, 2), l->Native()->mapToGlobal(QPointF(2, 2)), b, b, Qt::NoModifier);
    QApplication::sendEvent(l->Native(), &e);
  };
  send(QEvent::MouseButtonDblClick, Qt::RightButton);
  EXPECT_EQ(doubles, 0);
  send(QEvent::MouseButtonDblClick, Qt::LeftButton);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(clicks, 0);
}

}  // namespace

#include "gui/forms/windowhelper.h"

#include "gui/forms/kit_test_support.h"

using namespace windowhelper;

namespace {

class WindowHelpers : public kit_test::KitTest {};

TEST_F(WindowHelpers, ChildrenOnlyDisablesLeavesAndRestoresSurvivors) {
  wnd::TForm f;
  auto* panel = new wnd::TPanel(&f);
  auto* group = new wnd::TPanel(panel);
  auto* a = new wnd::TButton(group);
  auto* b = new wnd::TButton(group);
  auto* c = new wnd::TButton(panel);
  auto* excluded = new wnd::TPanel(panel);
  auto* inside = new wnd::TButton(excluded);
  c->SetEnabled(false);
  {
    auto e = SetControlEnabled(panel, false, true, {excluded});
    EXPECT_FALSE(a->Enabled());
    EXPECT_FALSE(b->Enabled());
    EXPECT_TRUE(panel->Enabled());
    EXPECT_TRUE(group->Enabled());
    EXPECT_TRUE(inside->Enabled());
    e->Enable();
    EXPECT_TRUE(c->Enabled());
    e->Disable();
    delete b;  // destroyed while disabled
  }
  EXPECT_TRUE(a->Enabled());
  EXPECT_FALSE(c->Enabled());  // its recorded state
}

TEST_F(WindowHelpers, WholeControlAndCursorComeBackOnRelease) {
  wnd::TForm f;
  auto* p = new wnd::TPanel(&f);
  {
    auto e = SetControlEnabled(p, false, false, {});
    EXPECT_FALSE(p->Enabled());
  }
  EXPECT_TRUE(p->Enabled());
  {
    auto c = SetCtlCursor(nullptr, -11);
    EXPECT_EQ(wnd::ScreenCursor(), -11);
    EXPECT_EQ(c->OrgCursor(), 0);
  }
  EXPECT_EQ(wnd::ScreenCursor(), 0);
}

TEST_F(WindowHelpers, PageSwitchingWrapsAround) {
  wnd::TForm f;
  auto* pc = new wnd::TPageControl(&f);
  for (const char* c : {"a", "b", "c"}) pc->AddPage(c);
  int changes = 0;
  pc->OnChange = [&](wnd::TPageControl&) { ++changes; };
  struct Case {
    int from, index, direction;
    bool result;
    int page;
  } cases[] = {{2, -1, 1, true, 0}, {0, -1, 2, true, 2}, {1, -1, 1, true, 2}, {1, 1, 0, false, 1},
               {0, 2, 0, true, 2},  {1, 0, 1, false, 0}};  // a valid index is selected at once
  for (const Case& c : cases) {
    pc->SetActivePageIndex(c.from);
    EXPECT_EQ(SetActivePageIndex(pc, c.index, c.direction), c.result) << c.from << " " << c.index;
    EXPECT_EQ(pc->ActivePageIndex(), c.page) << c.from << " " << c.index;
  }
  pc->OnChanging = [](wnd::TPageControl&, int) { return false; };
  pc->SetActivePageIndex(0);
  EXPECT_FALSE(SetActivePageIndex(pc, -1, 1));
  EXPECT_EQ(pc->ActivePageIndex(), 0);
  auto* one = new wnd::TPageControl(&f);
  one->AddPage("only");
  EXPECT_FALSE(SetActivePageIndex(one, -1, 1));
  EXPECT_FALSE(SetActivePageIndex(nullptr, -1, 1));
}

TEST_F(WindowHelpers, SearchesUpDownZoomAndProgress) {
  wnd::TForm f;
  auto* p = new wnd::TPanel(&f);
  auto* b = new wnd::TButton(p);
  b->Name = "OkBtn";
  b->SetCaption("Go");
  b->Tag = 7;
  EXPECT_EQ(FindChildWindow(&f, "", "", 0), p);  // no criteria: the first descendant
  EXPECT_EQ(FindChildWindow(&f, "tbutton", "GO", 0), b);
  EXPECT_EQ(FindChildWindow(&f, "", "", 7), b);
  EXPECT_EQ(FindChildWindow(&f, "TEdit", "", 0), nullptr);
  EXPECT_EQ(FindChildControl(p, "okbtn"), b);
  EXPECT_EQ(FindChildControl(&f, "okbtn"), nullptr);  // direct children only
  auto* ud = new wnd::TUpDown(&f);
  std::vector<wnd::TUDBtnType> clicks;
  ud->OnClick = [&](wnd::TUpDown&, wnd::TUDBtnType t) { clicks.push_back(t); };
  for (int d = 0; d < 4; ++d) UpDownButtonClick(ud, d);
  EXPECT_EQ(clicks, (std::vector<wnd::TUDBtnType>{wnd::btNext, wnd::btPrev, wnd::btNext, wnd::btNext}));
  int start = 0;
  std::vector<bool> zoom;
  auto h = [&](void*, bool in) { zoom.push_back(in); };
  EXPECT_TRUE(ProcessZoomGesture(nullptr, {igiZoom, true, false, 100}, start, h));
  EXPECT_EQ(start, 100);
  ProcessZoomGesture(nullptr, {igiZoom, false, false, 120}, start, h);
  ProcessZoomGesture(nullptr, {igiZoom, false, false, 80}, start, h);
  EXPECT_TRUE(ProcessZoomGesture(nullptr, {igiZoom, false, true, 80}, start, h));
  EXPECT_EQ(start, 0);
  EXPECT_FALSE(ProcessZoomGesture(nullptr, {256, false, false, 1}, start, h));
  EXPECT_EQ(zoom, (std::vector<bool>{false, true}));
  SetAppProgressState(3);
  EXPECT_FALSE(AppProgressAvailable());
  EXPECT_TRUE(IsCurrentProcessWindow(f.Handle()));
  EXPECT_FALSE(IsCurrentProcessWindow(999));
  EXPECT_FALSE(BringWndToFront(f.Handle()));  // hidden
  f.Show();
  EXPECT_TRUE(BringWndToFront(f.Handle()));
  EXPECT_TRUE(SendKeyDownUp(f.Handle(), 'A', 0, true));
  EXPECT_FALSE(SendMouseDownUp(12345, 0, 0, false));
}

}  // namespace

// @brief The Win32 window at the screen's scale: the layout, the fonts, the prompt and the icon at
// the DPI the window is shown at, and again when it moves to a screen of another scale. Run at
// each scale by dpi_wine.sh; CD_EXPECTED_DPI, when set, is the DPI the screen was set to.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "driver.h"
#include "formfixture.h"
#include "platform/dialogbox.h"
#include "platform/win32/native.h"
#include "ui/inputquery.h"
#include "ui/inputquerydialog.h"

namespace cdist::ui {
namespace {

using platform::win32::ToDevice;

// Pixels of the control's window on its parent's client area.
RECT DeviceBounds(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

int FontCell(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return metrics.tmHeight;
}

int IconWidth(HWND hwnd, WPARAM which) {
  auto icon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, which, 0));
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

struct Scaled {
  const char* control;
  platform::Rect layout;  // at 96 DPI, on the control's parent
};
// The layout as the window's table gives it.
const Scaled LaidOut[] = {
    {"BitsLabel", {8, 12, 81, 25}},    {"BitsEdit", {8, 40, 81, 22}},
    {"DistanceEdit", {8, 104, 81, 22}}, {"ButtonPanel", {0, 144, 98, 217}},
    {"StartButton", {7, 7, 81, 22}},    {"SaveButton", {7, 186, 81, 22}},
    {"StopButton", {8, 179, 81, 22}},
};

class Dpi : public WindowTest {
 protected:
  HWND Main() const { return platform::win32::Handle(*form->MainWindow); }
  int WindowDpi() const { return form->MainWindow->Native().window->dpi; }

  // Every control where the layout puts it at dpi, give or take the rounding of each value.
  void ExpectLaidOutAt(int dpi) {
    for (const Scaled& s : LaidOut) {
      const RECT r = DeviceBounds(platform::win32::Handle(Named(s.control)));
      EXPECT_NEAR(r.left, ToDevice(s.layout.left, dpi), 1) << s.control;
      EXPECT_NEAR(r.top, ToDevice(s.layout.top, dpi), 1) << s.control;
      EXPECT_NEAR(r.right - r.left, ToDevice(s.layout.width, dpi), 1) << s.control;
      EXPECT_NEAR(r.bottom - r.top, ToDevice(s.layout.height, dpi), 1) << s.control;
    }
    const RECT panel = DeviceBounds(platform::win32::Handle(*form->ParamPanel));
    EXPECT_NEAR(panel.right - panel.left, ToDevice(100, dpi), 1);
    EXPECT_EQ(panel.bottom, DeviceClient().cy) << "docked over the client's full height";
  }

  SIZE DeviceClient() const {
    RECT client;
    GetClientRect(Main(), &client);
    return {client.right, DeviceBounds(form->MainWindow->Native().window->statusBar).top};
  }

  // A move to a screen of dpi, as the system announces it: the frame scaled about its corner.
  void MoveToScreenOf(int dpi) {
    RECT outer;
    GetWindowRect(Main(), &outer);
    const int from = WindowDpi();
    suggested = {outer.left, outer.top, outer.left + MulDiv(outer.right - outer.left, dpi, from),
                 outer.top + MulDiv(outer.bottom - outer.top, dpi, from)};
    SendMessageW(Main(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    platform::PumpMessages();
  }

  RECT suggested{};
};

TEST_F(Dpi, TheWindowIsLaidOutAtTheScreensScale) {
  const int dpi = WindowDpi();
  if (const char* expected = std::getenv("CD_EXPECTED_DPI")) {
    EXPECT_EQ(dpi, std::atoi(expected));
  }
  const SIZE client = DeviceClient();
  EXPECT_NEAR(client.cx, ToDevice(462, dpi), 2);
  EXPECT_NEAR(client.cy, ToDevice(453, dpi), 2);
  ExpectLaidOutAt(dpi);
  // The layout's own units stay those of 96 DPI.
  EXPECT_NEAR(form->MainWindow->ClientRect().width, 462, 1);
  EXPECT_NEAR(form->MainWindow->ClientRect().height, 453, 1);
  // The cells as the layout asks for them, scaled: 13 pixels for the window's text at 96 DPI,
  // 14 for the list's lines, a few pixels less where the face's sizes round down.
  const int text = FontCell(platform::win32::Handle(*form->BitsEdit));
  EXPECT_LE(text, ToDevice(13, dpi) + 1);
  EXPECT_GE(text, ToDevice(11, dpi) - 1);
  const int line = static_cast<int>(
      SendMessageW(platform::win32::Handle(*form->ResultList), LB_GETITEMHEIGHT, 0, 0));
  EXPECT_LE(line, ToDevice(14, dpi) + 1);
  EXPECT_GE(line, ToDevice(12, dpi) - 1);
  EXPECT_EQ(IconWidth(Main(), ICON_SMALL), GetSystemMetrics(SM_CXSMICON));
  EXPECT_EQ(IconWidth(Main(), ICON_BIG), GetSystemMetrics(SM_CXICON));
}

TEST_F(Dpi, AScreenOfAnotherScaleLaysTheWindowOutAgain) {
  const int from = WindowDpi();
  const HWND list = platform::win32::Handle(*form->ResultList);
  const HWND edit = platform::win32::Handle(*form->BitsEdit);
  const int line = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  const int text = FontCell(edit);
  const SIZE client = DeviceClient();

  // A scale whose frame fits on the virtual screen, so that no window manager moves it.
  const int to = from > 96 ? 96 : 120;
  MoveToScreenOf(to);
  RECT outer;
  GetWindowRect(Main(), &outer);
  EXPECT_EQ(outer.right - outer.left, suggested.right - suggested.left) << "the suggested frame";
  EXPECT_EQ(outer.bottom - outer.top, suggested.bottom - suggested.top);
  ExpectLaidOutAt(to);
  // The text in proportion, give or take what the faces' sizes round.
  EXPECT_NEAR(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), MulDiv(line, to, from), 2);
  EXPECT_NEAR(FontCell(edit), MulDiv(text, to, from), 2);
  EXPECT_EQ(IconWidth(Main(), ICON_SMALL),
            platform::win32::MetricAtDpi(SM_CXSMICON, to));

  MoveToScreenOf(from);
  ExpectLaidOutAt(from);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), line);
  EXPECT_EQ(FontCell(edit), text);
  const SIZE back = DeviceClient();
  EXPECT_NEAR(back.cx, client.cx, 2);
  EXPECT_NEAR(back.cy, client.cy, 2);
}

TEST_F(Dpi, ThePromptIsLaidOutInItsFontsDialogUnits) {
  const int dpi = WindowDpi();
  LONG fontHeight = 0;
  platform::DialogBaseUnits base{};
  RECT client{}, edit{}, ok{};
  driver::Post([&] {
    ASSERT_TRUE(driver::WaitForDialog());
    HWND dialog = GetActiveWindow();
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
    fontHeight = font.lfHeight;
    RECT units{0, 0, 4, 8};
    MapDialogRect(dialog, &units);
    base = {units.right, units.bottom};
    GetClientRect(dialog, &client);
    edit = DeviceBounds(GetDlgItem(dialog, QueryEditItem));
    ok = DeviceBounds(GetDlgItem(dialog, QueryOkButton));
    driver::PressKey(driver::Key::Escape);
  });
  std::string text = "1";
  EXPECT_FALSE(InputQuery("XOR Operation..", "Enter number (1-255):", text));

  // Tahoma at 8 points, at the window's DPI.
  EXPECT_EQ(fontHeight, -MulDiv(8, dpi, 72));
  EXPECT_GE(base.y, MulDiv(8, dpi, 72));
  const auto pixels = [&](const platform::Rect& units) {
    return platform::DialogUnitsToPixels(units, base);
  };
  EXPECT_EQ(pixels({0, 0, 200, 50}).Extent(), (platform::Size{client.right, client.bottom}));
  const platform::Rect editAt = pixels({7, 15, 185, 14});
  EXPECT_EQ((platform::Rect{edit.left, edit.top, edit.right - edit.left, edit.bottom - edit.top}),
            editAt);
  EXPECT_EQ(ok.left, pixels({30, 34, 50, 13}).left);
}

// The icon resource holds an image for every scale up to 200 % and the large one.
TEST(DpiIcon, HasTheSizesOfEveryScale) {
  HMODULE module = GetModuleHandleW(nullptr);
  constexpr WORD GroupIcon = 14;  // RT_GROUP_ICON
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(GroupIcon));;
  ASSERT_TRUE(found);
  const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  ASSERT_TRUE(directory);
  // A header of three WORDs, then 14 bytes per image with its width first (0 for 256).
  const int count = directory[4] | directory[5] << 8;
  std::set<int> widths;
  for (int i = 0; i < count; ++i) {
    const int width = directory[6 + 14 * i];
    widths.insert(width == 0 ? 256 : width);
  }
  EXPECT_EQ(widths, (std::set<int>{16, 20, 24, 32, 48, 256}));
}

}  // namespace
}  // namespace cdist::ui

// The hotel filter of the services list links to the chosen hotel's site: the name is drawn as a
// link only for a hotel with a site; a click on it opens the site once the editor was clicked
// before (or its list used), with Ctrl at once; entering or leaving the editor counts again.
#include <QApplication>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "controls/grid/garDropDownEdit.h"
#include "controls/pulFormRender.h"
#include "runtime/pulClassRegistry.h"
#include "tourism/common/vkcWebLinks.h"
#include "tourism/ui/vkcEditorOperations.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/vkcReferenceViews.h"
#include "tourism/ui/vkcWebLinkEdit.h"
#include "tourism/ui/tests/ReferenceViewForm.h"
#include "tourism/ui/tests/TourismUIFixture.h"

TEST_F(TTourismUI, TheServicesHotelFilterOpensTheHotelsSiteFromItsLinkedName) {
  std::vector<std::string> Opened;
  auto SavedOpen = OpenWebLinkHook();
  OpenWebLinkHook() = [&](const std::string& Address) { Opened.push_back(Address); };
  TOpenedView Screen("TvkcServiceViewFrame", 1200, 380, true);
  auto* View = Screen.View;
  ASSERT_NE(View, nullptr);
  auto* Hotel = dynamic_cast<TgarCustomDropDownEdit*>(View->FilterEdit("HotelId"));
  ASSERT_NE(Hotel, nullptr);
  EXPECT_EQ(Hotel->RepositoryItem(), VkcRepository().Item("erHotelWebLinkLookup"));
  QWidget* Text = Hotel->InnerControl();
  auto Press = [&](Qt::KeyboardModifiers Keys) { QTest::mousePress(Text, Qt::LeftButton, Keys, QPoint(6, Text->height() / 2)); };

  // A hotel without a site is no link, and a click on it opens nothing.
  Hotel->SetEditValueAsTyped(Variant(3), true);
  EXPECT_FALSE(IsEditLinkStyle(Hotel));
  Press(Qt::ControlModifier);
  EXPECT_TRUE(Opened.empty());

  Hotel->SetEditValueAsTyped(Variant(1), true);
  EXPECT_TRUE(IsEditLinkStyle(Hotel));
  WebLinkEditEnterExit(Hotel);
  EXPECT_EQ(WebLinkClickCount(Hotel), 0);
  const struct {
    Qt::KeyboardModifiers Keys;
    bool Enter;  // the editor entered again first
    size_t Opened;
    int Clicks;
  } Steps[] = {
      {Qt::NoModifier, false, 0, 1},         // the first plain click only arms the link
      {Qt::NoModifier, false, 1, 2},         // the second opens the site
      {Qt::NoModifier, true, 1, 1},          // entered again: the count starts over
      {Qt::ControlModifier, true, 2, 1},     // with Ctrl at once
  };
  for (const auto& S : Steps) {
    if (S.Enter) WebLinkEditEnterExit(Hotel);
    Press(S.Keys);
    EXPECT_EQ(Opened.size(), S.Opened);
    EXPECT_EQ(WebLinkClickCount(Hotel), S.Clicks);
  }
  EXPECT_EQ(Opened.back(), "https://seastar.example");
  // The list was used: the next plain click opens; its site's address is completed and trimmed.
  WebLinkEditEnterExit(Hotel);
  Hotel->DropDown();
  ASSERT_TRUE(Hotel->DroppedDown());
  EXPECT_EQ(WebLinkClickCount(Hotel), -1);
  EXPECT_FALSE(IsEditLinkStyle(Hotel));
  Hotel->CloseUp(false);
  QApplication::processEvents();
  EXPECT_EQ(WebLinkClickCount(Hotel), 1);
  Hotel->SetEditValueAsTyped(Variant(2), true);
  Press(Qt::NoModifier);
  EXPECT_EQ(Opened.back(), "http://www.mountainair.example");
  EXPECT_EQ(Text->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_FALSE(RenderWidgetToPng(View, "TourismServicesHotelWebLink").empty());
  OpenWebLinkHook() = SavedOpen;
}

// The order book checks over the stand-in's demo books, through the editor's check command: the
// demo tourists carry the profile data their suppliers ask for, so the flights that keep tourist
// profiles pass the profile check; a tourist whose profile is cleared is reported.
#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "clientdata/pulDataFrame.h"
#include "controls/pulFormRender.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/services/vkoTourServicesLoad.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "orders/verify/vkoOrderBookVerifyGUI.h"
#include "tourism/boxes/vkcTouristProfileEditStartup.h"
#include "tourism/boxes/vkcTouristProfileEditors.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "tourism/common/vkcStartup.h"
#include "tourism/reference/vkoSupplierTouristProfiles.h"

namespace {

// The protocol's texts after the check command.
std::vector<std::string> CheckTexts(TvkoOrderBookEditFrame& Editor) {
  Editor.aCheckOrderBook->Update();
  EXPECT_TRUE(Editor.aCheckOrderBook->isEnabled());
  Editor.aCheckOrderBook->Execute();
  auto* Protocol = std::dynamic_pointer_cast<IvkcLogDlgNavigation>(Editor.BookInterface())->GetLogDialog();
  std::vector<std::string> Texts;
  if (!Protocol) return Texts;
  for (int32_t I = 0; I < Protocol->DataSource()->GetRecordCount(); ++I)
    Texts.push_back(VarToStr(Protocol->DataSource()->GetValue(I, 2)));
  return Texts;
}

bool AnyProfileText(const std::vector<std::string>& Texts) {
  for (const std::string& T : Texts)
    if (T.rfind("В дополнительных данных туриста", 0) == 0) return true;
  return false;
}

}  // namespace

TEST(OrderBookChecksEndToEnd, DemoTouristsMeetTheirSuppliersProfiles) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  // Book 1531 (a flight whose carrier keeps profiles) and book 2002 (a flight with VIPService).
  const struct {
    int32_t BookId;
    const char* Render;
  } Books[] = {{22, "OrderBookProtocolProfilesMet"}, {1002, nullptr}};
  for (const auto& B : Books) {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    ASSERT_TRUE(Editor->Edit(Variant(B.BookId), false)) << B.BookId;
    Editor->show();
    QApplication::processEvents();
    const auto Met = CheckTexts(*Editor);
    EXPECT_FALSE(AnyProfileText(Met)) << B.BookId << ::testing::PrintToString(Met);
    // A tourist without profile data is reported by the next check.
    auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
    TpulCustomDataFrame* Tourists = Access->GetTouristDataFrame();
    ASSERT_TRUE(Tourists->IsEditing() || Tourists->Edit());
    Tourists->GetDataSet()->FieldByName("ProfileData")->SetValue(Variant(""));
    ASSERT_TRUE(Tourists->Apply());
    const auto Missing = CheckTexts(*Editor);
    EXPECT_TRUE(AnyProfileText(Missing)) << B.BookId << ::testing::PrintToString(Missing);
    if (B.Render)
      if (auto* Protocol = std::dynamic_pointer_cast<IvkcLogDlgNavigation>(Editor->BookInterface())->GetLogDialog()) {
        Protocol->resize(900, 360);
        QApplication::processEvents();
        EXPECT_FALSE(RenderWidgetToPng(Protocol, B.Render).empty());
        Protocol->bCancelClick();
      }
    QApplication::processEvents();
    Editor.reset();
  }
}

// The editor's verification reads the book's tour services: demo book 1520 orders neither the
// breakfast its stay needs nor the insurance of its tour, and the check command names both.
TEST(OrderBookChecksEndToEnd, TheCheckNamesTheTourServicesNotOrdered) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Editor->resize(1200, 760);
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  const auto Texts = CheckTexts(*Editor);
  std::vector<std::string> Necessary;
  for (const std::string& T : Texts)
    if (T.find("не заказана обязательная услуга") != std::string::npos) Necessary.push_back(T);
  ASSERT_EQ(Necessary.size(), 2u) << ::testing::PrintToString(Texts);
  for (const std::string& T : Necessary) EXPECT_EQ(T.rfind("В пункте тура \"", 0), 0u) << T;
  if (auto* Protocol = std::dynamic_pointer_cast<IvkcLogDlgNavigation>(Editor->BookInterface())->GetLogDialog()) {
    Protocol->resize(900, 360);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Protocol, "OrderBookProtocolTourServices").empty());
    Protocol->bCancelClick();
  }
  QApplication::processEvents();
  Editor.reset();
}

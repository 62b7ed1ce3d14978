// The users list of a hotel's user column: the user search opened from the column lists the
// reference books' users, only those with internet access and an open account when asked, and asks
// before a closed account is taken.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "framework/garDataFrame.h"
#include "framework/select/garUserBx.h"
#include "framework/select/garUserEditExFrame.h"
#include "runtime/pulVariants.h"
#include "tourism/ui/tests/TourismUIFixture.h"
#include "tourism/ui/vkcEditorOperations.h"

namespace {

const char* const FiredGuid = "{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B9}";

// The accounts of the Sochi office as a hotel's users meet them: "fired" closed, "manager" without
// internet access; put back afterwards.
struct TAccountStates {
  explicit TAccountStates(TTestServer& S) : Server(S) { Set(0, 1); }
  ~TAccountStates() { Set(1, 0); }
  void Set(int Active, int InternetForbidden) {
    Server.Server->Database().Execute("UPDATE as_user SET active = :a WHERE alias = 'fired'", {{"a", Variant(Active)}});
    Server.Server->Database().Execute("UPDATE as_user SET internetforbidden = :f WHERE alias = 'manager'",
                                      {{"f", Variant(InternetForbidden)}});
  }
  TTestServer& Server;
};

// The aliases the search frame lists.
std::vector<std::string> Listed(TgarUserEditExFrame& F) {
  std::vector<std::string> Aliases;
  TDataSet* D = F.FindDataFrame()->GetDataSet();
  for (D->First(); !D->Eof(); D->Next()) Aliases.push_back(D->FieldByName("alias")->AsString());
  return Aliases;
}

}  // namespace

TEST_F(TTourismUI, AHotelsUsersListOffersOpenAccountsWithInternetAccessAndAsksBeforeAClosedOne) {
  TAccountStates Accounts(*Server);
  RegisterUserEditExFrame();
  const struct {
    const char* Name;
    bool InternetAccessOnly, EnabledOnly;
    std::vector<std::string> Aliases;
  } Cases[] = {
      {"every user of the office", false, false, {"manager", "fired"}},
      {"open accounts only", false, true, {"manager"}},
      {"internet access only", true, false, {"fired"}},
      {"both", true, true, {}},
  };
  QWidget Window;
  auto* Edit = new TgarButtonEdit(&Window);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<std::string> Questions;
    bool Answered = false;
    auto* Control = new TgarUserControl(
        Edit, MakeUserColumnOptions(0, false, false, nullptr,
                                    [&C](TgarCustomClientDataFrame* F) {
                                      auto* Frame = dynamic_cast<TgarClientDataFrame*>(F);
                                      OpenUsersView(Frame, C.InternetAccessOnly, C.EnabledOnly, true);
                                      // The caller's filter, as a hotel contract gives its hotel.
                                      Frame->ParamsDataSet()->FieldByName("OrgId")->SetValue(Variant(3));
                                    },
                                    nullptr, false));
    SetModalFormTestHook([&](TpulForm& Form) {
      if (auto* Message = Form.findChild<QLabel*>("Message")) {
        Questions.push_back(Message->text().toStdString());
        // The first time the closed account is refused, the second time taken.
        auto* Answer = Form.findChild<TpulButton*>(Questions.size() == 1 ? "Cancel" : "OK");
        ASSERT_NE(Answer, nullptr) << Questions.back();
        Answer->click();
        return;
      }
      auto* F = Form.findChild<TgarUserEditExFrame*>("TgarUserEditExFrame");
      ASSERT_NE(F, nullptr);
      Answered = true;
      EXPECT_EQ(F->ConfirmClosedAccount(), true);
      TgarInternalParamsDataSource* Params = F->FindDataFrame()->ParamsDataSet();
      ASSERT_NE(Params, nullptr);
      for (const auto& [Field, Fixed, Value] : {std::tuple{"InternetAccess", C.InternetAccessOnly, true},
                                                 std::tuple{"UserDisabled", C.EnabledOnly, false}}) {
        EXPECT_EQ(Params->FieldByName(Field)->ReadOnly(), Fixed) << Field;
        if (Fixed) {
          EXPECT_EQ(Params->FieldByName(Field)->AsVariant(), Variant(Value)) << Field;
        }
      }
      F->bFind->click();
      EXPECT_EQ(Listed(*F), C.Aliases);
      if (!C.InternetAccessOnly && !C.EnabledOnly) {
        Form.resize(560, 320);
        QApplication::processEvents();
        EXPECT_FALSE(RenderWidgetToPng(&Form, "TourismHotelUsersView").empty());
      }
      // The closed account, where it is listed: OK asks first; refused, the search stays open.
      TgarGridDBDataController* Rows = F->gvFind->DataController();
      TDataSet* D = F->FindDataFrame()->GetDataSet();
      for (int R = 0; R < Rows->RecordCount(); ++R) {
        Rows->LocateRecord(R);
        if (D->FieldByName("alias")->AsString() != "fired") continue;
        F->gvFind->FocusRecord(R);
        EXPECT_FALSE(F->Apply());
        EXPECT_TRUE(F->ChosenAccountClosed());
      }
      // Nothing listed: nothing to take.
      Form.findChild<TpulButton*>(C.Aliases.empty() ? "bCancel" : "bOK")->click();
    });
    Control->SelectUser();
    EXPECT_TRUE(Answered);
    if (std::find(C.Aliases.begin(), C.Aliases.end(), "fired") != C.Aliases.end()) {
      EXPECT_EQ(Questions, std::vector<std::string>(2, "Учетная запись выбранного пользователя неактивна. Продолжить?"));
      EXPECT_EQ(VarToStr(Control->UserInfo().UserGUID), FiredGuid);
    } else {
      EXPECT_TRUE(Questions.empty());
    }
    delete Control;
  }
  SetModalFormTestHook(nullptr);
  UnregisterUserEditExFrame();
}

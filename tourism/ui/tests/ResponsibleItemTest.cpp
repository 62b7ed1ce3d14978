// The responsible employee item against the stand-in: the administrator may make any active
// employee responsible; the operator manager, who lacks that right, only himself or the employee
// the document names already.
#include <algorithm>
#include <vector>

#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulForms.h"
#include "runtime/pulVariants.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/tests/TourismUIFixture.h"

namespace {

std::vector<int> Offered(TvkcCommonRepository& R, QWidget* Parent, const Variant& Current) {
  TgarEditRepositoryItem* Item = R.Item("erResponsibleLookup");
  auto* Box = dynamic_cast<TgarCustomLookupComboBox*>(Item->Properties()->CreateEditor(Parent));
  if (!Box) return {};
  Box->SetRepositoryItem(Item);
  Box->SetEditValue(Current);
  Box->PrepareList();
  TgarGridDBDataController* C = Box->ListView()->DataController();
  std::vector<int> Keys;
  for (int Rec = 0; Rec < C->RecordCount(); ++Rec)
    if (!C->RecordFilter || C->RecordFilter(C, Rec)) Keys.push_back(VarToIntDef(Box->ListKey(Rec), -1));
  Box->ReleaseList();
  std::sort(Keys.begin(), Keys.end());
  return Keys;
}

// The same stand-in world, logged in as the operator manager (employee 2).
class TTourismManagerUI : public TTourismUI {
protected:
  static void SetUpTestSuite() {
    Server = new TTestServer("tourism_ui_manager");
    Tourism = new TTourismUIClient;
    Client = new TClient(Server->Port);
    Client->Session().Logins = {{"manager", "s3cret"}};
    Client->App.Session->Open();
    DesktopConnectionBrokerHook() = [] { return &Client->Session().GetConnection(); };
    SetDataLanguageHook([] { return LanguageCodeToId("RUS"); });
  }
};

}  // namespace

TEST_F(TTourismUI, TheAdministratorMayMakeAnyActiveEmployeeResponsible) {
  TvkcCommonRepository R(*vkcCommonData());
  TpulForm Form;
  EXPECT_EQ(Offered(R, &Form, Variant::Null()), (std::vector<int>{1, 2, 3, 5, 6}));
}

TEST_F(TTourismManagerUI, AManagerWithoutTheRightChoosesHimselfOrTheResponsibleTheDocumentNames) {
  TvkcCommonRepository R(*vkcCommonData());
  TpulForm Form;
  EXPECT_EQ(Offered(R, &Form, Variant::Null()), (std::vector<int>{2}));
  EXPECT_EQ(Offered(R, &Form, Variant(5)), (std::vector<int>{2, 5}));
}

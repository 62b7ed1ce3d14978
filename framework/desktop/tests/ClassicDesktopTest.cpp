/*
 * Runs the classic desktop against a small applications tree held in memory, with a profile
 * manager of the fixture's own. The fixture registers view classes by name, builds the tree, and
 * installs a hook that answers modal forms so that no test waits for a user. The tests open
 * desktops, move through them with SelectNode, actions and shortcuts, and then check the current
 * frame, the current item and the recorded message texts. TearDown deletes the desktops before it
 * takes the hooks and the module away.
 */
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "framework/desktop/tests/DesktopModuleFixture.h"
#include "framework/desktop/garAddShortcutDlg.h"
#include "framework/desktop/garDesktopForm.h"
#include "framework/desktop/garDesktopProfile.h"
#include "framework/ui/garExctvFrame.h"
#include "framework/desktop/garFolderFrame.h"
#include "framework/garProfileManager.h"
#include "framework/ui/garWinAppFramework.h"
#include "runtime/pulClassRegistry.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "framework/desktop/pulSideBar.h"
#include "controls/pulVclUtils.h"

namespace {

// A view of the classic desktop that may refuse to close.
class TClassicView : public TgarExecutiveFrame {
public:
  // The handler reads the flag at the moment of closing, so a test can switch refusal on after the
  // desktop has created the view itself.
  explicit TClassicView(QWidget* Owner) : TgarExecutiveFrame(Owner) {
    OnClose = [](QObject*, bool& CanClose) { CanClose = !Refuse; };
  }
  // Static, hence shared by all views and kept between tests; SetUp resets it.
  static inline bool Refuse = false;
};

// A registered widget that is no TgarExecutiveFrame, for the case where the class is found but
// cannot serve as a view.
class TNotAView : public QWidget {
public:
  using QWidget::QWidget;
};

// The tree has two folders under the root. Folder holds a working item and two broken ones, one
// naming an unregistered class and one naming a class of the wrong kind. Closed is a folder
// without privileges that holds one item.
struct TClassic : TDesktopModule {
  TgarProfileManager Profiles;
  TgarApplicationFolder* Closed = nullptr;
  TgarApplicationExecutive *eOrders = nullptr, *eMissing = nullptr, *eWrong = nullptr, *eSecret = nullptr;
  std::vector<std::string> Shown;  // texts of the message boxes

  void SetUp() override {
    // Items name their view as text, so the classes must be in the registry under exactly these
    // names. TNoSuchView is deliberately not registered.
    RegisterClass<TClassicView, QWidget, QWidget>("TClassicView");
    RegisterClass<TNotAView, QWidget, QWidget>("TNotAView");
    TClassicView::Refuse = false;
    MakeModule();
    Folder->SetDescription("Заявки и места");
    eOrders = Item<TgarApplicationExecutive>(&Module, "aeOrders", "Заявки", Folder);
    eOrders->SetExecutiveFrame("TClassicView");
    eMissing = Item<TgarApplicationExecutive>(&Module, "aeMissing", "Нет класса", Folder);
    eMissing->SetExecutiveFrame("TNoSuchView");
    eWrong = Item<TgarApplicationExecutive>(&Module, "aeWrong", "Не вид", Folder);
    eWrong->SetExecutiveFrame("TNotAView");
    Closed = Item<TgarApplicationFolder>(&Module, "afClosed", "Закрытая папка", Root);
    Closed->SetIsSecurityObject(true);
    eSecret = Item<TgarApplicationExecutive>(&Module, "aeSecret", "Секрет", Closed);
    eSecret->SetExecutiveFrame("TClassicView");
    // An entry of 0 grants nothing; together with the security flag it makes the folder
    // inaccessible to the desktop.
    Fw.AddPrivileges(Closed->ObjectGUID(), 0);
    AttachModule();
    // Profiles lives as long as the fixture, so a desktop opened later in the same test finds what
    // an earlier one saved.
    SetProfileManagerLookup([this] { return &Profiles; });
    SetModalFormTestHook([this](TpulForm& F) {
      std::string Text;
      // The label texts are joined without a separator, so tests search for parts of the result
      // instead of comparing it whole.
      for (QLabel* L : F.findChildren<QLabel*>()) Text += L->text().toStdString();
      Shown.push_back(Text);
      // The form has to be ended here, by its OK button or by closing it, or the modal call would
      // not return.
      if (auto* OK = F.findChild<QAbstractButton*>("OK")) OK->click();
      else F.close();
    });
  }
  void TearDown() override {
    // The desktops go first, while the hooks and the module they were opened with still exist.
    for (TgarDesktopForm* D : GetClassicDesktops()) delete D;
    SetModalFormTestHook(nullptr);
    SetProfileManagerLookup(nullptr);
    TDesktopModule::TearDown();
  }
  // Accepts nullptr and returns nullptr when no child has the text, which lets Path chain the
  // steps without checks: one missing level makes the whole path nullptr.
  static QTreeWidgetItem* Child(QTreeWidgetItem* Node, const std::string& Text) {
    for (int i = 0; Node && i < Node->childCount(); ++i)
      if (Node->child(i)->text(0).toStdString() == Text) return Node->child(i);
    return nullptr;
  }
  QTreeWidgetItem* Path(TgarDesktopForm* D, std::initializer_list<const char*> Texts) {
    QTreeWidgetItem* N = D->RootNode();
    for (const char* T : Texts) N = Child(N, T);
    return N;
  }
};

}  // namespace

// Checks the state right after opening, then hides the inaccessible items and checks that the
// closed folder leaves the tree while the other one stays.
TEST_F(TClassic, TheRootShowsTheStartFrameAndTheTreeHoldsTheViewItems) {
  TgarDesktopForm* D = OpenClassicDesktop(nullptr, nullptr);
  EXPECT_TRUE(D->IsMainDesktop());
  EXPECT_EQ(D->RootNode()->text(0).toStdString(), "Рабочий стол");
  ASSERT_NE(Path(D, {"Работа", "Заявки"}), nullptr);
  // Inaccessible items are listed (greyed) until they are hidden.
  ASSERT_NE(Path(D, {"Закрытая папка"}), nullptr);
  auto* Start = dynamic_cast<TgarStartupFrame*>(D->CurrentFrame());
  ASSERT_NE(Start, nullptr);
  EXPECT_EQ(Start->lTitle->text().toStdString(),
            "Рабочий стол программы. Из списка представленного ниже выберите приложение для дальнейшей работы.");
  EXPECT_EQ(Start->lvItems->count(), 2);  // the module's folders (a module adds no level)
  EXPECT_FALSE(Start->lDate->text().isEmpty());
  // Lets pending layout and paint events run so that the picture shows the finished window.
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "ClassicDesktopStart").empty());
  D->aHideInaccessable->Execute();  // checks itself
  EXPECT_TRUE(D->aHideInaccessable->isChecked());
  EXPECT_EQ(Path(D, {"Закрытая папка"}), nullptr);
  EXPECT_NE(Path(D, {"Работа"}), nullptr);
  // The favourites get a group with a shortcut of the folder, for the render.
  TpulSideBarGroup* G = D->sbFavorites->AddGroup();
  G->SetCaption("Избранное");
  D->AddShortcut(G, Path(D, {"Работа"}));
  D->SelectNode(Path(D, {"Работа"}));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "ClassicDesktop").empty());
}

TEST_F(TClassic, FoldersListTheirChildrenAndOpenAnEntryOnDoubleClick) {
  TgarDesktopForm* D = OpenClassicDesktop(nullptr, nullptr);
  ASSERT_TRUE(D->SelectNode(Path(D, {"Работа"})));
  auto* F = qobject_cast<TgarFolderFrame*>(D->CurrentFrame());
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(F->lTitle->text().toStdString(),
            "Заявки и места. Из списка представленного ниже выберите требуемый элемент для дальнейшей работы.");
  // Folder's three items in the order SetUp made them, so row 0 is eOrders.
  ASSERT_EQ(F->lvItems->count(), 3);
  EXPECT_EQ(F->lvItems->item(0)->text().toStdString(), "Заявки");
  // The shell opens items with a double click here: a single click does nothing.
  emit F->lvItems->itemClicked(F->lvItems->item(0));
  // An entry is opened through a postponed call. Running the queue here shows that the single
  // click put nothing in it, not merely that the result is still to come.
  RunPostponedCalls();
  EXPECT_EQ(D->CurrentFrame(), F);
  emit F->lvItems->itemDoubleClicked(F->lvItems->item(0));
  RunPostponedCalls();
  // Opening the entry replaced the folder frame, so the current frame is fetched again and F is no
  // longer used.
  EXPECT_NE(dynamic_cast<TClassicView*>(D->CurrentFrame()), nullptr);
  EXPECT_EQ(D->CurrentItem(), eOrders);
  EXPECT_EQ(D->bApplicationItem->text().toStdString(), "Заявки");
  // Titles of the other kinds.
  EXPECT_EQ(TgarFolderFrame::TitleFor(Closed), "Папка приложения ''");
  EXPECT_EQ(TgarFolderFrame::TitleFor(eOrders), "<Неизвестный объект представления>");
}

TEST_F(TClassic, BadViewClassesAreReportedAndLeaveNoFrame) {
  TgarDesktopForm* D = OpenClassicDesktop(nullptr, nullptr);
  struct TCase {
    TgarApplicationExecutive* Item;
    const char* Text;
  } Cases[] = {
      {eMissing, "Ошибка разработки прикладного приложения. Класс исполняющего фрейма (ExecutiveFrame) TNoSuchView не "
                 "зарегистрирован"},
      {eWrong, "Класс исполняющего фрейма (ExecutiveFrame) TNotAView не является наследником класса TgarExecutiveFrame"},
  };
  // Both cases share the opening of the message and differ in the reason. Shown is cleared for
  // each, so the count of one means one message per attempt.
  for (const TCase& C : Cases) {
    Shown.clear();
    D->SelectNode(D->FindNode(C.Item));
    // A failed opening leaves neither frame nor item, rather than the start frame that was there
    // before.
    EXPECT_EQ(D->CurrentFrame(), nullptr);
    EXPECT_EQ(D->CurrentItem(), nullptr);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_NE(Shown[0].find("Невозможно открыть исполняемый модуль '"), std::string::npos) << Shown[0];
    EXPECT_NE(Shown[0].find(C.Text), std::string::npos) << Shown[0];
  }
  // An item without the read privilege is refused the same way.
  Shown.clear();
  D->SelectNode(D->FindNode(Closed));
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_NE(Shown[0].find("Недостаточно привилегий"), std::string::npos) << Shown[0];
}

// Visits Work and then Orders, is refused on the way back to Work, and then goes back, forward and
// up.
TEST_F(TClassic, AViewThatRefusesToCloseKeepsItsNodeAndTheHistoryGoesBackAndUp) {
  TgarDesktopForm* D = OpenClassicDesktop(nullptr, nullptr);
  QTreeWidgetItem* Work = Path(D, {"Работа"});
  QTreeWidgetItem* Orders = Path(D, {"Работа", "Заявки"});
  D->SelectNode(Work);
  D->SelectNode(Orders);
  TClassicView::Refuse = true;
  EXPECT_FALSE(D->SelectNode(Work));
  // The refusal must also put the tree's selection back, or the tree and the open view would
  // disagree.
  EXPECT_EQ(D->tvApplications->currentItem(), Orders);
  EXPECT_EQ(D->CurrentItem(), eOrders);
  // Going back closes the same view, so the refusal has to be lifted first.
  TClassicView::Refuse = false;
  D->aBack->Update();
  ASSERT_TRUE(D->aBack->isEnabled());
  D->aBack->Execute();
  // Also shows that the refused move left no history entry: had it added one, a step back would
  // end at eOrders.
  EXPECT_EQ(D->CurrentItem(), Folder);
  D->aForward->Update();
  D->aForward->Execute();
  EXPECT_EQ(D->CurrentItem(), eOrders);
  D->aUp->Execute();
  EXPECT_EQ(D->tvApplications->currentItem(), Work);
  std::string Caption;
  // The caption of a history entry is the path from the root, with one backslash between the
  // levels.
  D->History().Current()->GetCaption(Caption);
  EXPECT_EQ(Caption, "Рабочий стол\\Работа");
}

// Saves a desktop, checks the stored data, then opens a second one from the same profile and
// expects the same state.
TEST_F(TClassic, TheProfileKeepsPanelsFavouritesAndTheCurrentItem) {
  TgarDesktopForm* D = OpenClassicDesktop(nullptr, nullptr);
  TpulSideBarGroup* First = D->sbFavorites->AddGroup();
  First->SetCaption("Работа");
  // The caption differs from the item's own, so the test can tell a stored caption from one taken
  // from the item.
  D->AddShortcut(First, D->FindNode(eOrders))->Caption = "Мои заявки";
  TpulSideBarGroup* Second = D->sbFavorites->AddGroup();
  Second->SetCaption("Справочники");
  Second->SetIconType(1);
  // The first group opened by itself when added. Choosing the second makes sure that the saved
  // value is the choice and not the default.
  D->sbFavorites->SetActiveGroup(Second);
  D->SetFavoritesVisible(false);
  D->SelectNode(D->FindNode(Folder));
  D->SaveProfile(false);
  TpulXMLNode Node = Profiles.FindSection("Desktop_Main", false);
  ASSERT_TRUE(Node);
  const std::string Xml = GetXMLDocumentText(Node.OwnerDocument());
  EXPECT_NE(Xml.find("<FavoritesVisible>false</FavoritesVisible>"), std::string::npos) << Xml;
  const TgarDesktopProfileData Saved = ReadDesktopProfile(Node, true);
  // The open group is stored by its caption, the current item by its GUID.
  EXPECT_EQ(Saved.ActiveGroup, "Справочники");
  ASSERT_TRUE(Saved.Favorites);
  ASSERT_EQ(Saved.Favorites->size(), 2u);
  ASSERT_EQ((*Saved.Favorites)[0].Items.size(), 1u);
  EXPECT_EQ((*Saved.Favorites)[0].Items[0].Caption, "Мои заявки");
  EXPECT_EQ((*Saved.Favorites)[0].Items[0].GUID, eOrders->ObjectGUID());
  EXPECT_EQ(Saved.CurrentAppItem, Folder->ObjectGUID());
  // With the first window gone, the second has only the profile to restore its state from.
  delete D;

  D = OpenClassicDesktop(nullptr, nullptr);
  EXPECT_FALSE(D->aShowHideFavorites->isChecked());
  ASSERT_EQ(D->sbFavorites->GroupCount(), 2);
  EXPECT_EQ(D->sbFavorites->ActiveGroup(), D->sbFavorites->Group(1));
  EXPECT_EQ(D->sbFavorites->Group(1)->IconType(), 1);
  ASSERT_EQ(D->sbFavorites->Group(0)->ItemCount(), 1);
  EXPECT_EQ(D->sbFavorites->Group(0)->Item(0)->Caption, "Мои заявки");
  EXPECT_EQ(D->CurrentItem(), Folder);
  // A click on the shortcut selects its node.
  D->sbFavorites->ClickItem(D->sbFavorites->Group(0)->Item(0));
  // ClickItem calls the handler directly, so no postponed calls need to run, unlike with an entry
  // of a folder frame.
  EXPECT_EQ(D->CurrentItem(), eOrders);
}

// The first group has an icon type of 7, an item whose GUID matches nothing in the tree, and an
// item without a caption. The second group has no attributes at all. Only the unknown item is
// dropped.
TEST_F(TClassic, AProfileWithoutActiveGroupOrWithGoneItemsLoadsWhatItCan) {
  const TpulXMLDocument Doc = LoadXMLDocumentFromText(
      "<Profile><Desktop_Main><Favorites><Group Caption=\"Один\" IconType=\"7\">"
      "<Item GUID=\"{11111111-2222-3333-4444-555555555555}\" Caption=\"Пропавший\"/>"
      "<Item GUID=\"" + eOrders->ObjectID() + "\"/></Group><Group/></Favorites></Desktop_Main></Profile>",
      false);
  Profiles.AddProfile(CreateGUIDValue(), "Профиль 1", GetXMLDocumentText(Doc), true);
  TgarDesktopForm* D = OpenClassicDesktop(nullptr, nullptr);
  ASSERT_EQ(D->sbFavorites->GroupCount(), 2);
  // No group is open although the bar opens the first one added by itself: a profile that names no
  // active group leaves all closed.
  EXPECT_EQ(D->sbFavorites->ActiveGroup(), nullptr);
  TpulSideBarGroup* G = D->sbFavorites->Group(0);
  EXPECT_EQ(G->IconType(), 1);  // above 1 taken as 1
  ASSERT_EQ(G->ItemCount(), 1);
  EXPECT_EQ(G->Item(0)->Caption, "Заявки");  // the item's caption when none is stored
  EXPECT_EQ(D->sbFavorites->Group(1)->Caption(), "");
}

TEST_F(TClassic, SecondaryWindowsUseTheirOwnSectionAndNeverEditFavourites) {
  TgarDesktopForm* Main = OpenClassicDesktop(nullptr, nullptr);
  Main->sbFavorites->AddGroup()->SetCaption("Общая");
  Main->SelectNode(Main->FindNode(eOrders));
  TgarDesktopForm* Sub = OpenClassicDesktop(eOrders, Main);
  EXPECT_FALSE(Sub->IsMainDesktop());
  EXPECT_EQ(Sub->CurrentItem(), eOrders);
  EXPECT_EQ(Sub->windowTitle().toStdString(), "Заявки");
  ASSERT_EQ(Sub->sbFavorites->GroupCount(), 1);  // copied from the source
  for (TpulAction* A : {Sub->aSBGroupAdd, Sub->aSBGroupDelete, Sub->aSBItemDelete, Sub->aSBItemRename}) {
    // The enabled state is read after Update, so that it reflects this window and not the action's
    // initial state.
    A->Update();
    EXPECT_FALSE(A->isEnabled()) << A->objectName().toStdString();
  }
  Sub->SaveProfile(false);
  EXPECT_TRUE(Profiles.FindSection("Desktop_Sub", false));
  // Main was never saved, so a section for it could only have come from the secondary window.
  EXPECT_FALSE(Profiles.FindSection("Desktop_Main", false));
}

TEST_F(TClassic, TheAddShortcutDialogReturnsTheDesktopsNodeOfTheChosenItem) {
  TgarDesktopForm* D = OpenClassicDesktop(nullptr, nullptr);
  // Replaces the fixture's hook. It runs while ExecuteAddShortcutDialog below is waiting, so it
  // has to be set before that call and has to end the dialog itself.
  SetModalFormTestHook([](TpulForm& F) {
    auto* Dlg = dynamic_cast<TgarAddShortcutDialog*>(&F);
    ASSERT_NE(Dlg, nullptr);
    // A dialog the user may resize, without a minimise command.
    EXPECT_TRUE(Dlg->HasSizeGrip());
    EXPECT_FALSE(Dlg->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    // OK stays disabled until an item is picked; right after opening nothing suitable is selected.
    EXPECT_FALSE(Dlg->bOK->isEnabled());
    QTreeWidgetItem* Root = Dlg->tvApplications->topLevelItem(0);
    EXPECT_TRUE(Root->isExpanded());
    Dlg->tvApplications->setCurrentItem(Root->child(0));  // Работа
    EXPECT_TRUE(Dlg->bOK->isEnabled());
    EXPECT_FALSE(RenderWidgetToPng(Dlg, "AddShortcutDialog").empty());
    Dlg->bOK->click();
  });
  QTreeWidgetItem* Chosen = ExecuteAddShortcutDialog(D->tvApplications);
  // The item was picked in the dialog's own tree, but the pointer returned is the node of the
  // desktop's tree, ready for use with AddShortcut.
  EXPECT_EQ(Chosen, D->FindNode(Folder));
}

TEST_F(TClassic, ClosingAsksOnTheMainWindowOnlyAndClosesTheFrameOfASecondaryOne) {
  TgarDesktopForm* Main = OpenClassicDesktop(nullptr, nullptr);
  TgarDesktopForm* Sub = OpenClassicDesktop(eOrders, Main);
  // Answers with Cancel where the fixture's hook would press OK, and records the text so that the
  // number of questions can be checked.
  SetModalFormTestHook([this](TpulForm& F) {
    std::string Text;
    for (QLabel* L : F.findChildren<QLabel*>()) Text += L->text().toStdString();
    Shown.push_back(Text);
    F.findChild<QAbstractButton*>("Cancel")->click();
  });
  // A secondary window closes without a question; its view closes with it.
  ASSERT_NE(Sub->CurrentFrame(), nullptr);
  EXPECT_TRUE(Sub->CloseQuery());
  EXPECT_TRUE(Shown.empty());
  EXPECT_EQ(Sub->CurrentFrame(), nullptr);
  delete Sub;
  // The main window alone asks whether to end the program; Cancel keeps everything.
  EXPECT_FALSE(Main->CloseQuery());
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_NE(Shown[0].find("Завершить работу программы?"), std::string::npos) << Shown[0];
  EXPECT_NE(Main->CurrentFrame(), nullptr);
}

TEST_F(TClassic, WithoutTheRightToSeeInaccessibleItemsTheyAreLeftOutForGood) {
  // Set before the desktop opens, so the window starts without this right.
  Fw.AddPrivileges(StringToGUID("{2DDE3A52-ADB6-43B9-A504-918EA42488C1}"), 0);
  TgarDesktopForm* D = OpenClassicDesktop(nullptr, nullptr);
  // The action is checked without having been executed, and it is not visible, so the user has no
  // command to bring the items back.
  EXPECT_TRUE(D->aHideInaccessable->isChecked());
  EXPECT_FALSE(D->aHideInaccessable->isVisible());
  EXPECT_EQ(Path(D, {"Закрытая папка"}), nullptr);
  EXPECT_NE(Path(D, {"Работа"}), nullptr);
}

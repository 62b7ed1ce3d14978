// Documents from the desktop's lists against the real stand-in: the commands of the desktop reach
// the focused grid, Enter on a hotel opens its card in a window of its own, and a data tree over
// the roles deletes the focused role with the keyboard (the server forgets it).
#include <QLabel>
#include <QTemporaryDir>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>

#include "connection/ui/tests/DialogAnswers.h"
#include "testkit/DesktopTestKit.h"
#include "framework/desktop/bifClientApplication.h"
#include "connection/bifConnectionContext.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/ui/garAppEditFm.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garDBCtrls.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDataFrame.h"
#include "controls/grid/garDataGrid.h"
#include "controls/select/garDataTree.h"
#include "runtime/pulCodePage.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"

namespace {

void PressKey(QWidget* W, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
  QKeyEvent Press(QEvent::KeyPress, Key, Modifiers);
  QApplication::sendEvent(W, &Press);
  QKeyEvent Release(QEvent::KeyRelease, Key, Modifiers);
  QApplication::sendEvent(W, &Release);
}

TgarApplicationEditForm* OpenEditForm() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* F = qobject_cast<TgarApplicationEditForm*>(W); F && F->isVisible()) return F;
  return nullptr;
}

}  // namespace

TEST(DocumentsEndToEnd, EnterOpensAHotelAndCtrlDeleteDeletesFromADataTree) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifClientApplication* App = Client.App;
  TbifDesktopForm* D = Client.Desktop();
  D->activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return D->isActiveWindow(); }));

  TbifNavBarItem* Hotels = NavItem(D, "Отели");
  ASSERT_NE(Hotels, nullptr);
  Hotels->click();
  auto* View = dynamic_cast<TgarProviderViewFrame*>(D->GetCurrentFrame());
  ASSERT_NE(View, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active() && !View->Grid->Levels().empty() && D->isEnabled(); }));
  TgarGridDBTableView* Grid = View->Grid->Levels().front()->View();
  ASSERT_NE(Grid, nullptr);
  Grid->setFocus();
  ASSERT_TRUE(Grid->FocusRecord(1));
  const std::string Name =
      VarToStr(Grid->DataController()->GetFieldValue(1, View->DataSet()->FieldByName("name")));
  ASSERT_FALSE(Name.empty());

  // The desktop's commands reach the focused grid: a hotel can be opened, edited, deleted,
  // refreshed and exported.
  struct TCase {
    TpulAction* Action;
    bool Enabled;
  } Cases[] = {{D->aDocumentOpen, true}, {D->aDocumentEdit, true}, {D->aDocumentDelete, true},
               {D->aRefresh, true},      {D->aExportExcel, true}, {D->aDocumentSave, false}};
  for (const TCase& C : Cases) {
    C.Action->setEnabled(!C.Enabled);
    C.Action->Update();
    EXPECT_EQ(C.Action->isEnabled(), C.Enabled) << C.Action->Name();
  }
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "DesktopHotelsCommands").empty());

  // The row menu: the form's document grid menu, from the keyboard at the focused row.
  PopupMenuTrace().Active = true;
  QContextMenuEvent Menu(QContextMenuEvent::Keyboard, QPoint(), QPoint());
  QApplication::sendEvent(Grid, &Menu);
  PopupMenuTrace().Active = false;
  EXPECT_EQ(PopupMenuTrace().LastMenu, D->bpmDocumentGrid);
  EXPECT_GE(D->bpmDocumentGrid->ItemLinks()->Count(), 5);
  const QRect Row = Grid->visualRect(Grid->currentIndex());
  EXPECT_TRUE(Grid->viewport()->rect().contains(Grid->viewport()->mapFromGlobal(PopupMenuTrace().LastPos)))
      << Row.y();

  // Enter opens the focused hotel's card in a window of its own (no message on the way).
  TDialogScript Script;
  PressKey(Grid, Qt::Key_Return);
  TgarApplicationEditForm* Card = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Card = OpenEditForm()) != nullptr; }));
  auto* Frame = Card->findChild<TgarProviderRecordEditFrame*>();
  ASSERT_NE(Frame, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Frame->DataSet()->Active() && Card->isEnabled(); }));
  EXPECT_EQ(Frame->DataSet()->RecordCount(), 1);
  EXPECT_EQ(Frame->DataSet()->FieldByName("name")->AsString(), Name);
  auto* NameEdit = dynamic_cast<TgarCustomEdit*>(Frame->FieldEditor("name"));
  ASSERT_NE(NameEdit, nullptr);
  EXPECT_EQ(VarToStr(NameEdit->EditValue()), Name);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Card, "DesktopHotelCard").empty());
  Card->close();
  QApplication::processEvents();

  // A data tree over the roles (the administration's list: lookups take no changes): Ctrl+Delete
  // deletes the focused role after the question.
  TgarClientDataFrame Roles;
  Roles.SetName("dfRoles");
  Roles.SetCaption("Роли");
  Roles.SetAutoProcessing(dapDocumentList);
  Roles.FrameDataSet()->SetConnectionBroker(DesktopConnectionBrokerHook()());
  Roles.FrameDataSet()->SetProviderName("AS_Role_View");
  ASSERT_TRUE(Roles.Open());
  const int Before = Roles.FrameDataSet()->RecordCount();
  ASSERT_GE(Before, 2);
  auto Form = std::make_unique<TpulForm>();
  Form->resize(420, 300);
  auto* Tree = new TgarDataTree(Form.get());
  Tree->setObjectName("tvRoles");
  Tree->setGeometry(0, 0, 420, 300);
  Tree->SetDataFrame(&Roles);
  Form->show();
  Form->activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return Form->isActiveWindow(); }));
  Tree->setFocus();
  const int Last = Tree->DataController()->Records()->RecordCount() - 1;
  ASSERT_TRUE(Tree->FocusRecord(Last));
  const Variant Key = Tree->DataController()->Records()->GetRecordKey(Last);
  Script.Answers = {{"MessageForm", {}, {}, "OK", nullptr}};
  PressKey(Tree, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_TRUE(Script.Answers.empty());
  ASSERT_EQ(Script.Seen.size(), 1u);
  EXPECT_EQ(Script.Seen[0], "MessageForm: Удалить запись?");
  EXPECT_EQ(Roles.FrameDataSet()->RecordCount(), Before - 1);
  // The server has forgotten it: a fresh read misses the role.
  Roles.Close();
  ASSERT_TRUE(Roles.Open());
  EXPECT_EQ(Roles.FrameDataSet()->RecordCount(), Before - 1);
  EXPECT_FALSE(Roles.FrameDataSet()->Locate("id", Key, 0));
  Tree->SetDataFrame(nullptr);
  Form.reset();
  App->Stop();
}

TEST(DocumentsEndToEnd, ReferenceListsShowTextsCheckBoxesAndHideIdentifiers) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifClientApplication* App = Client.App;
  TbifDesktopForm* D = Client.Desktop();
  auto Open = [&](const std::string& Caption) -> TgarGridDBTableView* {
    TbifNavBarItem* Item = NavItem(D, Caption);
    if (!Item) return nullptr;
    Item->click();
    auto* View = dynamic_cast<TgarProviderViewFrame*>(D->GetCurrentFrame());
    if (!View || !WaitUntil([&] { return View->DataSet()->Active() && !View->Grid->Levels().empty() && D->isEnabled(); })) return nullptr;
    QApplication::processEvents();
    return View->Grid->Levels().front()->View();
  };
  // Column texts and check states as the grid shows them, by field.
  auto Cell = [](TgarGridDBTableView* V, int Record, const char* Field, int Role) {
    TgarGridDBDataController* C = V->DataController();
    TgarGridColumn* Col = C->ColumnByFieldName(Field);
    return Col ? C->IndexOfRecord(Record, C->IndexOfColumn(Col)).data(Role) : QVariant();
  };
  struct TCase {
    const char* View;
    const char* Field;
    int Role;
    QVariant Shown;
  } Cases[] = {
      // Yes/no fields are check boxes.
      {"Должности", "inactive", Qt::CheckStateRole, int(Qt::Unchecked)},
      {"Роли доступа", "externalowned", Qt::CheckStateRole, int(Qt::Unchecked)},
  };
  // A multi-language name shows its text in the data language, not "(BLOB)".
  TgarGridDBTableView* Currencies = Open("Валюты");
  ASSERT_NE(Currencies, nullptr);
  const QString Rouble = Cell(Currencies, 0, "Name_multilanguage", Qt::DisplayRole).toString();
  EXPECT_TRUE(Rouble == QStringLiteral("Российский рубль") || Rouble == QStringLiteral("Russian rouble"))
      << Rouble.toStdString();
  for (const TCase& C : Cases) {
    TgarGridDBTableView* V = Open(C.View);
    ASSERT_NE(V, nullptr) << C.View;
    EXPECT_EQ(Cell(V, 0, C.Field, C.Role), C.Shown) << C.View << " " << C.Field << " "
                                                    << Cell(V, 0, C.Field, C.Role).toString().toStdString();
  }
  // The roles' identifiers follow the names, hidden until asked for.
  TgarGridDBTableView* Roles = Open("Роли доступа");
  ASSERT_NE(Roles, nullptr);
  TgarGridDBDataController* C = Roles->DataController();
  TgarGridColumn* Guid = C->ColumnByFieldName("guid");
  ASSERT_NE(Guid, nullptr);
  EXPECT_FALSE(Guid->Visible);
  EXPECT_GT(Roles->VisibleIndexOf(Guid), Roles->VisibleIndexOf(C->ColumnByFieldName("name_multilanguage")));
  // Columns fit their texts.
  TgarGridColumn* Name = C->ColumnByFieldName("name_multilanguage");
  ASSERT_NE(Name, nullptr);
  for (int R = 0; R < C->RecordCount(); ++R)
    EXPECT_GE(Roles->header()->sectionSize(C->IndexOfColumn(Name)),
              Roles->fontMetrics().horizontalAdvance(QString::fromStdString(C->GetDisplayText(R, Name))));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "DesktopRoles").empty());
  ASSERT_NE(Open("Должности"), nullptr);
  EXPECT_FALSE(RenderWidgetToPng(D, "DesktopJobs").empty());
  ASSERT_NE(Open("Валюты"), nullptr);
  EXPECT_FALSE(RenderWidgetToPng(D, "DesktopCurrencies").empty());
  App->Stop();
}

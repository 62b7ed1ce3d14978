// The details hint on the packet board's packet column and the packet description dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <vector>

#include "boards/dialogs/vkcAbodePacketDescriptionDlg.h"
#include "boards/grid/garDateQuantumGrid.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "tourism/common/vkcCommonLookups.h"

namespace {
// Puts a one-row packet table in the lookup registry for as long as the object lives. The registry
// is given the address of D, and the destructor body runs before the member D is destroyed, so the
// name is gone before the data is.
struct TPackets {
  TpulClientDataSet D;
  TPackets() {
    D.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    D.FieldDefs().Add("ShortName", ftString, 20);
    D.FieldDefs().Add("Name", ftString, 60);
    D.FieldDefs().Add("Description", ftString, 200);
    D.CreateDataSet();
    D.Append();
    D.FieldByName("Id")->SetAsInteger(11);
    D.FieldByName("ShortName")->SetAsString("BB");
    D.FieldByName("Name")->SetAsString("Завтрак");
    D.FieldByName("Description")->SetAsString("Завтрак «шведский стол» с 7:00 до 10:00");
    D.Post();
    RegisterVkcLookup("cdsAbodePacketLookup", &D);
  }
  ~TPackets() { UnregisterVkcLookup("cdsAbodePacketLookup"); }
};
}  // namespace

TEST(PacketDescription, OneLineAPacket) {
  // Id 11 has a row and gives its ShortName, a colon and its Description. Id 99 has none, yet
  // still gets a line with the bare word, so the text has one line per id passed.
  TPackets P;
  EXPECT_EQ(AbodePacketDescriptionText({Variant(11), Variant(99)}),
            "Пакет BB:Завтрак «шведский стол» с 7:00 до 10:00\r\nПакет\r\n");
}

TEST(PacketDescription, TheHintOpensTheDescriptionOnce) {
  TPackets Packets;
  TgarBoardView View;
  // The widths put column 1, the one the handler is given below, at x from 30 to 190: x 60 falls
  // inside it and x 250 outside.
  View.FixedColumns = {{"", "", 30}, {"Name", "Пакеты", 160}};
  View.resize(400, 200);
  TpulClientDataSet Rows;
  Rows.FieldDefs().Add("Id", ftInteger);
  Rows.FieldDefs().Add("Name", ftString, 40);
  Rows.CreateDataSet();
  // The second row has an empty name and, in the callback below, no packet, so it can show no hint
  // of its own.
  for (auto [Id, Name] : std::vector<std::pair<int, const char*>>{{1, "Завтрак"}, {2, ""}}) {
    Rows.Append();
    Rows.FieldByName("Id")->SetAsInteger(Id);
    Rows.FieldByName("Name")->SetAsString(Name);
    Rows.Post();
  }
  View.LoadRows(&Rows, nullptr);
  // The callback turns a row key into the packet whose description is opened; the hint's own text
  // comes from the cell.
  auto* Handler = new TvkcAbodePacketDetailsHintWindowHandler(&View, 1, [](int32_t Key) {
    return Key == 1 ? Variant(11) : Variant::Null();
  });
  View.show();
  const int32_t Y = View.RowTop(0) + 4;
  Handler->MouseMoved({60, Y});
  ASSERT_TRUE(Handler->HintShown);
  ASSERT_TRUE(Handler->Window && Handler->Window->isVisible());
  EXPECT_EQ(Handler->Window->Text.toStdString(), "Завтрак");
  Handler->Window->grab().save(QString::fromStdString(RenderFolder() + "/PacketDetailsHint.png"));
  // Below the cell, within three more cell heights, the hint stays open; a row without value closes it.
  Handler->MouseMoved({60, Y + 2 * View.RowHeight(0)});
  EXPECT_TRUE(Handler->HintShown);
  Handler->MouseMoved({60, View.RowTop(1) + 4});
  EXPECT_TRUE(Handler->HintShown) << "still inside the hot area of the first row";
  // This point is past the right edge of column 1 and well below the second row's top, so it is
  // outside both the cells and the hot area.
  Handler->MouseMoved({250, View.RowTop(1) + 60});
  EXPECT_FALSE(Handler->HintShown);
  // A click in the hint opens the description on the loop's next turn, once.
  Handler->MouseMoved({60, Y});
  std::string Shown;
  int32_t Dialogs = 0;
  // The hook answers the dialog from inside its modal loop. It writes to locals by reference,
  // which is why it is replaced further down, before they go out of scope.
  SetModalFormTestHook([&](TpulForm& F) {
    ++Dialogs;
    EXPECT_EQ(F.windowTitle().toStdString(), "Описание пакета");
    if (auto* M = F.findChild<QPlainTextEdit*>("mPacketDescription")) Shown = M->toPlainText().toStdString();
    EXPECT_FALSE(RenderWidgetToPng(&F, "PacketDescriptionDialog").empty());
    F.findChild<QPushButton*>("bOK")->click();
  });
  // Both presses arrive before the event loop runs again, so one dialog has to answer the two of
  // them.
  for (int I = 0; I < 2; ++I) {
    QMouseEvent Press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(Handler->Window, &Press);
  }
  // Three turns at most: a dialog that does not open fails the count below instead of hanging the
  // test.
  for (int I = 0; I < 3 && Dialogs == 0; ++I) QApplication::processEvents();
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  EXPECT_EQ(Dialogs, 1);
  // The text edit gives back plain line feeds, so the CR LF of the description text is a single \n
  // here.
  EXPECT_EQ(Shown, "Пакет BB:Завтрак «шведский стол» с 7:00 до 10:00\n");
}

TEST(PacketDescription, AGridsPacketColumnHasTheHintOthersKeepTheirs) {
  TPackets Packets;
  TpulClientDataSet Rows;
  Rows.FieldDefs().Add("Id", ftInteger);
  Rows.FieldDefs().Add("AbodePacketId", ftInteger);
  Rows.CreateDataSet();
  for (auto [Id, Packet] : std::vector<std::pair<int, int>>{{1, 11}, {2, 0}}) {
    Rows.Append();
    Rows.FieldByName("Id")->SetAsInteger(Id);
    // Packet 0 stands for no packet: the field is left unset, so row 2 has a null cell.
    if (Packet) Rows.FieldByName("AbodePacketId")->SetAsInteger(Packet);
    Rows.Post();
  }
  TDataSource Source;
  Source.SetDataSet(&Rows);
  TgarGridDBTableView Grid;
  Grid.resize(500, 200);
  TgarGridColumn* Id = Grid.AddColumn("Id");
  TgarGridColumn* Packet = Grid.AddColumn("AbodePacketId");
  Packet->Caption = "Пакет";
  Packet->Width = 200;
  Packet->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    return VarIsEmptyValue(C->GetValue(R, C->Column(1))) ? std::string() : std::string("Завтрак");
  };
  Grid.DataController()->SetDataSource(&Source);
  Grid.show();
  // The shown grid needs a turn of the event loop for its layout, as the cell centres below are
  // taken from it.
  QApplication::processEvents();
  auto* Handler = new TvkcAbodePacketDetailsHintWindowHandler(&Grid, Packet);
  auto CellCentre = [&](int Row, TgarGridColumn* C) {
    // Model column 1 is the packet column because it was added second.
    return Grid.visualRect(Grid.model()->index(Row, C == Packet ? 1 : 0)).center();
  };
  Handler->MouseMoved(CellCentre(0, Packet));
  ASSERT_TRUE(Handler->HintShown);
  EXPECT_TRUE(Handler->OverColumn);
  EXPECT_EQ(Handler->Window->Text.toStdString(), "Завтрак");
  // The handler keeps the packet's id from the cell, while the hint shows the display text.
  EXPECT_EQ(VarToIntOrZero(Handler->CellValue), 11);
  // Another column is not the handler's: the hint closes once the mouse is out of its hot area.
  Handler->MouseMoved(CellCentre(1, Id));
  EXPECT_FALSE(Handler->OverColumn);
  EXPECT_FALSE(Handler->HintShown);
  // A cell without a packet shows no hint.
  Handler->MouseMoved(CellCentre(1, Packet));
  EXPECT_TRUE(Handler->OverColumn);
  EXPECT_FALSE(Handler->HintShown);
}

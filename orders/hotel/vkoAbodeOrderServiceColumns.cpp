// The service views' price and voucher columns and the grouping of the tourist services.
#include "orders/hotel/vkoAbodeOrderEditBx.h"

#include <QMetaObject>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridFieldValue.h"
#include "orders/hotel/vkoAbodeOrderTexts.h"
#include "orders/hotel/vkoNestedRows.h"
#include "runtime/pulExceptions.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/ui/vkcPricePopups.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::Put;
using vko_fields::ValueOf;

// An empty flag counts as false, so a row without a value for it is treated as a standard one.
bool ServiceRowTrue(const TgarGridDBDataController* Ctl, int R, const char* Name) {
  return VarToBoolDef(GridFieldValue(Ctl, R, Name), false);
}

// Resolves an id to its name in the current language. An empty id or an unknown lookup gives an
// empty string, and a lookup not yet active is opened here on first use, so callers need not
// prepare it.
std::string DisplayName(const char* Lookup, const Variant& Id, const char* NameField) {
  TpulCustomClientDataSet* L = VarIsEmptyValue(Id) ? nullptr : FindVkcLookup(Lookup);
  if (!L) return std::string();
  if (!L->Active()) L->Open();
  return GetReferenceRecordDisplayName(*L, Id, VkcCurrentLanguage(), true, NameField);
}

}  // namespace

// Every call adds the columns and extends the two column lists without looking for earlier ones,
// so a second call would double them. The text handlers read the order and the current room each
// time they are asked, so their answers follow later changes without a new installation.
void TvkoOrderBookAbodeOrderEditBox::InstallServiceColumns() {
  // One properties object serves all price columns of both views; a change to it shows in each of
  // them.
  auto* Money = new TvkcPriceEditProperties(this);
  Money->SetKind(pbkPrice);
  // The room the services stand in is the rooms' current row.
  auto RoomNonStandardPlacing = [this] {
    TDataSet* R = FRoomSource ? FRoomSource->DataSet() : nullptr;
    return VarToBoolDef(ValueOf(R, "IsNonStandardRoomPlacing"), false);
  };
  for (TgarGridDBTableView* View : {gbvVko_abodeordertouristservice, gbvVko_abodeorderroomservice}) {
    // The view's object name goes in front of the field name because both views get columns for
    // the same fields. The price columns are for display only.
    auto Add = [View, Money](const char* Field, const char* Caption) {
      TgarGridColumn* C = View->AddColumn(Field, View->objectName().toStdString() + Field);
      C->Caption = Caption;
      C->Width = 120;
      C->Editing = false;
      C->Properties = Money;
      return C;
    };
    // Hands back the raw value through Value and the formatted price as the result, since the text
    // functions need both to tell an empty cost from a given one. An empty value never reaches the
    // price formatting.
    auto TextOf = [Money](const TgarGridDBDataController* Ctl, int R, const std::string& Field, Variant& Value) {
      Value = GridFieldValue(Ctl, R, Field.c_str());
      return VarIsEmptyValue(Value) ? std::string() : Money->GetDisplayText(Value);
    };
    for (const char* Field : {"CostValue", "NominalCostValue"}) {
      TgarGridColumn* C = Add(Field, std::string(Field) == "CostValue" ? "Стоимость" : "Ном. стоимость");
      C->OnGetDisplayText = [this, TextOf, RoomNonStandardPlacing, Name = std::string(Field)](const TgarGridDBDataController* Ctl, int R) {
        Variant Value;
        const std::string Text = TextOf(Ctl, R, Name, Value);
        return AbodeCostText(Value, Text, ServiceRowTrue(Ctl, R, "IsNonStandard"), RoomNonStandardPlacing(), IsNonStandardOrder());
      };
      // Only the nominal column is remembered here, as UpdateServiceCostColumns shows and hides
      // it; the plain cost column stays out of its reach.
      if (std::string(Field) == "NominalCostValue") FServiceNominalColumns.emplace_back(View, C);
    }
    TgarGridColumn* Initial = Add("InitialCostValue", "Исх. стоимость");
    Initial->OnGetDisplayText = [this, TextOf, RoomNonStandardPlacing](const TgarGridDBDataController* Ctl, int R) {
      Variant Value;
      const std::string Text = TextOf(Ctl, R, "InitialCostValue", Value);
      TDataSet* D = Order();
      // Either a one-off contract or a one-off supplier on the order is enough, whatever the
      // service line itself says.
      const bool OnceOnly = !VarIsEmptyValue(ValueOf(D, "OnceOnlyContractId")) || !VarIsEmptyValue(ValueOf(D, "OnceOnlySupplierId"));
      return AbodeInitialCostText(Value, Text, ServiceRowTrue(Ctl, R, "IsNonStandard"), OnceOnly, RoomNonStandardPlacing());
    };
    FServiceInitialColumns.emplace_back(View, Initial);
    Add("CommissionValue", "Комиссия")->OnGetDisplayText = [TextOf](const TgarGridDBDataController* Ctl, int R) {
      Variant Value;
      const std::string Text = TextOf(Ctl, R, "CommissionValue", Value);
      return AbodeCommissionText(Value, Text);
    };
  }
  // Whether a line goes into the voucher; a packet's service goes with its packet and shows no box.
  for (auto [View, FrameOf] : {std::pair{gbvVko_abodeordertouristservice, &TvkoOrderBookAbodeOrderEditBox::TouristServiceFrame},
                               {gbvVko_abodeorderroomservice, &TvkoOrderBookAbodeOrderEditBox::RoomServiceFrame}}) {
    // The column has no field name: its value comes from OnGetUnboundValue and a click is written
    // through OnSetUnboundValue.
    TgarGridColumn* C = View->AddColumn("", View->objectName().toStdString() + "IncludeToVoucher");
    C->Caption = "Включать в ваучер";
    C->Width = 110;
    C->EditKind = ekCheck;
    C->NoCheckForNull = true;
    C->OnGetUnboundValue = [](TgarGridDBDataController* Ctl, int R) {
      // The null works together with NoCheckForNull above. A line outside a packet whose flag is
      // empty gives false instead, so it still gets a box, unticked.
      if (!VarIsEmptyValue(GridFieldValue(Ctl, R, BookField::AbodeOrderPacketId))) return Variant::Null();
      return Variant(VarToBoolDef(GridFieldValue(Ctl, R, BookField::IncludeToVoucher), false));
    };
    // Written once the click has done with the view.
    C->OnSetUnboundValue = [this, FrameOf = FrameOf](TgarGridDBDataController* Ctl, int R, const Variant& Value) {
      // The queued code below is not given R and writes to the frame's current row, so the clicked
      // row must become current first.
      Ctl->LocateRecord(R);
      QMetaObject::invokeMethod(this, [this, FrameOf, Value] {
        // EAbort ends the write silently and other standard exceptions are reported; neither may
        // escape into Qt's event loop, which runs this code.
        try {
          TpulCustomDataFrame* Frame = (this->*FrameOf)();
          // The order of the tests matters: a row must exist, then the order goes into editing
          // unless it already is, and only then the service frame. If any step fails, nothing is
          // written.
          if (!Frame || !HasCurrentRow(Frame) || (!OrderEditing() && !GetDataFrame()->Edit()) || !Frame->Edit()) return;
          Put(*Frame->GetDataSet(), BookField::IncludeToVoucher, Variant(VarToBoolDef(Value, false)));
          Frame->Apply();
        } catch (const EAbort&) {
        } catch (const std::exception& E) {
          ReportError(E.what());
        }
      }, Qt::QueuedConnection);
    };
  }
  // Tourist services fall into one group per packet period and one per service type, the groups
  // in the order of their captions.
  TgarGridDBTableView* View = gbvVko_abodeordertouristservice;
  TgarGridColumn* Group = View->AddColumn("GroupField", View->objectName().toStdString() + "GroupField");
  Group->Caption = "Тип услуги";
  Group->Width = 150;
  Group->Visible = false;
  Group->Editing = false;
  // Builds the caption from the packet line's period, or the row's own packet period if it has
  // one, and the names of the service type and packet.
  Group->OnGetDisplayText = [this](const TgarGridDBDataController* Ctl, int R) {
    const Variant PacketId = GridFieldValue(Ctl, R, BookField::AbodeOrderPacketId);
    Variant Packet = Variant::Null(), Begin, End;
    if (!VarIsEmptyValue(PacketId))
      if (auto* Packets = dynamic_cast<TpulCustomClientDataSet*>(FPacketSource ? FPacketSource->DataSet() : nullptr);
          Packets && Packets->Active()) {
        // Searching in a clone leaves the packets' own current row alone, which matters because
        // this runs whenever a caption is asked for.
        TpulClientDataSet Clone;
        Clone.CloneCursor(Packets, true);
        if (Clone.Locate(BookField::Id, PacketId, 0)) {
          Packet = ValueOf(&Clone, BookField::AbodePacketId);
          Begin = ValueOf(&Clone, BookField::BeginDate);
          End = ValueOf(&Clone, BookField::EndDate);
        }
      }
    // A packet's service keeps the packet's period, with its end (the packet line has none of its own).
    if (const Variant RowEnd = GridFieldValue(Ctl, R, "AbodePacketEndDate"); !VarIsEmptyValue(RowEnd)) {
      // The row's end date decides for both dates, so begin and end always come from the same
      // source.
      Begin = GridFieldValue(Ctl, R, "AbodePacketBeginDate");
      End = RowEnd;
    }
    const Variant Type = GridFieldValue(Ctl, R, BookField::ServiceTypeId);
    // If the packet line was not found, Packet is still null and its name comes out empty.
    return AbodeServiceGroupCaption(GridFieldValue(Ctl, R, "IsNonStandard"), Type, PacketId.IsNull() ? PacketId : Packet, Begin, End,
                                    DisplayName("cdsServiceTypeLookup", Type, "Name_MultiLanguage"),
                                    DisplayName("cdsAbodePacketLookup", Packet, "Name"));
  };
  gbvVko_abodeordertouristserviceGroupField = Group;
  // The caption handler is set before this, so sorting and grouping find it in place.
  View->DataController()->SortBy(Group, soAscending);
  View->DataController()->GroupBy(Group, 0);
}

// Does nothing until InstallServiceColumns has filled the lists. Call it again when the conditions
// for nominal or initial costs change; columns already in the wanted state are left alone.
void TvkoOrderBookAbodeOrderEditBox::UpdateServiceCostColumns() {
  for (auto [Columns, Shown] : {std::pair{&FServiceNominalColumns, ShowsNominalCost()}, {&FServiceInitialColumns, ChecksInitialCost()}})
    for (auto [View, C] : *Columns)
      if (C->Visible != Shown) View->SetColumnVisible(C, Shown);
}

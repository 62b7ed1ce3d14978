// The row marks, cell hints and stand-in texts of the accommodation order's views.
#include "orders/hotel/vkoAbodeOrderEditBx.h"

#include "clientdata/DB.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridFieldValue.h"
#include "orders/hotel/vkoAbodeOrderTexts.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderDetailTexts.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/ui/vkcGridStyles.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::ValueOf;

bool HasField(const TgarGridDBDataController* Ctl, const char* Name) {
  return Ctl->DataSet() && Ctl->DataSet()->FindField(Name);
}
bool StyleRowTrue(const TgarGridDBDataController* Ctl, int R, const char* Name) {
  return VarToBoolDef(GridFieldValue(Ctl, R, Name), false);
}

TvkoAbodeRowStyle ServiceStyle(const TgarGridDBDataController* Ctl, int R) {
  return AbodeServiceRowStyle({StyleRowTrue(Ctl, R, BookField::IsAvoided), HasField(Ctl, BookField::ServiceTypeId),
                               GridFieldValue(Ctl, R, BookField::ServiceTypeId), HasField(Ctl, BookField::IsNecessary),
                               GridFieldValue(Ctl, R, BookField::IsNecessary)});
}

// Another place of the room's rows holds the row's tourist.
bool TouristHoldsAnotherPlace(const TgarGridDBDataController* Ctl, int R) {
  const Variant Tourist = GridFieldValue(Ctl, R, BookField::TouristId), Id = GridFieldValue(Ctl, R, BookField::Id);
  if (Tourist.IsNull()) return false;
  for (int I = 0; I < Ctl->RecordCount(); ++I)
    if (I != R && VarSameValues(GridFieldValue(Ctl, I, BookField::TouristId), Tourist) && !VarSameValues(GridFieldValue(Ctl, I, BookField::Id), Id))
      return true;
  return false;
}

const TgarContentStyle* StyleOf(TvkoAbodeRowStyle S) {
  // Necessary rows on the hint colour in bold; a tourist's main place of several in bold.
  switch (S) {
    case TvkoAbodeRowStyle::Inactive: return &VkcStyles().srInactive;
    case TvkoAbodeRowStyle::NotDeleted: return &VkcStyles().srNotDeleted;
    case TvkoAbodeRowStyle::Warning: return &VkcStyles().srWarning;
    case TvkoAbodeRowStyle::ParentDefault: return &VkcStyles().srParentDefault;
    case TvkoAbodeRowStyle::None: break;
  }
  return nullptr;
}

bool Named(const TgarGridColumn* C, const char* Field) {
  const std::string Suffix = Field;
  return C->FieldName == Field || (C->Name.size() >= Suffix.size() && C->Name.compare(C->Name.size() - Suffix.size(), Suffix.size(), Suffix) == 0);
}

}  // namespace

std::string TvkoOrderBookAbodeOrderEditBox::GetOrderDescriptionText() {
  TDataSet* D = Order();
  return D && D->Active() && !D->IsEmpty() ? GetAbodeOrderDetailText(true, *D, VkcCurrentLanguage()) : std::string();
}

void TvkoOrderBookAbodeOrderEditBox::InstallRowTexts() {
  // A place's tourist names him with his age over the stay, by the hotel set's age method.
  for (int I = 0; I < gbvVko_abodeordertourist->DataController()->ColumnCount(); ++I)
    if (TgarGridColumn* C = gbvVko_abodeordertourist->DataController()->Column(I); C->FieldName == BookField::TouristId)
      C->OnGetHint = [this](const TgarGridDBDataController* Ctl, int R) {
        TDataSet* D = Order();
        return GetTouristHintText(GridFieldValue(Ctl, R, BookField::TouristId), ValueOf(D, BookField::BeginDate),
                                  ValueOf(D, BookField::EndDate), GetHotelSetTouristAgeData().TouristAgeMethod);
      };
  // The room a place or a tourist service stands in is the rooms' current row (read through the
  // rooms' view source: asked for every cell painted).
  auto RoomStyle = [this]() {
    TDataSet* D = FRoomSource ? FRoomSource->DataSet() : nullptr;
    TField* F = D && D->Active() && !D->IsEmpty() ? D->FindField(BookField::IsAvoided) : nullptr;
    return F && VarToBoolDef(F->Value(), false) ? TvkoAbodeRowStyle::Inactive : TvkoAbodeRowStyle::None;
  };
  // The mark of a row of each level.
  auto RowStyle = [RoomStyle](TvkoAbodeLevel Level, const TgarGridDBDataController* Ctl, int R) {
    switch (Level) {
      // The view holds the places of one room (a handful): a tourist on several of them has his
      // main place marked and the others greyed.
      case TvkoAbodeLevel::Place:
        return AbodePlaceRowStyle(RoomStyle(), TouristHoldsAnotherPlace(Ctl, R), StyleRowTrue(Ctl, R, BookField::IsMain));
      case TvkoAbodeLevel::Packet:
        return AbodePacketRowStyle(StyleRowTrue(Ctl, R, BookField::IsAvoided), StyleRowTrue(Ctl, R, BookField::IsNecessary));
      case TvkoAbodeLevel::TouristService: return AbodeTouristServiceRowStyle(RoomStyle(), ServiceStyle(Ctl, R));
      case TvkoAbodeLevel::Room:
      case TvkoAbodeLevel::RoomService: break;
    }
    return ServiceStyle(Ctl, R);
  };
  const struct {
    TgarGridDBTableView* View;
    TvkoAbodeLevel Level;
  } Levels[] = {{gbvVko_abodeorderroom, TvkoAbodeLevel::Room},
                {gbvVko_abodeordertourist, TvkoAbodeLevel::Place},
                {gbvVko_abodeorderpacket, TvkoAbodeLevel::Packet},
                {gbvVko_abodeordertouristservice, TvkoAbodeLevel::TouristService},
                {gbvVko_abodeorderroomservice, TvkoAbodeLevel::RoomService}};
  for (const auto& [View, Level] : Levels) {
    const auto Style = [RowStyle, Level = Level](const TgarGridDBDataController* Ctl, int R) { return RowStyle(Level, Ctl, R); };
    const TvkoAbodeHintNotes Notes = AbodeHintNotes(Level);
    auto* Ctl = View->DataController();
    for (int I = 0; I < Ctl->ColumnCount(); ++I) {
      TgarGridColumn* C = Ctl->Column(I);
      C->OnGetContentStyle = [Style](const TgarGridDBDataController* Ctl, int R, const TgarGridColumn* Col) {
        return GetRowContentStyle(Ctl, R, Col, StyleOf(Style(Ctl, R)));
      };
      auto Own = C->OnGetHint;
      if (Named(C, BookField::IsConfirmed) && Level != TvkoAbodeLevel::Place) {
        const bool TouristService = Level == TvkoAbodeLevel::TouristService;
        C->OnGetHint = [Own, TouristService](const TgarGridDBDataController* Ctl, int R) {
          return AbodeConfirmationHint(GridFieldValue(Ctl, R, BookField::IsConfirmed), TouristService,
                                       GridFieldValue(Ctl, R, BookField::ServiceTypeId), Own ? Own(Ctl, R) : std::string());
        };
      } else if (Level == TvkoAbodeLevel::Place && Named(C, BookField::IsAdditional)) {
        C->OnGetHint = [Own, Style, Notes, C](const TgarGridDBDataController* Ctl, int R) {
          const std::string Hint = AbodePlaceKindHint(TouristHoldsAnotherPlace(Ctl, R), GridFieldValue(Ctl, R, BookField::IsMain),
                                                      Own ? Own(Ctl, R) : std::string());
          return OrderGridCellVerboseHint(Hint, Ctl->GetDisplayText(R, C), Style(Ctl, R), Notes);
        };
      } else {
        C->OnGetHint = [Own, Style, Notes, C](const TgarGridDBDataController* Ctl, int R) {
          return OrderGridCellVerboseHint(Own ? Own(Ctl, R) : std::string(), Ctl->GetDisplayText(R, C), Style(Ctl, R), Notes);
        };
      }
    }
  }
  // The room's number: the desired one, else its place in the list; an annulled room its own.
  for (int I = 0; I < gbvVko_abodeorderroom->DataController()->ColumnCount(); ++I) {
    TgarGridColumn* C = gbvVko_abodeorderroom->DataController()->Column(I);
    if (C->FieldName == BookField::DesiredRoomNumber)
      C->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
        return AbodeRoomNumberText(GridFieldValue(Ctl, R, BookField::DesiredRoomNumber), R + 1, StyleRowTrue(Ctl, R, BookField::IsAvoided));
      };
  }
  for (int I = 0; I < gbvVko_abodeorderpacket->DataController()->ColumnCount(); ++I) {
    TgarGridColumn* C = gbvVko_abodeorderpacket->DataController()->Column(I);
    if (C->FieldName == BookField::OrderAmount)
      C->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
        return AbodePacketAmountText(GridFieldValue(Ctl, R, BookField::OrderAmount));
      };
  }
  // A packet's days as dates with their hours.
  for (int I = 0; I < gbvVko_abodeorderpacket->DataController()->ColumnCount(); ++I) {
    TgarGridColumn* C = gbvVko_abodeorderpacket->DataController()->Column(I);
    if (C->FieldName == BookField::BeginDate || C->FieldName == BookField::EndDate) {
      const std::string Field = C->FieldName;
      C->OnGetDisplayText = [Field](const TgarGridDBDataController* Ctl, int R) {
        const Variant V = GridFieldValue(Ctl, R, Field.c_str());
        return VarIsEmptyValue(V) ? std::string() : FormatDateTimeText(false, V.AsDateTime());
      };
    }
  }
  // A service line's amount with the unit word of its method ("7 дней", "2 раза").
  for (const TLineColumns& L : LineColumns)
    if (L.OrderAmount)
      L.OrderAmount->OnGetDisplayText = [](const TgarGridDBDataController* Ctl, int R) {
        const Variant V = GridFieldValue(Ctl, R, BookField::OrderAmount);
        if (V.IsNull()) return std::string();
        // A line without a known method yet (a non-standard line before its service is chosen)
        // shows the bare number: the unit text raises for it, and a cell's text must not.
        const int32_t Method = VarToIntDef(GridFieldValue(Ctl, R, BookField::ServiceMethod), 0);
        if (Method < 1 || Method > 8) return VarToStr(V);
        return FormatServiceMethodQuantity(VarToIntOrZero(V), Method, true);
      };
  // A room's empty cost comes from the tariff, unless the room or the order is outside it.
  for (TgarGridColumn* C : {gbvVko_abodeorderroomCostValue, gbvVko_abodeorderroomNominalCostValue}) {
    const std::string Field = C->FieldName;
    C->OnGetDisplayText = [this, C, Field](const TgarGridDBDataController* Ctl, int R) {
      const Variant Value = GridFieldValue(Ctl, R, Field.c_str());
      const std::string Text = C->Properties && !VarIsEmptyValue(Value) ? C->Properties->GetDisplayText(Value) : std::string();
      return AbodeCostText(Value, Text, false, StyleRowTrue(Ctl, R, "IsNonStandardRoomPlacing"), IsNonStandardOrder());
    };
  }
  // The initial cost comes from the tariff unless the order has a one-off contract or card.
  gbvVko_abodeorderroomInitialCostValue->OnGetDisplayText = [this](const TgarGridDBDataController* Ctl, int R) {
    const Variant Value = GridFieldValue(Ctl, R, "InitialCostValue");
    TgarGridColumn* C = gbvVko_abodeorderroomInitialCostValue;
    const std::string Text = C->Properties && !VarIsEmptyValue(Value) ? C->Properties->GetDisplayText(Value) : std::string();
    TDataSet* D = Order();
    const bool OnceOnly = !VarIsEmptyValue(ValueOf(D, "OnceOnlyContractId")) || !VarIsEmptyValue(ValueOf(D, "OnceOnlySupplierId"));
    return AbodeInitialCostText(Value, Text, false, OnceOnly, StyleRowTrue(Ctl, R, "IsNonStandardRoomPlacing"));
  };
}

/*
 * Prepares a closed dataset of contract changes and the grid view over it. The dataset gets a
 * description field and a calculation handler that fills it; the view gets its columns, whose
 * handlers look fields up by name and read the record being drawn. Editor properties come from the
 * shared repository by item name. Greying is attached last, in one pass over the finished columns.
 */
#include "tourism/ui/vkcContractChangeView.h"

#include <memory>
#include <string>

#include "clientdata/DB.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridColumnCaption.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcContractChangeTexts.h"
#include "tourism/ui/vkcGridStyles.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/vkcValueItems.h"

namespace {

// Gives null when there is no repository or it has no item of that name, and the callers assign
// that result as it is.
TgarEditProperties* ItemProperties(const char* Name) {
  TvkcCommonRepository* R = FindVkcRepository();
  TgarEditRepositoryItem* I = R ? R->FindItem(Name) : nullptr;
  return I ? I->Properties() : nullptr;
}

// The text of another field of the record: the name of the user a GUID column names.
TgarGridColumn* NamedUserColumn(TgarGridDBTableView* View, const char* GuidField, const char* NameField, const char* Caption) {
  TgarGridColumn* C = View->AddColumn(GuidField);
  C->Caption = Caption;
  C->Width = 150;
  // The handler keeps the bare NameField pointer, so callers must pass text that outlives the
  // column, as the literals below do. The field is searched for at every call: a dataset without
  // it gives an empty cell.
  C->OnGetDisplayText = [NameField](const TgarGridDBDataController* Controller, int Record) {
    TDataSet* D = Controller->DataSet();
    TField* Name = D ? D->FindField(NameField) : nullptr;
    return Name ? VarToStr(Controller->GetFieldValue(Record, Name)) : std::string();
  };
  return C;
}

}  // namespace

void SetupHotelContractChangeView(TgarGridDBTableView* View, TDataSet& Changes, uint32_t Language) {
  // A name the host has already set is kept.
  if (View->objectName().isEmpty()) View->setObjectName("vrHotelContractChangeView");
  // A dataset that brings the field along keeps its own. The field has to exist before the dataset
  // opens, and the handler below relies on it, since FieldByName is used there without a check.
  if (!Changes.FindField(ContractChangeDescriptionField)) {
    std::unique_ptr<TField> F = CreateFieldOfType(ftString, 1000);
    F->SetFieldName(ContractChangeDescriptionField);
    F->SetFieldKind(fkInternalCalc);
    Changes.AddField(std::move(F));
  }
  // Previous is captured before the assignment replaces the handler, so a calculation the host
  // installed earlier still runs, and runs first. Language is copied, which fixes the language of
  // the descriptions at setup.
  Changes.OnCalcFields = [Language, Previous = Changes.OnCalcFields](TDataSet* D) {
    if (Previous) Previous(D);
    // The description is written in the internal calculation pass alone; other calculation calls
    // end here, after the previous handler has had its turn.
    if (D->State() != dsInternalCalc) return;
    D->FieldByName(ContractChangeDescriptionField)->SetValue(Variant(HotelContractChangeDescription(ReadHotelContractChange(*D, Language))));
  };
  View->OptionsData.Editing = View->OptionsData.Inserting = View->OptionsData.Deleting = false;
  View->AddColumn("Id")->Visible = false;
  TgarGridColumn* Icon = View->AddColumn("ChangeKind");
  SetNoColumnCaption(*Icon);
  Icon->Width = 32;
  Icon->Properties = ItemProperties("erContractChangesImageComboBox");
  Icon->OnGetHint = [](const TgarGridDBDataController* Controller, int Record) {
    TField* Kind = Controller->DataSet() ? Controller->DataSet()->FindField("ChangeKind") : nullptr;
    return HotelContractChangeKindText(Kind ? Controller->GetFieldValue(Record, Kind) : Variant::Null());
  };
  // The first pass also adds the creator, description and note columns, which places them between
  // the two dates. The sequence of additions is thus CreationTime, CreatorGuid, description, note,
  // AvoidanceDateTime, and AvoiderGuid after the loop.
  for (const auto& [Field, Caption] : {std::pair{"CreationTime", "Дата создания "}, std::pair{"AvoidanceDateTime", "Дата отмены"}}) {
    TgarGridColumn* C = View->AddColumn(Field);
    C->Caption = Caption;
    C->Width = 130;
    C->Properties = ItemProperties("erShowUTCDateTime");
    C->OnGetHint = [Field = std::string(Field)](const TgarGridDBDataController* Controller, int Record) {
      TField* F = Controller->DataSet() ? Controller->DataSet()->FindField(Field) : nullptr;
      return F ? UTCDateTimeHint(Controller->GetFieldValue(Record, F)) : std::string();
    };
    if (std::string(Field) == "CreationTime") {
      // Descending order with sort index 0 makes the creation time the leading sort key, hence the
      // newest change on top.
      C->SortOrder = soDescending;
      C->SortIndex = 0;
      NamedUserColumn(View, "CreatorGuid", "CreatorName", "Создал");
      TgarGridColumn* Description = View->AddColumn(ContractChangeDescriptionField);
      Description->Caption = "Описание";
      Description->Width = 200;
      Description->Properties = ItemProperties("erString");
      TgarGridColumn* Comment = View->AddColumn("Comment_multilanguage");
      Comment->Caption = "Примечание";
      Comment->Width = 160;
      Comment->Properties = ItemProperties("erText");
    }
  }
  NamedUserColumn(View, "AvoiderGuid", "AvoiderName", "Отменил");
  // An annulled change is greyed.
  for (int I = 0; I < View->DataController()->ColumnCount(); ++I)
    View->DataController()->Column(I)->OnGetContentStyle = [](const TgarGridDBDataController* Controller, int Record,
                                                              const TgarGridColumn*) -> const TgarContentStyle* {
      // This handler reaches the columns that exist when the loop runs, so a column added after it
      // would not be greyed. The record's own date decides, not the current record: an empty
      // AvoidanceDateTime gives nullptr and no special style, while a filled one gives srInactive
      // in every column of the row.
      TField* Avoided = Controller->DataSet() ? Controller->DataSet()->FindField("AvoidanceDateTime") : nullptr;
      return Avoided && !VarIsEmptyValue(Controller->GetFieldValue(Record, Avoided)) ? &VkcStyles().srInactive : nullptr;
    };
}

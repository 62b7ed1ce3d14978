/*
 * Turns a person's key into a display name by opening the person's detail dataset and walking its
 * nested person and contact rows. TvkoPersonNames puts a cache in front, so a list that shows the
 * same person many times asks for the name once.
 */
#include "tourism/common/vkoPersonNames.h"

#include "clientdata/pulDBClient.h"
#include "framework/garDBClient.h"
#include "protocol/protVkoReference.h"
#include "runtime/pulVariants.h"
#include "session/garClientApplication.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcNameTexts.h"
#include "tourism/common/vkoReferenceBookDm.h"

namespace {

// The rows of a nested dataset field, each in turn.
template <class F>
void ForEachNested(TDataSet& Master, const char* Field, F Do) {
  // A field that is missing or is not a dataset field counts as having no rows.
  auto* Nested = dynamic_cast<TDataSetField*>(Master.FindField(Field));
  if (!Nested) return;
  TpulClientDataSet Rows;
  Rows.SetDataSetField(Nested);
  Rows.Open();
  for (Rows.First(); !Rows.Eof(); Rows.Next()) Do(static_cast<TDataSet&>(Rows));
  Rows.Close();
  // The field belongs to the master, so Rows lets go of it before being destroyed.
  Rows.SetDataSetField(nullptr);
}

}  // namespace

std::string PrivatePersonNameOf(const Variant& PersonId) {
  if (VarIsEmptyValue(PersonId)) return {};
  TgarCustomClientApplication* App = GetClientApplication();
  if (App && App->GetSession()) {
    namespace K = protVkoReference;
    // A failed read is not reported: control falls through to the key's text below.
    try {
      TgarClientDataSet Detail;
      Detail.SetProviderName(K::vko_Person_EditDetail.Name);
      Detail.SetChildConnection(&GetVkoReferenceBookData().ccReferenceBook);
      Detail.Params().CreateParam(ftInteger, K::Field::Id, ptInput).SetValue(PersonId);
      Detail.Open();
      std::string Name;
      if (!Detail.IsEmpty())
        ForEachNested(Detail, K::Field::vkc_Person, [&Name](TDataSet& Person) {
          ForEachNested(Person, K::Field::vkc_Contact, [&Name](TDataSet& Contact) {
            // The first contact that yields a non-empty name wins; later ones are passed over.
            if (Name.empty()) Name = FormatPersonFullName(VkcCurrentLanguage(), Contact);
          });
        });
      if (!Name.empty()) return Name;
    } catch (const std::exception&) {
    }
  }
  return VarToStr(PersonId);
}

std::string TvkoPersonNames::NameOf(const Variant& PersonId) {
  if (VarIsEmptyValue(PersonId)) return {};
  const int32_t Key = VarToIntOrZero(PersonId);
  auto It = FNames.find(Key);
  // A key returned in place of a name is kept too, until Clear.
  if (It == FNames.end()) It = FNames.emplace(Key, PrivatePersonNameOf(PersonId)).first;
  return It->second;
}

#include "pulDBClient.h"
#include "pulDBClientImpl.h"

using namespace pul_dbclient;

// ---- the local provider ---------------------------------------------------------------------------

void TpulLocalAppServer::AddProvider(const std::string& Name, TpulCustomClientDataSet* DataSet) {
  FProviders.emplace_back(Name, DataSet);
}

TpulCustomClientDataSet* TpulLocalAppServer::Provider(const std::string& Name) const {
  for (const auto& [n, ds] : FProviders)
    if (SameName(n, Name)) return ds;
  throw EDatabaseError("Поставщик данных '" + Name + "' не найден");
}

Variant TpulLocalAppServer::AS_GetRecords(const std::string& ProviderName, int32_t, int32_t& RecsOut, int32_t,
                                          const std::string&, Variant& Params, Variant&) {
  TpulCustomClientDataSet* ds = Provider(ProviderName);
  LastGetRecordsParams = Params;
  RecsOut = ds->RecordCount();
  return ds->Data();
}

Variant TpulLocalAppServer::AS_ApplyUpdates(const std::string& ProviderName, const Variant& Delta, int32_t,
                                            int32_t& ErrorCount, Variant&) {
  LastDelta = Delta;
  ErrorCount = 0;
  TpulCustomClientDataSet* target = Provider(ProviderName);
  // Read the delta through a dataset of its own and apply each change by key.
  TpulClientDataSet delta;
  delta.SetData(Delta);
  ApplyDeltaRows(delta, *target, ErrorCount);
  target->MergeChangeLog();
  return Variant::Null();
}

void TpulLocalAppServer::ApplyDeltaRows(TpulCustomClientDataSet& delta, TpulCustomClientDataSet& Target,
                                        int32_t& ErrorCount) {
  TpulCustomClientDataSet* target = &Target;
  IDSCursor* cursor = delta.DSCursor();
  const std::string keys = GetKeyFieldNames(target);
  // Detail rows of a master row go to the target's nested dataset of the same field.
  auto applyDetails = [&](TpulCustomClientDataSet& deltaRow) {
    for (const auto& f : deltaRow.Fields()) {
      auto* df = dynamic_cast<TDataSetField*>(f.get());
      auto* tf = df ? dynamic_cast<TDataSetField*>(target->FindField(f->FieldName())) : nullptr;
      if (!tf) continue;
      TpulClientDataSet deltaDetail, targetDetail;
      deltaDetail.SetDataSetField(df);
      targetDetail.SetDataSetField(tf);
      deltaDetail.Open();
      targetDetail.Open();
      ApplyDeltaRows(deltaDetail, targetDetail, ErrorCount);
      deltaDetail.SetDataSetField(nullptr);
      targetDetail.SetDataSetField(nullptr);
    }
  };
  for (delta.First(); !delta.Eof(); delta.Next()) {
    uint8_t attr = 0;
    cursor->GetRecordAttribute(attr);
    if (attr & dsRecNew) {
      target->Append();
      for (const auto& f : delta.Fields())
        if (TField* t = target->FindField(f->FieldName()); t && f->FieldKind() == fkData && !dynamic_cast<TDataSetField*>(t))
          t->SetAsVariant(f->AsVariant());
      target->Post();
      applyDetails(delta);
    } else {
      // A deleted row stands alone; a changed row comes as its original version followed by
      // the changed values (unchanged ones blank).
      if (!target->Locate(keys, delta.FieldValues(keys), 0)) {
        ++ErrorCount;
        continue;
      }
      if (attr & dsRecDeleted) {
        target->Delete();
        continue;
      }
      if (!(attr & dsRecModified)) {
        // An original: its changed version follows, unless only its details changed.
        applyDetails(delta);
        delta.Next();
        if (delta.Eof()) break;
        cursor->GetRecordAttribute(attr);
        if (!(attr & dsRecModified)) {
          delta.Prior();
          continue;
        }
      }
      target->Edit();
      for (const auto& f : delta.Fields())
        if (TField* t = target->FindField(f->FieldName());
            t && !f->IsNull() && !dynamic_cast<TDataSetField*>(t))
          t->SetAsVariant(f->AsVariant());
      target->Post();
      applyDetails(delta);
    }
  }
}

Variant TpulLocalAppServer::AS_DataRequest(const std::string&, const Variant& Data) { return Data; }

Variant TpulLocalAppServer::AS_GetProviderNames() {
  std::vector<Variant> names;
  for (const auto& p : FProviders) names.push_back(Variant(p.first));
  return VarArrayOf(names);
}

Variant TpulLocalAppServer::AS_GetParams(const std::string& ProviderName, Variant&) {
  return PackParams(Provider(ProviderName)->Params());
}

Variant TpulLocalAppServer::AS_RowRequest(const std::string&, const Variant&, int32_t, Variant&) {
  return Variant::Null();
}

void TpulLocalAppServer::AS_Execute(const std::string& ProviderName, const std::string&, Variant& Params, Variant&) {
  UnpackParams(Params, Provider(ProviderName)->Params(), true);
}

/*
 * Reads and writes the user that a record refers to, and turns such a user into display text.
 * GetUserInfo and SetUserInfo are the entry points: the first reads only after HasData agrees, the
 * second calls WriteUserInfo only after PrepareWrite agrees, so the inner steps can use the
 * dataset without checking it again. The dataset provider puts the record into edit only for a
 * real change. The data frame provider goes through the frame's own editing, except that a change
 * of texts for the same GUID is posted silently.
 */
#include "framework/select/garUserInfoProviders.h"

#include "clientdata/DB.h"
#include "framework/garAppFramework.h"
#include "framework/garDataFrame.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace {

// Whole entries, each a language id of up to three letters: a multi-language value. Anything else
// is a plain text (a column the server sends as text) and is shown as it stands.
bool IsMultiLanguageValue(const Variant& V) {
  // An entry is three id bytes, a zero byte, a little-endian 32-bit count and that many two-byte
  // units. With a count of 2 it takes 8 + 4 = 12 bytes. The plain text "Hotel" has 5 bytes, so the
  // loop never runs, Offset stays 0 and the answer is False.
  if (!VarIsStr(V)) return false;
  std::string B;
  MLVariantBytes(V, B);
  size_t Offset = 0;
  auto Byte = [&B](size_t I) { return static_cast<unsigned char>(B[I]); };
  while (Offset + 8 <= B.size()) {
    if (Byte(Offset + 3) != 0) return false;
    for (size_t I = 0; I < 3; ++I) {
      const unsigned char C = Byte(Offset + I);
      if (C && !((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'))) return false;
    }
    // The top byte is widened before the shift, since shifting an int by 24 could reach its sign
    // bit.
    const uint32_t Count = Byte(Offset + 4) | Byte(Offset + 5) << 8 | Byte(Offset + 6) << 16 | uint32_t(Byte(Offset + 7)) << 24;
    // Compared by division, so a huge count cannot overflow; the loop condition keeps the
    // subtraction from going below zero.
    if (Count > (B.size() - Offset - 8) / 2) return false;
    Offset += 8 + 2 * size_t(Count);
  }
  // Leftover bytes after the last entry make the whole value a plain text, and so does an empty
  // string.
  return Offset == B.size() && !B.empty();
}

std::string TextIn(const Variant& V, uint32_t Language) {
  if (V.IsNull() || V.IsEmpty()) return {};
  if (!IsMultiLanguageValue(V)) return VarToStr(V);
  return WideToUtf8(GetMLText(V, Language));
}

bool Editing(TDataSet* D) { return D->State() == dsEdit || D->State() == dsInsert; }

// New and copied records count as editing too: the frame already has an open record, so no further
// Edit call is needed.
bool FrameEditing(const TgarCustomClientDataFrame* F) {
  const TpulDataFrameState S = F->State();
  return S == TpulDataFrameState::dsEdit || S == TpulDataFrameState::dsNew || S == TpulDataFrameState::dsCopy;
}

}  // namespace

void ClearUserInfoValues(TgarUserInfo& Info) { Info = TgarUserInfo{}; }

void SetUserInfoValues(const Variant& GUID, const Variant& Name, const Variant& Description, TgarUserInfo& Info) {
  Info.UserGUID = GUID;
  Info.Name = Name;
  Info.Description = Description;
}

void SetUserInfoFieldNames(const std::string& GuidField, const std::string& NameField,
                           const std::string& DescriptionField, TgarUserInfoFieldNames& Names) {
  Names = {GuidField, NameField, DescriptionField};
}

void GetCurrentUserInfo(TgarUserInfo& Info) {
  ClearUserInfoValues(Info);
  TgarCustomApplicationFramework* F = GetApplicationFramework();
  if (!F) return;
  SetUserInfoValues(Variant(GUIDToString(F->UserGUID)), F->UserName, F->UserData, Info);
}

bool IsNoUser(const TgarUserInfo& Info) { return VarIsEmptyValue(Info.UserGUID); }

bool SameUserInfo(const TgarUserInfo& A, const TgarUserInfo& B) {
  // Whole values are compared, not the text of one language, so a change in any translation makes
  // the users differ.
  return VarSameValues(A.UserGUID, B.UserGUID) && VarSameValues(A.Name, B.Name) &&
         VarSameValues(A.Description, B.Description);
}

void UserInfoDisplayText(const TgarUserInfo& Info, uint32_t Language, std::string& Text) {
  Text = TextIn(Info.Name, Language);
  if (Text.empty()) Text = TextIn(Info.Description, Language);
}

void UserInfoHint(const TgarUserInfo& Info, uint32_t Language, std::string& Text) {
  Text = TextIn(Info.Name, Language);
  const std::string D = TextIn(Info.Description, Language);
  if (!D.empty()) Text += "\r\n" + D;
}

// ---- providers ------------------------------------------------------------------------------------------------

void TgarCustomUserInfoProvider::GetUserInfo(TgarUserInfo& Info) {
  if (HasData())
    ReadUserInfo(Info);
  else
    ClearUserInfoValues(Info);
}

bool TgarCustomUserInfoProvider::SetUserInfo(const TgarUserInfo& Info) {
  return PrepareWrite(Info) && WriteUserInfo(Info);
}

TgarCustomDataSetUserInfoProvider::TgarCustomDataSetUserInfoProvider(TDataSet* DataSet, const std::string& GuidField,
                                                                     const std::string& NameField,
                                                                     const std::string& DescriptionField)
    : FDataSet(DataSet), FGuidField(GuidField), FNameField(NameField), FDescriptionField(DescriptionField) {}

bool TgarCustomDataSetUserInfoProvider::HasData() {
  TDataSet* D = GetDataSet();
  return D && D->Active();
}

void TgarCustomDataSetUserInfoProvider::ReadUserInfo(TgarUserInfo& Info) {
  TDataSet* D = GetDataSet();
  // The GUID field is always looked up; only the name and description fields may be left out.
  Info.UserGUID = D->FieldByName(FGuidField)->AsVariant();
  Info.Name = FNameField.empty() ? FNameValue : D->FieldByName(FNameField)->AsVariant();
  Info.Description = FDescriptionField.empty() ? FDescriptionValue : D->FieldByName(FDescriptionField)->AsVariant();
}

bool TgarCustomDataSetUserInfoProvider::PrepareWrite(const TgarUserInfo& Info) {
  TDataSet* D = GetDataSet();
  if (!D || !D->Active()) return false;
  if (Editing(D)) return true;
  // Edit is called only when something differs, so setting the user already there leaves the
  // record in browse state.
  TgarUserInfo Current;
  ReadUserInfo(Current);
  if (!SameUserInfo(Current, Info)) D->Edit();
  return true;
}

void TgarCustomDataSetUserInfoProvider::WriteValues(TDataSet* D, const TgarUserInfo& Info, bool WithGuid) {
  // WithGuid is False only for the silent refresh of texts, where the GUID is known to be equal.
  if (WithGuid) D->FieldByName(FGuidField)->SetAsVariant(Info.UserGUID);
  if (FNameField.empty())
    FNameValue = Info.Name;
  else
    D->FieldByName(FNameField)->SetAsVariant(Info.Name);
  if (FDescriptionField.empty())
    FDescriptionValue = Info.Description;
  else
    D->FieldByName(FDescriptionField)->SetAsVariant(Info.Description);
}

bool TgarCustomDataSetUserInfoProvider::WriteUserInfo(const TgarUserInfo& Info) {
  TDataSet* D = GetDataSet();
  // Not editing here means PrepareWrite found the same user: there is nothing to write, and that
  // counts as success.
  if (Editing(D)) WriteValues(D, Info, true);
  return true;
}

TgarCustomDataFrameUserInfoProvider::TgarCustomDataFrameUserInfoProvider(TgarCustomClientDataFrame* DataFrame,
                                                                         const std::string& GuidField,
                                                                         const std::string& NameField,
                                                                         const std::string& DescriptionField)
    : TgarCustomDataSetUserInfoProvider(nullptr, GuidField, NameField, DescriptionField), FDataFrame(DataFrame) {}

// Asked of the frame at each call, so the provider follows the frame's current dataset; the
// inherited FDataSet stays null.
TDataSet* TgarCustomDataFrameUserInfoProvider::GetDataSet() { return FDataFrame ? FDataFrame->DataSetIfAny() : nullptr; }

bool TgarCustomDataFrameUserInfoProvider::HasData() {
  if (!FDataFrame) return false;
  TDataSet* D = GetDataSet();
  // An open dataset is enough for reading, while PrepareWrite insists on an active frame.
  return FDataFrame->GetActive() || (D && D->Active());
}

bool TgarCustomDataFrameUserInfoProvider::PrepareWrite(const TgarUserInfo& Info) {
  if (!FDataFrame || !FDataFrame->GetActive()) return false;
  if (FrameEditing(FDataFrame)) return true;
  // The same user (by GUID) needs no edit: only the texts are refreshed, see WriteUserInfo.
  TgarUserInfo Current;
  ReadUserInfo(Current);
  // For another user the frame decides: when its Edit returns False, SetUserInfo fails and nothing
  // is written.
  return VarSameValues(Current.UserGUID, Info.UserGUID) || FDataFrame->Edit();
}

bool TgarCustomDataFrameUserInfoProvider::WriteUserInfo(const TgarUserInfo& Info) {
  TDataSet* D = GetDataSet();
  if (FrameEditing(FDataFrame)) {
    // The frame can be in an editing state while its dataset is still browsing.
    if (!Editing(D)) D->Edit();
    WriteValues(D, Info, true);
    return true;
  }
  if (FNameField.empty() || FDescriptionField.empty()) {
    FNameValue = Info.Name;
    FDescriptionValue = Info.Description;
    return true;
  }
  // The same user: only the texts change, as a change that is not logged and leaves the record
  // and the frame as they were.
  auto* C = dynamic_cast<TpulCustomClientDataSet*>(D);
  // Taken before the edit, because the dataset's Edit and Post may move the frame to another
  // state.
  const TpulDataFrameState Saved = FDataFrame->State();
  const bool Logged = C ? C->LogChanges() : false;
  FDataFrame->BeginInternalChange();
  try {
    if (C) C->SetLogChanges(false);
    D->Edit();
    WriteValues(D, Info, false);
    D->Post();
  } catch (...) {
    // A failed write must not leave the record open; the log setting and the internal change are
    // then undone as on the normal path, and the caller still gets the exception.
    if (Editing(D)) D->Cancel();
    if (C) C->SetLogChanges(Logged);
    FDataFrame->EndInternalChange();
    throw;
  }
  // Restored only after Post, so that the post itself also runs with logging off.
  if (C) C->SetLogChanges(Logged);
  FDataFrame->EndInternalChange();
  if (FDataFrame->State() != Saved) FDataFrame->SetState(Saved, false);
  return true;
}

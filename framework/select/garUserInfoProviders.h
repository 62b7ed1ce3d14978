// A user of the system as records refer to it (author, responsible person, receiver of a notice):
// the GUID, the multi-language name and description; and the providers that read and write them
// in a dataset, a data frame or a plain record.
#pragma once

#include <memory>
#include <string>

#include "runtime/Variant.h"

class TDataSet;
class TgarCustomClientDataFrame;

struct TgarUserInfo {
  Variant UserGUID = Variant::Null();     // braced text
  Variant Name = Variant::Null();         // multi-language
  Variant Description = Variant::Null();  // multi-language
};

struct TgarUserInfoFieldNames {
  std::string GuidField, NameField, DescriptionField;
};

void ClearUserInfoValues(TgarUserInfo& Info);
void SetUserInfoValues(const Variant& GUID, const Variant& Name, const Variant& Description, TgarUserInfo& Info);
void SetUserInfoFieldNames(const std::string& GuidField, const std::string& NameField,
                           const std::string& DescriptionField, TgarUserInfoFieldNames& Names);
// The logged-in user as the application framework holds it (no user without a framework).
void GetCurrentUserInfo(TgarUserInfo& Info);
bool IsNoUser(const TgarUserInfo& Info);
bool SameUserInfo(const TgarUserInfo& A, const TgarUserInfo& B);
// The name's text in the language, else the description's.
void UserInfoDisplayText(const TgarUserInfo& Info, uint32_t Language, std::string& Text);
// The name's text, a line break and the description's; the name alone without a description.
void UserInfoHint(const TgarUserInfo& Info, uint32_t Language, std::string& Text);

class IgarUserInfoProvider {
public:
  virtual ~IgarUserInfoProvider() = default;
  virtual void GetUserInfo(TgarUserInfo& Info) = 0;
  virtual bool SetUserInfo(const TgarUserInfo& Info) = 0;
};
using IgarUserInfoProviderPtr = std::shared_ptr<IgarUserInfoProvider>;

class TgarCustomUserInfoProvider : public IgarUserInfoProvider {
public:
  // Reads when there are data, else no user.
  void GetUserInfo(TgarUserInfo& Info) override;
  // Writes after PrepareWrite agreed, else False.
  bool SetUserInfo(const TgarUserInfo& Info) override;

protected:
  virtual bool PrepareWrite(const TgarUserInfo&) { return false; }
  virtual bool HasData() { return false; }
  virtual void ReadUserInfo(TgarUserInfo& Info) { ClearUserInfoValues(Info); }
  virtual bool WriteUserInfo(const TgarUserInfo&) { return false; }
};

// The user of the current record; a name or description field may be missing (empty name):
// its value is kept by the provider instead.
class TgarCustomDataSetUserInfoProvider : public TgarCustomUserInfoProvider {
public:
  TgarCustomDataSetUserInfoProvider(TDataSet* DataSet, const std::string& GuidField, const std::string& NameField,
                                    const std::string& DescriptionField);

protected:
  virtual TDataSet* GetDataSet() { return FDataSet; }
  bool PrepareWrite(const TgarUserInfo& Info) override;
  bool HasData() override;
  void ReadUserInfo(TgarUserInfo& Info) override;
  bool WriteUserInfo(const TgarUserInfo& Info) override;
  // Writes the three values into the record being edited (names kept when their field is missing).
  void WriteValues(TDataSet* D, const TgarUserInfo& Info, bool WithGuid);

  TDataSet* FDataSet;
  std::string FGuidField, FNameField, FDescriptionField;
  Variant FNameValue = Variant::Null(), FDescriptionValue = Variant::Null();
};

class TgarCustomDataFrameUserInfoProvider : public TgarCustomDataSetUserInfoProvider {
public:
  TgarCustomDataFrameUserInfoProvider(TgarCustomClientDataFrame* DataFrame, const std::string& GuidField,
                                      const std::string& NameField, const std::string& DescriptionField);

protected:
  TDataSet* GetDataSet() override;
  bool PrepareWrite(const TgarUserInfo& Info) override;
  bool HasData() override;
  bool WriteUserInfo(const TgarUserInfo& Info) override;

private:
  TgarCustomClientDataFrame* FDataFrame;
};

// A record its owner keeps.
class TgarRecordUserInfoProvider : public TgarCustomUserInfoProvider {
public:
  explicit TgarRecordUserInfoProvider(TgarUserInfo* Info) : FInfo(Info) {}

protected:
  bool PrepareWrite(const TgarUserInfo&) override { return FInfo != nullptr; }
  bool HasData() override { return FInfo != nullptr; }
  void ReadUserInfo(TgarUserInfo& Info) override { Info = *FInfo; }
  bool WriteUserInfo(const TgarUserInfo& Info) override {
    *FInfo = Info;
    return true;
  }

private:
  TgarUserInfo* FInfo;
};

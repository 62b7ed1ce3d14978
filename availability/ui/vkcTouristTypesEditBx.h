// "Выбор размещения": adults, children and the children's ages of an availability search; the
// searches take the age list (each child's age, then -1 per adult) and the tourist count from it.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

#include "runtime/Variant.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class TvkcTouristTypesEditBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkcTouristTypesEditBox(QWidget* Parent = nullptr);
  QGroupBox* gfRoomType = nullptr;
  QLabel *lAdultQuantity = nullptr, *lChildQuantity = nullptr, *lChildAges = nullptr;
  QSpinBox *seAdultQuantity = nullptr, *seChildQuantity = nullptr;
  QLineEdit* teChildAges = nullptr;

  // One adult, no children, no ages.
  virtual void ClearValues();
  // Raises the ages' error (the ages editor focused first) unless they fit the children.
  virtual void CheckValues();
  // The age list as a byte array (32-bit little-endian integers); an empty one, not Null, for no tourists.
  Variant GetTouristAgeArray() const;
  std::vector<int32_t> GetTouristAges() const;
  std::vector<int32_t> GetChildAges() const;
  int32_t CheckChildAges() const;
  int32_t GetTouristCount() const;
  int32_t Adults() const;
  int32_t Children() const;
  void SetChildAgesEnabled(bool Enabled);
};

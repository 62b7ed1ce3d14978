// The availability screens' small conversions: a text for Qt, and a day number as a date.
#pragma once

#include <QDate>
#include <QString>
#include <cmath>
#include <string>

namespace vko_availability_ui {

inline QString Q(const std::string& S) { return QString::fromStdString(S); }
inline QDate ToDate(double V) { return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(V))); }

}  // namespace vko_availability_ui

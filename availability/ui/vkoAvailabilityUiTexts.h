// The availability screens' small conversions: a text for Qt, and a day number as a date and back.
#pragma once

#include <QDate>
#include <QString>
#include <cmath>
#include <string>

namespace vko_availability_ui {

inline QString Q(const std::string& S) { return QString::fromStdString(S); }
inline QDate ToDate(double V) { return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(V))); }
inline double FromDate(const QDate& D) { return double(QDate(1899, 12, 30).daysTo(D)); }

}  // namespace vko_availability_ui

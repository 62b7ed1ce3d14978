// The program's clock (runtime/pulClock.h) in Qt's terms: screens take "today" from here, never
// from QDate::currentDate, so that they see the day the rest of the program sees.
#pragma once

#include <QDate>
#include <QDateTime>

#include "runtime/pulClock.h"

inline QDateTime ClockCurrentDateTime() { return QDateTime::fromMSecsSinceEpoch(ClockUnixMs()); }
inline QDate ClockCurrentDate() { return ClockCurrentDateTime().date(); }

// How a date editor with a time of day shows it: hours and minutes alone (the short time) instead
// of the time with its seconds. The flag lives on the properties object itself, so every copy of
// the properties keeps it: a grid column's, an editor's that took a repository item.
//
//   SetDateEditShortTime(Editor->Properties(), true);
#pragma once

class QObject;

bool DateEditShortTime(const QObject* Properties);
void SetDateEditShortTime(QObject* Properties, bool On);

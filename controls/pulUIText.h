// The one way a text of this program reaches a person: captions, labels, messages and hints are
// written in the code as UTF-8 and pass through UIText on their way into a widget, so that a
// translation of the user-interface language has one place to hook in.
#pragma once

#include <QString>
#include <string_view>

QString UIText(std::string_view Utf8);
QString UIText(std::u16string_view Text);

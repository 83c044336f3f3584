// The program's UTF-8 strings to Qt's strings and back, for the window
// layer's own sources (Qt is reached only from this folder).
#pragma once

#include <QString>
#include <string>

namespace wnd {

inline QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
inline std::string S(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace wnd

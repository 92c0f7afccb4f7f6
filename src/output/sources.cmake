set(QX_SOURCES
  FormatEngine.cpp
  Formatter.cpp
  HelpPrinter.cpp
  NumberRenderer.cpp
  NumberToString.cpp
  TextRenderer.cpp
  Utf8Check.cpp)

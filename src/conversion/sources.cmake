set(QX_SOURCES
  UtfConversion.cpp
  Utf16Scratch.cpp
  ConverterCache.cpp
  NamedEncoding.cpp
  NativeEncoding.cpp
  CaseConversion.cpp
  UnicodeEscape.cpp)

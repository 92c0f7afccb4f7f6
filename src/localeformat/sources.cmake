set(QX_SOURCES
  FormattedResult.cpp
  NumberFormatCache.cpp
  DateFormatCache.cpp
  FormatNumber.cpp
  FormatDate.cpp
  FormatInstant.cpp
  FormatInterval.cpp)

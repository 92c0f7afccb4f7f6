set(QX_SOURCES
  NumberFormatCache.cpp
  DateFormatCache.cpp)

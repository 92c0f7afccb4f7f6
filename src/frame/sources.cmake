set(QX_SOURCES
  DynamicBuffer.cpp
  QxI18n.cpp
  LocaleCache.cpp
  CollatorCache.cpp
  CaseMapCache.cpp)

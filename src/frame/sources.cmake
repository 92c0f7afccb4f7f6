set(QX_SOURCES
  QxI18n.cpp
  LocaleCache.cpp
  CollatorCache.cpp
  CaseMapCache.cpp)

set(QX_SOURCES
  ResultHolder.cpp
  ThreadCache.cpp
  QxI18n.cpp
  LocaleCache.cpp
  CollatorCache.cpp
  CaseMapCache.cpp)

set(QX_SOURCES
  QXMatcher.cpp
  MatcherCache.cpp)

set(QX_SOURCES
  QXMatcher.cpp
  MatcherCache.cpp
  OneShotMatch.cpp
  RegExp.cpp
  Wildcard2RegExp.cpp)

set(QX_SOURCES
  QXMatcher.cpp
  JitTrust.cpp
  MatcherCache.cpp
  OffsetSearch.cpp
  OneShotMatch.cpp
  RegExp.cpp
  Wildcard2RegExp.cpp)

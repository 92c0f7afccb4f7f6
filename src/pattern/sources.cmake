set(QX_SOURCES
  QXMatcher.cpp
  JitTrust.cpp
  MatcherCache.cpp
  OneShotMatch.cpp
  RegExp.cpp
  Wildcard2RegExp.cpp)

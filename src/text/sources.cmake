set(QX_SOURCES
  Utf8CharIterator.cpp
  Utf8CharCount.cpp
  ThreadCollators.cpp
  Utf8Compare.cpp
  Utf8Trim.cpp
  CharClassification.cpp)

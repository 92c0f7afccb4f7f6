set(QX_SOURCES
  UTF8CharIterator.cpp
  UTF8CharCount.cpp
  LeadByteCount.cpp
  ThreadCollators.cpp
  UTF8Compare.cpp
  UTF8Trim.cpp
  CharClassification.cpp)

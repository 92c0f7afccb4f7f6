set(QX_SOURCES
  UTF8CharIterator.cpp)

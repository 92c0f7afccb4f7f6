set(QX_SOURCES
  Environment.cpp)

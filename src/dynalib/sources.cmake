set(QX_SOURCES
  DynaLib.cpp)

set(QX_SOURCES
  Console.cpp
  Environment.cpp)

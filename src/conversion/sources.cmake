set(QX_SOURCES
  DynamicBuffer.cpp
  UtfConversion.cpp
  ConverterCache.cpp)

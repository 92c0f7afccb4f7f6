set(QX_SOURCES
  AddressInfo.cpp
  Directory.cpp
  Environment.cpp
  Files.cpp
  LibraryLoading.cpp)

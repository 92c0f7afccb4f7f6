set(QX_SOURCES
  AddressInfo.cpp
  Console.cpp
  Directory.cpp
  Environment.cpp
  Files.cpp
  LibraryLoading.cpp)

# Linked to the shared library, as an application is, so the measured path is
# the real one: the program's PLT, then libqvGL's jump.
add_executable(EntryPointsBench EntryPointsBench.cpp)
target_link_libraries(EntryPointsBench PRIVATE qvGL qvgl_headless benchmark::benchmark ${CMAKE_DL_LIBS})

add_executable(EntryPointCallLoop EntryPointCallLoop.cpp)
target_link_libraries(EntryPointCallLoop PRIVATE qvGL ${CMAKE_DL_LIBS})

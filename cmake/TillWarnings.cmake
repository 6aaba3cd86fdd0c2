# Warnings for every target of the project; a library target gets them through till_library().
add_library(till_warnings INTERFACE)
target_compile_options(till_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(TILL_WERROR)
  target_compile_options(till_warnings INTERFACE -Werror)
endif()
if(TILL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# till_library(<target> <output name> <source folders>...): one static library per area,
# built from every source file of its folders, with the project root as include root.
function(till_library target output)
  set(sources)
  foreach(dir IN LISTS ARGN)
    file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources)
    # An area with no sources yet still builds, as an empty library.
    file(WRITE ${CMAKE_BINARY_DIR}/${target}_empty.cpp "")
    set(sources ${CMAKE_BINARY_DIR}/${target}_empty.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${output})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE till_warnings PUBLIC Threads::Threads)
endfunction()

# till_layer(<target> <folder> [<library>...]): the static library of one source folder, linking
# only the libraries it may use. The layer check (the test layer_includes) holds every #include
# of the folder to that list: a folder may include its own headers and those of the folders it
# links, directly or through them.
function(till_layer target folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE till_warnings PUBLIC Threads::Threads ${ARGN})
  till_register_layer(${target} ${folder})
endfunction()

# For a folder library built another way (the Qt ones).
function(till_register_layer target folder)
  set_property(TARGET ${target} PROPERTY TILL_FOLDER ${folder})
  set_property(GLOBAL APPEND PROPERTY TILL_LAYERS ${target})
endfunction()

# The folders a layer may include: its own and those of every layer it links, transitively.
function(_till_layer_folders target out)
  set(folders)
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending t)
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(folder ${t} TILL_FOLDER)
    if(folder)
      list(APPEND folders ${folder})
    endif()
    get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND pending ${links})
    endif()
  endwhile()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Writes <build>/layers.txt, one line per layer: "<folder> <allowed folder>...".
function(till_write_layers)
  get_property(layers GLOBAL PROPERTY TILL_LAYERS)
  set(text "")
  foreach(t IN LISTS layers)
    get_target_property(folder ${t} TILL_FOLDER)
    _till_layer_folders(${t} allowed)
    list(JOIN allowed " " allowed)
    string(APPEND text "${folder} ${allowed}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${text}")
endfunction()

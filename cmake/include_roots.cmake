# Each library exposes only its own headers, under the folder names its users
# write ("statfile/loader.h", "widgets/dialog_service.h"). Every target gets a
# root of its own in the build tree holding links to just those headers, so an
# include of a layer the target does not link (a window including a shell
# header, the core including a window header) is not found and fails to build.
function(virelda_include_root target)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  file(REMOVE_RECURSE ${root})
  foreach(folder IN LISTS ARGN)
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header IN LISTS headers)
      get_filename_component(name ${header} NAME)
      # Where links cannot be made (some Windows set-ups) a copy is made at
      # configure time instead.
      file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC COPY_ON_ERROR)
    endforeach()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

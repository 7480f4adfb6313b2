# The OpenGL loader is generated into the build tree at configure time by
# Debian's glad generator; it works offline and is never committed.
set(GLAD_OUT ${CMAKE_BINARY_DIR}/glad)
set(GLAD_EXTENSIONS
  GL_ARB_sparse_texture GL_ARB_bindless_texture GL_NV_gpu_shader5
  GL_ARB_shader_draw_parameters GL_ARB_direct_state_access GL_ARB_clip_control
  GL_ARB_texture_view GL_ARB_multi_draw_indirect GL_ARB_shader_storage_buffer_object
  GL_KHR_debug)
list(JOIN GLAD_EXTENSIONS "," GLAD_EXTENSION_LIST)
set(GLAD_STAMP "gl:core=4.6;${GLAD_EXTENSION_LIST}")
if(NOT EXISTS ${GLAD_OUT}/src/gl.c OR NOT "${GLAD_STAMP}" STREQUAL "${VANTOR_GLAD_STAMP}")
  find_program(GLAD_EXECUTABLE glad PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  execute_process(
    COMMAND ${GLAD_EXECUTABLE} --api gl:core=4.6 --extensions ${GLAD_EXTENSION_LIST}
            --out-path ${GLAD_OUT} --reproducible --quiet c
    RESULT_VARIABLE GLAD_RESULT OUTPUT_QUIET ERROR_QUIET)
  if(NOT GLAD_RESULT EQUAL 0 OR NOT EXISTS ${GLAD_OUT}/src/gl.c)
    message(FATAL_ERROR "glad could not generate the OpenGL loader")
  endif()
  set(VANTOR_GLAD_STAMP "${GLAD_STAMP}" CACHE INTERNAL "")
endif()
add_library(glad STATIC ${GLAD_OUT}/src/gl.c)
target_include_directories(glad SYSTEM PUBLIC ${GLAD_OUT}/include)
set_target_properties(glad PROPERTIES POSITION_INDEPENDENT_CODE ON)

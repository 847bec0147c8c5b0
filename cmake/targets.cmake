# How a folder becomes a target. Every .cpp of the folder is compiled; FOLDERS adds sub-folders,
# SOURCES generated files, and LINKS names what the folder may use.

# Programs and shared libraries are laid out here as they are on the router.
set(QM7_IMAGE_DIR ${PROJECT_BINARY_DIR}/image)

# Adds those of the named folders that hold a CMakeLists.txt.
function(qm7_add_folders)
    foreach(pattern ${ARGN})
        file(GLOB lists CONFIGURE_DEPENDS ${pattern}/CMakeLists.txt)
        foreach(list ${lists})
            cmake_path(GET list PARENT_PATH folder)
            add_subdirectory(${folder})
        endforeach()
    endforeach()
endfunction()

# The .cpp files of the current folder and of the named sub-folders, without main.cpp.
function(qm7_glob_sources out)
    list(TRANSFORM ARGN APPEND /*.cpp)
    file(GLOB sources CONFIGURE_DEPENDS *.cpp ${ARGN})
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# qm7_library(NAME [SHARED|OBJECT] [FOLDERS ...] [SOURCES ...] [LINKS ...])
function(qm7_library name)
    cmake_parse_arguments(arg "SHARED;OBJECT" "" "FOLDERS;SOURCES;LINKS" ${ARGN})
    qm7_glob_sources(sources ${arg_FOLDERS})
    if(arg_SHARED)
        add_library(${name} SHARED ${sources} ${arg_SOURCES})
        set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${QM7_IMAGE_DIR}/lib)
        target_link_options(${name} PRIVATE LINKER:--exclude-libs,ALL)
    elseif(arg_OBJECT)
        add_library(${name} OBJECT ${sources} ${arg_SOURCES})
    else()
        add_library(${name} STATIC ${sources} ${arg_SOURCES})
    endif()
    target_link_libraries(${name} PUBLIC ${arg_LINKS})
endfunction()

# qm7_program(NAME [FOLDERS ...] [SOURCES ...] [LINKS ...])
# main.cpp becomes /bin/NAME; the rest is the library NAME_core, which the unit tests link too.
function(qm7_program name)
    qm7_library(${name}_core ${ARGN})
    add_executable(${name} main.cpp)
    target_link_libraries(${name} PRIVATE ${name}_core platform_${QM7_PLATFORM})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QM7_IMAGE_DIR}/bin)
endfunction()

# qm7_unit_tests(NAME [REAL_PROGRAMS] [FOLDERS ...] LINKS ...)
# One test program for the folder, on the fake platform of tests/support. Outside programs are
# recorded and not run, unless REAL_PROGRAMS is given.
function(qm7_unit_tests name)
    cmake_parse_arguments(arg "REAL_PROGRAMS" "" "FOLDERS;LINKS" ${ARGN})
    qm7_glob_sources(sources ${arg_FOLDERS})
    add_executable(${name}_tests ${sources})
    target_link_libraries(${name}_tests PRIVATE ${arg_LINKS} test_main fake_platform)
    if(NOT arg_REAL_PROGRAMS)
        target_link_libraries(${name}_tests PRIVATE fake_programs)
    endif()
    add_test(NAME ${name} COMMAND ${name}_tests --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()

# qm7_board_tool(NAME FILE... [LINKS ...])
# A program that exists only on the virtual router, where it is /bin/NAME: a stand-in or a test's aid.
function(qm7_board_tool name)
    cmake_parse_arguments(arg "" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${arg_UNPARSED_ARGUMENTS} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE base ${arg_LINKS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QM7_IMAGE_DIR}/sbin)
endfunction()
